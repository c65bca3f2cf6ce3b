#include "core/bracket/text.h"

#include <gtest/gtest.h>

#include "core/bracket/cp1252.h"

namespace pelmora {
namespace {

TEST(Text, StripNulRemovesOneFinalNulOrGivesEmpty) {
    EXPECT_EQ(stripNul(std::string("abc\0", 4)), "abc");
    EXPECT_EQ(stripNul(std::string("\0", 1)), "");
    EXPECT_EQ(stripNul("2"), "");
    EXPECT_EQ(stripNul(""), "");
}

TEST(Text, DelFromLeftTable) {
    struct Case {
        const char* find;
        const char* text;
        const char* expected;
    } cases[] = {
        {"/home/u/Office", "/home/u/Office/Jim.bkt", "/Jim.bkt"},
        {"/", "/Jim.bkt", "Jim.bkt"},
        {"/", "old/Jim.bkt", "Jim.bkt"},
        {"tkb.", "tkb.miJ", "miJ"},
        {"tkb.", "TKB.miJ", "TKB.miJ"},  // no match: unchanged
        {"/pool", "/other/Jim.bkt", "/other/Jim.bkt"},
        {"", "abc", "abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DelFromLeft(c.find, c.text), c.expected) << c.find << " in " << c.text;
    }
}

TEST(Text, ReverseAndAfterLastSeparator) {
    EXPECT_EQ(ReverseString("Jim.bkt"), "tkb.miJ");
    EXPECT_EQ(ReverseString(""), "");
    EXPECT_EQ(afterLastBackslash("/a/b/Ann.bkt"), "Ann.bkt");
    EXPECT_EQ(afterLastBackslash("Ann.bkt"), "Ann.bkt");
    EXPECT_EQ(afterLastBackslash("/a/"), "");
}

TEST(Text, SignedForm) {
    EXPECT_EQ(signedForm(42), " 42");
    EXPECT_EQ(signedForm(0), " 0");
    EXPECT_EQ(signedForm(-3), "-3");
}

TEST(Text, CaseInsensitiveOrder) {
    EXPECT_TRUE(equalsIgnoreCase("Bob.BKT", "bob.bkt"));
    EXPECT_FALSE(equalsIgnoreCase("Bob", "Bobby"));
    EXPECT_TRUE(lessIgnoreCase("ann", "Bob"));
    EXPECT_FALSE(lessIgnoreCase("Bob", "ann"));
}

TEST(Text, CaseIsFoldedForEveryWindows1252Letter) {
    const std::pair<std::string, std::string> cases[] = {
        {"ABC xyz 09", "abc xyz 09"},
        // À-Þ to à-þ, but × (U+00D7) and ß stay.
        {"\xC3\x80\xC3\x89\xC3\x96\xC3\x98\xC3\x9E\xC3\x97\xC3\x9F",
         "\xC3\xA0\xC3\xA9\xC3\xB6\xC3\xB8\xC3\xBE\xC3\x97\xC3\x9F"},
        // Š Œ Ž Ÿ to š œ ž ÿ.
        {"\xC5\xA0\xC5\x92\xC5\xBD\xC5\xB8", "\xC5\xA1\xC5\x93\xC5\xBE\xC3\xBF"},
        // Letters Windows-1252 lacks, a cut sequence and stray bytes are left alone.
        {"\xCE\xA9\xD0\x96", "\xCE\xA9\xD0\x96"},
        {"A\xC3", "a\xC3"},
        {"\x80\xFFZ", "\x80\xFFz"},
    };
    for (const auto& [text, folded] : cases) {
        EXPECT_EQ(foldCase(text), folded) << text;
        // Appended, the text is folded and what was there before is not.
        std::string out = "Kept \xC3\x89";
        appendFoldedCase(out, text);
        EXPECT_EQ(out, "Kept \xC3\x89" + folded) << text;
    }
    EXPECT_TRUE(equalsIgnoreCase("\xC3\x89VA", "\xC3\xA9va"));
    EXPECT_TRUE(
        lessIgnoreCase("\xC3\xA0"
                       "dam",
                       "\xC3\x89va"));
}

TEST(Text, SortIgnoringCaseIsStableForNamesThatDifferOnlyInCase) {
    std::vector<std::string> names = {"\xC3\x89va",
                                      "bob",
                                      "\xC3\xA0"
                                      "dam",
                                      "\xC3\xA9va",
                                      "Bob",
                                      "\xC3\x80"
                                      "dam",
                                      "BOB"};
    sortIgnoringCase(names);
    EXPECT_EQ(names, (std::vector<std::string>{"bob", "Bob", "BOB",
                                               "\xC3\xA0"
                                               "dam",
                                               "\xC3\x80"
                                               "dam",
                                               "\xC3\x89va", "\xC3\xA9va"}));
}

TEST(Cp1252, RoundTripsEveryByteAndReplacesWhatItLacks) {
    std::string all;
    for (int b = 1; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
    EXPECT_EQ(cp1252ToUtf8("Jos\xE9"), "Jos\xC3\xA9");
    EXPECT_EQ(cp1252ToUtf8("\x80"), "\xE2\x82\xAC");   // euro sign
    EXPECT_EQ(utf8ToCp1252("\xE6\x97\xA5 x"), "? x");  // a CJK character
    EXPECT_EQ(utf8ToCp1252("\xC3"), "?");              // cut-off sequence
    EXPECT_EQ(utf8ToCp1252("\xF0\x9F\x98\x80"), "?");  // outside the code page
    std::string out = "Jos\xE9 ";
    appendUtf8AsCp1252(out, "Jos\xC3\xA9 \xE6\x97\xA5");
    EXPECT_EQ(out, "Jos\xE9 Jos\xE9 ?");  // appended; what was there stays
}

// Plain ASCII is converted in runs; a character outside it may stand anywhere in or
// after a run, including where a run ends the text.
TEST(Cp1252, NamesThatAreNotUtf8AreReadAsWindows1252) {
    const std::pair<std::string, std::string> cases[] = {
        {"J\xC3\xA9r\xC3\xB4me", "J\xC3\xA9r\xC3\xB4me"},                  // UTF-8 stays
        {"J\xE9r\xF4me", "J\xC3\xA9r\xC3\xB4me"},                          // Windows-1252
        {"\xF0\x9F\x98\x80 ok", "\xF0\x9F\x98\x80 ok"},                    // four bytes
        {"\xC3", "\xC3\x83"},                                              // cut off
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                                  // overlong
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},                  // a surrogate
        {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},  // past U+10FFFF
        {std::string(40, 'a') + "\x80", std::string(40, 'a') + "\xE2\x82\xAC"},
    };
    for (const auto& [bytes, text] : cases) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(utf8OrCp1252(bytes), text);
        EXPECT_TRUE(isValidUtf8(utf8OrCp1252(bytes)));
    }
}

TEST(Cp1252, CharactersAmongLongAsciiRunsConvertBothWays) {
    struct Case {
        std::string cp1252;
        std::string utf8;
    } cases[] = {{"\xE9", "\xC3\xA9"}, {"\x80", "\xE2\x82\xAC"}, {"\x9C\x9F", "\xC5\x93\xC5\xB8"}};
    for (const auto& c : cases) {
        for (std::size_t at = 0; at <= 20; ++at) {
            const std::string before(at, 'a');
            const std::string after(20 - at, 'z');
            EXPECT_EQ(cp1252ToUtf8(before + c.cp1252 + after), before + c.utf8 + after) << at;
            EXPECT_EQ(utf8ToCp1252(before + c.utf8 + after), before + c.cp1252 + after) << at;
            // A sequence cut off by the end of the text, or by an ASCII byte.
            EXPECT_EQ(utf8ToCp1252(before + c.utf8.substr(0, 1)), before + "?") << at;
            EXPECT_EQ(utf8ToCp1252(before + c.utf8.substr(0, 1) + after), before + "?" + after)
                << at;
        }
    }
}

}  // namespace
}  // namespace pelmora
