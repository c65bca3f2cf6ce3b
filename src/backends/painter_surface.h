#pragma once

#include <QColor>
#include <QFont>

#include "flows/print/print_surface.h"

class QPainter;
class QPaintDevice;
class QPagedPaintDevice;

namespace pelmora {

// A print surface drawn with a QPainter: the printer's pages or the preview's picture.
// Twips are turned into the device's units by its logical resolution.
class PainterSurface : public PrintSurface {
public:
    // Draws with `painter` onto `device`, text and lines in `ink`. `pages` is the device
    // again when it has pages (a printer), null for a single area. While the painter is
    // not active nothing is drawn.
    PainterSurface(QPainter& painter, QPaintDevice& device, QColor ink,
                   QPagedPaintDevice* pages = nullptr);

    [[nodiscard]] double width() const override { return m_width; }
    [[nodiscard]] double height() const override { return m_height; }

    void setFontName(const std::string& name) override;
    void setFontSize(double points) override;
    void setBold(bool on) override;
    void setUnderline(bool on) override;

    [[nodiscard]] double textWidth(const std::string& text) override;
    [[nodiscard]] double textHeight(const std::string& text) override;

    void line(double x1, double y1, double x2, double y2) override;
    void fillRect(double x1, double y1, double x2, double y2, Rgb colour) override;

    [[nodiscard]] double currentX() const override { return m_x; }
    [[nodiscard]] double currentY() const override { return m_y; }
    void moveTo(double x, double y) override;

    void printLine(const std::string& text) override;
    void newPage() override;
    void endDoc() override;

private:
    [[nodiscard]] double deviceX(double twips) const { return twips * m_unitsPerTwipX; }
    [[nodiscard]] double deviceY(double twips) const { return twips * m_unitsPerTwipY; }
    [[nodiscard]] bool drawing() const;

    QPainter& m_painter;
    QPaintDevice& m_device;
    QPagedPaintDevice* m_pages;
    QColor m_ink;
    QFont m_font;
    double m_unitsPerTwipX;
    double m_unitsPerTwipY;
    double m_width;
    double m_height;
    double m_x = 0;
    double m_y = 0;
};

}  // namespace pelmora
