#pragma once

#include <QFrame>
#include <QImage>
#include <memory>

#include "flows/print/print_surface.h"

namespace pelmora {

// The print dialog's preview: a sunken area that shows the last drawing made on it.
// Each drawing starts from a cleared area, and the area repaints it whenever it is
// uncovered.
class PreviewArea : public QFrame {
public:
    explicit PreviewArea(QWidget* parent = nullptr);

    // A fresh drawing over the whole inner area, cleared to the colour of a text area's
    // background, with text and lines in a text area's text colour. It shows once the
    // surface goes away.
    [[nodiscard]] std::unique_ptr<PrintSurface> newDrawing();

    // The last drawing.
    [[nodiscard]] const QImage& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};

}  // namespace pelmora
