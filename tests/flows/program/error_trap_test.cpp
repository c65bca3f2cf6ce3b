/*
 * Checks the error traps that wrap handlers and helpers. runHandler turns whatever a handler
 * throws into one "An unexpected error occured." message and lets nothing escape. trapErrors shows
 * its prefix with the text of an error code or exception and returns whether the body succeeded.
 * The path and string helpers show their own prefix and return an empty string when an allocation
 * fails. The last test checks the corrupt-file message and its title.
 */
#include "flows/program/error_trap.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <system_error>

#include "core/bracket/pool_paths.h"
#include "core/bracket/text.h"
#include "flows/program/current_pool.h"
#include "flows/program/file_input_error.h"
#include "flows/program/trapped_text.h"
#include "support/failing_allocation.h"
#include "support/fake_prompter.h"

namespace pelmora {
namespace {

using test::FailLargeAllocations;
using test::FakePrompter;

// A Prompter whose message boxes fail, as a broken display would.
class ThrowingPrompter : public FakePrompter {
public:
    Answer message(const std::string& text, Buttons buttons, const std::string& title) override {
        // Records the text through the base class before throwing, so the test can see the message
        // was attempted.
        FakePrompter::message(text, buttons, title);
        throw std::runtime_error("no display");
    }
};

TEST(ErrorTrap, WhateverAHandlerThrowsIsShownAndGoesNoFurther) {
    struct Case {
        const char* what;
        std::function<void()> handler;
        std::string shown;
    };
    const Case cases[] = {
        {"system error",
         [] {
             // A std::system_error contributes its message: here the text of ENOMENT-free errc
             // no_such_file_or_directory, "No such file or directory".
             throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory));
         },
         "An unexpected error occured. No such file or directory"},
        {"out of memory", [] { throw std::bad_alloc(); },
         "An unexpected error occured. Cannot allocate memory"},
        {"other exception", [] { throw std::out_of_range("slot 200"); },
         "An unexpected error occured. slot 200"},
        {"anything else", [] { throw 42; }, "An unexpected error occured. Unknown error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePrompter prompter;
        EXPECT_NO_THROW(runHandler(prompter, c.handler));
        EXPECT_EQ(prompter.messages(), std::vector<std::string>{c.shown});
    }
    FakePrompter quiet;
    int ran = 0;
    // A handler that returns normally runs exactly once and shows nothing.
    runHandler(quiet, [&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(quiet.shown.empty());
    // Not even a message box that fails gets out.
    ThrowingPrompter broken;
    // The message box's own exception is swallowed too, and the failed message still counts as
    // shown once.
    EXPECT_NO_THROW(runHandler(broken, [] { throw std::runtime_error("first"); }));
    EXPECT_EQ(broken.messages(), std::vector<std::string>{"An unexpected error occured. first"});
}

TEST(ErrorTrap, TrapErrorsShowsItsPrefixAndTellsWhetherTheBodyRanThrough) {
    FakePrompter prompter;
    // An empty error_code means success and shows nothing; a set code or a thrown exception
    // returns false and shows the prefix with its text.
    EXPECT_TRUE(trapErrors(prompter, "P. ", [] { return std::error_code{}; }));
    EXPECT_FALSE(trapErrors(prompter, "P. ",
                            [] { return std::make_error_code(std::errc::is_a_directory); }));
    EXPECT_FALSE(trapErrors(prompter, "Q. ", []() -> std::error_code { throw std::bad_alloc(); }));
    EXPECT_EQ(prompter.messages(),
              (std::vector<std::string>{"P. Is a directory", "Q. Cannot allocate memory"}));
}

// The helpers that trap their own errors: memory running out while they copy a text
// shows their message and gives an empty result.
TEST(ErrorTrap, PathAndStringHelpersTrapTheirErrors) {
    // The text is longer than kLarge, so any copy of it needs an allocation above the limit given
    // to the guard.
    const std::string longText(5000, 'x');
    constexpr std::size_t kLarge = 4000;
    struct Case {
        const char* what;
        std::function<std::string(Prompter&)> run;
        std::string prefix;
    };
    AppState state;
    state.curPath = longText;
    const Case cases[] = {
        {"getcurPath", [&](Prompter& p) { return getcurPath(state, p); },
         "An error occured in Function getcurPath. "},
        {"setCurPath",
         [&](Prompter& p) {
             AppState fresh;
             // Uses a fresh state, so an empty curPath can only come from the trapped failure.
             setCurPath(fresh, longText, p);
             return fresh.curPath;
         },
         "An error occured in Sub setCurPath(currentPath). "},
        {"DelFromLeft", [&](Prompter& p) { return DelFromLeft("x", longText, p); },
         "An error occured in Function DelFromLeft. "},
        {"ReverseString", [&](Prompter& p) { return ReverseString(longText, p); },
         "An error occured in Function ReverseString. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePrompter prompter;
        std::string result = "unchanged";
        {
            // The guard is scoped to the failing call, so the plain call below runs with normal
            // allocation.
            FailLargeAllocations failing(kLarge);
            EXPECT_NO_THROW(result = c.run(prompter));
        }
        EXPECT_EQ(result, "");
        EXPECT_EQ(prompter.messages(),
                  std::vector<std::string>{c.prefix + "Cannot allocate memory"});
        // Without a failure they give what the plain helpers give, and say nothing.
        FakePrompter quiet;
        // DelFromLeft("x", ...) drops the one leading "x" of 5000, leaving 4999; the others return
        // the full 5000 characters.
        EXPECT_EQ(c.run(quiet).size(), c.what == std::string("DelFromLeft") ? 4999u : 5000u);
        EXPECT_TRUE(quiet.shown.empty());
    }
}

TEST(FileInputError, ShowsTheCorruptFileMessageWithTheCallersTag) {
    test::FakePrompter prompter;
    // The caller's tag is appended after the fixed corrupt-file text, which is shown with the
    // program's title.
    fileInputError(prompter, "Score_Click 126");
    EXPECT_EQ(prompter.messages(),
              std::vector<std::string>{
                  "A file input error has occured.  It appears the file is corrupt: Score_Click "
                  "126"});
    EXPECT_EQ(prompter.shown[0].title, kProgramTitle);
}

}  // namespace
}  // namespace pelmora
