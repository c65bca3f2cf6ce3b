#pragma once

// A generated pool for the benchmarks: a folder of its own in the temporary directory,
// removed with the object.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/bracket/bracket_slots.h"
#include "flows/bracket/bracket_file.h"

namespace pelmora::bench {

class RandomPool {
public:
    // In a new folder whose name begins with `name`: the initial bracket (team "State
    // University n" in slot n), the results (a random play-out whose games from slot
    // `openFrom` on are not played yet) and `players` player brackets "Player N.bkt", each a
    // random play-out; the draws are seeded with `players`, so a pool of a size is always
    // the same. The files are flushed to the disk, so that no write-back of them runs
    // during a measurement.
    RandomPool(const std::string& name, int players, int openFrom = kSlotCount) {
        std::random_device rd;
        m_dir = std::filesystem::temp_directory_path() /
                (name + "-" + std::to_string(players) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(m_dir);
        std::mt19937 random(static_cast<unsigned>(players));
        for (int s = 0; s < kFirstRoundSlots; ++s) {
            m_initial[s] = "State University " + std::to_string(s);
        }
        const auto playOut = [&random](BracketSlots& b) {
            for (int s = 0; s < kSlotCount - 1; s += 2) {
                b[parentSlot(s)] = b[s + static_cast<int>(random() & 1)];
            }
        };
        m_results = m_initial;
        playOut(m_results);
        for (int s = openFrom; s < kSlotCount; ++s) {
            m_results[s].clear();
        }
        write("results.bkt", m_results);
        write("initial.bkt", m_initial);
        for (int p = 0; p < players; ++p) {
            BracketSlots picks = m_initial;
            playOut(picks);
            const std::string name = "Player " + std::to_string(p) + ".bkt";
            write(name, picks);
            m_players.push_back(file(name));
        }
        ::sync();
    }
    ~RandomPool() {
        std::error_code error;
        std::filesystem::remove_all(m_dir, error);
    }
    RandomPool(const RandomPool&) = delete;
    RandomPool& operator=(const RandomPool&) = delete;

    [[nodiscard]] std::string path() const { return m_dir.string(); }
    [[nodiscard]] std::string file(const std::string& name) const {
        return (m_dir / name).string();
    }
    [[nodiscard]] const BracketSlots& initial() const { return m_initial; }
    [[nodiscard]] const BracketSlots& results() const { return m_results; }
    // The player brackets' paths, in the order written.
    [[nodiscard]] const std::vector<std::string>& players() const { return m_players; }

private:
    void write(const std::string& name, const BracketSlots& bracket) const {
        std::ofstream(file(name), std::ios::binary) << bracketFileBytes(bracket);
    }

    std::filesystem::path m_dir;
    BracketSlots m_initial{};
    BracketSlots m_results{};
    std::vector<std::string> m_players;
};

}  // namespace pelmora::bench
