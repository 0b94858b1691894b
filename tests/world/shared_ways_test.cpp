// Tests of the ways shared by the searches that seek one goal in a step: every answer is the
// search's own, a crowd seeking one far goal works through the map once, a start with no way is
// answered without searching again, and a table is not used once the map has changed under it.
#include "world/paths.h"

#include "base/rng.h"
#include "model/map_ledger.h"
#include "world_fixtures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace bm {
namespace {

using test::blank_game;
using test::tile;

// Opens the shared ways on a game for the length of a test's block, and closes them after.
class OpenWays {
public:
    explicit OpenWays(const Game& game) { open_shared_ways(game); }
    ~OpenWays() { close_shared_ways(); }
    OpenWays(const OpenWays&) = delete;
    OpenWays& operator=(const OpenWays&) = delete;
};

class SharedWaysTest : public ::testing::Test {
protected:
    void SetUp() override { shared_ways() = SharedWays{}; }
    void TearDown() override {
        close_shared_ways();
        shared_ways() = SharedWays{};
        reset_map_size();
    }
};

TileIndex index_at(const Game& g, int32_t x, int32_t y) {
    return static_cast<TileIndex>(y) * g.map.w + static_cast<TileIndex>(x);
}

// A 3 x 3 block of `kind` owned by `owner` with its top-left tile at (x, y).
void block(Game& g, int32_t x, int32_t y, TileKind kind, Side owner) {
    for (int32_t dy = 0; dy < 3; ++dy)
        for (int32_t dx = 0; dx < 3; ++dx) tile(g, x + dx, y + dy) = Tile{.k = kind, .o = owner};
}

// Scattered ground of every kind the step rules price (open floor of three owners, rock, earth,
// some reinforced, ore, steel, water, lava, doors and drawbridges, some barred), with the Cores
// of the player and of Rival1, and the Gate.
Game scattered_game(XorShift32& rng, uint32_t w, uint32_t h) {
    Game g = blank_game(w, h);
    const uint32_t open = 55 + rng_below(rng, 40);  // percent of plain floor
    for (Tile& t : g.map.t) {
        const uint32_t r = rng_below(rng, 100);
        t = test::scattered_tile(r, rng_below(rng, 10), open);
    }
    const auto somewhere = [&](uint32_t span) { return static_cast<int32_t>(rng_below(rng, span - 3)); };
    block(g, somewhere(w), somewhere(h), TileKind::Core, Side::Player);
    block(g, somewhere(w), somewhere(h), TileKind::Core, Side::Rival1);
    block(g, somewhere(w), somewhere(h), TileKind::Gate, Side::Hero);
    return g;
}

// Every way to a heart (by walking, flying, digging and a flyer's digging, for the player, the
// heroes' Gate, Rival1, a side without a Core and a side without an owner code) and every tunnel
// from many starts, asked while the ways are open, is the way the search finds alone; and the
// tables answered most of those that reach far.
TEST_F(SharedWaysTest, EveryAnswerIsTheSearchesOwn) {
    XorShift32 rng{0x7a11e5u};
    uint64_t asked = 0;
    for (const auto& sides : {std::pair{61u, 37u}, std::pair{96u, 64u}}) {
        for (int map = 0; map < 4; ++map) {
            Game g = scattered_game(rng, sides.first, sides.second);
            const std::span<const Tile> tiles(g.map.t);
            std::vector<TileIndex> starts, targets;
            for (int i = 0; i < 16; ++i) starts.push_back(rng_below(rng, static_cast<uint32_t>(tiles.size())));
            for (int i = 0; i < 3; ++i) targets.push_back(rng_below(rng, static_cast<uint32_t>(tiles.size())));
            // The answers of every search, in one order, with the ways open or closed.
            const auto answers = [&] {
                std::vector<std::optional<Path>> all;
                for (SideIndex side : {SideIndex{0}, SideIndex{1}, SideIndex{2}, SideIndex{3}, SideIndex{6}}) {
                    for (bool flying : {false, true}) {
                        for (TileIndex start : starts) {
                            all.push_back(path_to_target_core(tiles, start, flying, side));
                            all.push_back(dig_path_to_target_core(tiles, start, flying, side));
                        }
                    }
                }
                for (TileIndex start : starts) all.push_back(find_dig_path_to_core(tiles, start));
                for (TileIndex target : targets)
                    for (TileIndex start : starts) all.push_back(find_tunnel_path(g, start, target));
                return all;
            };
            const std::vector<std::optional<Path>> alone = answers();
            std::vector<std::optional<Path>> shared;
            {
                OpenWays open(g);
                shared = answers();
            }
            ASSERT_EQ(shared.size(), alone.size());
            for (size_t i = 0; i < alone.size(); ++i) {
                SCOPED_TRACE("map " + std::to_string(map) + " " + std::to_string(sides.first) + "x" +
                             std::to_string(sides.second) + " answer " + std::to_string(i));
                EXPECT_EQ(shared[i], alone[i]);
            }
            asked += alone.size();
        }
    }
    EXPECT_GT(shared_ways().tables, 20u);
    EXPECT_GT(shared_ways().answered, asked / 2);
}

// A wave of a dozen heroes far from the player's Core on open ground each asks for its way: the
// first floods a sixteenth of the map on its own, one search from the Core works through the map,
// and every hero's way is then led along its least-cost ways alone.
TEST_F(SharedWaysTest, AWaveSeekingAFarHeartWorksThroughTheMapOnce) {
    Game g = blank_game(128, 128);
    block(g, 4, 60, TileKind::Core, Side::Player);
    const std::span<const Tile> tiles(g.map.t);
    std::vector<TileIndex> wave;
    for (int32_t i = 0; i < 12; ++i) wave.push_back(index_at(g, 120 + i % 4, 57 + i % 9));

    const auto ask_all = [&] {
        const SearchTally before = search_tally();
        for (TileIndex start : wave) EXPECT_TRUE(find_dig_path_to_core(tiles, start).has_value());
        return SearchTally{search_tally().searches - before.searches, search_tally().tiles - before.tiles,
                           search_tally().whole_map - before.whole_map};
    };
    const SearchTally alone = ask_all();
    EXPECT_EQ(alone.whole_map, wave.size());

    OpenWays open(g);
    const SearchTally shared = ask_all();
    EXPECT_EQ(shared.whole_map, 1u);
    EXPECT_LT(shared.tiles, 2 * tiles.size());
    EXPECT_EQ(shared_ways().tables, 1u);
    EXPECT_EQ(shared_ways().answered, wave.size());
}

// Searches that find nothing are not run again while the map holds: a Core walled in by rock, and
// a Gate whose tiles a tunnel to its middle may not enter (the way a wave's entries are tried). The
// first start's search works a sixteenth of the map and gives up, one search out from the goal
// finds it shut in, and every start after it is answered without a search.
TEST_F(SharedWaysTest, AStartWithNoWayIsAnsweredWithoutSearchingAgain) {
    Game g = blank_game(128, 128);
    block(g, 60, 60, TileKind::Core, Side::Rival1);
    for (int32_t y = 58; y <= 64; ++y)
        for (int32_t x = 58; x <= 64; ++x)
            if (x == 58 || x == 64 || y == 58 || y == 64) tile(g, x, y) = Tile{.k = TileKind::Rock};
    block(g, 10, 10, TileKind::Gate, Side::Hero);
    const TileIndex gate_middle = index_at(g, 11, 11);
    const std::span<const Tile> tiles(g.map.t);
    std::vector<TileIndex> starts;
    for (int32_t i = 0; i < 12; ++i) starts.push_back(index_at(g, 100 + i, 100 - 5 * i));

    OpenWays open(g);
    for (const bool tunnel : {false, true}) {
        SCOPED_TRACE(tunnel ? "tunnels to the Gate" : "walks to the walled Core");
        const SearchTally before = search_tally();
        for (TileIndex start : starts) {
            const std::optional<Path> way =
                tunnel ? find_tunnel_path(g, start, gate_middle) : path_to_target_core(tiles, start, false, 2);
            EXPECT_FALSE(way.has_value());
        }
        EXPECT_EQ(search_tally().whole_map - before.whole_map, 0u);
        EXPECT_LT(search_tally().tiles - before.tiles, tiles.size() / 8);
    }
    EXPECT_EQ(shared_ways().tables, 2u);
    EXPECT_EQ(shared_ways().answered, 2 * starts.size());
}

// What changes a way, made after a table was made: each is seen, whether or not the tile watch
// follows the map (a door's or drawbridge's bar it never sees), and the way asked after it is the
// search's own on the changed map, not the table's.
TEST_F(SharedWaysTest, ATableIsLeftOnceTheMapChangesUnderIt) {
    enum class Asked : uint8_t { Walk, Dig, Tunnel };
    struct Change {
        const char* what;
        Asked asked;
        void (*make)(Game&);
    };
    // Rival1's Core and a tile of the player's at the west end, an earth wall down the middle with a
    // door at its north end, and the start at the east end: a walk goes through the door, a dig
    // and a tunnel through the wall.
    const Change changes[] = {
        {"the wall dug open", Asked::Walk, [](Game& g) { tile(g, 60, 30).k = TileKind::Floor; }},
        {"the door barred", Asked::Walk, [](Game& g) { tile(g, 60, 5).rs = rs_closed_bit; }},
        {"the wall reinforced", Asked::Dig,
         [](Game& g) {
             for (int32_t y = 1; y < 63; ++y) tile(g, 60, y).rf = y != 5;
         }},
        {"the Core given to Rival2", Asked::Walk,
         [](Game& g) {
             for (int32_t y = 0; y < 3; ++y)
                 for (int32_t x = 0; x < 3; ++x) tile(g, 4 + x, 30 + y).o = Side::Rival2;
         }},
        {"a line of floor claimed by the player", Asked::Tunnel,
         [](Game& g) {
             for (int32_t y = 1; y < 63; ++y) tile(g, 30, y).o = Side::Player;
         }},
    };
    for (const bool watched : {false, true}) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(change.what) + (watched ? ", watched" : ", unwatched"));
            Game g = blank_game(128, 64);
            for (int32_t y = 1; y < 63; ++y) tile(g, 60, y) = Tile{.k = TileKind::Earth};
            tile(g, 60, 5) = Tile{.k = TileKind::Door};
            block(g, 4, 30, TileKind::Core, Side::Rival1);
            tile(g, 10, 31) = Tile{.k = TileKind::Floor, .o = Side::Player};
            if (watched) update_map_ledger(g.map);
            const std::span<const Tile> tiles(g.map.t);
            const TileIndex start = index_at(g, 120, 10);
            const auto ask = [&] {
                switch (change.asked) {
                    case Asked::Walk: return path_to_target_core(tiles, start, false, 2);
                    case Asked::Dig: return dig_path_to_target_core(tiles, start, false, 2);
                    case Asked::Tunnel: return find_tunnel_path(g, start, index_at(g, 10, 31));
                }
                return std::optional<Path>{};
            };
            OpenWays open(g);
            const std::optional<Path> before = ask();
            EXPECT_TRUE(before.has_value());
            EXPECT_EQ(shared_ways().tables, 1u);
            change.make(g);
            const std::optional<Path> after = ask();
            EXPECT_EQ(shared_ways().tables, 2u);
            close_shared_ways();
            EXPECT_NE(after, before);
            EXPECT_EQ(after, ask());
            shared_ways() = SharedWays{};
        }
    }
}

}  // namespace
}  // namespace bm
