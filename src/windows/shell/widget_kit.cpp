/*
 * Turns the program's UTF-8 std::strings into QStrings and makes buttons and labels whose
 * accessible names are their captions, plus an Escape shortcut that presses a given button.
 */
#include "windows/shell/widget_kit.h"

#include <QLabel>
#include <QPushButton>
#include <QShortcut>

namespace pelmora {

QString toQt(const std::string& text) {
    return QString::fromStdString(text);
}

QStringList toQt(const std::vector<std::string>& texts) {
    QStringList list;
    // Reserved up front so appending never reallocates.
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& text : texts) {
        list.append(QString::fromStdString(text));
    }
    return list;
}

QPushButton* addButton(QWidget* parent, const char* objectName, const QString& caption,
                       const QRect& place) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromUtf8(objectName));
    button->setAccessibleName(caption);
    button->setGeometry(place);
    return button;
}

QLabel* addPlainLabel(QWidget* parent, const QString& caption, const QRect& place) {
    auto* label = new QLabel(caption, parent);
    label->setAccessibleName(caption);
    label->setGeometry(place);
    return label;
}

void pressOnEscape(QWidget* window, QPushButton* button) {
    // Parented to the window, the shortcut lives as long as the window does. click() emits clicked
    // just as a mouse press would, so the button's own handlers run.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    QObject::connect(escape, &QShortcut::activated, button, &QPushButton::click);
}

}  // namespace pelmora
