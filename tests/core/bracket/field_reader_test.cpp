#include "core/bracket/field_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {
namespace {

std::vector<std::string> allFields(const std::string& bytes) {
    FieldReader reader(bytes);
    std::vector<std::string> fields;
    while (!reader.atEnd()) {
        fields.push_back(reader.next());
    }
    return fields;
}

// The same fields read as views, each with storage of its own, and looked at only once
// all are read: each view must still hold its field.
std::vector<std::string> allFieldViews(const std::string& bytes) {
    FieldReader reader(bytes);
    std::deque<std::string> storage;
    std::vector<std::string_view> views;
    while (!reader.atEnd()) {
        views.push_back(reader.nextView(storage.emplace_back("stale")));
    }
    return {views.begin(), views.end()};
}

TEST(FieldReader, ReadingRuleTable) {
    using V = std::vector<std::string>;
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
        EXPECT_EQ(allFieldViews(c.bytes), c.fields) << c.name << " as views";
    }
}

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

// Long fields, with the byte that ends them or a byte to convert at every position, and
// the last field running to the end of the file.
TEST(FieldReader, FieldEndsAndHighBytesAtEveryPositionOfALongField) {
    // 150 bytes: fields that span more than one block of bytes looked at together.
    std::string plain;
    while (plain.size() < 150) {
        plain += "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";
    }
    plain.resize(150);
    for (std::size_t length = 0; length <= plain.size(); ++length) {
        for (const char* end : {",", "\r\n", "\r", "\n"}) {
            const std::string field = plain.substr(0, length);
            const std::string bytes = "x" + std::string(end) + field + end + "y\xE9\r\n";
            EXPECT_EQ(allFields(bytes), (std::vector<std::string>{"x", field, "y\xC3\xA9"}))
                << length << " " << static_cast<int>(end[0]);
        }
    }
    for (std::size_t at = 0; at < plain.size(); ++at) {
        std::string bytes = plain;
        bytes[at] = '\x93';
        std::string utf8 = plain;
        utf8.replace(at, 1, "\xE2\x80\x9C");
        EXPECT_EQ(allFields("x\r\n" + bytes + "\r\nNext\r\n"),
                  (std::vector<std::string>{"x", utf8, "Next"}))
            << at;
        EXPECT_EQ(allFields("x\r\n" + bytes), (std::vector<std::string>{"x", utf8})) << at;
        // Blanks after it, up to a comma, are dropped; a byte to convert after the end of a
        // field belongs to the next one.
        EXPECT_EQ(allFields(bytes + "        \t  ,z"), (std::vector<std::string>{utf8, "z"})) << at;
        EXPECT_EQ(allFields(plain.substr(0, at) + "," + bytes.substr(at)),
                  (std::vector<std::string>{plain.substr(0, at), utf8.substr(at)}))
            << at;
    }
    EXPECT_EQ(allFields("\"Quoted\"and then some thirty more bytes\xE9, one,two\r\n"),
              (std::vector<std::string>{"Quoted", "one", "two"}));
}

// A field read into a string that held a longer or shorter text holds just the field.
TEST(FieldReader, FieldReplacesWhatTheStringHeld) {
    FieldReader reader("Duke\r\nNorth Carolina State University\r\nS\xE9\r\n\r\n");
    std::string field = "a much longer text than the first field";
    const char* expected[] = {"Duke", "North Carolina State University", "S\xC3\xA9", ""};
    for (const char* want : expected) {
        ASSERT_FALSE(reader.atEnd());
        reader.next(field);
        EXPECT_EQ(field, want);
    }
    EXPECT_TRUE(reader.atEnd());
    reader.next(field);
    EXPECT_EQ(field, "");
}

// Plain lines are found as FieldReader finds them; anything else is left to it. Each
// file is tried at every offset from a block boundary, so that line ends, blanks and
// the bytes that are not plain fall on either side of one.
TEST(FieldReader, PlainLinesGiveWhatTheReaderGives) {
    struct Case {
        const char* name;
        std::string bytes;
        bool plain;
    } cases[] = {
        {"CR LF lines", "Duke\r\nNorth Carolina State\r\n", true},
        {"LF lines", "Duke\nKansas\n", true},
        {"mixed ends", "A\r\nB\nC\r\n", true},
        {"no final line end", "Duke\r\nKansas", true},
        {"empty lines", "\r\n\r\nA\r\n\n", true},
        {"inner blanks", "St. John's  Red Storm\r\n", true},
        {"empty file", "", true},
        {"a comma", "Miami, Ohio\r\n", false},
        {"a quote", "\"Duke\"\r\n", false},
        {"a tab", "Du\tke\r\n", false},
        {"a high byte", "Jos\xE9\r\n", false},
        {"a lone CR", "A\rB\r\n", false},
        {"a CR at the end", "A\r\nB\r", false},
        {"a CR before a CR", "A\r\r\n", false},
        {"a leading blank", "A\r\n Duke\r\n", false},
        {"a trailing blank", "Duke \r\n", false},
        {"a line of blanks", "A\r\n   \r\n", false},
        {"blanks after the last line", "A\r\n  ", false},
    };
    for (const auto& c : cases) {
        for (std::size_t offset = 0; offset <= 66; ++offset) {
            // Lines before the case's bytes move them along; "x" * n fills a line.
            std::string bytes;
            if (offset > 0) {
                bytes = std::string(offset - 1, 'x') + "\n";
            }
            bytes += c.bytes;
            const std::vector<std::string> fields = allFields(bytes);
            std::array<std::string_view, 127> views;
            const int count = plainFieldViews(bytes, views);
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(offset));
            ASSERT_EQ(count >= 0, c.plain);
            if (c.plain) {
                ASSERT_EQ(static_cast<std::size_t>(count), fields.size());
                EXPECT_EQ(std::vector<std::string>(views.begin(), views.begin() + count), fields);
            }
        }
    }
}

// Plain lines fill no more than the views given, and bytes well after them are not
// looked at: the reader stops there as FieldReader does for a bracket.
TEST(FieldReader, PlainLinesStopWhenTheViewsAreFull) {
    std::string bytes;
    for (int i = 0; i < 140; ++i) {
        bytes += "Team " + std::to_string(i) + "\r\n";
    }
    std::array<std::string_view, 127> views;
    bytes += "trailing, not plain\r\n";
    EXPECT_EQ(plainFieldViews(bytes, views), 127);
    EXPECT_EQ(views[126], "Team 126");
    std::array<std::string_view, 3> few;
    EXPECT_EQ(plainFieldViews("A\r\nB\r\nC\r\nD\r\n", few), 3);
    EXPECT_EQ(few[2], "C");
}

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
