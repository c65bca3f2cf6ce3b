/*
 * Checks how FieldReader splits raw bytes into fields: commas and CR, LF or CR LF end a field,
 * blanks around a field are dropped, quotes keep commas and line ends inside, and Windows-1252
 * bytes come out as UTF-8. Each test drains a reader through next() while atEnd() is false.
 */
#include "core/field_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelmora {
namespace {

// Calls next() only while atEnd() is false, so an empty input gives an empty list, as the table
// expects.
std::vector<std::string> allFields(const std::string& bytes) {
    FieldReader reader(bytes);
    std::vector<std::string> fields;
    while (!reader.atEnd()) {
        fields.push_back(reader.next());
    }
    return fields;
}

TEST(FieldReader, ReadingRuleTable) {
    using V = std::vector<std::string>;
    // Among the cases, bytes after a closing quote up to the next comma are dropped, and a quote
    // that never closes keeps everything to the end, line ends included.
    struct Case {
        const char* name;
        std::string bytes;
        V fields;
    } cases[] = {
        {"lines", "Duke\r\nKansas\r\n", V{"Duke", "Kansas"}},
        {"comma splits", "Miami, Ohio\r\nX\r\n", V{"Miami", "Ohio", "X"}},
        {"empty line", "\r\nA\r\n", V{"", "A"}},
        {"blank line", "    \r\n \r\n", V{"", ""}},
        {"leading and trailing blanks", "  Duke  \r\n", V{"Duke"}},
        {"inner blanks kept", "North  Carolina\r\n", V{"North  Carolina"}},
        {"quoted with comma", "\"Miami, Ohio\"\r\nX\r\n", V{"Miami, Ohio", "X"}},
        {"quoted leading blank", "\" Duke\"\r\n", V{" Duke"}},
        {"after closing quote", "\"ab\"cd,e\r\n", V{"ab", "e"}},
        {"quote never closes", "\"abc\r\ndef", V{"abc\r\ndef"}},
        {"lone LF", "A\nB\n", V{"A", "B"}},
        {"lone CR", "A\rB\r", V{"A", "B"}},
        {"no final line end", "A\r\nB", V{"A", "B"}},
        {"tabs skipped before", "\tA\r\n", V{"A"}},
        {"empty file", "", V{}},
        {"windows-1252", "Jos\xE9\r\n", V{"Jos\xC3\xA9"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(allFields(c.bytes), c.fields) << c.name;
    }
}

// The 131 lines each give one field: 64 names, then 67 blank lines read as empty. After 127
// fields, 64 names and 63 empties have been read and four blank lines remain.
TEST(FieldReader, FirstRunFilesGive127FieldsThenFourUnread) {
    std::string bytes;
    for (int i = 0; i < 64; ++i) {
        bytes += "Team " + std::to_string(i) + "\r\n";
    }
    for (int i = 0; i < 67; ++i) {
        bytes += "    \r\n";
    }
    FieldReader reader(bytes);
    for (int i = 0; i < 127; ++i) {
        ASSERT_FALSE(reader.atEnd()) << i;
        std::string f = reader.next();
        EXPECT_EQ(f, i < 64 ? "Team " + std::to_string(i) : "") << i;
    }
    EXPECT_EQ(allFields(bytes).size(), 131u);
}

// Bytes come from a linear congruential generator seeded with 12345, keeping bits 16 to 23 of each
// state. The test only requires that reading stops and yields some field.
TEST(FieldReader, RandomBytesEndWithoutHanging) {
    std::string bytes;
    unsigned x = 12345;
    for (int i = 0; i < 200000; ++i) {
        x = x * 1103515245u + 12345u;
        bytes += static_cast<char>(x >> 16);
    }
    auto fields = allFields(bytes);
    EXPECT_FALSE(fields.empty());
}

}  // namespace
}  // namespace pelmora
