/*
 * Implements PrintSurface over a QPainter. Callers work in twips, which each drawing call scales
 * to device units by the device's logical resolution. A text cursor in twips moves down one line
 * per printLine, and on a paged device a line that would pass the bottom starts a new page first.
 */
#include "backends/painter_surface.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QString>

namespace pelmora {

namespace {

constexpr double kTwipsPerInch = 1440.0;

QString toQString(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// Size in twips is device pixels, divided by the pixel ratio, divided by units per twip. At 96 dpi
// one twip is 96/1440 device units, so 960 pixels at ratio 1 give 14400 twips.
PainterSurface::PainterSurface(QPainter& painter, QPaintDevice& device, QColor ink,
                               QPagedPaintDevice* pages)
    : m_painter(painter),
      m_device(device),
      m_pages(pages),
      m_ink(ink),
      m_font(QStringLiteral("Arial")),
      m_unitsPerTwipX(device.logicalDpiX() / kTwipsPerInch),
      m_unitsPerTwipY(device.logicalDpiY() / kTwipsPerInch),
      m_width(device.width() / device.devicePixelRatioF() / m_unitsPerTwipX),
      m_height(device.height() / device.devicePixelRatioF() / m_unitsPerTwipY) {
    m_font.setPointSizeF(10);
}

bool PainterSurface::drawing() const {
    return m_painter.isActive();
}

void PainterSurface::setFontName(const std::string& name) {
    m_font.setFamily(toQString(name));
}

void PainterSurface::setFontSize(double points) {
    if (points > 0) {
        m_font.setPointSizeF(points);
    }
}

void PainterSurface::setBold(bool on) {
    m_font.setBold(on);
}

void PainterSurface::setUnderline(bool on) {
    m_font.setUnderline(on);
}

double PainterSurface::textWidth(const std::string& text) {
    const QFontMetricsF metrics(m_font, &m_device);
    return metrics.horizontalAdvance(toQString(text)) / m_unitsPerTwipX;
}

// The height is the font's line spacing, the same for every text.
double PainterSurface::textHeight(const std::string& /*text*/) {
    const QFontMetricsF metrics(m_font, &m_device);
    return metrics.lineSpacing() / m_unitsPerTwipY;
}

void PainterSurface::line(double x1, double y1, double x2, double y2) {
    if (!drawing()) {
        return;
    }
    QPen pen(m_ink);
    pen.setWidth(0);  // the thinnest line the device draws
    m_painter.setPen(pen);
    m_painter.drawLine(QPointF(deviceX(x1), deviceY(y1)), QPointF(deviceX(x2), deviceY(y2)));
}

void PainterSurface::fillRect(double x1, double y1, double x2, double y2, Rgb colour) {
    if (!drawing()) {
        return;
    }
    const QRectF area =
        QRectF(QPointF(deviceX(x1), deviceY(y1)), QPointF(deviceX(x2), deviceY(y2))).normalized();
    m_painter.fillRect(area, QColor(colour.r, colour.g, colour.b));
}

void PainterSurface::moveTo(double x, double y) {
    m_x = x;
    m_y = y;
}

void PainterSurface::printLine(const std::string& text) {
    const double lineHeight = textHeight(text);
    // A line at the top of a page is drawn there even when it is taller than the page, so no blank
    // page is started for it.
    if (m_pages != nullptr && m_y > 0 && m_y + lineHeight > m_height) {
        newPage();
    }
    if (drawing() && !text.empty()) {
        m_painter.setFont(m_font);
        m_painter.setPen(m_ink);
        const QFontMetricsF metrics(m_font, &m_device);
        // drawText places the baseline, so the ascent is added to put the top of the text at the
        // cursor.
        m_painter.drawText(QPointF(deviceX(m_x), deviceY(m_y) + metrics.ascent()), toQString(text));
    }
    // The cursor moves down even for empty text, so an empty line leaves a gap.
    m_x = 0;
    m_y += lineHeight;
}

void PainterSurface::newPage() {
    if (m_pages != nullptr && drawing()) {
        m_pages->newPage();
    }
    m_x = 0;
    m_y = 0;
}

void PainterSurface::endDoc() {
    if (drawing()) {
        m_painter.end();
    }
}

}  // namespace pelmora
