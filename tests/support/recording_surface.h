/*
 * A PrintSurface and a PrinterPort for print tests. The surface measures text with fixed sizes, so
 * layouts can be checked by arithmetic. It stores lines, filled boxes and printed text in a shared
 * Record, not in itself. The printer makes one paged surface per document and keeps each Record,
 * so a test can read what was drawn after the flow has dropped the surface.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "flows/print/print_surface.h"
#include "flows/print/printer_port.h"

namespace pelmora::test {

// A print surface that records what is drawn on it. Every character is 60 twips wide
// and every line 200 twips high, whatever the font.
class RecordingSurface : public PrintSurface {
public:
    static constexpr double kCharWidth = 60;
    static constexpr double kLineHeight = 200;

    struct Font {
        std::string name = "Arial";
        double size = 10;
        bool bold = false;
        bool underline = false;
        friend bool operator==(const Font&, const Font&) = default;
    };
    struct Line {
        double x1, y1, x2, y2;
        friend bool operator==(const Line&, const Line&) = default;
    };
    struct Box {
        double x1, y1, x2, y2;
        Rgb colour;
        friend bool operator==(const Box&, const Box&) = default;
    };
    struct Text {
        double x, y;
        std::string text;
        Font font;
        int page;
    };
    // Everything drawn, shared between a surface and the printer's Document; pages starts at 1 and
    // counts each newPage.
    struct Record {
        std::vector<Line> lines;
        std::vector<Box> boxes;
        std::vector<Text> texts;
        int pages = 1;
        bool ended = false;
    };

    // Without a record passed in, a standalone surface owns a fresh one.
    RecordingSurface(double width, double height, bool paged,
                     std::shared_ptr<Record> record = std::make_shared<Record>())
        : m_width(width), m_height(height), m_paged(paged), m_record(std::move(record)) {}

    [[nodiscard]] const Record& record() const { return *m_record; }
    [[nodiscard]] const Font& font() const { return m_font; }

    [[nodiscard]] double width() const override { return m_width; }
    [[nodiscard]] double height() const override { return m_height; }
    void setFontName(const std::string& name) override { m_font.name = name; }
    void setFontSize(double points) override { m_font.size = points; }
    void setBold(bool on) override { m_font.bold = on; }
    void setUnderline(bool on) override { m_font.underline = on; }
    // "abc" measures 180 twips, whatever the font.
    [[nodiscard]] double textWidth(const std::string& text) override {
        return kCharWidth * static_cast<double>(text.size());
    }
    [[nodiscard]] double textHeight(const std::string&) override { return kLineHeight; }
    void line(double x1, double y1, double x2, double y2) override {
        m_record->lines.push_back({x1, y1, x2, y2});
    }
    void fillRect(double x1, double y1, double x2, double y2, Rgb colour) override {
        m_record->boxes.push_back({x1, y1, x2, y2, colour});
    }
    [[nodiscard]] double currentX() const override { return m_x; }
    [[nodiscard]] double currentY() const override { return m_y; }
    void moveTo(double x, double y) override {
        m_x = x;
        m_y = y;
    }
    void printLine(const std::string& text) override {
        // On a 15000-twip page, lines go at y 0 to 14800 (75 lines); the 76th, at 15000, would end
        // at 15200, so it starts page 2. At y 0 a line always prints, even on a page shorter than
        // a line.
        if (m_paged && m_y > 0 && m_y + kLineHeight > m_height) {
            newPage();
        }
        // Each text keeps the font and page in force when it was printed.
        m_record->texts.push_back({m_x, m_y, text, m_font, m_record->pages});
        // Each line starts the next one at the left edge, one line height lower.
        m_x = 0;
        m_y += kLineHeight;
    }
    void newPage() override {
        ++m_record->pages;
        m_x = 0;
        m_y = 0;
    }
    void endDoc() override { m_record->ended = true; }

private:
    double m_width;
    double m_height;
    bool m_paged;
    // Shared, so the printer's Document still holds the record once the surface is destroyed.
    std::shared_ptr<Record> m_record;
    Font m_font;
    double m_x = 0;
    double m_y = 0;
};

// A printer whose documents are recording surfaces, kept in the order begun.
class RecordingPrinter : public PrinterPort {
public:
    struct Document {
        Orientation orientation;
        std::string title;
        std::shared_ptr<RecordingSurface::Record> record;
    };

    // Landscape pages are 15000 x 11000 twips, portrait ones 11000 x 15000.
    std::unique_ptr<PrintSurface> beginDocument(Orientation orientation,
                                                const std::string& title) override {
        auto record = std::make_shared<RecordingSurface::Record>();
        documents.push_back({orientation, title, record});
        const bool landscape = orientation == Orientation::Landscape;
        return std::make_unique<RecordingSurface>(landscape ? 15000 : 11000,
                                                  landscape ? 11000 : 15000, true, record);
    }
    // Counts the documents begun: "document 0" before any, "document 2" after two.
    [[nodiscard]] std::string lastDestination() const override {
        return "document " + std::to_string(documents.size());
    }

    std::vector<Document> documents;
};

}  // namespace pelmora::test
