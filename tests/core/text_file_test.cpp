#include "core/text_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/bracket_reader.h"
#include "core/directory_listing.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace pelmora {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;

TEST(TextFile, WritesLinesInWindows1252WithCrLf) {
    TempDir dir;
    ASSERT_FALSE(writeFileAtomic(dir.file("a.bkt"), encodeLines({"Jos\xC3\xA9", "", "B"})));
    EXPECT_EQ(readBytes(dir.file("a.bkt")), "Jos\xE9\r\n\r\nB\r\n");
}

TEST(TextFile, AFailedWriteLeavesTheOldFileWhole) {
    TempDir dir;
    const std::string path = dir.file("Ann.bkt");
    writeBytes(path, "old\r\n");
    std::error_code error;
    {
        test::FileSizeLimit limit(1000);
        error = writeFileAtomic(path, std::string(5000, 'n'));
    }
    EXPECT_EQ(error, std::errc::file_too_large);
    EXPECT_EQ(readBytes(path), "old\r\n");
    std::vector<std::string> names;
    ASSERT_FALSE(listFiles(dir.path(), names));
    EXPECT_EQ(names, std::vector<std::string>{"Ann.bkt"});
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);  // no temporary left behind
}

TEST(TextFile, WritingOntoADirectoryOrIntoAMissingOneFails) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("sub"));
    EXPECT_EQ(writeFileAtomic(dir.file("sub"), "x"), std::errc::is_a_directory);
    EXPECT_EQ(writeFileAtomic(dir.file("missing/a.bkt"), "x"),
              std::errc::no_such_file_or_directory);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("sub")));
}

TEST(TextFile, ReadErrorsCarryTheSystemsReason) {
    TempDir dir;
    std::string bytes;
    EXPECT_EQ(readFileBytes(dir.file("none.bkt"), bytes), std::errc::no_such_file_or_directory);
    EXPECT_EQ(readFileBytes(dir.path(), bytes), std::errc::is_a_directory);
    EXPECT_EQ(describe(std::make_error_code(std::errc::no_such_file_or_directory)),
              "No such file or directory");
}

// One string serves for many reads: each leaves exactly the file it read, or nothing.
TEST(TextFile, ReadingReusesTheStringAndHoldsOnlyTheLastFile) {
    TempDir dir;
    writeBytes(dir.file("long.bkt"), std::string(100000, 'L'));
    writeBytes(dir.file("short.bkt"), "S\r\n");
    writeBytes(dir.file("empty.bkt"), "");
    std::string bytes = "held before";
    ASSERT_FALSE(readFileBytes(dir.file("long.bkt"), bytes));
    EXPECT_EQ(bytes, std::string(100000, 'L'));
    ASSERT_FALSE(readFileBytes(dir.file("short.bkt"), bytes));
    EXPECT_EQ(bytes, "S\r\n");
    ASSERT_FALSE(readFileBytes(dir.file("empty.bkt"), bytes));
    EXPECT_EQ(bytes, "");
    bytes = "held before";
    EXPECT_TRUE(readFileBytes(dir.file("none.bkt"), bytes));
    EXPECT_EQ(bytes, "");
}

// A file whose size the system does not know beforehand is read to its end.
TEST(TextFile, AFileLongerThanItsStatedSizeIsReadWhole) {
    std::string bytes;
    ASSERT_FALSE(readFileBytes("/proc/self/maps", bytes));
    EXPECT_GT(bytes.size(), 100u);
    EXPECT_EQ(bytes.find('\0'), std::string::npos);
    EXPECT_EQ(bytes.back(), '\n');
}

TEST(TextFile, QuotesOnlyNamesThatWouldNotReadBack) {
    const std::pair<const char*, const char*> cases[] = {
        {"Duke", "Duke"},
        {"", ""},
        {"Miami, Ohio", "\"Miami, Ohio\""},
        {" Duke", "\" Duke\""},
        {"Duke ", "\"Duke \""},
        {"\"Q", "\"\"Q\""},
        {"St. John's", "St. John's"},
    };
    for (auto [name, written] : cases) {
        EXPECT_EQ(quoteIfNeeded(name), written) << name;
    }
}

TEST(TextFile, ALargeFileIsReadWholeAndFieldsStopAtTheSlotCount) {
    TempDir dir;
    std::string big(10 * 1024 * 1024, 'x');
    for (std::size_t i = 100; i < big.size(); i += 101) {
        big[i] = '\n';
    }
    writeBytes(dir.file("big.bkt"), big);
    std::array<std::string, 127> slots;
    auto read = readFields(dir.file("big.bkt"), slots);
    EXPECT_FALSE(read.error);
    EXPECT_EQ(read.count, 127);
    EXPECT_EQ(slots[0], std::string(100, 'x'));
}

TEST(DirectoryListing, SortsWithoutRegardToCaseAndSkipsHiddenEntries) {
    TempDir dir;
    for (const char* name : {"bob.bkt", "Ann.bkt", ".hidden", "Carl.BKT"}) {
        writeBytes(dir.file(name), "");
    }
    std::filesystem::create_directory(dir.file("Pool"));
    std::vector<std::string> files;
    ASSERT_FALSE(listFiles(dir.path(), files));
    EXPECT_EQ(files, (std::vector<std::string>{"Ann.bkt", "bob.bkt", "Carl.BKT"}));
    std::vector<std::string> dirs;
    ASSERT_FALSE(listSubdirectories(dir.path(), dirs));
    EXPECT_EQ(dirs, std::vector<std::string>{"Pool"});
    EXPECT_TRUE(listFiles(dir.file("missing"), files));
}

}  // namespace
}  // namespace pelmora
