/*
 * Gives every window the program's icon from two resource images and tells the window system which
 * desktop entry the windows belong to.
 */
#include "windows/shell/program_icon.h"

#include <QGuiApplication>

namespace pelmora {

QIcon programIcon() {
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/org.pelmora.Pelmora-48.png"), QSize(48, 48));
    icon.addFile(QStringLiteral(":/icons/org.pelmora.Pelmora-256.png"), QSize(256, 256));
    return icon;
}

void applyProgramIdentity() {
    QGuiApplication::setWindowIcon(programIcon());
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));
}

}  // namespace pelmora
