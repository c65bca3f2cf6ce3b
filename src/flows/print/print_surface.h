#pragma once

#include <string>

#include "core/bracket/colour.h"

namespace pelmora {

// Something the program prints or previews on: a printer page or the preview area.
// Every position and size is in twips (1440 to the inch), measured from the top-left
// corner of the printable area.
class PrintSurface {
public:
    virtual ~PrintSurface() = default;

    // The printable width and height.
    [[nodiscard]] virtual double width() const = 0;
    [[nodiscard]] virtual double height() const = 0;

    // The current font. A surface starts with "Arial", 10 point, regular.
    virtual void setFontName(const std::string& name) = 0;
    virtual void setFontSize(double points) = 0;
    virtual void setBold(bool on) = 0;
    virtual void setUnderline(bool on) = 0;

    // Width and height of `text` in the current font; the height is that of one line.
    [[nodiscard]] virtual double textWidth(const std::string& text) = 0;
    [[nodiscard]] virtual double textHeight(const std::string& text) = 0;

    // A line with the thinnest pen, in the text colour.
    virtual void line(double x1, double y1, double x2, double y2) = 0;
    // A rectangle between two corners, filled with `colour`.
    virtual void fillRect(double x1, double y1, double x2, double y2, Rgb colour) = 0;

    // The current text position: the top-left corner of the next text written.
    [[nodiscard]] virtual double currentX() const = 0;
    [[nodiscard]] virtual double currentY() const = 0;
    virtual void moveTo(double x, double y) = 0;

    // Writes `text` at the current position and ends the line: the position goes to the
    // left edge, one line lower. On a paged surface a line that would not fit on the
    // page starts a new page first.
    virtual void printLine(const std::string& text) = 0;

    // Starts a new page (paged surfaces); the position goes to the top-left corner.
    virtual void newPage() = 0;
    // Ends the document, which sends it on its way. Nothing is drawn after it.
    virtual void endDoc() = 0;
};

}  // namespace pelmora
