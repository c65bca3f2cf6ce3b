#pragma once

#include <memory>
#include <string>

#include "flows/print/print_surface.h"

namespace pelmora {

enum class Orientation { Portrait, Landscape };

// The printer of the system. Each document begun is printed as a job of its own once
// its surface's endDoc() has run.
class PrinterPort {
public:
    virtual ~PrinterPort() = default;

    // Begins a document; `title` names it (print queue, file name). Gives nothing when
    // no document can be begun.
    virtual std::unique_ptr<PrintSurface> beginDocument(Orientation orientation,
                                                        const std::string& title) = 0;

    // Begins a document written as a PDF file at `path`, whatever printer the system
    // has. Gives nothing where no PDF can be written (lastDestination says why).
    virtual std::unique_ptr<PrintSurface> beginPdfFile(Orientation orientation,
                                                       const std::string& title,
                                                       const std::string& path) {
        (void)orientation;
        (void)title;
        (void)path;
        return nullptr;
    }
    // Where the last document went, in words for the status line, or why it could not
    // be begun.
    [[nodiscard]] virtual std::string lastDestination() const = 0;
};

}  // namespace pelmora
