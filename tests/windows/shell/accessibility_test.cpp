#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <functional>
#include <set>
#include <string>

#include "flows/program/app_state.h"
#include "flows/program/context.h"
#include "support/fake_prompter.h"
#include "windows/shell/bracket_window.h"
#include "windows/shell/qt_window_manager.h"

namespace pelmora {
namespace {

// Every name in the accessibility tree under `root`, as a screen reader walks it.
std::set<std::string> namesUnder(QAccessibleInterface* root) {
    std::set<std::string> names;
    std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node,
                                                               int depth) {
        if (node == nullptr || depth > 12) {
            return;
        }
        names.insert(node->text(QAccessible::Name).toStdString());
        for (int i = 0; i < node->childCount(); ++i) {
            walk(node->child(i), depth + 1);
        }
    };
    walk(root, 0);
    return names;
}

class AccessibilityTest : public ::testing::Test {
protected:
    AccessibilityTest() {
        for (int s = 0; s < kFirstRoundSlots; ++s) {
            state.slots[s] = "Team " + std::to_string(s);
        }
        windows.registerWindow(WindowId::Bracket,
                               [this] { return new BracketWindow(ctx, {}, {}); });
        windows.show(WindowId::Bracket);
        window = static_cast<BracketWindow*>(windows.window(WindowId::Bracket));
    }

    std::set<std::string> names() {
        return namesUnder(QAccessible::queryAccessibleInterface(window));
    }

    AppState state;
    test::FakePrompter prompter;
    QtWindowManager windows;
    Context ctx{state, prompter, windows};
    BracketWindow* window = nullptr;
};

// The labels are heard as they read now, after a pool switch and a pick, not as they
// read when the window was made; each slot says its round, its place and its team.
TEST_F(AccessibilityTest, NamesFollowWhatTheWindowShows) {
    std::set<std::string> heard = names();
    EXPECT_TRUE(heard.count("Season1")) << "the pool's label";
    EXPECT_TRUE(heard.count("Round of 64, slot 0: Team 0"));
    EXPECT_TRUE(heard.count("Round of 32, slot 70: empty"));

    state.seasonLabel = "Office";
    state.setBracketName("Player0");
    state.scoreText = "score: 66";
    state.slots[70] = "Team 12";
    windows.refreshAll();
    heard = names();
    for (const char* now : {"Office", "Player0", "score: 66", "Round of 32, slot 70: Team 12"}) {
        EXPECT_TRUE(heard.count(now)) << now;
    }
    for (const char* before : {"Season1", "Initial", "Score: ", "Round of 32, slot 70: empty"}) {
        EXPECT_FALSE(heard.count(before)) << before;
    }
}

// The pool and player boxes are tied to their labels: a screen reader says the label
// with the box's text.
TEST_F(AccessibilityTest, TheBoxesAreTiedToTheirLabels) {
    for (const auto& [box, label] :
         {std::pair{"poolBox", "Current Pool:"}, std::pair{"playerBox", "Current Player:"}}) {
        auto* combo = window->findChild<QComboBox*>(QString::fromLatin1(box));
        ASSERT_NE(combo, nullptr);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(combo);
        ASSERT_NE(node, nullptr);
        bool labelled = false;
        for (const auto& [other, relation] : node->relations(QAccessible::Label)) {
            labelled = labelled || other->text(QAccessible::Name).toStdString() == label;
        }
        EXPECT_TRUE(labelled) << box;
    }
}

}  // namespace
}  // namespace pelmora
