#include "core/scoring/standings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <thread>
#include <type_traits>
#include <unordered_map>

namespace pelmora {

namespace {

// Players are walked in blocks of this many, so that every inner loop has a fixed length
// the compiler turns into vector instructions. The last block is filled up with players
// that can never come first.
constexpr int kBlock = 64;

// Shares of first place are counted in whole units of 1/kShareUnit: exact for ties of up
// to kExactTie players (the least common multiple of 1 to 20), so that the counts do not
// depend on which thread saw which outcome. Larger ties are added up as fractions.
constexpr int kExactTie = 20;
constexpr std::uint64_t kShareUnit = 232'792'560;

// 1.5 x 2^52: adding and subtracting it rounds a double of magnitude below 2^51 to the
// nearest whole number, halves to the even neighbour, in the default rounding mode.
constexpr double kRoundMagic = 6755399441055744.0;

constexpr int kMaxTotal = std::numeric_limits<std::int16_t>::max();

// The players' running totals: whole points in 16 bits, or any points as doubles rounded
// after each addition as scoreBracket rounds them.
struct WholePoints {
    using Total = std::int16_t;
    static constexpr Total kNobody = std::numeric_limits<std::int16_t>::min();
    static Total add(Total total, Total gain) { return static_cast<Total>(total + gain); }
};
struct AnyPoints {
    using Total = double;
    static constexpr Total kNobody = -std::numeric_limits<double>::infinity();
    static Total add(Total total, Total gain) { return (total + gain + kRoundMagic) - kRoundMagic; }
};

// The tournament as the results leave it: which team stands in each decided slot, which
// teams can stand in each undecided one, and how many outcomes lead to each.
struct Tree {
    std::vector<std::string> teams;       // team ids index this; "" may be one of them
    int emptyTeam = -1;                   // the id of "", when a result slot is empty
    std::array<int, kSlotCount> fixed{};  // a first-round or decided slot's team, else -1
    std::array<std::vector<int>, kSlotCount> candidates;  // teams that can stand in a slot
    std::vector<std::int16_t> position;  // [slot * teams + team]: index in candidates
    std::array<std::vector<std::uint64_t>, kSlotCount> ways;  // outcomes of the subtree
    std::array<std::uint64_t, kSlotCount> allWays{};          // their sum per slot
    std::vector<int> undecided;                               // the undecided slots, ascending
    // Where each slot's candidates begin in an array of all slots' candidates.
    std::array<std::size_t, kSlotCount + 1> offset{};

    [[nodiscard]] int positionOf(int slot, int team) const {
        return position[static_cast<std::size_t>(slot) * teams.size() + team];
    }
};

Tree buildTree(const BracketSlots& results) {
    Tree tree;
    std::unordered_map<std::string, int> ids;
    auto idOf = [&](const std::string& name) {
        const auto [it, added] = ids.emplace(name, static_cast<int>(tree.teams.size()));
        if (added) {
            tree.teams.push_back(name);
        }
        return it->second;
    };
    for (int s = 0; s < kSlotCount; ++s) {
        const bool open = s >= kFirstRoundSlots && results[s].empty();
        tree.fixed[s] = open ? -1 : idOf(results[s]);
    }
    if (const auto it = ids.find(""); it != ids.end()) {
        tree.emptyTeam = it->second;
    }
    const std::size_t teamCount = tree.teams.size();
    tree.position.assign(kSlotCount * teamCount, -1);
    for (int s = 0; s < kSlotCount; ++s) {
        std::vector<int>& candidates = tree.candidates[s];
        std::vector<std::uint64_t>& ways = tree.ways[s];
        if (s < kFirstRoundSlots) {
            candidates = {tree.fixed[s]};
            ways = {1};
        } else {
            const int a = 2 * (s - kFirstRoundSlots);
            const int b = a + 1;
            const std::uint64_t allA = tree.allWays[a];
            const std::uint64_t allB = tree.allWays[b];
            if (tree.fixed[s] >= 0) {
                candidates = {tree.fixed[s]};
                ways = {allA * allB};
            } else {
                tree.undecided.push_back(s);
                candidates = tree.candidates[a];
                candidates.insert(candidates.end(), tree.candidates[b].begin(),
                                  tree.candidates[b].end());
                std::sort(candidates.begin(), candidates.end());
                candidates.erase(std::unique(candidates.begin(), candidates.end()),
                                 candidates.end());
                for (int team : candidates) {
                    const int inA = tree.positionOf(a, team);
                    const int inB = tree.positionOf(b, team);
                    const std::uint64_t waysA = inA >= 0 ? tree.ways[a][inA] : 0;
                    const std::uint64_t waysB = inB >= 0 ? tree.ways[b][inB] : 0;
                    // a's team with any of b's, or b's team with another of a's.
                    ways.push_back(waysA * allB + waysB * (allA - waysA));
                }
            }
        }
        std::uint64_t all = 0;
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            tree.position[static_cast<std::size_t>(s) * teamCount + candidates[c]] =
                static_cast<std::int16_t>(c);
            all += ways[c];
        }
        tree.allWays[s] = all;
        tree.offset[s + 1] = tree.offset[s] + candidates.size();
    }
    return tree;
}

// Every player's picks as team ids of the tree, slot by slot: the id of the team when it
// can stand in that slot at all, else -1 (such a pick is never correct).
std::vector<std::array<int, kSlotCount>> pickIds(const Tree& tree,
                                                 const std::vector<StandingsPlayer>& players) {
    std::vector<std::array<int, kSlotCount>> picks(players.size());
    for (std::size_t p = 0; p < players.size(); ++p) {
        for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
            const std::string& pick = players[p].picks[s];
            int id = -1;
            if (!pick.empty()) {
                for (int team : tree.candidates[s]) {
                    if (tree.teams[team] == pick) {
                        id = team;
                        break;
                    }
                }
            }
            picks[p][s] = id;
        }
    }
    return picks;
}

// The highest (or lowest) sum of the points of correct picks in undecided slots that one
// player can reach, over all outcomes: for each slot and each team that can stand there,
// the best the slot's subtree can give with that team in it.
// `best` is scratch space, reused from player to player.
double bestGain(const Tree& tree, const std::array<int, kSlotCount>& picks,
                const std::array<double, kSlotCount>& slotPoints, bool highest,
                std::vector<double>& scratch) {
    scratch.resize(tree.offset[kSlotCount]);
    auto best = [&](int slot) { return scratch.data() + tree.offset[slot]; };
    std::array<double, kSlotCount> bestAny{};
    auto better = [highest](double x, double y) {
        return highest ? std::max(x, y) : std::min(x, y);
    };
    for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
        const int a = 2 * (s - kFirstRoundSlots);
        const int b = a + 1;
        const double anyA = a < kFirstRoundSlots ? 0 : bestAny[a];
        const double anyB = b < kFirstRoundSlots ? 0 : bestAny[b];
        double* here = best(s);
        const std::vector<int>& candidates = tree.candidates[s];
        if (tree.fixed[s] >= 0) {
            here[0] = anyA + anyB;
        } else {
            for (std::size_t c = 0; c < candidates.size(); ++c) {
                const int team = candidates[c];
                const int inA = tree.positionOf(a, team);
                const int inB = tree.positionOf(b, team);
                const double fromA = a < kFirstRoundSlots || inA < 0 ? 0 : best(a)[inA];
                const double fromB = b < kFirstRoundSlots || inB < 0 ? 0 : best(b)[inB];
                double value = 0;
                if (inA >= 0 && inB >= 0) {
                    value = better(fromA + anyB, fromB + anyA);
                } else if (inA >= 0) {
                    value = fromA + anyB;
                } else {
                    value = fromB + anyA;
                }
                if (team != tree.emptyTeam && picks[s] == team) {
                    value += slotPoints[s];
                }
                here[c] = value;
            }
        }
        double any = here[0];
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            any = better(any, here[c]);
        }
        bestAny[s] = any;
    }
    return bestAny[kChampionSlot];
}

// Accumulated over the outcomes one thread looked at, per player.
template <class Points>
struct Tally {
    using Total = typename Points::Total;
    std::vector<std::uint64_t> units;  // shares in units of 1/kShareUnit
    std::vector<double> bigTies;       // shares of ties beyond kExactTie players
    std::vector<double> squares;       // sum of squared shares (for the standard error)
    std::vector<Total> highest;        // the highest final total seen
    // Scratch space of the walk: the totals after each undecided game, the blocks still
    // walked at each depth, and a figure per block.
    std::vector<Total> levels;
    std::vector<int> active;
    std::vector<Total> blockTop;

    explicit Tally(std::size_t players)
        : units(players, 0),
          bigTies(players, 0),
          squares(players, 0),
          highest(players, Points::kNobody) {}
};

template <class Points>
class Engine {
public:
    using Total = typename Points::Total;

    Engine(const Tree& tree, const std::vector<std::array<int, kSlotCount>>& picks,
           const std::array<double, kSlotCount>& slotPoints, const std::vector<int>& scores)
        : m_tree(tree),
          m_players(static_cast<int>(picks.size())),
          m_padded((m_players + kBlock - 1) / kBlock * kBlock),
          m_depth(static_cast<int>(tree.undecided.size())) {
        constexpr bool whole = std::is_integral_v<Total>;
        // The gain of every player for each team that can win each undecided game.
        m_gainAt.resize(m_depth);
        std::size_t vectors = 0;
        for (int d = 0; d < m_depth; ++d) {
            m_gainAt[d] = vectors;
            vectors += tree.candidates[tree.undecided[d]].size();
        }
        m_gains.assign(vectors * m_padded, Total{0});
        for (int d = 0; d < m_depth; ++d) {
            const int slot = tree.undecided[d];
            const std::vector<int>& candidates = tree.candidates[slot];
            for (std::size_t c = 0; c < candidates.size(); ++c) {
                if (candidates[c] == tree.emptyTeam) {
                    continue;  // a game left empty scores for nobody
                }
                Total* gain = gainVector(d, static_cast<int>(c));
                for (int p = 0; p < m_players; ++p) {
                    if (picks[p][slot] == candidates[c]) {
                        gain[p] = static_cast<Total>(slotPoints[slot]);
                    }
                }
            }
        }
        // Whole points add up in any order, so the decided slots go into the start
        // totals; other points are added slot by slot in ascending order, as
        // scoreBracket adds them, with the decided slots between the undecided ones.
        m_start.assign(m_padded, Points::kNobody);
        if constexpr (whole) {
            for (int p = 0; p < m_players; ++p) {
                m_start[p] = static_cast<Total>(scores[p]);
            }
        } else {
            std::fill(m_start.begin(), m_start.begin() + m_players, Total{0});
            m_after.resize(m_depth + 1);
            int step = 0;  // the undecided slots passed so far
            for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
                if (tree.fixed[s] < 0) {
                    ++step;
                    continue;
                }
                if (tree.fixed[s] == tree.emptyTeam) {
                    continue;
                }
                std::vector<Total> gain(m_padded, Total{0});
                bool any = false;
                for (int p = 0; p < m_players; ++p) {
                    if (picks[p][s] == tree.fixed[s]) {
                        gain[p] = slotPoints[s];
                        any = true;
                    }
                }
                if (!any) {
                    continue;
                }
                if (step == 0) {
                    addOnto(m_start.data(), gain.data());
                } else {
                    m_after[step].push_back(std::move(gain));
                }
            }
        }
        for (int b = 0; b < m_padded / kBlock; ++b) {
            m_allBlocks.push_back(b);
        }
        m_blocks = {m_allBlocks.data(), static_cast<int>(m_allBlocks.size())};
        if constexpr (whole) {
            // The most and the least each player can still gain from depth d on.
            m_most.assign(static_cast<std::size_t>(m_depth + 1) * m_padded, Total{0});
            m_least.assign(static_cast<std::size_t>(m_depth + 1) * m_padded, Total{0});
            for (int d = m_depth - 1; d >= 0; --d) {
                const std::size_t count = tree.candidates[tree.undecided[d]].size();
                for (int p = 0; p < m_players; ++p) {
                    Total high = gainVector(d, 0)[p];
                    Total low = high;
                    for (std::size_t c = 1; c < count; ++c) {
                        high = std::max(high, gainVector(d, static_cast<int>(c))[p]);
                        low = std::min(low, gainVector(d, static_cast<int>(c))[p]);
                    }
                    const std::size_t here = static_cast<std::size_t>(d) * m_padded + p;
                    m_most[here] = static_cast<Total>(m_most[here + m_padded] + high);
                    m_least[here] = static_cast<Total>(m_least[here + m_padded] + low);
                }
            }
        }
    }

    [[nodiscard]] int depth() const { return m_depth; }
    [[nodiscard]] int padded() const { return m_padded; }

    // The top of the outcome tree cut into jobs: each job is the choices (candidate
    // indices) of the first `levels` undecided games.
    [[nodiscard]] std::vector<std::vector<int>> jobs(int levels) const {
        std::vector<std::vector<int>> out;
        std::vector<int> choice;
        std::array<int, kSlotCount> winner = m_tree.fixed;
        collectJobs(0, levels, winner, choice, out);
        return out;
    }

    // Walks every outcome below one job's choices.
    void walkJob(const std::vector<int>& job, Tally<Points>& tally,
                 const std::atomic<bool>* cancel) const {
        prepare(tally);
        std::array<int, kSlotCount> winner = m_tree.fixed;
        const int top = static_cast<int>(job.size());
        for (int d = 0; d < top; ++d) {
            const int slot = m_tree.undecided[d];
            winner[slot] = m_tree.candidates[slot][job[d]];
            step(d, job[d], tally, m_blocks);
        }
        walk(top, winner, tally, m_blocks, cancel);
    }

    // Scores one drawn outcome (a candidate index per undecided game).
    void scoreDrawn(const std::vector<int>& choice, Tally<Points>& tally) const {
        prepare(tally);
        for (int d = 0; d < m_depth; ++d) {
            step(d, choice[d], tally, m_blocks);
        }
        credit(tally.levels.data() + static_cast<std::size_t>(m_depth) * m_padded, tally, m_blocks,
               true);
    }

private:
    // The blocks a step works on: their count and where their numbers are.
    struct Blocks {
        const int* first;
        int count;
    };

    void prepare(Tally<Points>& tally) const {
        tally.levels.resize(static_cast<std::size_t>(m_depth + 1) * m_padded);
        std::copy(m_start.begin(), m_start.end(), tally.levels.begin());
        tally.active.resize(static_cast<std::size_t>(m_depth + 1) * (m_padded / kBlock));
        tally.blockTop.resize(m_padded / kBlock);
    }

    Total* gainVector(int d, int c) {
        return m_gains.data() + (m_gainAt[d] + c) * static_cast<std::size_t>(m_padded);
    }
    const Total* gainVector(int d, int c) const {
        return m_gains.data() + (m_gainAt[d] + c) * static_cast<std::size_t>(m_padded);
    }

    static void addBlock(Total* __restrict out, const Total* __restrict in,
                         const Total* __restrict gain) {
        for (int i = 0; i < kBlock; ++i) {
            out[i] = Points::add(in[i], gain[i]);
        }
    }

    static void addOntoBlock(Total* __restrict out, const Total* __restrict gain) {
        for (int i = 0; i < kBlock; ++i) {
            out[i] = Points::add(out[i], gain[i]);
        }
    }

    void addOnto(Total* out, const Total* gain) const {
        for (int base = 0; base < m_padded; base += kBlock) {
            addOntoBlock(out + base, gain + base);
        }
    }

    // Level d + 1 from level d with candidate c winning the d-th undecided game, for the
    // given blocks of players.
    void step(int d, int c, Tally<Points>& tally, Blocks blocks) const {
        const Total* in = tally.levels.data() + static_cast<std::size_t>(d) * m_padded;
        Total* out = tally.levels.data() + static_cast<std::size_t>(d + 1) * m_padded;
        const Total* gain = gainVector(d, c);
        for (int k = 0; k < blocks.count; ++k) {
            const std::size_t base = static_cast<std::size_t>(blocks.first[k]) * kBlock;
            addBlock(out + base, in + base, gain + base);
            if constexpr (!std::is_integral_v<Total>) {
                for (const std::vector<Total>& after : m_after[d + 1]) {
                    addOntoBlock(out + base, after.data() + base);
                }
            }
        }
    }

    // Whole points only: the blocks of level d in which a player can still finish first.
    // No final total of a player whose total plus the most it can still gain stays below
    // another's total plus the least that one can still gain can ever be the highest, nor
    // tie it, so dropping such players leaves every share as it is.
    Blocks prune(int d, Tally<Points>& tally, Blocks blocks) const {
        const Total* totals = tally.levels.data() + static_cast<std::size_t>(d) * m_padded;
        const Total* most = m_most.data() + static_cast<std::size_t>(d) * m_padded;
        const Total* least = m_least.data() + static_cast<std::size_t>(d) * m_padded;
        Total* __restrict reach = tally.blockTop.data();
        Total sure = Points::kNobody;
        for (int k = 0; k < blocks.count; ++k) {
            const std::size_t base = static_cast<std::size_t>(blocks.first[k]) * kBlock;
            const Total* __restrict t = totals + base;
            const Total* __restrict hi = most + base;
            const Total* __restrict lo = least + base;
            Total high = Points::kNobody;
            Total low = Points::kNobody;
            for (int i = 0; i < kBlock; ++i) {
                const auto h = static_cast<Total>(t[i] + hi[i]);
                const auto l = static_cast<Total>(t[i] + lo[i]);
                high = h > high ? h : high;
                low = l > low ? l : low;
            }
            reach[k] = high;
            sure = low > sure ? low : sure;
        }
        int* out = tally.active.data() + static_cast<std::size_t>(d) * (m_padded / kBlock);
        int kept = 0;
        for (int k = 0; k < blocks.count; ++k) {
            if (reach[k] >= sure) {
                out[kept++] = blocks.first[k];
            }
        }
        return {out, kept};
    }

    void collectJobs(int d, int levels, std::array<int, kSlotCount>& winner,
                     std::vector<int>& choice, std::vector<std::vector<int>>& out) const {
        if (d == levels) {
            out.push_back(choice);
            return;
        }
        const int slot = m_tree.undecided[d];
        forEachCandidate(slot, winner, [&](int c) {
            choice.push_back(c);
            collectJobs(d + 1, levels, winner, choice, out);
            choice.pop_back();
        });
    }

    // Calls f with the index of each team that can win `slot` given the winners below.
    template <class F>
    void forEachCandidate(int slot, std::array<int, kSlotCount>& winner, F&& f) const {
        const int a = 2 * (slot - kFirstRoundSlots);
        const int teamA = winner[a];
        const int teamB = winner[a + 1];
        winner[slot] = teamA;
        f(m_tree.positionOf(slot, teamA));
        if (teamB != teamA) {
            winner[slot] = teamB;
            f(m_tree.positionOf(slot, teamB));
        }
        winner[slot] = -1;
    }

    void walk(int d, std::array<int, kSlotCount>& winner, Tally<Points>& tally, Blocks blocks,
              const std::atomic<bool>* cancel) const {
        if (d == m_depth) {
            credit(tally.levels.data() + static_cast<std::size_t>(d) * m_padded, tally, blocks,
                   false);
            return;
        }
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
            return;
        }
        if constexpr (std::is_integral_v<Total>) {
            blocks = prune(d, tally, blocks);
        }
        const int slot = m_tree.undecided[d];
        forEachCandidate(slot, winner, [&](int c) {
            step(d, c, tally, blocks);
            walk(d + 1, winner, tally, blocks, cancel);
        });
    }

    // Gives the players with the highest final total their share of this outcome.
    void credit(const Total* __restrict totals, Tally<Points>& tally, Blocks blocks,
                bool squares) const {
        constexpr bool whole = std::is_integral_v<Total>;
        Total* __restrict blockTop = tally.blockTop.data();
        Total top = Points::kNobody;
        for (int k = 0; k < blocks.count; ++k) {
            const Total* __restrict block =
                totals + static_cast<std::size_t>(blocks.first[k]) * kBlock;
            Total m = block[0];
            for (int i = 0; i < kBlock; ++i) {
                m = block[i] > m ? block[i] : m;
            }
            blockTop[k] = m;
            top = m > top ? m : top;
        }
        if constexpr (!whole) {
            Total* __restrict highest = tally.highest.data();
            for (int k = 0; k < blocks.count; ++k) {
                const std::size_t base = static_cast<std::size_t>(blocks.first[k]) * kBlock;
                for (int i = 0; i < kBlock; ++i) {
                    highest[base + i] =
                        totals[base + i] > highest[base + i] ? totals[base + i] : highest[base + i];
                }
            }
        }
        int winners[kExactTie + 1];
        int count = 0;
        for (int k = 0; k < blocks.count; ++k) {
            if (blockTop[k] != top) {
                continue;
            }
            const int first = blocks.first[k] * kBlock;
            for (int i = first; i < first + kBlock; ++i) {
                if (totals[i] == top) {
                    if (count < kExactTie + 1) {
                        winners[count] = i;
                    }
                    ++count;
                }
            }
        }
        if (count <= kExactTie) {
            const std::uint64_t share = kShareUnit / static_cast<std::uint64_t>(count);
            const double square = 1.0 / (static_cast<double>(count) * count);
            for (int k = 0; k < count; ++k) {
                tally.units[winners[k]] += share;
                if (squares) {
                    tally.squares[winners[k]] += square;
                }
            }
            return;
        }
        // A rare tie of many: find them again.
        const double share = 1.0 / count;
        for (int k = 0; k < blocks.count; ++k) {
            const int first = blocks.first[k] * kBlock;
            for (int i = first; i < first + kBlock; ++i) {
                if (totals[i] == top) {
                    tally.bigTies[i] += share;
                    if (squares) {
                        tally.squares[i] += share * share;
                    }
                }
            }
        }
    }

    const Tree& m_tree;
    int m_players;
    int m_padded;
    int m_depth;
    std::vector<std::size_t> m_gainAt;  // per undecided game: its first gain vector
    std::vector<Total> m_gains;
    std::vector<Total> m_start;
    std::vector<int> m_allBlocks;
    Blocks m_blocks{};
    // Whole points: the most and the least each player can still gain, per depth.
    std::vector<Total> m_most;
    std::vector<Total> m_least;
    // Other than whole points: the decided slots' gains to add after each undecided game.
    std::vector<std::vector<std::vector<Total>>> m_after;
};

// Draws one outcome uniformly: the champion slot's team by the number of outcomes that
// lead to it, then down the tree each game's pair of feeder teams the same way.
class Drawer {
public:
    explicit Drawer(const Tree& tree) : m_tree(tree) {
        for (int s = 0; s < kSlotCount; ++s) {
            std::vector<double>& cumulative = m_cumulative[s];
            double sum = 0;
            for (std::uint64_t w : tree.ways[s]) {
                sum += static_cast<double>(w);
                cumulative.push_back(sum);
            }
        }
    }

    void draw(std::mt19937_64& rng, std::vector<int>& choice) const {
        std::array<int, kSlotCount> winner = m_tree.fixed;
        if (winner[kChampionSlot] < 0) {
            winner[kChampionSlot] = pick(kChampionSlot, rng, -1);
        }
        for (int s = kChampionSlot; s >= kFirstRoundSlots; --s) {
            const int a = 2 * (s - kFirstRoundSlots);
            const int b = a + 1;
            if (a < kFirstRoundSlots) {
                continue;
            }
            if (m_tree.fixed[s] >= 0) {
                winner[a] = m_tree.fixed[a] >= 0 ? m_tree.fixed[a] : pick(a, rng, -1);
                winner[b] = m_tree.fixed[b] >= 0 ? m_tree.fixed[b] : pick(b, rng, -1);
                continue;
            }
            const int team = winner[s];
            const int inA = m_tree.positionOf(a, team);
            const int inB = m_tree.positionOf(b, team);
            const double waysA = inA >= 0 ? static_cast<double>(m_tree.ways[a][inA]) : 0;
            const double waysB = inB >= 0 ? static_cast<double>(m_tree.ways[b][inB]) : 0;
            const double fromA = waysA * static_cast<double>(m_tree.allWays[b]);
            const double fromB = waysB * (static_cast<double>(m_tree.allWays[a]) - waysA);
            if (uniform(rng) * (fromA + fromB) < fromA) {
                winner[a] = team;
                winner[b] = pick(b, rng, -1);
            } else {
                winner[b] = team;
                winner[a] = pick(a, rng, team);
            }
        }
        choice.resize(m_tree.undecided.size());
        for (std::size_t d = 0; d < choice.size(); ++d) {
            const int slot = m_tree.undecided[d];
            choice[d] = m_tree.positionOf(slot, winner[slot]);
        }
    }

private:
    static double uniform(std::mt19937_64& rng) {
        return static_cast<double>(rng() >> 11) * 0x1.0p-53;
    }

    // A team for `slot` by the number of outcomes leading to it, never `not` (whose own
    // outcomes are counted elsewhere).
    int pick(int slot, std::mt19937_64& rng, int notTeam) const {
        const std::vector<int>& candidates = m_tree.candidates[slot];
        const std::vector<double>& cumulative = m_cumulative[slot];
        if (candidates.size() == 1) {
            return candidates[0];
        }
        for (;;) {
            const double x = uniform(rng) * cumulative.back();
            const auto it = std::upper_bound(cumulative.begin(), cumulative.end(), x);
            const auto c = static_cast<std::size_t>(std::min<std::ptrdiff_t>(
                it - cumulative.begin(), static_cast<std::ptrdiff_t>(candidates.size()) - 1));
            if (candidates[c] != notTeam) {
                return candidates[c];
            }
        }
    }

    const Tree& m_tree;
    std::array<std::vector<double>, kSlotCount> m_cumulative;
};

// Runs jobs 0..count-1 on `threads` threads, the calling one among them, which reports
// progress after each job it finishes. With `fixedShare` thread t runs the jobs t,
// t + threads, ...; otherwise each thread takes the next job not yet taken.
template <class Job>
void runJobs(std::size_t count, unsigned threads, bool fixedShare, const std::atomic<bool>* cancel,
             const std::function<void(double)>& progress, Job&& job) {
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    auto cancelled = [cancel] { return cancel != nullptr && cancel->load(); };
    auto work = [&](unsigned t, bool report) {
        std::size_t own = t;
        for (;;) {
            if (cancelled()) {
                return;
            }
            std::size_t i = 0;
            if (fixedShare) {
                i = own;
                own += threads;
            } else {
                i = next.fetch_add(1);
            }
            if (i >= count) {
                return;
            }
            job(t, i);
            const std::size_t finished = done.fetch_add(1) + 1;
            if (report && progress && !cancelled()) {
                progress(static_cast<double>(finished) / static_cast<double>(count));
            }
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t) {
        helpers.emplace_back(work, t, false);
    }
    work(0, true);
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

std::vector<PickCount> countPicks(const std::vector<StandingsPlayer>& players, int first,
                                  int last) {
    std::map<std::string, int> counts;
    for (const StandingsPlayer& player : players) {
        std::vector<std::string> seen;
        for (int s = first; s <= last; ++s) {
            const std::string& team = player.picks[s];
            if (!team.empty() && std::find(seen.begin(), seen.end(), team) == seen.end()) {
                seen.push_back(team);
                ++counts[team];
            }
        }
    }
    std::vector<PickCount> out;
    for (const auto& [team, count] : counts) {
        out.push_back({team, count});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const PickCount& a, const PickCount& b) { return a.count > b.count; });
    return out;
}

template <class Points>
void computeWith(const Tree& tree, const std::vector<std::array<int, kSlotCount>>& picks,
                 const std::array<double, kSlotCount>& slotPoints, const std::vector<int>& scores,
                 const StandingsOptions& options, unsigned threads, Standings& standings) {
    using Total = typename Points::Total;
    constexpr bool whole = std::is_integral_v<Total>;
    const std::size_t players = picks.size();

    double bestLow = -std::numeric_limits<double>::infinity();
    std::vector<double> highs(players);
    std::vector<double> scratch;
    for (std::size_t p = 0; p < players; ++p) {
        // Whole points add up exactly; otherwise each addition may round by a half, which
        // these bounds allow for.
        const double slack = whole ? 0 : kSlotCount - kFirstRoundSlots;
        highs[p] = scores[p] + bestGain(tree, picks[p], slotPoints, true, scratch) + slack;
        bestLow = std::max(
            bestLow, scores[p] + bestGain(tree, picks[p], slotPoints, false, scratch) - slack);
    }

    // The players walked from the highest reachable score down, so that those still in the
    // running share blocks and whole blocks of the others drop out early.
    std::vector<std::size_t> order(players);
    for (std::size_t p = 0; p < players; ++p) {
        order[p] = p;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&highs](std::size_t a, std::size_t b) { return highs[a] > highs[b]; });
    std::vector<std::array<int, kSlotCount>> orderedPicks(players);
    std::vector<int> orderedScores(players);
    for (std::size_t k = 0; k < players; ++k) {
        orderedPicks[k] = picks[order[k]];
        orderedScores[k] = scores[order[k]];
    }
    const Engine<Points> engine(tree, orderedPicks, slotPoints, orderedScores);
    std::vector<Tally<Points>> tallies;
    for (unsigned t = 0; t < threads; ++t) {
        tallies.emplace_back(static_cast<std::size_t>(engine.padded()));
    }

    std::uint64_t counted = standings.outcomes;
    if (standings.exact) {
        // Enough jobs at the top of the tree that the threads finish close together.
        int top = 0;
        std::uint64_t pieces = 1;
        while (top < engine.depth() && pieces < 64u * threads) {
            ++top;
            pieces *= 2;
        }
        const std::vector<std::vector<int>> jobs = engine.jobs(top);
        runJobs(jobs.size(), threads, false, options.cancel, options.progress,
                [&](unsigned t, std::size_t i) {
                    engine.walkJob(jobs[i], tallies[t], options.cancel);
                });
    } else {
        counted = options.samples;
        const Drawer drawer(tree);
        constexpr std::uint64_t kChunk = 4096;
        const std::size_t chunks =
            static_cast<std::size_t>((options.samples + kChunk - 1) / kChunk);
        std::vector<std::vector<int>> choices(threads);
        runJobs(chunks, threads, true, options.cancel, options.progress,
                [&](unsigned t, std::size_t i) {
                    // Each chunk has its own stream: the draw does not depend on threads.
                    std::mt19937_64 rng(options.seed + 0x9e3779b97f4a7c15u * (i + 1));
                    const std::uint64_t first = i * kChunk;
                    const std::uint64_t last =
                        std::min<std::uint64_t>(options.samples, first + kChunk);
                    for (std::uint64_t n = first; n < last; ++n) {
                        if (options.cancel != nullptr &&
                            options.cancel->load(std::memory_order_relaxed)) {
                            return;
                        }
                        drawer.draw(rng, choices[t]);
                        engine.scoreDrawn(choices[t], tallies[t]);
                    }
                });
    }
    if (options.cancel != nullptr && options.cancel->load()) {
        return;
    }

    for (std::size_t k = 0; k < players; ++k) {
        const std::size_t p = order[k];
        StandingsRow& row = standings.rows[p];
        std::uint64_t units = 0;
        double bigTies = 0;
        double squares = 0;
        Total highest = Points::kNobody;
        for (const Tally<Points>& tally : tallies) {
            units += tally.units[k];
            bigTies += tally.bigTies[k];
            squares += tally.squares[k];
            highest = std::max(highest, tally.highest[k]);
        }
        const double share = static_cast<double>(units / kShareUnit) +
                             static_cast<double>(units % kShareUnit) / kShareUnit + bigTies;
        const double n = static_cast<double>(counted);
        row.chance = share / n;
        if (whole) {
            row.maxPossible = static_cast<int>(highs[p]);
        } else {
            row.maxPossible = static_cast<int>(highest);
        }
        if (standings.exact) {
            row.winShare = share;
            row.eliminated = share == 0;
        } else {
            row.winShare = row.chance * static_cast<double>(standings.outcomes);
            const double variance = std::max(0.0, squares / n - row.chance * row.chance);
            row.standardError = std::sqrt(variance / n);
            row.eliminated = share == 0 && highs[p] < bestLow;
        }
    }
}

}  // namespace

Standings computeStandings(const BracketSlots& results, const std::vector<StandingsPlayer>& players,
                           const PointValues& points, const StandingsOptions& options) {
    Standings standings;
    const Tree tree = buildTree(results);
    standings.outcomes = tree.allWays[kChampionSlot];
    standings.exact = standings.outcomes <= options.exactLimit;
    standings.samples = standings.exact ? 0 : options.samples;

    std::array<double, kSlotCount> slotPoints{};
    bool whole = true;
    double bound = 0;
    for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
        const double value = points[roundOfSlot(s)];
        if (!std::isfinite(value)) {
            standings.error = std::make_error_code(std::errc::invalid_argument);
            return standings;
        }
        slotPoints[s] = value;
        whole = whole && value == std::floor(value);
        bound += std::fabs(value);
    }
    if (!whole) {
        bound += 0.5 * (kSlotCount - kFirstRoundSlots);  // each addition may round up by a half
    }
    // No running total of any outcome can leave the range scoreBracket allows.
    if (bound > kMaxTotal) {
        standings.error = std::make_error_code(std::errc::value_too_large);
        return standings;
    }

    standings.rows.resize(players.size());
    std::vector<int> scores(players.size());
    for (std::size_t p = 0; p < players.size(); ++p) {
        const ScoreResult score = scoreBracket(players[p].picks, results, points);
        if (score.error) {
            standings.error = score.error;
            standings.rows.clear();
            return standings;
        }
        scores[p] = score.total;
        standings.rows[p].name = players[p].name;
        standings.rows[p].score = score.total;
    }
    standings.champions = championPicks(players);
    standings.finalFour = finalFourPicks(players);

    if (!players.empty()) {
        unsigned threads = options.threads;
        if (threads == 0) {
            threads = std::max(1u, std::thread::hardware_concurrency());
        }
        const auto picks = pickIds(tree, players);
        if (whole) {
            computeWith<WholePoints>(tree, picks, slotPoints, scores, options, threads, standings);
        } else {
            computeWith<AnyPoints>(tree, picks, slotPoints, scores, options, threads, standings);
        }
    }
    auto cancelled = [&options] { return options.cancel != nullptr && options.cancel->load(); };
    if (!cancelled() && options.progress) {
        options.progress(1.0);
    }
    // A cancel made up to the last report, even one made while it ran, gives nothing:
    // the helper thread may have done every job before the calling thread reported any.
    if (cancelled()) {
        Standings nothing;
        nothing.error = std::make_error_code(std::errc::operation_canceled);
        return nothing;
    }
    return standings;
}

std::uint64_t countOutcomes(const BracketSlots& results) {
    return buildTree(results).allWays[kChampionSlot];
}

std::vector<PickCount> championPicks(const std::vector<StandingsPlayer>& players) {
    return countPicks(players, kChampionSlot, kChampionSlot);
}

std::vector<PickCount> finalFourPicks(const std::vector<StandingsPlayer>& players) {
    return countPicks(players, 120, 123);
}

std::vector<std::size_t> standingsOrder(const Standings& standings) {
    std::vector<std::size_t> order(standings.rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    const auto& rows = standings.rows;
    std::stable_sort(order.begin(), order.end(), [&rows](std::size_t a, std::size_t b) {
        const StandingsRow& x = rows[a];
        const StandingsRow& y = rows[b];
        if (x.winShare != y.winShare) {
            return x.winShare > y.winShare;
        }
        if (x.score != y.score) {
            return x.score > y.score;
        }
        return x.maxPossible > y.maxPossible;
    });
    return order;
}

}  // namespace pelmora
