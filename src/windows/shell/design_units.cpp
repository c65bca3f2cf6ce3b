#include "windows/shell/design_units.h"

#include <QStringList>

#include "core/bracket/slot_layout.h"

namespace pelmora {

int twipsToPixels(int twips) {
    // Rounds to the nearest pixel: at 15 twips to a pixel, 22 twips give (22 + 7) / 15 = 1 and 23
    // give 2.
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

QRect twipsRect(int left, int top, int width, int height) {
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

QFont designFont(const QString& family, double points, bool bold) {
    QStringList families{family};
    if (family == QLatin1String("MS Sans Serif")) {
        families << QStringLiteral("Liberation Sans Narrow");
    }
    if (family.startsWith(QLatin1String("Courier"))) {
        families << QStringLiteral("Liberation Mono");
    }
    families << QStringLiteral("Liberation Sans");
    QFont f;
    f.setFamilies(families);
    f.setPointSizeF(points);
    f.setBold(bold);
    if (family.startsWith(QLatin1String("Courier"))) {
        f.setStyleHint(QFont::TypeWriter);
        f.setFixedPitch(true);
    }
    return f;
}

}  // namespace pelmora
