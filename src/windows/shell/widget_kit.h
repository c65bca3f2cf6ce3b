#pragma once

#include <string>
#include <vector>

#include <QRect>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;
class QWidget;

namespace pelmora {

// The program's texts are UTF-8 std::strings; Qt's are QStrings.
[[nodiscard]] QString toQt(const std::string& text);
[[nodiscard]] QStringList toQt(const std::vector<std::string>& texts);

// A push button on `parent` at `place`, named `objectName`, whose accessible name is its
// caption.
QPushButton* addButton(QWidget* parent, const char* objectName, const QString& caption,
                       const QRect& place);

// A plain label on `parent` at `place`, whose accessible name is its caption.
QLabel* addPlainLabel(QWidget* parent, const QString& caption, const QRect& place);

// Escape anywhere in `window` presses `button` (its Cancel or Close).
void pressOnEscape(QWidget* window, QPushButton* button);

}  // namespace pelmora
