#pragma once

#include <memory>
#include <string>

#include "flows/print/printer_port.h"

namespace pelmora {

// The system's printing. Without a folder it prints on the system's default printer;
// when the system has no printer, each document is written as a PDF file into the
// "Pelmora Printouts" folder of the user's documents directory. With a folder, every
// document is written there as a PDF file.
class QtPrinter : public PrinterPort {
public:
    QtPrinter() = default;
    explicit QtPrinter(std::string pdfFolder) : m_pdfFolder(std::move(pdfFolder)) {}

    std::unique_ptr<PrintSurface> beginDocument(Orientation orientation,
                                                const std::string& title) override;
    std::unique_ptr<PrintSurface> beginPdfFile(Orientation orientation, const std::string& title,
                                               const std::string& path) override;
    [[nodiscard]] std::string lastDestination() const override { return m_lastDestination; }

    // The folder for PDF files when the system has no printer.
    [[nodiscard]] static std::string defaultPdfFolder();

private:
    std::unique_ptr<PrintSurface> beginPdf(const std::string& folder, Orientation orientation,
                                           const std::string& title);
    [[nodiscard]] std::string uniquePdfPath(const std::string& folder, const std::string& title);

    std::string m_pdfFolder;
    std::string m_lastDestination;
    int m_sequence = 0;
};

}  // namespace pelmora
