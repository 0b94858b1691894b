// The no-bed hint, played through the real frame with lairs built as strips one tile wide: while
// the lair holds a bed for every creature, every creature keeps exactly one bed of its own, none
// sleeps on the floor, and the hint never speaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>

#include "base/lang.h"
#include "shell/match_start.h"
#include "tests/support/dungeon_player.h"

namespace bm {
namespace {

using test::DungeonPlayer;

uint64_t lair_tiles(const Game& game) {
    return static_cast<uint64_t>(std::count_if(game.map.t.begin(), game.map.t.end(), [](const Tile& t) {
        return t.k == TileKind::Lair && t.o == Side::Player;
    }));
}

// A lair one tile wide and two long on the claimed floor nearest the Soul Core, upright or
// lying, with no lair beside it: a strip of its own.
void lair_strip(DungeonPlayer& p) {
    const Game& game = p.state.game;
    const auto w = static_cast<int32_t>(game.map.w), h = static_cast<int32_t>(game.map.h);
    const auto at = [&](int32_t x, int32_t y) -> const Tile* {
        return x < 0 || y < 0 || x >= w || y >= h ? nullptr : &game.map.t[static_cast<size_t>(y * w + x)];
    };
    std::optional<test::DigRun> best;
    int64_t best_d = 0;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            for (const TilePoint step : {TilePoint{0, 1}, TilePoint{1, 0}}) {
                bool fits = true;
                for (int32_t k = 0; k < 2 && fits; ++k) {
                    const Tile* t = at(x + k * step.x, y + k * step.y);
                    fits = t && t->k == TileKind::Floor && t->o == Side::Player;
                    for (const StepDir d : orthogonal_dirs) {
                        const Tile* n = at(x + k * step.x + d.dx, y + k * step.y + d.dy);
                        if (n && n->k == TileKind::Lair) fits = false;
                    }
                }
                if (!fits) continue;
                const int64_t d = int64_t{x - game.map.core.x} * (x - game.map.core.x) +
                                  int64_t{y - game.map.core.y} * (y - game.map.core.y);
                if (best && d >= best_d) continue;
                best = test::DigRun{{x, y}, {x + step.x, y + step.y}};
                best_d = d;
            }
        }
    }
    ASSERT_TRUE(best) << "no room for a strip";
    p.choose(test::lair_slot);
    p.drag_tiles(best->from.x, best->from.y, best->to.x, best->to.y, 0.0f);
}

// The player's creatures that hold more than one bed, or none while sleeping, as words.
std::string bed_faults(const Game& game) {
    std::ostringstream out;
    for (const Ent& e : game.ents) {
        if (!e.alive || e.hero || e.side != 0 || e.kind == UnitKind::Worker || e.chained) continue;
        const auto held = std::count_if(game.map.t.begin(), game.map.t.end(),
                                        [&](const Tile& t) { return t.k == TileKind::Lair && t.b == e.id + 1; });
        if (held > 1) out << unit_kind_name(e.kind) << " " << e.id << " holds " << held << " beds; ";
        if (e.job.kind == JobKind::Sleep && held == 0) out << unit_kind_name(e.kind) << " " << e.id << " sleeps on the floor; ";
    }
    return out.str();
}

TEST(BedHint, StripsOneTileWideHoldABedForEveryCreatureAndTheHintStaysSilent) {
    select_language("en");
    DungeonPlayer p;
    p.state.new_game_seed = 4321;
    start_free_game(p.state);
    p.state.hud.help_shown = false;
    p.steps(3);
    const TilePoint portal = p.state.game.map.portals.at(0);
    ASSERT_TRUE(p.dig_to(portal));
    ASSERT_TRUE(p.build_room(test::farm_slot, 3, 2));
    lair_strip(p);
    if (testing::Test::HasFatalFailure()) return;
    lair_strip(p);
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(lair_tiles(p.state.game), 4u);

    // The creatures come until the lair is full, grow tired and sleep, all before the
    // first wave could thin them out; the hint and the beds are watched all along.
    size_t hints = 0;
    size_t most = 0;
    std::string faults;
    for (int frame = 0; frame < 1450 && p.state.game.state == 0; ++frame) {
        const double before = p.state.view_clock.time;
        p.step();
        for (const FeedEntry& e : p.state.hud.feed)
            if (e.msg_key == "hint.no_beds" && e.arrived > before) ++hints;
        if (faults.empty()) faults = bed_faults(p.state.game);
        most = std::max(most, p.creatures());
    }
    ASSERT_EQ(most, lair_tiles(p.state.game)) << "the creatures did not fill the lair";
    EXPECT_EQ(faults, "");
    EXPECT_EQ(hints, 0u);
}

}  // namespace
}  // namespace bm
