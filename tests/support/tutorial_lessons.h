// tutorial_lessons: the tutorial's lessons done as a new player does them, each the way its
// objective line says, from the first dig to the fallen knights.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/lang.h"
#include "campaign/tutorial_campaign.h"
#include "tests/support/dungeon_player.h"

namespace bm::test {

// The tutorial's zones are the same in every run: its map is fixed.
inline const ZoneDoc& tutorial_zone(const MissionDoc& tutorial, const std::string& name) {
    return *std::find_if(tutorial.zones.begin(), tutorial.zones.end(), [&](const ZoneDoc& z) { return z.name == name; });
}

// A row of earth a player may drag Dig over instead of the marked tunnel: on a row of the hall
// that is not one of the tunnel's, from the hall's west side back to the first open ground, which
// is the dungeon's own. None when no such row opens the way.
inline std::optional<DigRun> way_into_hall_off_tunnel(const Game& game, const MissionDoc& tutorial) {
    const ZoneDoc& hall = tutorial_zone(tutorial, "hall");
    const std::vector<TilePoint>& tunnel = *tutorial_zone(tutorial, "tunnel").tiles;
    const int32_t x0 = static_cast<int32_t>(hall.from->x);
    const int32_t y0 = static_cast<int32_t>(hall.from->y), y1 = static_cast<int32_t>(hall.to->y);
    // The rows nearest the Soul Core's first.
    std::vector<int32_t> rows;
    for (int32_t y = y0; y <= y1; ++y) rows.push_back(y);
    std::stable_sort(rows.begin(), rows.end(), [&](int32_t a, int32_t b) {
        return std::abs(a - game.map.core.y) < std::abs(b - game.map.core.y);
    });
    for (int32_t y : rows) {
        if (std::any_of(tunnel.begin(), tunnel.end(), [&](const TilePoint& p) { return p.y == y; })) continue;
        int32_t x = x0 - 1;
        while (x > 0 && !is_walkable_tile(plans_detail::at(game, x, y)) && is_diggable(plans_detail::at(game, x, y))) --x;
        const Tile& open = plans_detail::at(game, x, y);
        if (x < x0 - 1 && is_walkable_tile(open) && open.o == Side::Player) return DigRun{{x + 1, y}, {x0 - 1, y}};
    }
    return std::nullopt;
}

inline bool reads(const DungeonPlayer& p, const char* objective_key) { return p.state.game.objective == tr(objective_key); }

// One of the player's creatures that is not held, when one has come.
inline const Ent* free_creature(const DungeonPlayer& p) {
    for (const Ent& e : p.state.game.ents)
        if (e.side == 0 && !e.hero && e.alive && !e.held && !e.chained && e.kind != UnitKind::Worker) return &e;
    return nullptr;
}

// Every lesson from the running tutorial's first objective on; the caller checks the end.
inline void do_tutorial_lessons(DungeonPlayer& p) {
    ASSERT_TRUE(reads(p, "tut.obj1"));
    const CampaignDoc doc = tutorial_campaign();
    const MissionDoc& tutorial = doc.missions.at(0);

    // "Dig the tunnel east of the Soul Core: choose Dig and drag over the earth there."
    const std::vector<TilePoint>& tunnel = *tutorial_zone(tutorial, "tunnel").tiles;
    p.choose(dig_slot);
    p.drag_tiles(tunnel.front().x, tunnel.front().y, tunnel.back().x, tunnel.back().y, 1.0f);
    ASSERT_TRUE(p.wait_until([&] { return reads(p, "tut.obj2"); }, 1500)) << "the tunnel was never dug";

    // "Build a lair: choose Rooms, then Lair, and drag over your claimed floor." The hall behind
    // the tunnel has room for it once the imps have claimed its floor, as the player sees.
    const ZoneDoc& hall = tutorial_zone(tutorial, "hall");
    const int32_t hx0 = static_cast<int32_t>(hall.from->x), hy0 = static_cast<int32_t>(hall.from->y);
    const int32_t hx1 = static_cast<int32_t>(hall.to->x);
    ASSERT_TRUE(p.wait_until([&] { return p.claimed(hx0, hy0, hx1, hy0 + 1); }, 1500)) << "the hall was never claimed";
    p.choose(lair_slot);
    p.drag_tiles(hx0, hy0, hx1, hy0 + 1, 0.0f);
    ASSERT_TRUE(p.wait_until([&] { return reads(p, "tut.obj3"); }, 50)) << "no lair was built";

    // "Build a mushroom garden: Rooms, then Mushroom Garden, and drag over your claimed floor."
    ASSERT_TRUE(p.wait_until([&] { return p.claimed(hx0, hy0 + 2, hx0 + 4, hy0 + 3); }, 1500));
    p.choose(farm_slot);
    p.drag_tiles(hx0, hy0 + 2, hx0 + 4, hy0 + 3, 0.0f);
    ASSERT_TRUE(p.wait_until([&] { return reads(p, "tut.obj4"); }, 50)) << "no garden was built";

    // "Wait until two creatures have come through the portal."
    ASSERT_TRUE(p.wait_until([&] { return reads(p, "tut.obj5"); }, 3000)) << "no two creatures came";

    // "Slap a creature: choose the hand and shift-click a creature."
    p.choose(hand_slot);
    const bool slapped = p.wait_until([&] {
        const Ent* c = free_creature(p);
        if (reads(p, "tut.obj6") || !c) return reads(p, "tut.obj6");
        p.look_at(c->x, c->y);
        if ((c = free_creature(p)) == nullptr) return false;
        p.input.mouse = p.window_of(c->draw_x, 0.3f, c->draw_y);
        p.input.keys_down = {key_left_shift};
        p.input.left = {true, true, false};
        p.step();
        p.input.keys_down = {key_left_shift};
        p.input.left = {false, false, true};
        p.step();
        return reads(p, "tut.obj6");
    }, 100);
    ASSERT_TRUE(slapped) << "no slap reached a creature";

    // "Defeat the two knights in the yard east of the hall. Dig your way to them."
    const ZoneDoc& yard = tutorial_zone(tutorial, "knights");
    const int32_t row = static_cast<int32_t>(yard.at->y);
    p.choose(dig_slot);
    p.drag_tiles(hx1 + 1, row, static_cast<int32_t>(yard.at->x) - 2, row, 1.0f);
    EXPECT_TRUE(p.wait_until([&] { return p.state.game.state == 1; }, 3000)) << "the knights still stand";
}

}  // namespace bm::test
