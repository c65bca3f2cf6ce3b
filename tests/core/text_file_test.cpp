#include "core/text_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>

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

    // Every letter of Windows-1252 folded; names that differ only in case in byte order.
    TempDir accented;
    for (const char* name : {"\xC3\x89va",
                             "\xC3\xA0"
                             "dam",
                             "\xC3\xA9va", "zed", "\xC5\xA0imon",
                             "\xC5\xA1"
                             "arka"}) {
        std::filesystem::create_directory(accented.file(name));
    }
    ASSERT_FALSE(listSubdirectories(accented.path(), dirs));
    EXPECT_EQ(dirs, (std::vector<std::string>{"zed",
                                              "\xC3\xA0"
                                              "dam",
                                              "\xC3\x89va", "\xC3\xA9va",
                                              "\xC5\xA1"
                                              "arka",
                                              "\xC5\xA0imon"}));
}

// Something other than a regular file where a file is read: the read fails at once with
// a description, and nothing waits for a writer that never comes.
TEST(TextFile, AFifoASocketOrADeviceIsRefusedWithoutWaiting) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("results.bkt").c_str(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir.file("Ann.bkt");
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A read that blocks ends the test here instead of hanging it.
    ::alarm(10);
    for (const std::string& path : {dir.file("results.bkt"), socketPath, std::string("/dev/null"),
                                    std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        std::string bytes = "held before";
        const auto error = readFileBytes(path, bytes);
        EXPECT_EQ(error, notRegularFileError());
        EXPECT_EQ(describe(error), "Not a regular file");
        EXPECT_EQ(bytes, "");
        std::array<std::string, 127> slots;
        EXPECT_EQ(readFields(path, slots).error, notRegularFileError());
    }
    ::alarm(0);
    ::close(sock);
    // Listings hold regular files only.
    std::vector<std::string> names;
    ASSERT_FALSE(listFiles(dir.path(), names));
    EXPECT_TRUE(names.empty());
}

namespace {

std::size_t entryCount(const std::string& directory) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(directory),
                                                  std::filesystem::directory_iterator()));
}

// Starts a process that saves `path` over and over, alternating two contents, kills it
// after a random moment, and checks that the file is always one of the two, whole.
// Gives the number of entries the folder holds after the kills.
std::size_t killSavesRepeatedly(const std::string& directory, bool allowUnnamed, int kills) {
    const std::string path = directory + "/Ann.bkt";
    const std::string versions[] = {std::string(20000, 'a'), std::string(30000, 'b')};
    writeBytes(path, versions[0]);
    std::mt19937 random(12345);
    for (int i = 0; i < kills; ++i) {
        const pid_t child = ::fork();
        if (child == 0) {
            for (unsigned n = 0;; ++n) {
                (void)writeFileAtomic(path, versions[n % 2], allowUnnamed);
            }
        }
        ::usleep(200 + random() % 3000);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string content = readBytes(path);
        EXPECT_TRUE(content == versions[0] || content == versions[1]) << content.size();
    }
    return entryCount(directory);
}

}  // namespace

// Saves killed part-way leave no temporaries that pile up: an unnamed temporary vanishes
// with its writer, and the next save into the folder removes what a killed writer left.
TEST(TextFile, KilledSavesLeaveNothingBehind) {
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporaries" : "named temporaries");
        TempDir dir;
        const std::size_t left = killSavesRepeatedly(dir.path(), unnamed, 150);
        if (unnamed) {
            EXPECT_LE(left, 4u);  // only a kill between naming and renaming leaves one
        }
        ASSERT_FALSE(writeFileAtomic(dir.file("Bob.bkt"), "x\r\n", unnamed));
        EXPECT_EQ(entryCount(dir.path()), 2u);
    }
}

TEST(TextFile, OnlyStaleTemporariesOfTheProgramAreRemoved) {
    TempDir dir;
    const auto aged = [&](const std::string& name) {
        writeBytes(dir.file(name), "t");
        const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        ::utimensat(AT_FDCWD, dir.file(name).c_str(), times, 0);
    };
    // Stale: of a writer that is gone, or of the earlier form and untouched for long.
    writeBytes(dir.file(".Ann.bkt.pelmora-tmp-999999999-aB3dE6"), "t");
    aged(".Bob.bkt.Xy12Zw");
    aged(".Score.htm.Qw34Er");
    // Kept: a live writer's, a fresh one of the earlier form, and files of others.
    const std::string live = ".Cid.bkt.pelmora-tmp-" + std::to_string(::getpid()) + "-aB3dE6";
    writeBytes(dir.file(live), "t");
    writeBytes(dir.file(".Dan.bkt.Xy12Zw"), "t");
    aged(".profile");
    aged(".notes.txt.Xy12Zw");
    aged("Eve.bkt");
    ASSERT_FALSE(writeFileAtomic(dir.file("Ann.bkt"), "new"));
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"Ann.bkt", live, ".Dan.bkt.Xy12Zw", ".profile",
                                            ".notes.txt.Xy12Zw", "Eve.bkt"}));
}

}  // namespace
}  // namespace pelmora
