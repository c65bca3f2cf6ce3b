#pragma once

#include <QFont>
#include <QRect>
#include <QString>

namespace pelmora {

// The windows are laid out in twips, 15 to a pixel.
[[nodiscard]] int twipsToPixels(int twips);
[[nodiscard]] QRect twipsRect(int left, int top, int width, int height);

// A font of the windows' design by face and size. Where the system lacks the face, a
// Liberation face with its metrics stands in; for "MS Sans Serif" the narrow sans-serif
// face, so that every caption fits its designed place.
[[nodiscard]] QFont designFont(const QString& family, double points, bool bold = false);

}  // namespace pelmora
