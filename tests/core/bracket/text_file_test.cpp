#include "core/bracket/text_file.h"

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
#include <functional>
#include <random>
#include <set>

#include "core/bracket/bracket_reader.h"
#include "core/bracket/directory_listing.h"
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
    const auto names = listFiles(dir.path());
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, std::vector<std::string>{"Ann.bkt"});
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

// Many files of one folder at once: each written whole or failed alone, an existing one
// replaced, and no temporary left behind.
TEST(TextFile, WritesManyFilesOfAFolderEachWhole) {
    TempDir dir;
    writeBytes(dir.file("Ann.bkt"), "old");
    std::filesystem::create_directory(dir.file("Cy.bkt"));
    const std::vector<FileToWrite> files{
        {"Ann.bkt", "new Ann"}, {"Bo.bkt", "Bo"}, {"Cy.bkt", "Cy"}, {"Dee.bkt", ""}};
    const std::vector<std::error_code> errors = writeFolderFilesAtomic(dir.path(), files);
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_FALSE(errors[0]);
    EXPECT_FALSE(errors[1]);
    EXPECT_EQ(errors[2], std::errc::is_a_directory);
    EXPECT_FALSE(errors[3]);
    EXPECT_EQ(readBytes(dir.file("Ann.bkt")), "new Ann");
    EXPECT_EQ(readBytes(dir.file("Bo.bkt")), "Bo");
    EXPECT_EQ(readBytes(dir.file("Dee.bkt")), "");
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("Cy.bkt")));
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"Ann.bkt", "Bo.bkt", "Cy.bkt", "Dee.bkt"}));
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
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, 127);
    EXPECT_EQ(slots[0], std::string(100, 'x'));
}

// Files read by name in a folder held open give what a read by path gives; a folder
// that cannot be opened gives its error on every read.
TEST(TextFile, FilesOfAnOpenFolderReadAsByPath) {
    TempDir dir;
    writeBytes(dir.file("Ann.bkt"), "Duke\r\n");
    std::filesystem::create_directory(dir.file("Pool"));
    const OpenFolder folder(dir.path());
    std::string bytes;
    EXPECT_FALSE(folder.readFileBytes("Ann.bkt", bytes));
    EXPECT_EQ(bytes, "Duke\r\n");
    EXPECT_EQ(folder.readFileBytes("Bob.bkt", bytes), std::errc::no_such_file_or_directory);
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(folder.readFileBytes("Pool", bytes), std::errc::is_a_directory);

    const OpenFolder missing(dir.file("missing"));
    bytes = "held before";
    EXPECT_EQ(missing.readFileBytes("Ann.bkt", bytes), std::errc::no_such_file_or_directory);
    EXPECT_EQ(bytes, "");
    const OpenFolder notAFolder(dir.file("Ann.bkt"));
    EXPECT_EQ(notAFolder.readFileBytes("Ann.bkt", bytes), std::errc::not_a_directory);
}

// Fields read as views: converted ones held in their own storage, the count of fields
// read, and no view left from an earlier file past the end of a short one.
TEST(TextFile, FieldViewsOfAFileInAnOpenFolder) {
    TempDir dir;
    writeBytes(dir.file("long.bkt"), "Jos\xE9\r\n\"Miami, Ohio\"\r\nDuke\r\n");
    writeBytes(dir.file("short.bkt"), "Kansas\r\n");
    const OpenFolder folder(dir.path());
    std::array<std::string_view, 3> views;
    std::array<std::string, 3> storage;
    std::string buffer;
    auto read = readFieldViews(folder, "long.bkt", views, storage, buffer);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, 3);
    EXPECT_EQ(views[0], "Jos\xC3\xA9");
    EXPECT_EQ(views[1], "Miami, Ohio");
    EXPECT_EQ(views[2], "Duke");
    read = readFieldViews(folder, "short.bkt", views, storage, buffer);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, 1);
    EXPECT_EQ(views[0], "Kansas");
    EXPECT_EQ(views[1], "");
    EXPECT_EQ(views[2], "");
    read = readFieldViews(folder, "missing.bkt", views, storage, buffer);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), std::errc::no_such_file_or_directory);
    EXPECT_EQ(views[0], "");
}

TEST(DirectoryListing, SortsWithoutRegardToCaseAndSkipsHiddenEntries) {
    TempDir dir;
    for (const char* name : {"bob.bkt", "Ann.bkt", ".hidden", "Carl.BKT"}) {
        writeBytes(dir.file(name), "");
    }
    std::filesystem::create_directory(dir.file("Pool"));
    const auto files = listFiles(dir.path());
    ASSERT_TRUE(files);
    EXPECT_EQ(*files, (std::vector<std::string>{"Ann.bkt", "bob.bkt", "Carl.BKT"}));
    const auto dirs = listSubdirectories(dir.path());
    ASSERT_TRUE(dirs);
    EXPECT_EQ(*dirs, std::vector<std::string>{"Pool"});
    const auto missing = listFiles(dir.file("missing"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), std::errc::no_such_file_or_directory);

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
    const auto accentedDirs = listSubdirectories(accented.path());
    ASSERT_TRUE(accentedDirs);
    EXPECT_EQ(*accentedDirs, (std::vector<std::string>{"zed",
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
    const std::pair<std::string, std::string> files[] = {
        {dir.path(), "results.bkt"}, {dir.path(), "Ann.bkt"}, {"/dev", "null"}, {"/dev", "zero"}};
    for (const auto& [folder, name] : files) {
        const std::string path = folder + "/" + name;
        SCOPED_TRACE(path);
        std::string bytes = "held before";
        const auto error = readFileBytes(path, bytes);
        EXPECT_EQ(error, notRegularFileError());
        EXPECT_EQ(describe(error), "Not a regular file");
        EXPECT_EQ(bytes, "");
        std::array<std::string, 127> slots;
        const auto read = readFields(path, slots);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), notRegularFileError());
        bytes = "held before";
        EXPECT_EQ(OpenFolder(folder).readFileBytes(name, bytes), notRegularFileError());
        EXPECT_EQ(bytes, "");
    }
    ::alarm(0);
    ::close(sock);
    // Listings hold regular files only.
    const auto names = listFiles(dir.path());
    ASSERT_TRUE(names);
    EXPECT_TRUE(names->empty());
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
                (void)writeFileAtomic(path, versions[n % 2], {.allowUnnamed = allowUnnamed});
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
        ASSERT_FALSE(writeFileAtomic(dir.file("Bob.bkt"), "x\r\n", {.allowUnnamed = unnamed}));
        EXPECT_EQ(entryCount(dir.path()), 2u);
    }
}

// Stale temporaries are removed by a save into the folder, or by a listing of it that
// removes them, and only they; a save told that the folder was just tidied leaves them.
TEST(TextFile, OnlyStaleTemporariesOfTheProgramAreRemoved) {
    const std::string live = ".Cid.bkt.pelmora-tmp-" + std::to_string(::getpid()) + "-aB3dE6";
    const std::set<std::string> stale = {".Ann.bkt.pelmora-tmp-999999999-aB3dE6", ".Bob.bkt.Xy12Zw",
                                         ".Score.htm.Qw34Er"};
    const std::set<std::string> kept = {
        "Ann.bkt", live, ".Dan.bkt.Xy12Zw", ".profile", ".notes.txt.Xy12Zw", "Eve.bkt"};
    struct Way {
        const char* name;
        std::function<std::error_code(const std::string& dir)> tidy;
        bool removes;
    };
    std::vector<std::string> names;
    const auto keep = [&names](Result<std::vector<std::string>> listed) {
        if (!listed) {
            return listed.error();
        }
        names = std::move(*listed);
        return std::error_code();
    };
    const Way ways[] = {
        {"save", [](const std::string& d) { return writeFileAtomic(d + "/Ann.bkt", "new"); }, true},
        {"listing",
         [&](const std::string& d) { return keep(listFilesRemovingStaleTemporaries(d)); }, true},
        {"plain listing", [&](const std::string& d) { return keep(listFiles(d)); }, false},
        {"save after a listing",
         [](const std::string& d) {
             return writeFileAtomic(d + "/Ann.bkt", "new", {.removeStaleTemporaries = false});
         },
         false},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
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
        writeBytes(dir.file(live), "t");
        writeBytes(dir.file(".Dan.bkt.Xy12Zw"), "t");
        aged(".profile");
        aged(".notes.txt.Xy12Zw");
        aged("Eve.bkt");
        writeBytes(dir.file("Ann.bkt"), "old");
        ASSERT_FALSE(way.tidy(dir.path()));
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            found.insert(entry.path().filename().string());
        }
        std::set<std::string> expected = kept;
        if (!way.removes) {
            expected.insert(stale.begin(), stale.end());
        }
        EXPECT_EQ(found, expected);
    }
    // The listing that tidies lists as a plain one does.
    EXPECT_EQ(names, (std::vector<std::string>{"Ann.bkt", "Eve.bkt"}));
}

}  // namespace
}  // namespace pelmora
