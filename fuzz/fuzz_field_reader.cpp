// Bytes as a bracket file: read field by field as every reader of the program does,
// as names, as views and (where they are plain lines) as plain lines, which must agree;
// then the same bytes as team names, saved and read back.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "core/bracket/bracket_slots.h"
#include "core/bracket/cp1252.h"
#include "core/bracket/field_reader.h"
#include "core/bracket/pool_paths.h"
#include "flows/bracket/bracket_file.h"

namespace {

void readEveryField(std::string_view bytes) {
    pelmora::FieldReader reader(bytes);
    pelmora::FieldReader viewReader(bytes);
    std::string field;
    std::vector<std::string> fields;
    std::deque<std::string> storage;  // keeps its entries in place as it grows
    std::vector<std::string_view> views;
    while (!reader.atEnd()) {
        reader.next(field);
        // Each field takes at least one byte, so the reader always gets to the end.
        if (fields.size() + 1 > bytes.size() || viewReader.atEnd()) {
            std::abort();
        }
        fields.push_back(field);
        views.push_back(viewReader.nextView(storage.emplace_back()));
    }
    if (!viewReader.atEnd()) {
        std::abort();
    }
    // Every view still gives its field once all of them are read.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (views[i] != fields[i]) {
            std::abort();
        }
    }
    // Plain lines, where they are taken as such, give the same fields, up to a bracket.
    std::array<std::string_view, pelmora::kSlotCount> plain;
    const int count = pelmora::plainFieldViews(bytes, plain);
    if (count >= 0) {
        if (static_cast<std::size_t>(count) != std::min(fields.size(), plain.size())) {
            std::abort();
        }
        for (int i = 0; i < count; ++i) {
            if (plain[static_cast<std::size_t>(i)] != fields[static_cast<std::size_t>(i)]) {
                std::abort();
            }
        }
    }
}

// The input as 127 team names, separated by NUL bytes: each name the program would
// accept must come back from the file exactly.
void saveAndLoadNames(std::string_view bytes) {
    pelmora::BracketSlots slots;
    std::size_t slot = 0;
    std::size_t start = 0;
    while (start <= bytes.size() && slot < slots.size()) {
        std::size_t end = bytes.find('\0', start);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        std::string name = pelmora::cp1252ToUtf8(bytes.substr(start, end - start));
        slots[slot++] = pelmora::isStorableTeamName(name) ? std::move(name) : std::string();
        start = end + 1;
    }
    const std::string file = pelmora::bracketFileBytes(slots);
    pelmora::FieldReader reader(file);
    for (const std::string& expected : slots) {
        if (reader.atEnd() || reader.next() != expected) {
            std::abort();
        }
    }
    if (!reader.atEnd()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    readEveryField(bytes);
    saveAndLoadNames(bytes);
    return 0;
}
