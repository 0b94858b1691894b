// Free games against rival masters: over half an hour they dig, build, raise an army and
// attack; the same seed gives the same match; the match is won once their cores and the gate fall.
#include "campaign/headless_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "model/unit_kinds.h"

namespace bm {
namespace {

constexpr uint64_t steps_per_minute = 3000;

// A map large enough for two rivals; whether the seed sets a gate decides how many come.
HeadlessMatchSetup setup_for(Opponents opponents) {
    HeadlessMatchSetup setup;
    setup.seed = 3;
    setup.settings.map_w = 160;
    setup.settings.map_h = 128;
    setup.opponents = opponents;
    return setup;
}

// What one rival has at one moment.
struct RivalView {
    uint64_t own_tiles = 0;
    uint64_t room_tiles = 0;
    uint64_t towers = 0;
    uint64_t creatures = 0;
};

RivalView view_of(const Game& game, SideIndex side) {
    RivalView v;
    const Side owner = owner_of_side(side);
    for (const Tile& t : game.map.t) {
        if (t.o != owner) continue;
        ++v.own_tiles;
        if (room_of_tile(t.k).is_room) ++v.room_tiles;
    }
    for (const Tower& t : game.towers) {
        if (!t.hero && t.tile < game.map.t.size() && game.map.t[t.tile].o == owner) ++v.towers;
    }
    for (const Ent& e : game.ents) {
        if (e.alive && !e.hero && e.side == side && e.kind != UnitKind::Worker && e.kind != UnitKind::Trader) {
            ++v.creatures;
        }
    }
    return v;
}

MasterState* waiting(Game& game, SideIndex side) {
    for (MasterState& m : game.masters) {
        if (m.side == side) return &m;
    }
    return nullptr;
}

TEST(RivalMatch, TwoRivalsDigBuildRaiseAnArmyAndAttackInHalfAnHour) {
    HeadlessMatch match = start_headless_match(setup_for(Opponents::Rivals));
    ASSERT_EQ(match.game.rivals.size(), 2u);
    ASSERT_FALSE(match.game.gate_on);
    std::vector<RivalView> start, best(2);
    for (const Rival& r : match.game.rivals) start.push_back(view_of(match.game, r.side));
    bool attacked = false;
    for (uint64_t t = 0; t < 30 * steps_per_minute; t += 500) {
        run_headless_steps(match, 500);
        // The player, who only watches, may fall to the rival that has beaten the other one.
        if (match.game.state != 0) {
            EXPECT_EQ(match.game.state, 2);
            EXPECT_EQ(std::count_if(match.game.rivals.begin(), match.game.rivals.end(),
                                    [](const Rival& r) { return r.alive && r.attacking; }),
                      1);
            attacked = true;
            break;
        }
        for (size_t i = 0; i < 2; ++i) {
            const RivalView v = view_of(match.game, match.game.rivals[i].side);
            best[i].own_tiles = std::max(best[i].own_tiles, v.own_tiles);
            best[i].room_tiles = std::max(best[i].room_tiles, v.room_tiles);
            best[i].towers = std::max(best[i].towers, v.towers);
            best[i].creatures = std::max(best[i].creatures, v.creatures);
            attacked = attacked || match.game.rivals[i].attacking;
        }
    }
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(best[i].own_tiles, start[i].own_tiles + 100);  // dug and claimed
        EXPECT_GE(best[i].room_tiles, 9u + 12u + 12u);          // treasury, lair and farm at least
        EXPECT_GE(best[i].towers, 1u);
        EXPECT_GE(best[i].creatures, 10u);
    }
    EXPECT_TRUE(attacked);
}

TEST(RivalMatch, TheSameSeedGivesTheSameRivals) {
    HeadlessMatchSetup setup = setup_for(Opponents::Rivals);
    setup.steps = 6 * steps_per_minute;
    const HeadlessMatchResult a = run_headless_match(setup);
    const HeadlessMatchResult b = run_headless_match(setup);
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_EQ(a.messages, b.messages);
    setup.seed = seed_with_opponents(setup.seed + 1, Opponents::Rivals);
    EXPECT_NE(run_headless_match(setup).hash, a.hash);
}

TEST(RivalMatch, WonWhenTheRivalCoresAndTheGateHaveFallen) {
    // Two rivals, no gate.
    {
        HeadlessMatch match = start_headless_match(setup_for(Opponents::Rivals));
        run_headless_steps(match, 100);
        waiting(match.game, 2)->core_hp = -50.0f;  // a last blow past what a step regrows
        run_headless_steps(match, 5);
        EXPECT_EQ(match.game.state, 0);  // one rival still stands
        EXPECT_FALSE(match.game.rivals[0].alive);
        waiting(match.game, 3)->core_hp = -50.0f;  // a last blow past what a step regrows
        run_headless_steps(match, 5);
        EXPECT_EQ(match.game.state, 1);
    }
    // One rival and the Hero Gate.
    {
        HeadlessMatch match = start_headless_match(setup_for(Opponents::Gate));
        ASSERT_TRUE(match.game.gate_on);
        ASSERT_EQ(match.game.rivals.size(), 1u);
        run_headless_steps(match, 100);
        waiting(match.game, 2)->core_hp = -50.0f;  // a last blow past what a step regrows
        run_headless_steps(match, 5);
        EXPECT_EQ(match.game.state, 0);  // the gate stands
        match.game.gate_hp = -50.0f;
        match.game.gate_hit_t = match.game.time;
        run_headless_steps(match, 5);
        EXPECT_EQ(match.game.state, 1);
    }
}

}  // namespace
}  // namespace bm
