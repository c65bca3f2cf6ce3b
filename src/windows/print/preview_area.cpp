/*
 * Holds a picture of the preview and draws it inside the frame. newDrawing makes a new picture the
 * size of the contents, filled with the Base colour, and returns a surface drawing on it in the
 * Text colour. When the surface is destroyed it ends the document and asks for a repaint, and
 * paintEvent then copies the picture to the contents' top-left corner.
 */
#include "windows/print/preview_area.h"

#include <QPaintEvent>
#include <QPainter>

#include "backends/painter_surface.h"

namespace pelmora {

namespace {

// Dots per metre of a 96 dots-per-inch picture: 15 twips to the pixel.
constexpr int kDotsPerMetre96 = 3780;

// A base class so that the QPainter is built before PainterSurface, which is given it. Bases are
// built in the order they are listed.
struct PreviewPainter {
    explicit PreviewPainter(QImage& picture) : painter(&picture) {}
    QPainter painter;
};

// A drawing on the preview's picture; the area is repainted when it is done.
class PreviewDrawing : private PreviewPainter, public PainterSurface {
public:
    PreviewDrawing(PreviewArea& area, QImage& picture, QColor ink)
        : PreviewPainter(picture), PainterSurface(painter, picture, ink), m_area(area) {}
    // The document is ended before the repaint request, so the repaint shows the finished drawing.
    ~PreviewDrawing() override {
        endDoc();
        m_area.update();
    }
    PreviewDrawing(const PreviewDrawing&) = delete;
    PreviewDrawing& operator=(const PreviewDrawing&) = delete;

private:
    PreviewArea& m_area;
};

}  // namespace

PreviewArea::PreviewArea(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

std::unique_ptr<PrintSurface> PreviewArea::newDrawing() {
    // At least 1 x 1, so a frame with no room still gets a non-null picture.
    const QSize size = contentsRect().size().expandedTo(QSize(1, 1));
    const qreal ratio = devicePixelRatioF();
    // Made in device pixels: 400 x 300 at a ratio of 1.5 gives 600 x 450. The ratio set on the
    // next line makes it draw back at 400 x 300.
    m_picture = QImage(size * ratio, QImage::Format_ARGB32_Premultiplied);
    m_picture.setDevicePixelRatio(ratio);
    m_picture.setDotsPerMeterX(kDotsPerMetre96);
    m_picture.setDotsPerMeterY(kDotsPerMetre96);
    m_picture.fill(palette().color(QPalette::Base));
    return std::make_unique<PreviewDrawing>(*this, m_picture, palette().color(QPalette::Text));
}

void PreviewArea::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    // Before the first drawing only the frame and its background are painted.
    if (m_picture.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(contentsRect().topLeft(), m_picture);
}

}  // namespace pelmora
