/*
 * Tests pickTeam and the press, pointer and release handlers, which copy a team from one slot into
 * later slots of the bracket. Slots 0 to 63 hold T0 to T63 and every later slot starts empty, so
 * each test reads the picks and unsavedChanges straight from the state. With the advance option
 * off, neither a click nor a drag changes any slot.
 */
#include "flows/bracket/pick_handlers.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/test_context.h"

namespace pelmora {
namespace {

class PickHandlersTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 64; ++i) {
            t.state.slots[i] = "T" + std::to_string(i);
        }
    }
    test::TestContext t;
};

TEST_F(PickHandlersTest, ClickAdvancesAndSetsUnsavedChanges) {
    // Slot 0 feeds slot 64, the next slot on its path.
    pickTeam(t.ctx, 0);
    EXPECT_EQ(t.state.slots[64], "T0");
    EXPECT_TRUE(t.state.unsavedChanges);
}

TEST_F(PickHandlersTest, ClickOnAnEmptySlotOrWithTheFlagOffChangesNothing) {
    // Slot 64 is empty, so clicking it picks nothing and leaves the flag clear.
    pickTeam(t.ctx, 64);
    EXPECT_FALSE(t.state.unsavedChanges);
    t.state.options.advance = false;
    pickTeam(t.ctx, 0);
    EXPECT_EQ(t.state.slots[64], "");
    EXPECT_FALSE(t.state.unsavedChanges);
}

TEST_F(PickHandlersTest, ChampionClickSetsUnsavedChangesOnly) {
    // Slot 126 is the champion, with no later slot to fill; the click still marks the bracket as
    // changed.
    t.state.slots[126] = "T9";
    auto before = t.state.slots;
    pickTeam(t.ctx, 126);
    EXPECT_EQ(t.state.slots, before);
    EXPECT_TRUE(t.state.unsavedChanges);
}

// A port that fails while a click runs: the click ends with its own message, and the pick
// made before the error stays.
TEST_F(PickHandlersTest, AnErrorDuringAClickIsShownWithTheHandlersText) {
    // The first message, the scoring report, throws. pickTeam catches it and shows a second
    // message in the team_Click wording.
    class FailingOnce : public test::FakePrompter {
    public:
        Answer message(const std::string& text, Buttons buttons,
                       const std::string& title) override {
            FakePrompter::message(text, buttons, title);
            if (shown.size() == 1) {
                throw std::runtime_error("the display went away");
            }
            return Answer::Ok;
        }
    } prompter;
    Context ctx(t.state, prompter, t.windows);
    t.state.curPath = "/nonexistent-pool";  // scoring reports the missing results file
    EXPECT_NO_THROW(pickTeam(ctx, 0));
    ASSERT_EQ(prompter.messages().size(), 2u);
    EXPECT_EQ(prompter.messages()[1],
              "An error occured in Sub team_Click(index As Integer). the display went away");
    // The pick made before the failure stays, and so does the flag.
    EXPECT_EQ(t.state.slots[64], "T0");
    EXPECT_TRUE(t.state.unsavedChanges);
}

// Each case replays its steps on a fresh context and then lists which of slots 64 to 126 hold T5.
TEST_F(PickHandlersTest, PressAndMoveTable) {
    struct Step {
        enum Kind { Down, Move, Background, Up } kind;
        int slot;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<int> filledWithT5;
        bool unsaved;
    } cases[] = {
        {"onto the champion",
         {{Step::Down, 5}, {Step::Move, 126}},
         {66, 97, 112, 120, 124, 126},
         true},
        {"off the path ends the drag",
         {{Step::Down, 5}, {Step::Move, 65}, {Step::Move, 66}},
         {},
         false},
        {"background cancels",
         {{Step::Down, 5}, {Step::Background, 0}, {Step::Move, 66}},
         {},
         false},
        {"release over background cancels",
         {{Step::Down, 5}, {Step::Up, 0}, {Step::Move, 97}},
         {},
         false},
        {"the same slot does not end it",
         {{Step::Down, 5}, {Step::Move, 5}, {Step::Move, 97}},
         {66, 97},
         true},
    };
    // Dragging T5 onto the champion fills its whole path: 66, 97, 112, 120, 124 and 126. Moving
    // onto a slot off that path, such as 65, ends the drag and nothing is filled.
    for (const auto& c : cases) {
        test::TestContext run;
        run.state.slots = t.state.slots;
        for (const auto& step : c.steps) {
            switch (step.kind) {
                case Step::Down:
                    onSlotPressed(run.ctx, step.slot);
                    break;
                case Step::Move:
                    onPointerOverSlot(run.ctx, step.slot);
                    break;
                case Step::Background:
                    onPointerOverBackground(run.ctx);
                    break;
                case Step::Up:
                    onReleaseOverBackground(run.ctx);
                    break;
            }
        }
        for (int s = 64; s < 127; ++s) {
            bool expected =
                std::find(c.filledWithT5.begin(), c.filledWithT5.end(), s) != c.filledWithT5.end();
            EXPECT_EQ(run.state.slots[s], expected ? "T5" : "") << c.name << " slot " << s;
        }
        EXPECT_EQ(run.state.unsavedChanges, c.unsaved) << c.name;
        // Each case ends with no drag active, whether the drag completed or was cancelled.
        EXPECT_FALSE(run.state.dragActive) << c.name;
    }
}

TEST_F(PickHandlersTest, DragWithTheFlagOffChangesNothing) {
    // With advance off, the drag still records the slot under the pointer, but it fills nothing.
    t.state.options.advance = false;
    onSlotPressed(t.ctx, 5);
    onPointerOverSlot(t.ctx, 126);
    EXPECT_EQ(t.state.slots[66], "");
    EXPECT_EQ(t.state.dragOverSlot, 126);
}

}  // namespace
}  // namespace pelmora
