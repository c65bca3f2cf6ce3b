#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>

namespace pelmora::test {

// The standard output of a program run to its end.
inline std::string runProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return process.readAllStandardOutput().toStdString();
}

// One "Name: value" line of pdfinfo about a PDF file, the value without its padding.
inline std::string pdfInfo(const std::string& file, const std::string& name) {
    const QString info = QString::fromStdString(
        runProgram(QStringLiteral("pdfinfo"), {QString::fromStdString(file)}));
    const QString key = QString::fromStdString(name) + u':';
    for (const QString& line : info.split(u'\n')) {
        if (line.startsWith(key)) {
            return line.mid(key.size()).trimmed().toStdString();
        }
    }
    return {};
}

inline int pdfPages(const std::string& file) {
    return QString::fromStdString(pdfInfo(file, "Pages")).toInt();
}

// True when the first page is wider than high.
inline bool pdfLandscape(const std::string& file) {
    // "842 x 595 pts (A4)"
    const QStringList parts = QString::fromStdString(pdfInfo(file, "Page size")).split(u' ');
    return parts.size() >= 3 && parts[0].toDouble() > parts[2].toDouble();
}

// The text of a PDF file, page after page, as pdftotext reads it.
inline std::string pdfText(const std::string& file) {
    return runProgram(QStringLiteral("pdftotext"),
                      {QString::fromStdString(file), QStringLiteral("-")});
}

}  // namespace pelmora::test
