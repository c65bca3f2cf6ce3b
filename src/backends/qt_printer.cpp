/*
 * Opens a print document either on the system's default printer or as a PDF file, and hands it
 * back as a drawing surface. beginDocument picks the destination: the configured folder when one
 * is set, else the default printer, else the default PDF folder. beginPdf creates the folder and
 * picks an unused file name; beginPdfFile writes to the path it is given. Each route builds a
 * PrinterDocument, checks that painting began, and stores a sentence in m_lastDestination saying
 * where the output went or why nothing was printed. A failed route returns null.
 */
#include "backends/qt_printer.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include "backends/painter_surface.h"

namespace pelmora {

namespace {

// The printer and its painter, made ready before the surface that draws with them.
struct PrinterDevice {
    // A non-null info sends the job to that printer by name; null makes a PDF writer for pdfPath.
    // Output format, orientation and title are all set before the painter begins, because
    // beginning the painter starts the job.
    PrinterDevice(const QPrinterInfo* info, const QString& pdfPath, Orientation orientation,
                  const QString& title)
        : printer(QPrinter::HighResolution) {
        if (info != nullptr) {
            printer.setPrinterName(info->printerName());
        } else {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdfPath);
        }
        printer.setPageOrientation(orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                         : QPageLayout::Portrait);
        printer.setDocName(title);
        // A failed begin leaves the painter inactive rather than throwing; ready() reports this,
        // and the callers then return null.
        painter.begin(&printer);
    }

    // The printer is declared before the painter, so it is built first and destroyed last, and it
    // outlives the painter that draws on it.
    QPrinter printer;
    QPainter painter;
};

// One document: a surface on the printer's pages. A document not ended when it goes
// away is ended then.
class PrinterDocument : private PrinterDevice, public PainterSurface {
public:
    // PrinterDevice comes first in the base list. Its printer and painter therefore exist, with
    // painting begun, by the time PainterSurface receives references to them.
    PrinterDocument(const QPrinterInfo* info, const QString& pdfPath, Orientation orientation,
                    const QString& title)
        : PrinterDevice(info, pdfPath, orientation, title),
          PainterSurface(painter, printer, Qt::black, &printer) {}
    // Runs before the bases are destroyed, so the painter and printer are still alive while endDoc
    // uses them.
    ~PrinterDocument() override { endDoc(); }
    PrinterDocument(const PrinterDocument&) = delete;
    PrinterDocument& operator=(const PrinterDocument&) = delete;

    // True only when painter.begin succeeded in the PrinterDevice constructor.
    [[nodiscard]] bool ready() const { return painter.isActive(); }
};

// A title as part of a file name: letters, digits, blanks, "-" and "_" kept, anything
// else turned into "_".
QString fileNamePart(const std::string& title) {
    // The cut to 60 counts UTF-16 units, and a character outside the BMP becomes two "_". For
    // example "A/B: x" becomes "A_B_ x". Trimming can leave the result empty, and uniquePdfPath
    // then leaves the title out of the name.
    QString part = QString::fromStdString(title).left(60);
    for (QChar& c : part) {
        if (!c.isLetterOrNumber() && c != u' ' && c != u'-' && c != u'_') {
            c = u'_';
        }
    }
    return part.trimmed();
}

}  // namespace

// Falls back to the home directory when Qt reports no documents location. The folder is not
// created here; beginPdf creates it.
std::string QtPrinter::defaultPdfFolder() {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) {
        documents = QDir::homePath();
    }
    return QDir(documents).filePath(QStringLiteral("Pelmora Printouts")).toStdString();
}

// Precedence: a configured folder always wins. Otherwise the default printer is used, and with no
// printer the output goes to a PDF in defaultPdfFolder.
std::unique_ptr<PrintSurface> QtPrinter::beginDocument(Orientation orientation,
                                                       const std::string& title) {
    if (!m_pdfFolder.empty()) {
        return beginPdf(m_pdfFolder, orientation, title);
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        return beginPdf(defaultPdfFolder(), orientation, title);
    }
    // The pointer to the local info is read only while PrinterDevice is being constructed, so it
    // is never used after this function returns.
    auto doc = std::make_unique<PrinterDocument>(&info, QString(), orientation,
                                                 QString::fromStdString(title));
    if (!doc->ready()) {
        m_lastDestination = "Nothing printed: the printer " + info.printerName().toStdString() +
                            " could not be used.";
        return nullptr;
    }
    m_lastDestination = "Sent to the printer " + info.printerName().toStdString() + ".";
    return doc;
}

std::unique_ptr<PrintSurface> QtPrinter::beginPdf(const std::string& folder,
                                                  Orientation orientation,
                                                  const std::string& title) {
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QString::fromStdString(folder))) {
        m_lastDestination = "Nothing printed: the folder " + folder + " could not be made.";
        return nullptr;
    }
    const std::string path = uniquePdfPath(folder, title);
    auto doc = std::make_unique<PrinterDocument>(nullptr, QString::fromStdString(path), orientation,
                                                 QString::fromStdString(title));
    if (!doc->ready()) {
        m_lastDestination = "Nothing printed: " + path + " could not be written.";
        return nullptr;
    }
    m_lastDestination = "No printer: saved as " + path;
    return doc;
}

// The path is used as given: no folder is created and no unused name is searched for.
std::unique_ptr<PrintSurface> QtPrinter::beginPdfFile(Orientation orientation,
                                                      const std::string& title,
                                                      const std::string& path) {
    auto doc = std::make_unique<PrinterDocument>(nullptr, QString::fromStdString(path), orientation,
                                                 QString::fromStdString(title));
    if (!doc->ready()) {
        m_lastDestination = path + " could not be written.";
        return nullptr;
    }
    m_lastDestination = "Saved as " + path;
    return doc;
}

// Names take the form STAMP-NNNN[ title].pdf. For example, with m_sequence at 6 and the title
// "Round 2", the name is STAMP-0007 Round 2.pdf. m_sequence keeps rising across calls, so two
// documents made within the same second still get different names. The loop moves on to the next
// number while a file with the current name exists.
std::string QtPrinter::uniquePdfPath(const std::string& folder, const std::string& title) {
    const QDir dir(QString::fromStdString(folder));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    const QString name = fileNamePart(title);
    for (;;) {
        ++m_sequence;
        // rightJustified pads to four digits but does not truncate, so 12345 stays "12345".
        QString file = stamp + u'-' + QString::number(m_sequence).rightJustified(4, u'0');
        if (!name.isEmpty()) {
            file += u' ' + name;
        }
        file += QStringLiteral(".pdf");
        const QString path = dir.filePath(file);
        if (!QFileInfo::exists(path)) {
            return path.toStdString();
        }
    }
}

}  // namespace pelmora
