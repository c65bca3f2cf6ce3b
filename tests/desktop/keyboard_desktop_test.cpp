#include <chrono>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/bracket/bracket_reader.h"
#include "core/bracket/bracket_slots.h"
#include "core/bracket/slot_layout.h"
#include "support/desktop/desktop.h"
#include "support/desktop/pelmora_program.h"
#include "support/desktop/wait.h"

namespace pelmora::desktop {
namespace {

using namespace std::chrono_literals;

// The arrow keys that lead from one field of the chart to another, as the chart's own
// steps give them.
std::vector<std::string> arrowsFrom(int from, int to) {
    const std::pair<SlotStep, const char*> steps[] = {{SlotStep::Up, "Up"},
                                                      {SlotStep::Down, "Down"},
                                                      {SlotStep::Left, "Left"},
                                                      {SlotStep::Right, "Right"}};
    std::map<int, std::pair<int, const char*>> cameFrom{{from, {from, nullptr}}};
    std::deque<int> todo{from};
    while (!todo.empty() && cameFrom.count(to) == 0) {
        const int s = todo.front();
        todo.pop_front();
        for (const auto& [step, key] : steps) {
            const int next = neighbourSlot(s, step);
            if (cameFrom.emplace(next, std::pair{s, key}).second) {
                todo.push_back(next);
            }
        }
    }
    std::vector<std::string> keys;
    for (int s = to; s != from; s = cameFrom.at(s).first) {
        keys.insert(keys.begin(), cameFrom.at(s).second);
    }
    return keys;
}

// A whole bracket picked without the mouse: New Bracket from the File menu by its
// mnemonic, every one of the 63 picks with the arrow keys and Space, and Ctrl+S.
TEST(KeyboardOnDesktop, AWholeBracketIsPickedAndSavedWithTheKeysAlone) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ready());
    PelmoraProgram program{desktop};
    program.setUpFirstRunPool();
    ASSERT_TRUE(program.start());
    const WindowId main = desktop.waitForWindow("Bracket");
    ASSERT_NE(main, 0u) << program.output();
    ASSERT_TRUE(desktop.activate(main));

    desktop.key("alt+f");
    desktop.key("b");  // New &Bracket
    const WindowId nameBox = desktop.waitForWindow("Player name");
    ASSERT_NE(nameBox, 0u) << program.output();
    desktop.key("ctrl+a");
    desktop.type("Keys");
    desktop.key("Return");
    const std::string pool = program.baseDirectory() + "season1/";
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(pool + "Keys.bkt"); }));
    ASSERT_TRUE(desktop.waitForUnmapped(nameBox));
    ASSERT_TRUE(desktop.activate(main));

    // Each game's first team wins: the team in the first field under it.
    int at = 0;  // the window opens with the focus on the chart's first field
    for (int pick = kFirstRoundSlots; pick < kSlotCount; ++pick) {
        const int from = 2 * (pick - kFirstRoundSlots);
        for (const std::string& key : arrowsFrom(at, from)) {
            desktop.key(key);
        }
        desktop.key("space");
        at = from;
    }
    desktop.key("ctrl+s");

    BracketSlots initial;
    ASSERT_TRUE(readFields(pool + "initial.bkt", initial));
    BracketSlots expected = initial;
    for (int pick = kFirstRoundSlots; pick < kSlotCount; ++pick) {
        expected[pick] = expected[2 * (pick - kFirstRoundSlots)];
    }
    BracketSlots saved;
    EXPECT_TRUE(waitUntil([&] {
        saved = {};
        const auto read = readFields(pool + "Keys.bkt", saved);
        return read && saved[kChampionSlot] == expected[kChampionSlot];
    }));
    EXPECT_EQ(saved, expected);

    desktop.close(main);
    const auto ended = program.waitForExit();
    ASSERT_TRUE(ended) << program.output();
    EXPECT_EQ(ended->code, 0) << program.output();
}

}  // namespace
}  // namespace pelmora::desktop
