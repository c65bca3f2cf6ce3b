/*
 * Exercises SettingsStore, a file-backed store addressed like a registry by root,
 * backslash-separated key path and value name. Values are written as text with a type code and
 * read back as RegValue variants. A missing key or value reads as the integer 2, and failures
 * reach the user through the prompter as fixed messages. The tests cover names in any letter case,
 * persistence across two stores on one file, recovery from damaged files with a kept copy,
 * unreadable paths, failed writes and the default file location.
 */
#include "flows/shell/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/bracket/text.h"
#include "support/fake_prompter.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace pelmora {
namespace {

using test::FakePrompter;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// Every call in these tests passes this one root.
constexpr std::uint32_t kRoot = HKEY_LOCAL_MACHINE;

class SettingsStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    FakePrompter prompter;
    // A few directories down, none of which exists yet.
    std::string path = dir.path() + "/config/Corvane/bktdat.conf";
    // Declared after path and prompter, so both already exist when the store is built from them.
    SettingsStore store{path, prompter};

    // Reads one value of the settings key from the fixture's store.
    RegValue read(const std::string& name) const {
        return store.readValue(kRoot, kSettingsKeyPath, name);
    }
};

TEST_F(SettingsStoreTest, MissingKeyAndValueReadAsTwoWithoutMessages) {
    // A missing value is the integer 2 both before any key exists and after the empty key is made,
    // and no message is shown.
    EXPECT_EQ(read("FirstRun"), RegValue(2));
    store.createKey(kRoot, kSettingsKeyPath);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(read("FirstRun"), RegValue(2));
    // The start-up reading of a missing value: "2" before stripping, empty after.
    EXPECT_EQ(regValueText(read("FirstRun")), "2");
    EXPECT_EQ(stripNul(regValueText(read("FirstRun"))), "");
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(SettingsStoreTest, WrittenValuesReadBackByAnySpellingOfTheirNames) {
    store.createKey(kRoot, kSettingsKeyPath);
    // written is the spelling used to write the value, readAs a different spelling of the same
    // name, and expected the RegValue read back.
    struct Case {
        std::string written;
        int type;
        std::string value;
        std::string readAs;
        RegValue expected;
    };
    // Text values read back with one NUL appended, so "initial" is 8 bytes and an empty string is
    // a single NUL. DWORD text may carry surrounding spaces and a leading plus, and covers the
    // full 32-bit signed range.
    const Case cases[] = {
        {"installDirectory", REG_SZ, "/home/ann/BracketData/", "installDirectory",
         std::string("/home/ann/BracketData/\0", 23)},
        {"LastPath", REG_SZ, "/data/season1/", "lastpath", std::string("/data/season1/\0", 15)},
        {"LastBracket", REG_SZ, "initial", "LASTBRACKET", std::string("initial\0", 8)},
        {"Empty", REG_SZ, "", "empty", std::string(1, '\0')},
        // Characters the file format has to escape, and one outside ASCII.
        {"odd=name:[x]", REG_SZ, "a=b%25\n[c]\r\t:d\xC3\xBC", "ODD=NAME:[X]",
         std::string("a=b%25\n[c]\r\t:d\xC3\xBC\0", 17)},
        {"Count", REG_DWORD, "7", "count", std::int32_t{7}},
        {"Low", REG_DWORD, " -2147483648 ", "low", std::int32_t{-2147483647 - 1}},
        {"High", REG_DWORD, "+2147483647", "high", std::int32_t{2147483647}},
    };
    for (const Case& c : cases) {
        store.writeValue(kRoot, kSettingsKeyPath, c.written, c.type, c.value);
    }
    // A second store on the same file sees what the first one wrote.
    SettingsStore again(path, prompter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        // The key path is spelled here in other letter cases too, so key paths also match without
        // regard to case.
        EXPECT_EQ(again.readValue(kRoot, "SOFTWARE\\corvane\\BKTDAT", c.readAs), c.expected);
    }
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(stripNul(regValueText(read("LastBracket"))), "initial");
}

TEST_F(SettingsStoreTest, RewritingUnderAnotherSpellingReplacesTheValue) {
    store.createKey(kRoot, kSettingsKeyPath);
    // Each second write differs from the first only in letter case and replaces it, even when it
    // changes the type from text to DWORD.
    store.writeValue(kRoot, kSettingsKeyPath, "FirstRun", REG_SZ, "yes");
    store.writeValue(kRoot, kSettingsKeyPath, "firstrun", REG_SZ, "no");
    store.writeValue(kRoot, kSettingsKeyPath, "Count", REG_SZ, "text");
    store.writeValue(kRoot, kSettingsKeyPath, "COUNT", REG_DWORD, "3");
    EXPECT_EQ(read("FirstRun"), RegValue(std::string("no\0", 3)));
    EXPECT_EQ(read("Count"), RegValue(std::int32_t{3}));
}

TEST_F(SettingsStoreTest, RefusedWritesKeepTheOldValue) {
    store.createKey(kRoot, kSettingsKeyPath);
    store.writeValue(kRoot, kSettingsKeyPath, "Count", REG_DWORD, "5");
    struct Case {
        int type;
        std::string value;
        std::vector<std::string> messages;
    };
    // Text that is not a number, a number above 2147483647, empty text and two signs are each
    // refused with one message. Type code 3 is neither stored nor reported.
    const Case cases[] = {
        {REG_DWORD, "abc", {"Error Setting Long (DWORD) Value!"}},
        {REG_DWORD, "2147483648", {"Error Setting Long (DWORD) Value!"}},
        {REG_DWORD, "", {"Error Setting Long (DWORD) Value!"}},
        {REG_DWORD, "+-1", {"Error Setting Long (DWORD) Value!"}},
        {3, "9", {}},  // another type code: nothing stored, nothing said
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Cleared per case so each case sees only its own messages.
        prompter.shown.clear();
        store.writeValue(kRoot, kSettingsKeyPath, "Count", c.type, c.value);
        EXPECT_EQ(prompter.messages(), c.messages);
        EXPECT_EQ(read("Count"), RegValue(std::int32_t{5}));
    }
}

TEST_F(SettingsStoreTest, OperationsOnAMissingKeyOrValueReportTheirFailure) {
    struct Case {
        const char* what;
        std::function<void(SettingsStore&)> run;
        std::string message;
    };
    // Every case runs on a store whose file does not exist yet. When the key is absent, an
    // operation reports an opening error, even a write with an unknown type, so the key is looked
    // up before the type is checked. Deleting under an empty key path, or deleting an absent
    // subkey, reports the delete error instead.
    const Case cases[] = {
        {"write", [](SettingsStore& s) { s.writeValue(kRoot, kSettingsKeyPath, "A", REG_SZ, "x"); },
         "Error: Opening Registry Key!"},
        {"write, other type",
         [](SettingsStore& s) { s.writeValue(kRoot, kSettingsKeyPath, "A", 3, "x"); },
         "Error: Opening Registry Key!"},
        {"delete value", [](SettingsStore& s) { s.deleteValue(kRoot, kSettingsKeyPath, "A"); },
         "Error: Opening Registry Key!"},
        {"delete key", [](SettingsStore& s) { s.deleteKey(kRoot, kSettingsKeyPath, "Sub"); },
         "Error: Opening Registry Key!"},
        {"delete value under the root",
         [](SettingsStore& s) { s.deleteValue(kRoot, "", "Nothing"); }, "Error: Deleteing Key!"},
        {"delete missing subkey", [](SettingsStore& s) { s.deleteKey(kRoot, "software", "None"); },
         "Error: Deleteing Key!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir fresh;
        FakePrompter p;
        SettingsStore s(fresh.path() + "/bktdat.conf", p);
        // Only the missing-subkey case needs its parent key, so that the open succeeds and the
        // delete itself fails.
        if (std::string(c.what).find("missing subkey") != std::string::npos) {
            s.createKey(kRoot, "software");
        }
        c.run(s);
        EXPECT_EQ(p.messages(), std::vector<std::string>{c.message});
    }
}

TEST_F(SettingsStoreTest, DeletingValuesAndKeys) {
    store.createKey(kRoot, kSettingsKeyPath);
    // A trailing separator is accepted here, and the key is later reached without it.
    store.createKey(kRoot, "software\\Corvane\\bktdat\\inner\\");
    store.writeValue(kRoot, kSettingsKeyPath, "LastPool", REG_SZ, "Office");
    store.writeValue(kRoot, "software\\Corvane\\bktdat\\inner", "Deep", REG_DWORD, "1");

    // Deletion matches the name in any letter case, and the deleted value then reads as missing.
    store.deleteValue(kRoot, kSettingsKeyPath, "lastpool");
    EXPECT_EQ(read("LastPool"), RegValue(2));

    // A key with a key below it stays.
    store.deleteKey(kRoot, "software\\Corvane", "bktdat");
    EXPECT_EQ(prompter.messages(), std::vector<std::string>{"Error: Deleteing Key!"});
    // Removing the subkey, named here in upper case, takes its values with it. The parent can then
    // be deleted without a further message.
    store.deleteKey(kRoot, kSettingsKeyPath, "INNER");
    EXPECT_EQ(store.readValue(kRoot, "software\\Corvane\\bktdat\\inner", "Deep"), RegValue(2));
    store.deleteKey(kRoot, "software\\Corvane", "bktdat");
    EXPECT_EQ(prompter.messages().size(), 1u);
    store.writeValue(kRoot, kSettingsKeyPath, "LastPool", REG_SZ, "Office");
    // With the key gone, writing into it fails at opening the key.
    EXPECT_EQ(prompter.messages().back(), "Error: Opening Registry Key!");
}

TEST_F(SettingsStoreTest, ValueOfAnotherTypeReadsAsEmpty) {
    std::filesystem::create_directories(dir.path() + "/config/Corvane");
    // The file holds a header line, a bracketed key line with a root number and path, and
    // name=type:value lines. Type 1 reads back as text; type 3 reads as an empty variant.
    writeBytes(
        path, "pelmora settings 1\n[80000002 software\\Corvane\\bktdat]\nBlob=3:xyz\nName=1:Ann\n");
    EXPECT_EQ(read("blob"), RegValue(std::monostate{}));
    EXPECT_EQ(read("name"), RegValue(std::string("Ann\0", 4)));
}

// Files edited by hand or cut short by a crash: every line that can be read is read.
TEST_F(SettingsStoreTest, DamagedOrHandEditedFilesKeepEveryReadableLine) {
    // The key line every case reuses; it names the settings key.
    const std::string key = "[80000002 software\\Corvane\\bktdat]\n";
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::pair<std::string, RegValue>> reads;
        // Tells whether loading should report unreadable lines and keep a copy of the file.
        bool damaged;
    };
    const std::string office("Office\0", 7);
    const std::string yes("yes\0", 4);
    // A missing final line end, header or key line is not damage: value lines before any key line
    // are read into the settings key. A garbage line, a bad number, a bad escape, an unreadable
    // key line or binary bytes are damage, yet every other line is still read. A value line after
    // an unreadable key line still lands in the settings key, and a value repeated later, in any
    // case, wins.
    const Case cases[] = {
        {"a last line without its line end",
         "pelmora settings 1\n" + key + "FirstRun=1:yes\nprobeSite=1:http://127.0.0.1:9",
         {{"FirstRun", yes}, {"probeSite", std::string("http://127.0.0.1:9\0", 19)}},
         false},
        {"no first line",
         key + "FirstRun=1:yes\nLastPool=1:Office\n",
         {{"FirstRun", yes}, {"LastPool", office}},
         false},
        {"value lines alone, as a hand edit adds them",
         "downloadServer=1:http://h:8080",
         {{"downloadServer", std::string("http://h:8080\0", 14)}, {"FirstRun", 2}},
         false},
        {"CR LF line ends and empty lines",
         "pelmora settings 1\r\n\r\n" + key.substr(0, key.size() - 1) + "\r\nFirstRun=1:yes\r\n",
         {{"FirstRun", yes}},
         false},
        {"a value added again at the end replaces the earlier one",
         key + "LastPool=1:Home\nFirstRun=1:yes\nlastpool=1:Office\n",
         {{"LastPool", office}, {"FirstRun", yes}},
         false},
        {"a line of garbage between good ones",
         "pelmora settings 1\n" + key + "FirstRun=1:yes\ngarbage\nLastPool=1:Office\n",
         {{"FirstRun", yes}, {"LastPool", office}},
         true},
        {"a number that is not one",
         key + "Count=4:seven\nFirstRun=1:yes\n",
         {{"Count", 2}, {"FirstRun", yes}},
         true},
        {"broken escapes",
         key + "FirstRun=1:yes\nA=1:bad%G1\nB=1:cut%4\n",
         {{"FirstRun", yes}, {"A", 2}, {"B", 2}},
         true},
        {"a key line that cannot be read",
         "[zz software\\Corvane\\bktdat]\nFirstRun=1:yes\n",
         {{"FirstRun", yes}},
         true},
        {"binary bytes",
         std::string("\0\xFF\x01pelmora\n", 11) + key + "FirstRun=1:yes",
         {{"FirstRun", yes}},
         true},
    };
    std::filesystem::create_directories(dir.path() + "/config/Corvane");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed first so a copy left by an earlier damaged case cannot show up in a case that
        // must make none.
        std::filesystem::remove(path + ".damaged");
        writeBytes(path, c.bytes);
        FakePrompter p;
        SettingsStore s(path, p);
        for (const auto& [name, expected] : c.reads) {
            EXPECT_EQ(s.readValue(kRoot, kSettingsKeyPath, name), expected) << name;
        }
        if (!c.damaged) {
            EXPECT_TRUE(p.shown.empty());
            EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
            continue;
        }
        // One message naming the file and its copy; the copy is the file as it was.
        ASSERT_EQ(p.messages().size(), 1u);
        EXPECT_EQ(p.messages()[0], "Some lines of the settings file " + path +
                                       " cannot be read and were left out. The file as it "
                                       "was is kept as " +
                                       path + ".damaged.");
        EXPECT_EQ(s.damagedCopyPath(), path + ".damaged");
        EXPECT_EQ(readBytes(path + ".damaged"), c.bytes);
        // The store now holds what was read, and a later run has nothing to report.
        FakePrompter later;
        // A second load of the same path reports nothing, and a write through it leaves the
        // damaged copy byte for byte as it was.
        SettingsStore again(path, later);
        for (const auto& [name, expected] : c.reads) {
            EXPECT_EQ(again.readValue(kRoot, kSettingsKeyPath, name), expected) << name;
        }
        again.writeValue(kRoot, kSettingsKeyPath, "LastBracket", REG_SZ, "Ann");
        EXPECT_TRUE(later.shown.empty());
        EXPECT_EQ(readBytes(path + ".damaged"), c.bytes);
    }
}

// A directory or a FIFO where the file belongs: one message, values read as missing
// with the system's error number (never the 2 of a first run), nothing written over it.
TEST_F(SettingsStoreTest, AStoreThatCannotBeReadIsReportedOnceAndNeverWrittenOver) {
    std::filesystem::create_directories(dir.path() + "/config/Corvane");
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string reason;
        bool isDirectory;
    };
    // A directory and a FIFO each stand where the file belongs. Each is built fresh, after
    // remove_all clears the previous case's one.
    const Case cases[] = {
        {"directory", [&] { std::filesystem::create_directory(path); }, "Is a directory", true},
        {"fifo", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "Not a regular file", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(path);
        c.make();
        FakePrompter p;
        SettingsStore s(path, p);
        ::alarm(10);  // a read that waits on the FIFO ends the test here
        s.createKey(kRoot, kSettingsKeyPath);
        const RegValue firstRun = s.readValue(kRoot, kSettingsKeyPath, "FirstRun");
        s.writeValue(kRoot, kSettingsKeyPath, "FirstRun", REG_SZ, "yes");
        s.writeValue(kRoot, kSettingsKeyPath, "Count", REG_DWORD, "1");
        s.deleteValue(kRoot, kSettingsKeyPath, "LastPool");
        ::alarm(0);
        EXPECT_NE(firstRun, RegValue(2));
        EXPECT_TRUE(std::holds_alternative<std::int32_t>(firstRun));
        EXPECT_TRUE(s.unreadable());
        // Five operations on the unreadable store produce only this one message.
        EXPECT_EQ(p.messages(), std::vector<std::string>{
                                    "The settings file " + path + " cannot be read: " + c.reason +
                                    ". Pelmora goes on with its default settings and leaves "
                                    "that file as it is."});
        // The directory or FIFO is still there, neither replaced nor removed.
        EXPECT_EQ(std::filesystem::is_directory(path), c.isDirectory);
        EXPECT_EQ(std::filesystem::is_fifo(path), !c.isDirectory);
    }
}

TEST_F(SettingsStoreTest, FailedChangesShowTheirMessages) {
    store.createKey(kRoot, kSettingsKeyPath);
    // The file's bytes before the limit, kept to show that failed changes leave it unchanged.
    const std::string before = readBytes(path);
    {
        // The file cannot grow: every change fails as on a full disk.
        test::FileSizeLimit limit(4);
        // Each of the four changes fails and shows its own message, in call order.
        store.createKey(kRoot, "software\\Other");
        store.writeValue(kRoot, kSettingsKeyPath, "Text", REG_SZ, "yes");
        store.writeValue(kRoot, kSettingsKeyPath, "Number", REG_DWORD, "1");
        store.deleteKey(kRoot, "software\\Corvane", "bktdat");
    }
    EXPECT_EQ(
        prompter.messages(),
        (std::vector<std::string>{"Error: Creating Key!", "Error Setting String Value!",
                                  "Error Setting Long (DWORD) Value!", "Error: Deleteing Key!"}));
    EXPECT_EQ(readBytes(path), before);
    // Failed writes do not mark the store unreadable.
    EXPECT_FALSE(store.unreadable());
}

TEST(SettingsStorePath, FollowsTheConfigDirectory) {
    // HOME and XDG_CONFIG_HOME are saved here and restored at the end, or unset again if they were
    // unset, so later tests see the environment unchanged.
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string xdg = savedXdg != nullptr ? savedXdg : "";
    const char* savedHome = std::getenv("HOME");
    const std::string home = savedHome != nullptr ? savedHome : "";
    ::setenv("HOME", "/home/ann", 1);
    struct Case {
        const char* xdg;
        std::string expected;
    };
    // Only an absolute XDG_CONFIG_HOME is used. An empty, relative or unset one falls back to
    // .config under HOME.
    const Case cases[] = {
        {"/etc/ann-config", "/etc/ann-config/Corvane/bktdat.conf"},
        {"", "/home/ann/.config/Corvane/bktdat.conf"},
        {"relative/dir", "/home/ann/.config/Corvane/bktdat.conf"},
        {nullptr, "/home/ann/.config/Corvane/bktdat.conf"},
    };
    for (const Case& c : cases) {
        if (c.xdg != nullptr) {
            ::setenv("XDG_CONFIG_HOME", c.xdg, 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
        EXPECT_EQ(defaultSettingsStorePath(), c.expected);
    }
    savedXdg != nullptr ? ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1)
                        : ::unsetenv("XDG_CONFIG_HOME");
    savedHome != nullptr ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace
}  // namespace pelmora
