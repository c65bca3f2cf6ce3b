#include <csignal>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "support/desktop/desktop.h"
#include "support/desktop/pelmora_program.h"

namespace pelmora::desktop {
namespace {

struct SignalCase {
    int number;
    const char* name;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr SignalCase kSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

class SignalOnDesktop : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalOnDesktop, AfterStartUpEndsTheProgramAndStoresWhereItWas) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ready());
    PelmoraProgram program(desktop);
    program.setUpFirstRunPool();
    program.setStoreValue("LastPool", "kept pool:");
    ASSERT_TRUE(program.start());
    ASSERT_NE(desktop.waitForWindow("Bracket"), 0u) << program.output();

    program.signal(GetParam().number);
    const auto ended = program.waitForExit(5s);
    ASSERT_TRUE(ended) << "still running after " << GetParam().name;
    EXPECT_EQ(ended->code, 0) << program.output();
    EXPECT_EQ(program.storeValue("LastPath"), program.baseDirectory() + "season1/");
    EXPECT_EQ(program.storeValue("LastPool"), "kept pool:");
    EXPECT_EQ(program.storeValue("LastBracket"), "initial");
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalOnDesktop, ::testing::ValuesIn(kSignals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelmora::desktop
