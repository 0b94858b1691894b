// Tests that nothing the painter places stands on ground that no longer holds it: every ground and
// placement tool pressed on a tile that holds a tower, a door, a trap, a unit or a chained
// creature, one undo step each; rival cores moved by placing them again; fortresses kept off the
// landmarks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/map_paint_ops.h"
#include "editor/map_placements.h"
#include "editor/map_strokes.h"
#include "editor/map_undo.h"
#include "map_fixture.h"
#include "model/defences.h"
#include "save/game_json.h"

namespace bm {
namespace {

using test::painter_on;
using test::tile;

// Every tower, trap, door and unit standing where its ground does not hold it, told.
std::vector<std::string> unheld(const Game& g) {
    std::vector<std::string> out;
    const auto at = [&](TileIndex i) { return g.map.t[i]; };
    const auto where = [&](TileIndex i) {
        return std::to_string(i % g.map.w) + "," + std::to_string(i / g.map.w);
    };
    const uint64_t landmarks = kind_bit(TileKind::Core) | kind_bit(TileKind::Portal) | kind_bit(TileKind::Gate);
    for (const Tower& t : g.towers)
        if (t.tile >= g.map.t.size() || at(t.tile).k != TileKind::Tower)
            out.push_back("a tower at " + where(t.tile));
    for (const Trap& t : g.traps) {
        if (t.tile >= g.map.t.size()) {
            out.push_back("a trap off the map");
        } else if (is_door_kind(t.kind) ? at(t.tile).k != TileKind::Door
                                        : !map_standable(at(t.tile)) || kind_in(at(t.tile).k, landmarks)) {
            out.push_back(std::string(is_door_kind(t.kind) ? "a door" : "a trap") + " at " + where(t.tile));
        }
    }
    for (const Ent& e : g.ents) {
        const TileIndex i = static_cast<TileIndex>(e.y) * g.map.w + static_cast<TileIndex>(e.x);
        if (i >= g.map.t.size() || !map_standable(at(i))) out.push_back("a unit at " + where(i));
    }
    return out;
}

enum class Held { Tower, Door, Trap, Unit, Chained };
constexpr Held all_held[] = {Held::Tower, Held::Door, Held::Trap, Held::Unit, Held::Chained};

const char* held_name(Held h) {
    switch (h) {
        case Held::Tower: return "a tower";
        case Held::Door: return "a door";
        case Held::Trap: return "a trap";
        case Held::Unit: return "a knight";
        case Held::Chained: return "a chained creature";
    }
    return "";
}

constexpr TilePoint spot{48, 48};

// A 96 x 96 floor map, its core at (10, 10), whose tile `spot` holds one thing, put there as the
// painter puts it.
MapPainter holding(Held h) {
    MapPainter p = painter_on(96, 96);
    for (int32_t y = 10; y < 13; ++y)
        for (int32_t x = 10; x < 13; ++x) tile(p, x, y).k = TileKind::Core;
    switch (h) {
        case Held::Tower: p.tool = MapTool::Towers; p.entry = 1; break;
        case Held::Door: p.tool = MapTool::Traps; p.entry = 8; break;
        case Held::Trap: p.tool = MapTool::Traps; p.entry = 0; break;
        case Held::Unit: p.tool = MapTool::Units; p.kind_choice = 14; break;
        case Held::Chained: p.tool = MapTool::Places; p.entry = 6; break;
    }
    EXPECT_FALSE(place_at(p, spot.x, spot.y));
    return p;
}

// One press of a tool, as the map page makes it: its gesture from press to release.
struct Press {
    std::string name;
    MapTool tool;
    size_t entry = 0;
    TilePoint at = spot;
    bool fill = false;
    bool rect = false;
};

std::vector<Press> every_press() {
    std::vector<Press> out;
    for (size_t e = 0; e < TERRAIN_NAMES.size(); ++e)
        out.push_back({"ground " + std::string(TERRAIN_NAMES[e]), MapTool::Terrain, e});
    out.push_back({"ground rock, filled", MapTool::Terrain, 3, spot, true});
    out.push_back({"ground water, a rectangle", MapTool::Terrain, 4, {spot.x - 2, spot.y - 1}, false, true});
    for (size_t e = 0; e < ROOM_PALETTE.size(); ++e)
        out.push_back({"room " + std::string(ROOM_PALETTE[e].label), MapTool::Rooms, e});
    for (size_t e = 0; e < PLACE_NAMES.size(); ++e)
        out.push_back({"place " + std::string(PLACE_NAMES[e]), MapTool::Places, e});
    out.push_back({"a unit", MapTool::Units, 0});
    for (size_t e = 0; e < TOWER_NAMES.size(); ++e)
        out.push_back({"tower " + std::string(TOWER_NAMES[e]), MapTool::Towers, e});
    for (size_t e = 0; e < TRAP_NAMES.size(); ++e)
        out.push_back({"trap " + std::string(TRAP_NAMES[e]), MapTool::Traps, e});
    out.push_back({"knight fortress", MapTool::Forts, 0});
    out.push_back({"fortress with shard", MapTool::Forts, 1});
    // The spot in each rival's claimed square, beside its core.
    for (size_t e = 2; e < FORT_LABELS.size(); ++e)
        out.push_back({"rival " + std::string(FORT_LABELS[e]), MapTool::Forts, e, {spot.x + 3, spot.y - 2}});
    out.push_back({"erase", MapTool::Erase, 0});
    return out;
}

void press(MapPainter& p, MissionDoc& mission, const Press& how) {
    p.tool = how.tool;
    p.entry = how.entry;
    p.fill = how.fill;
    p.rect = how.rect;
    map_press(p, mission, how.at.x, how.at.y);
    const TilePoint end = how.rect ? TilePoint{how.at.x + 4, how.at.y + 2} : how.at;
    map_hold(p, mission, end.x, end.y);
    map_release(p, mission, end.x, end.y);
    map_gesture_end(p);
}

// Every tool pressed on a tile holding each thing: what its ground no longer holds goes with the
// press, and one undo step brings the whole game back.
TEST(MapGround, NoToolLeavesAThingOnGroundThatNoLongerHoldsIt) {
    for (const Press& how : every_press()) {
        for (const Held h : all_held) {
            SCOPED_TRACE(how.name + " on " + held_name(h));
            MapPainter p = holding(h);
            MissionDoc mission;
            ASSERT_TRUE(unheld(p.game).empty());
            const std::string before = game_to_json(p.game);
            press(p, mission, how);
            EXPECT_EQ(unheld(p.game), std::vector<std::string>{});
            ASSERT_EQ(p.undo.size(), 1u);
            map_undo(p);
            EXPECT_EQ(game_to_json(p.game), before);
        }
    }
}

// The cases a maker met, each told on its own: the ground changes and the thing it held is gone.
TEST(MapGround, ASpringAShardAndAChestTakeTheTowerOrDoorTheirTileHeld) {
    for (const Held h : {Held::Tower, Held::Door}) {
        for (size_t entry : {3, 4, 5}) {
            SCOPED_TRACE(std::string(PLACE_NAMES[entry]) + " on " + held_name(h));
            MapPainter p = holding(h);
            MissionDoc mission;
            press(p, mission, {"", MapTool::Places, entry});
            EXPECT_EQ(tile(p, spot.x, spot.y).k,
                      entry == 3 ? TileKind::ManaSpring : entry == 4 ? TileKind::Shard : TileKind::RuneChest);
            EXPECT_TRUE(p.game.towers.empty());
            EXPECT_TRUE(p.game.traps.empty());
        }
    }
}

TEST(MapGround, RockPaintedOverAUnitTakesItAway) {
    for (const Held h : {Held::Unit, Held::Chained, Held::Trap, Held::Door}) {
        SCOPED_TRACE(held_name(h));
        MapPainter p = holding(h);
        MissionDoc mission;
        press(p, mission, {"", MapTool::Terrain, 3});
        EXPECT_EQ(tile(p, spot.x, spot.y).k, TileKind::Rock);
        EXPECT_TRUE(p.game.ents.empty());
        EXPECT_TRUE(p.game.traps.empty());
    }
    // Ground that still holds a unit keeps it: a bridge, a room.
    for (const Press& how : {Press{"", MapTool::Terrain, 6}, Press{"", MapTool::Rooms, 2}}) {
        MapPainter p = holding(Held::Unit);
        MissionDoc mission;
        press(p, mission, how);
        EXPECT_EQ(p.game.ents.size(), 1u);
    }
}

// A rival's claimed square laid over a tower, a trap, a door and a knight takes them all: its
// ground is the rival's, laid new.
TEST(MapGround, ARivalsClaimedSquareTakesWhatStoodThere) {
    MapPainter p = painter_on(96, 96);
    const TilePoint tower{44, 46}, trap{45, 50}, door{50, 44}, knight{52, 51};
    p.tool = MapTool::Towers;
    ASSERT_FALSE(place_at(p, tower.x, tower.y));
    p.tool = MapTool::Traps;
    p.entry = 0;
    ASSERT_FALSE(place_at(p, trap.x, trap.y));
    p.entry = 7;
    ASSERT_FALSE(place_at(p, door.x, door.y));
    p.tool = MapTool::Units;
    ASSERT_FALSE(place_at(p, knight.x, knight.y));
    const std::string before = game_to_json(p.game);
    MissionDoc mission;
    press(p, mission, {"", MapTool::Forts, 2, {48, 48}});
    ASSERT_EQ(p.game.rivals.size(), 1u);
    for (const TilePoint t : {tower, trap, door, knight}) {
        SCOPED_TRACE(testing::Message() << t.x << "," << t.y);
        EXPECT_EQ(tile(p, t.x, t.y).k, TileKind::Floor);
        EXPECT_EQ(tile(p, t.x, t.y).o, Side::Rival1);
    }
    EXPECT_TRUE(p.game.towers.empty());
    EXPECT_TRUE(p.game.traps.empty());
    // Only the rival's own workers stand there.
    for (const Ent& e : p.game.ents) EXPECT_EQ(e.side, 2) << static_cast<int>(e.kind);
    EXPECT_FALSE(p.game.ents.empty());
    map_undo(p);
    EXPECT_EQ(game_to_json(p.game), before);
}

size_t core_tiles_of(const Game& g, Side owner) {
    return static_cast<size_t>(std::count_if(g.map.t.begin(), g.map.t.end(),
                                             [&](const Tile& t) { return t.k == TileKind::Core && t.o == owner; }));
}

// A rival's core placed twice stands once, at the second place, with its portal beside it; one
// undo puts it back where it was. Erase on it says that placing it elsewhere moves it.
TEST(MapGround, ARivalsCorePlacedAgainMovesThere) {
    MapPainter p = painter_on(96, 96, TileKind::Rock);
    MissionDoc mission;
    press(p, mission, {"", MapTool::Forts, 2, {30, 30}});
    ASSERT_EQ(p.game.rivals.size(), 1u);
    const size_t masters = p.game.masters.size();
    const size_t units = p.game.ents.size();
    const std::string first = game_to_json(p.game);
    ASSERT_EQ(p.game.map.portals, (std::vector<TilePoint>{{35, 29}}));

    press(p, mission, {"", MapTool::Forts, 2, {60, 50}});
    EXPECT_FALSE(p.refused) << p.refused->refusal.key;
    ASSERT_EQ(p.game.rivals.size(), 1u);
    EXPECT_EQ(p.game.rivals[0].core, (TilePoint{59, 49}));
    EXPECT_EQ(p.game.masters.size(), masters);
    for (const MasterState& m : p.game.masters) {
        if (m.side == 2) {
            EXPECT_EQ(m.core, (TilePoint{59, 49}));
        }
    }
    EXPECT_EQ(p.game.ents.size(), units);
    EXPECT_EQ(core_tiles_of(p.game, Side::Rival1), 9u);
    for (int32_t y = 49; y < 52; ++y)
        for (int32_t x = 59; x < 62; ++x) EXPECT_EQ(tile(p, x, y).k, TileKind::Core);
    EXPECT_EQ(tile(p, 30, 30).k, TileKind::Floor);
    // Its portal went with it.
    EXPECT_EQ(p.game.map.portals, (std::vector<TilePoint>{{65, 49}}));
    EXPECT_EQ(tile(p, 36, 30).k, TileKind::Floor);
    EXPECT_EQ(tile(p, 66, 50).k, TileKind::Portal);

    // A step beside itself: its own core and portal are no landmark in its way.
    press(p, mission, {"", MapTool::Forts, 2, {61, 50}});
    EXPECT_FALSE(p.refused);
    EXPECT_EQ(p.game.rivals[0].core, (TilePoint{60, 49}));
    EXPECT_EQ(core_tiles_of(p.game, Side::Rival1), 9u);

    map_undo(p);
    map_undo(p);
    EXPECT_EQ(game_to_json(p.game), first);

    p.tool = MapTool::Erase;
    EXPECT_EQ(place_at(p, 31, 31),
              std::optional<MapRefusal>(MapRefusal{"ed.refused.erase_rival_core", "ed.side.mossgrim"}));
    // The Soul core placed as the maker places it, then Erase on it.
    p.tool = MapTool::Places;
    p.entry = 0;
    ASSERT_FALSE(place_at(p, 11, 11));
    ASSERT_EQ(tile(p, 11, 11).k, TileKind::Core);
    p.tool = MapTool::Erase;
    EXPECT_EQ(place_at(p, 11, 11), std::optional<MapRefusal>(MapRefusal{"ed.refused.erase_core", {}}));
}

// A rival's core is never placed over the Soul core, another rival's core, a portal or the gate,
// nor is its portal; the refusal names what is in the way and changes nothing.
TEST(MapGround, ARivalsCoreAndItsPortalKeepOffTheLandmarks) {
    MapPainter p = painter_on(96, 96);
    for (int32_t y = 10; y < 13; ++y)
        for (int32_t x = 10; x < 13; ++x) tile(p, x, y).k = TileKind::Core;
    p.tool = MapTool::Places;
    p.entry = 1;
    ASSERT_FALSE(place_at(p, 50, 20));
    p.entry = 2;
    ASSERT_FALSE(place_at(p, 50, 60));
    p.tool = MapTool::Forts;
    p.entry = 3;
    ASSERT_FALSE(place_at(p, 30, 70));
    struct Case {
        const char* name;
        TilePoint at;
        MapRefusal refusal;
    };
    const Case cases[] = {
        {"its core over the Soul core", {12, 12}, {"ed.refused.core", {}}},
        {"its portal over the Soul core", {5, 11}, {"ed.refused.core", {}}},
        {"its core over another rival's", {31, 71}, {"ed.refused.rival_core", "ed.side.nightwell"}},
        {"its portal over another rival's core", {24, 70}, {"ed.refused.rival_core", "ed.side.nightwell"}},
        {"its core over a portal", {50, 21}, {"ed.refused.portal", {}}},
        {"its portal over a portal", {44, 20}, {"ed.refused.portal", {}}},
        {"its core over the gate", {49, 59}, {"ed.refused.gate", {}}},
        {"its portal over the gate", {43, 61}, {"ed.refused.gate", {}}},
    };
    p.entry = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Game before = p.game;
        EXPECT_EQ(place_at(p, c.at.x, c.at.y), std::optional<MapRefusal>(c.refusal));
        EXPECT_EQ(p.game, before);
    }
}

// A knight fortress pressed beside the Soul core (or where its walls would take a portal, the
// gate or a rival's core) is refused with the reason and changes nothing; away from them it is
// built, and what stood inside it is gone.
TEST(MapGround, AFortressKeepsOffTheLandmarks) {
    MapPainter p = painter_on(128, 128, TileKind::Rock);
    p.tool = MapTool::Places;
    p.entry = 0;
    ASSERT_FALSE(place_at(p, 30, 30));
    p.entry = 1;
    ASSERT_FALSE(place_at(p, 90, 30));
    p.entry = 2;
    ASSERT_FALSE(place_at(p, 30, 90));
    p.tool = MapTool::Forts;
    p.entry = 4;
    ASSERT_FALSE(place_at(p, 90, 90));
    struct Case {
        const char* name;
        size_t entry;
        TilePoint at;
        MapRefusal refusal;
    };
    const Case cases[] = {
        {"beside the Soul core", 0, {36, 34}, {"ed.refused.core", {}}},
        {"a fortress with shard on the Soul core", 1, {30, 30}, {"ed.refused.core", {}}},
        {"over a portal", 0, {84, 30}, {"ed.refused.portal", {}}},
        {"over the gate", 1, {34, 94}, {"ed.refused.gate", {}}},
        {"over a rival's core", 0, {96, 88}, {"ed.refused.rival_core", "ed.side.rival3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.entry = c.entry;
        MissionDoc mission;
        const std::string before = game_to_json(p.game);
        map_press(p, mission, c.at.x, c.at.y);
        ASSERT_TRUE(p.refused);
        EXPECT_EQ(p.refused->refusal, c.refusal);
        EXPECT_EQ(game_to_json(p.game), before);
    }
    // Clear of them, it stands; a tower and a knight inside its walls are gone, its own stand.
    MissionDoc mission;
    press(p, mission, {"", MapTool::Terrain, 0, {64, 64}});
    p.tool = MapTool::Towers;
    ASSERT_FALSE(place_at(p, 64, 64));
    p.tool = MapTool::Units;
    p.side_choice = 1;
    tile(p, 65, 64).k = TileKind::Floor;
    ASSERT_FALSE(place_at(p, 65, 64));
    const uint32_t first_id = p.game.next_id;
    press(p, mission, {"", MapTool::Forts, 0, {64, 64}});
    EXPECT_FALSE(p.refused);
    EXPECT_FALSE(p.game.towers.empty());
    for (const Tower& t : p.game.towers) EXPECT_GE(t.id, first_id);
    // The rival's workers stand far off; of the units inside, only the garrison.
    for (const Ent& e : p.game.ents) EXPECT_TRUE(e.hero || e.side == 4) << static_cast<int>(e.side);
    EXPECT_EQ(unheld(p.game), std::vector<std::string>{});
}

}  // namespace
}  // namespace bm
