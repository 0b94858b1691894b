// A free game in which heroes break into the player's base: the fights end with deaths, graves
// and the messages of the fallen; the same seed gives the same fight.
#include "campaign/headless_match.h"

#include "model/units.h"
#include "rules/economy.h"
#include "rules/hash.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace bm {
namespace {

// The player's base around its Core gets a graveyard in one corner, a band of creatures above
// the Core and a party of heroes just beyond them.
HeadlessMatch start_fight() {
    HeadlessMatchSetup setup;
    setup.seed = 31;
    setup.settings.map_w = 64;
    setup.settings.map_h = 64;
    setup.opponents = Opponents::Gate;
    HeadlessMatch m = start_headless_match(setup);
    Game& g = m.game;
    const TilePoint core = g.map.core;
    for (int32_t dx = 0; dx < 2; ++dx) {
        Tile& t = g.map.t[static_cast<size_t>(core.y + 4) * g.map.w + static_cast<size_t>(core.x - 3 + dx)];
        t.k = TileKind::Graveyard;
        t.o = Side::Player;
    }
    recount_rooms(g);
    const float top = static_cast<float>(core.y) - 1.5f;
    const float left = static_cast<float>(core.x) - 1.5f;
    for (int i = 0; i < 4; ++i) {
        spawn_unit(g, i % 2 == 0 ? UnitKind::Ogre : UnitKind::Kobold, false, 4, left + 1.5f * i, top);
    }
    for (int i = 0; i < 3; ++i) {
        spawn_unit(g, UnitKind::Knight, true, 5, left + 1.0f + 2.0f * i, top - 1.0f);
    }
    return m;
}

// The player's living creatures, or the living heroes.
size_t alive(const Game& g, bool hero) {
    return static_cast<size_t>(std::count_if(g.ents.begin(), g.ents.end(), [&](const Ent& e) {
        return e.alive && e.hero == hero && (hero || e.side == player_side) && e.kind != UnitKind::Worker;
    }));
}

bool said(const HeadlessMatch& m, const char* key) {
    return std::find(m.messages.begin(), m.messages.end(), key) != m.messages.end();
}

TEST(CombatMatch, HeroesAndCreaturesFightToTheEnd) {
    HeadlessMatch fight = start_fight();
    const size_t creatures_before = alive(fight.game, false);
    run_headless_steps(fight, 50 * 60);
    const Game& g = fight.game;
    EXPECT_EQ(alive(g, true), 0u);
    EXPECT_LT(alive(g, false), creatures_before);
    EXPECT_TRUE(said(fight, "msg.hero_slain"));
    EXPECT_TRUE(said(fight, "msg.creature_died"));
    EXPECT_FALSE(g.graves.empty());
    // The dead are gone from the list at the end of the step they died in.
    EXPECT_TRUE(std::all_of(g.ents.begin(), g.ents.end(), [](const Ent& e) { return e.alive; }));

    HeadlessMatch again = start_fight();
    run_headless_steps(again, 50 * 60);
    EXPECT_EQ(game_state_hash(again.game), game_state_hash(g));
    EXPECT_EQ(again.messages, fight.messages);
}

}  // namespace
}  // namespace bm
