// A free game in which the player orders a trap at the forge: it is made, carried out as a crate,
// installed by a worker, and springs on the hero who walks onto it.
#include "campaign/headless_match.h"

#include "model/units.h"
#include "rules/hash.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace bm {
namespace {

struct TrapMatch {
    HeadlessMatch match;
    TileIndex spot = 0;  // where the spikes go
};

// A forge beside the player's Core with two coglings to work it, and spikes ordered on the
// floor on the Core's far side.
TrapMatch start_trap_match() {
    HeadlessMatchSetup setup;
    setup.seed = 31;
    setup.settings.map_w = 64;
    setup.settings.map_h = 64;
    setup.opponents = Opponents::Gate;
    TrapMatch tm;
    tm.match = start_headless_match(setup);
    const Game& g = tm.match.game;
    const TilePoint core = g.map.core;
    const TilePoint spot{core.x + 4, core.y + 1};
    tm.spot = static_cast<TileIndex>(spot.y) * g.map.w + static_cast<TileIndex>(spot.x);
    tm.match.script = {
        {0, act_with_rect(CommandTag::Room, TileRect{core.x - 3, core.y - 1, core.x - 2, core.y + 2}, 8)},
        {1, act_with_tile(CommandTag::Trap, spot, static_cast<uint8_t>(TrapKind::Spikes))},
    };
    return tm;
}

const Trap* trap_at(const Game& g, TileIndex tile) {
    const auto it = std::find_if(g.traps.begin(), g.traps.end(), [&](const Trap& t) { return t.tile == tile; });
    return it == g.traps.end() ? nullptr : &*it;
}

// Runs until the trap reaches `stage` (or the step limit); returns whether it did.
bool run_until_stage(HeadlessMatch& m, TileIndex spot, uint8_t stage, uint64_t limit) {
    for (uint64_t i = 0; i < limit; ++i) {
        const Trap* t = trap_at(m.game, spot);
        if (t && t->stage >= stage) return true;
        run_headless_steps(m, 1);
    }
    const Trap* t = trap_at(m.game, spot);
    return t && t->stage >= stage;
}

void play(TrapMatch& tm) {
    HeadlessMatch& m = tm.match;
    run_headless_steps(m, 2);
    Game& g = m.game;
    ASSERT_GT(g.counts[8], 0u) << "the forge was not built";
    const Trap* ordered = trap_at(g, tm.spot);
    ASSERT_NE(ordered, nullptr) << "the trap was not ordered";
    EXPECT_EQ(ordered->stage, 0);
    const TilePoint core = g.map.core;
    for (int i = 0; i < 2; ++i) {
        spawn_unit(g, UnitKind::Cogling, false, 3, static_cast<float>(core.x) - 2.0f, static_cast<float>(core.y) + 0.5f + i);
    }
    ASSERT_TRUE(run_until_stage(m, tm.spot, 1, 50 * 240)) << "never made";
    EXPECT_EQ(g.map.t[trap_at(g, tm.spot)->crate_tile].k, TileKind::Forge);
    ASSERT_TRUE(run_until_stage(m, tm.spot, 2, 50 * 240)) << "never picked up";
    ASSERT_TRUE(run_until_stage(m, tm.spot, 3, 50 * 240)) << "never installed";
    EXPECT_EQ(g.map.t[tm.spot].k, TileKind::Floor);

    const MapPoint c = tile_center(tm.spot);
    const uint32_t hero = spawn_unit(g, UnitKind::Knight, true, 1, c.x + 0.3f, c.y);
    run_headless_steps(m, 1);
    const auto it = std::find_if(g.ents.begin(), g.ents.end(), [&](const Ent& e) { return e.id == hero; });
    ASSERT_NE(it, g.ents.end());
    EXPECT_FLOAT_EQ(it->max_hp - it->hp, 45.0f);
    const Trap* spikes = trap_at(g, tm.spot);
    ASSERT_NE(spikes, nullptr);
    EXPECT_TRUE(spikes->sprung);
    EXPECT_GT(spikes->cd, 2.0f);
    EXPECT_NE(std::find(m.messages.begin(), m.messages.end(), "msg.trap_made"), m.messages.end());
}

TEST(TrapMatch, ATrapOrderedAtTheForgeIsMadeCarriedInstalledAndSprings) {
    TrapMatch first = start_trap_match();
    play(first);
    TrapMatch again = start_trap_match();
    play(again);
    EXPECT_EQ(game_state_hash(again.match.game), game_state_hash(first.match.game));
}

}  // namespace
}  // namespace bm
