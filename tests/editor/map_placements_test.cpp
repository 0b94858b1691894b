// Tests for the map painter's placements: places, units, towers, traps, forts, rival cores and
// the eraser.
#include "editor/map_placements.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

#include "map_fixture.h"
#include "model/defences.h"

namespace bm {
namespace {

using test::painter_on;
using test::tile;

// Only the tool and the entry are set here; level, owner, side and kind stay as painter_on left
// them, so a test that depends on one of those sets it itself. Several tests fill with Rock so
// that floor made by a placement stands out from untouched ground.
MapPainter placing(MapTool tool, size_t entry, uint64_t w = 64, uint64_t h = 64,
                   TileKind fill = TileKind::Floor) {
    MapPainter p = painter_on(w, h, fill);
    p.tool = tool;
    p.entry = entry;
    return p;
}

TEST(MapPlacements, CoreMovesAndClaimsItsSquare) {
    MapPainter p = placing(MapTool::Places, 0, 64, 64, TileKind::Rock);
    // A core painted by hand gives the move something to clear: (11, 11), its middle, must be
    // floor afterwards.
    for (int32_t y = 10; y < 13; ++y)
        for (int32_t x = 10; x < 13; ++x) tile(p, x, y).k = TileKind::Core;
    // Water and Lava sit on opposite corners of the 7 x 7 square around (20, 30), and the Temple
    // inside it but outside the 3 x 3 core. Liquids must turn to floor while the Temple survives.
    tile(p, 17, 27).k = TileKind::Water;
    tile(p, 23, 33).k = TileKind::Lava;
    tile(p, 18, 30).k = TileKind::Temple;
    place_at(p, 20, 30);
    // place_at takes the centre of a 3 x 3 block, while the map stores its top left tile, so a
    // press at (20, 30) gives (19, 29).
    EXPECT_EQ(p.game.map.core, (TilePoint{19, 29}));
    EXPECT_EQ(tile(p, 11, 11).k, TileKind::Floor);
    // The claim reaches 3 tiles from the centre: columns 17 to 23 and rows 27 to 33. Of its 49
    // tiles, 9 are core, 1 is the Temple and 39 are floor, and all belong to the player.
    for (int32_t y = 27; y <= 33; ++y) {
        for (int32_t x = 17; x <= 23; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(tile(p, x, y).o, Side::Player);
            const bool centre = std::abs(x - 20) <= 1 && std::abs(y - 30) <= 1;
            if (centre) EXPECT_EQ(tile(p, x, y).k, TileKind::Core);
            else if (x == 18 && y == 30) EXPECT_EQ(tile(p, x, y).k, TileKind::Temple);
            else EXPECT_EQ(tile(p, x, y).k, TileKind::Floor);
        }
    }
    // Four tiles from the centre is one past the claim, so neither kind nor owner may change.
    EXPECT_EQ(tile(p, 16, 30).k, TileKind::Rock);
    EXPECT_EQ(tile(p, 16, 30).o, Side::None);
}

TEST(MapPlacements, CoreNearTheEdgeAndOnTheRing) {
    MapPainter p = placing(MapTool::Places, 0, 32, 32, TileKind::Rock);
    // The core fits at columns and rows 1 to 3, but its claim would start at -1. The claim is cut
    // at the map's edge rather than refused, so it covers 0 to 5 and (6, 6) stays rock.
    place_at(p, 2, 2);
    EXPECT_EQ(p.game.map.core, (TilePoint{1, 1}));
    EXPECT_EQ(tile(p, 0, 0).o, Side::Player);
    EXPECT_EQ(tile(p, 0, 0).k, TileKind::Floor);
    EXPECT_EQ(tile(p, 1, 1).k, TileKind::Core);
    EXPECT_EQ(tile(p, 5, 5).k, TileKind::Floor);
    EXPECT_EQ(tile(p, 6, 6).k, TileKind::Rock);

    // A block that would leave the map is not placed at all.
    const Game before = p.game;
    // A centre in column 0 needs column -1, and one in column 31 needs column 32 of a 32 wide map.
    // The portal in row 0 and the gate in row 31 fail the same way.
    place_at(p, 0, 10);
    place_at(p, 31, 10);
    p.entry = 1;
    place_at(p, 10, 0);
    p.entry = 2;
    place_at(p, 10, 31);
    EXPECT_EQ(p.game, before);
}

TEST(MapPlacements, PortalsAndGate) {
    MapPainter p = placing(MapTool::Places, 1);
    place_at(p, 20, 20);
    // A second press on the same centre is accepted and listed again, so the portal list may hold
    // duplicates. Only a core or a gate in the way refuses a portal.
    place_at(p, 20, 20);
    EXPECT_EQ(p.game.map.portals, (std::vector<TilePoint>{{19, 19}, {19, 19}}));
    EXPECT_EQ(tile(p, 21, 21).k, TileKind::Portal);
    EXPECT_EQ(tile(p, 21, 21).o, Side::None);

    p.entry = 2;
    // This gate spans columns -1 to 1 and rows 62 to 64 of a 64 x 64 map, so clearing it has to
    // skip the tiles outside. (0, 63) is one of the four that exist.
    p.game.map.gate = TilePoint{-1, 62};  // partly off the map
    tile(p, 0, 63).k = TileKind::Gate;
    // Health and flag start at other values, so the checks below prove that placing a gate resets
    // both.
    p.game.gate_hp = 12.0f;
    p.game.gate_on = false;
    place_at(p, 40, 40);
    EXPECT_EQ(tile(p, 0, 63).k, TileKind::Floor);
    EXPECT_EQ(p.game.map.gate, (TilePoint{39, 39}));
    EXPECT_EQ(tile(p, 41, 39).k, TileKind::Gate);
    EXPECT_EQ(tile(p, 41, 39).o, Side::Hero);
    EXPECT_EQ(p.game.gate_hp, 3000.0f);
    EXPECT_TRUE(p.game.gate_on);
    // Moving the gate again checks that the old block is found through map.gate as the previous
    // press left it.
    place_at(p, 10, 40);
    EXPECT_EQ(tile(p, 40, 40).k, TileKind::Floor);
    EXPECT_EQ(tile(p, 10, 40).k, TileKind::Gate);
}

TEST(MapPlacements, SmallPlacesAndChained) {
    MapPainter p = placing(MapTool::Places, 3);
    // The same owner is put under the spring and the shard because they differ: a spring clears
    // the tile's owner, a shard keeps it.
    tile(p, 5, 5).o = Side::Hero;
    place_at(p, 5, 5);
    EXPECT_EQ(tile(p, 5, 5).k, TileKind::ManaSpring);
    EXPECT_EQ(tile(p, 5, 5).o, Side::None);
    tile(p, 6, 5).o = Side::Hero;
    p.entry = 4;
    place_at(p, 6, 5);
    EXPECT_EQ(tile(p, 6, 5).k, TileKind::Shard);
    EXPECT_EQ(tile(p, 6, 5).o, Side::Hero);
    p.entry = 5;
    place_at(p, 7, 5);
    EXPECT_EQ(tile(p, 7, 5).k, TileKind::RuneChest);
    p.entry = 6;
    p.kind_choice = 12;  // Cogling
    p.level = 7;
    // A chained creature is a unit: never sealed in water, rock or a core.
    tile(p, 8, 6).k = TileKind::Water;
    EXPECT_EQ(place_at(p, 8, 6), std::optional<MapRefusal>(MapRefusal{"ed.refused.stand", {}}));
    EXPECT_TRUE(p.game.ents.empty());
    place_at(p, 8, 5);
    ASSERT_EQ(p.game.ents.size(), 1u);
    EXPECT_EQ(p.game.ents[0].kind, UnitKind::Cogling);
    EXPECT_TRUE(p.game.ents[0].chained);
    EXPECT_FALSE(p.game.ents[0].hero);
    // A unit takes the chosen level as it is, whereas towers are held to 3.
    EXPECT_EQ(p.game.ents[0].level, 7u);
    // Units stand at the middle of a tile, so column 8 becomes 8.5.
    EXPECT_EQ(p.game.ents[0].x, 8.5f);
}

TEST(MapPlacements, Towers) {
    struct Case {
        size_t entry;
        uint32_t level;
        size_t owner;
        TowerKind kind;
        float hp;
        Side tile_owner;
        bool hero;
    };
    // Health grows with the level: a Rune tower has 1400 at level 1, 1400 x 1.4 = 1960 at level 2
    // and 1400 x 1.9 = 2660 at level 3. The last row shows out of range choices: entry 9 gives the
    // same kind as entry 3, level 9 counts as 3 and owner 5 builds for the player. Level 0 in the
    // row before counts as 1.
    const Case cases[] = {
        {1, 3, 0, TowerKind::Cannon, 855.0f, Side::Player, false},
        {3, 2, 1, TowerKind::Rune, 1960.0f, Side::Hero, true},
        {0, 0, 4, TowerKind::Arrow, 300.0f, Side::Player, false},  // "Rival 3" builds for the player
        {9, 9, 5, TowerKind::Rune, 1400.0f * 1.9f, Side::Player, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        MapPainter p = placing(MapTool::Towers, c.entry);
        p.level = c.level;
        p.owner_choice = c.owner;
        // A known counter shows that the tower takes the current value, 40, and leaves 41 for the
        // next.
        p.game.next_id = 40;
        place_at(p, 9, 9);
        ASSERT_EQ(p.game.towers.size(), 1u);
        const Tower& t = p.game.towers[0];
        EXPECT_EQ(t.kind, c.kind);
        // 1400 x 1.9 has no exact float form, so health is compared within float tolerance.
        EXPECT_FLOAT_EQ(t.hp, c.hp);
        EXPECT_EQ(t.id, 40u);
        EXPECT_EQ(p.game.next_id, 41u);
        // Tiles are indexed row by row, y * width + x, so (9, 9) is 585.
        EXPECT_EQ(t.tile, 9u * 64 + 9);
        EXPECT_EQ(t.hero, c.hero);
        EXPECT_EQ(t.cd, 1.0f);
        EXPECT_EQ(tile(p, 9, 9).k, TileKind::Tower);
        EXPECT_EQ(tile(p, 9, 9).o, c.tile_owner);
    }
}

TEST(MapPlacements, TowerRefusedOnRockAndClearsItsTile) {
    MapPainter p = placing(MapTool::Traps, 0);
    tile(p, 3, 3).k = TileKind::Rock;
    place_at(p, 5, 6);  // a spike trap
    p.tool = MapTool::Units;
    // A unit may share a tile with a trap. The second unit, two tiles away, is the control that
    // must outlive the tower.
    place_at(p, 5, 6);
    place_at(p, 7, 6);
    ASSERT_EQ(p.game.traps.size(), 1u);
    ASSERT_EQ(p.game.ents.size(), 2u);

    p.tool = MapTool::Towers;
    // Read after the units are placed, so the refused press on rock is shown to use up no id.
    const uint32_t id = p.game.next_id;
    place_at(p, 3, 3);
    EXPECT_TRUE(p.game.towers.empty());
    EXPECT_EQ(p.game.next_id, id);
    // The tower takes the trap and the unit off its own tile; the one left at 7.5 is the unit from
    // (7, 6).
    place_at(p, 5, 6);
    EXPECT_EQ(p.game.towers.size(), 1u);
    EXPECT_TRUE(p.game.traps.empty());
    ASSERT_EQ(p.game.ents.size(), 1u);
    EXPECT_EQ(p.game.ents[0].x, 7.5f);
}

// A tower, trap or door pressed on a core, portal or gate tile would break that block.
TEST(MapPlacements, TowersTrapsAndDoorsKeepLandmarksWhole) {
    struct Case {
        MapTool tool;
        size_t entry;
        size_t place;  // the Places entry that builds the block
    };
    // Each tool meets all three blocks: place 0 is the core, 1 a portal and 2 the gate.
    const Case cases[] = {
        {MapTool::Towers, 0, 0}, {MapTool::Towers, 3, 1}, {MapTool::Towers, 1, 2},
        {MapTool::Traps, 0, 0},  {MapTool::Traps, 3, 1},  {MapTool::Traps, 2, 2},
        {MapTool::Traps, 7, 0},  {MapTool::Traps, 8, 1},  {MapTool::Traps, 9, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.tool) << " " << c.entry << " on " << c.place);
        MapPainter p = placing(MapTool::Places, c.place);
        place_at(p, 20, 20);
        p.tool = c.tool;
        p.entry = c.entry;
        const Game before = p.game;
        place_at(p, 20, 20);
        // The block around (20, 20) covers 19 to 21 both ways, so this press hits its top right
        // corner; the one before hit the centre.
        place_at(p, 21, 19);
        EXPECT_EQ(p.game, before);
        // Next to the block the same press still places.
        place_at(p, 25, 25);
        // Without this a tool that never places anything would pass the check above. (25, 25) also
        // lies outside the core's claim, which ends at 23.
        EXPECT_NE(p.game, before);
    }
}

TEST(MapPlacements, Units) {
    struct Case {
        size_t side_choice;
        size_t kind_choice;
        bool hero;
        SideIndex side;
        UnitKind kind;
    };
    // Side choices 0 and 1 both mean side 0, and choice 2 is also side 0 but with the hero flag
    // set. From 3 on the side is the choice less one, held at 4, so 3 gives 2 and 9 gives 4. Kind
    // choice 99 falls back to a Knight.
    const Case cases[] = {
        {0, 0, false, 0, UnitKind::Worker},   {1, 0, false, 0, UnitKind::Worker},
        {2, 14, true, 0, UnitKind::Knight},   {3, 1, false, 2, UnitKind::Kobold},
        {5, 29, false, 4, UnitKind::Inquisitor}, {9, 99, false, 4, UnitKind::Knight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side_choice);
        MapPainter p = placing(MapTool::Units, 0);
        p.side_choice = c.side_choice;
        p.kind_choice = c.kind_choice;
        p.level = 4;
        place_at(p, 12, 13);
        ASSERT_EQ(p.game.ents.size(), 1u);
        const Ent& e = p.game.ents[0];
        EXPECT_EQ(e.hero, c.hero);
        EXPECT_EQ(e.side, c.side);
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.level, 4u);
        EXPECT_EQ(e.y, 13.5f);
    }
    MapPainter p = placing(MapTool::Units, 0);
    // Flying is no exemption: a Bat is refused over water like a walker.
    p.kind_choice = 8;  // Bat, a flyer
    tile(p, 4, 4).k = TileKind::Water;
    place_at(p, 4, 4);
    tile(p, 5, 4).k = TileKind::Drawbridge;
    // A drawbridge with rs at 1 cannot be stood on either.
    tile(p, 5, 4).rs = 1;
    place_at(p, 5, 4);
    EXPECT_TRUE(p.game.ents.empty());
}

TEST(MapPlacements, TrapsAndDoors) {
    MapPainter p = placing(MapTool::Traps, 0);
    place_at(p, 5, 5);
    // Taken after the first trap, so an unchanged counter means the second press did nothing. A
    // trap never replaces a trap, although a tower does.
    const uint32_t id = p.game.next_id;
    p.entry = 2;
    place_at(p, 5, 5);
    ASSERT_EQ(p.game.traps.size(), 1u);
    EXPECT_EQ(p.game.traps[0].kind, TrapKind::Spikes);
    EXPECT_EQ(p.game.traps[0].hp, 150.0f);
    EXPECT_EQ(p.game.traps[0].stage, 3);
    EXPECT_EQ(p.game.traps[0].fired, 99.0f);
    EXPECT_EQ(p.game.next_id, id);
    // A trap lives only in the traps list and leaves the tile's kind alone; a door also turns its
    // tile into Door, as checked below.
    EXPECT_EQ(tile(p, 5, 5).k, TileKind::Floor);

    p.entry = 8;
    // A door must keep the owner of the tile it is built on, so the tile gets one first.
    tile(p, 6, 5).o = Side::Rival2;
    place_at(p, 6, 5);
    ASSERT_EQ(p.game.traps.size(), 2u);
    EXPECT_EQ(p.game.traps[1].kind, TrapKind::IronDoor);
    EXPECT_EQ(p.game.traps[1].hp, 1100.0f);
    EXPECT_EQ(tile(p, 6, 5).k, TileKind::Door);
    EXPECT_EQ(tile(p, 6, 5).o, Side::Rival2);

    tile(p, 7, 5).k = TileKind::Lava;
    place_at(p, 7, 5);
    EXPECT_EQ(p.game.traps.size(), 2u);

    p.tool = MapTool::Erase;
    // Erasing a door has to put the tile back to floor as well as drop the list entry, or a Door
    // tile would remain with no door behind it.
    place_at(p, 6, 5);
    EXPECT_EQ(tile(p, 6, 5).k, TileKind::Floor);
    place_at(p, 5, 5);
    EXPECT_TRUE(p.game.traps.empty());
    EXPECT_EQ(tile(p, 5, 5).k, TileKind::Floor);
    // A Temple is terrain to the eraser, not a placement, so it stays.
    tile(p, 8, 8).k = TileKind::Temple;
    place_at(p, 8, 8);
    EXPECT_EQ(tile(p, 8, 8).k, TileKind::Temple);
}

TEST(MapPlacements, EraseTower) {
    MapPainter p = placing(MapTool::Towers, 0);
    place_at(p, 9, 9);
    p.tool = MapTool::Erase;
    place_at(p, 9, 9);
    EXPECT_TRUE(p.game.towers.empty());
    EXPECT_EQ(tile(p, 9, 9).k, TileKind::Floor);
    // The tower's claim on the tile outlives the tower.
    EXPECT_EQ(tile(p, 9, 9).o, Side::Player);
}

TEST(MapPlacements, LevelsAndSideCodes) {
    // Structure levels are held to 1 to 3: 0 becomes 1 and 8 becomes 3.
    EXPECT_EQ(structure_level(0), 1u);
    EXPECT_EQ(structure_level(2), 2u);
    EXPECT_EQ(structure_level(8), 3u);
    // Choices 0 and 1 share code 0; above that the code is the choice less one, at most 4, so 2
    // gives 1 and 7 gives 4.
    EXPECT_EQ(unit_side_code(0), 0u);
    EXPECT_EQ(unit_side_code(1), 0u);
    EXPECT_EQ(unit_side_code(2), 1u);
    EXPECT_EQ(unit_side_code(7), 4u);
}

TEST(MapPlacements, FortsFitOrAreLeftOut) {
    MapPainter p = placing(MapTool::Forts, 1, 96, 80, TileKind::Rock);
    p.level = 2;
    place_at(p, 48, 40);
    EXPECT_FALSE(p.game.towers.empty());
    EXPECT_TRUE(std::any_of(p.game.map.t.begin(), p.game.map.t.end(),
                            [](const Tile& t) { return t.k == TileKind::Shard; }));
    EXPECT_TRUE(std::any_of(p.game.ents.begin(), p.game.ents.end(), [](const Ent& e) { return e.hero; }));

    // A map too small for the fort's margins gets nothing, not a squeezed fort.
    MapPainter small = placing(MapTool::Forts, 0, 24, 24, TileKind::Rock);
    small.level = 3;
    const Game before = small.game;
    place_at(small, 12, 12);
    EXPECT_EQ(small.game, before);
}

// One rival per seat: placed again, its core moves.
TEST(MapPlacements, RivalCoreOncePerSeat) {
    MapPainter p = placing(MapTool::Forts, 3, 64, 64, TileKind::Rock);
    place_at(p, 40, 40);
    ASSERT_EQ(p.game.rivals.size(), 1u);
    EXPECT_EQ(p.game.rivals[0].side, 3);
    EXPECT_EQ(p.game.rivals[0].core, (TilePoint{39, 39}));
    // Counted after the first placing, so moving the core is shown to add no second master.
    const size_t masters = p.game.masters.size();
    place_at(p, 20, 20);
    EXPECT_EQ(p.game.rivals.size(), 1u);
    EXPECT_EQ(p.game.masters.size(), masters);
    EXPECT_EQ(p.game.rivals[0].core, (TilePoint{19, 19}));
    EXPECT_EQ(tile(p, 20, 20).k, TileKind::Core);
    EXPECT_EQ(tile(p, 40, 40).k, TileKind::Floor);
    // Seats stop at 4. As seat 4 is still free this adds a rival instead of moving seat 3's.
    p.entry = 9;  // counts as seat 4
    place_at(p, 44, 44);
    ASSERT_EQ(p.game.rivals.size(), 2u);
    EXPECT_EQ(p.game.rivals[1].side, 4);
}

// A 64 x 64 floor map with the player's core block at (10, 10), a portal at (19, 19), the gate
// at (39, 39), Water at (5, 30), Rock at (6, 30) and Gold at (7, 30).
MapPainter landmarks_map() {
    MapPainter p = painter_on(64, 64);
    for (int32_t y = 10; y < 13; ++y)
        for (int32_t x = 10; x < 13; ++x) tile(p, x, y).k = TileKind::Core;
    p.tool = MapTool::Places;
    p.entry = 1;
    // place_at returns the refusal, or nothing when it placed, so EXPECT_FALSE asserts success.
    EXPECT_FALSE(place_at(p, 20, 20));
    p.entry = 2;
    EXPECT_FALSE(place_at(p, 40, 40));
    tile(p, 5, 30).k = TileKind::Water;
    tile(p, 6, 30).k = TileKind::Rock;
    tile(p, 7, 30).k = TileKind::Gold;
    return p;
}

// Every refusal leaves the game as it was and names its reason.
TEST(MapPlacements, RefusedPlacementsLeaveTheGameAndSayWhy) {
    struct Case {
        const char* name;
        MapTool tool;
        size_t entry;
        int32_t x, y;
        MapRefusal refusal;
    };
    // The overlapping blocks share only a row, a column or a few tiles, which pins the bounds: a
    // core at (38, 40) covers columns 37 to 39 and meets the gate in column 39, and a gate at (22,
    // 22) meets the portal at (21, 21) alone.
    const Case cases[] = {
        {"a core over a portal", MapTool::Places, 0, 21, 21, {"ed.refused.portal", {}}},
        {"a core over the gate", MapTool::Places, 0, 38, 40, {"ed.refused.gate", {}}},
        {"a core on the map's edge", MapTool::Places, 0, 0, 30, {"ed.refused.edge", {}}},
        {"a portal over the core", MapTool::Places, 1, 11, 13, {"ed.refused.core", {}}},
        {"a portal over the gate", MapTool::Places, 1, 40, 42, {"ed.refused.gate", {}}},
        {"a portal on the map's edge", MapTool::Places, 1, 63, 30, {"ed.refused.edge", {}}},
        {"a gate over the core", MapTool::Places, 2, 13, 11, {"ed.refused.core", {}}},
        {"a gate over a portal", MapTool::Places, 2, 22, 22, {"ed.refused.portal", {}}},
        {"a spring in a portal", MapTool::Places, 3, 20, 20, {"ed.refused.portal", {}}},
        {"a shard in the core", MapTool::Places, 4, 11, 11, {"ed.refused.core", {}}},
        {"a chest in the gate", MapTool::Places, 5, 41, 41, {"ed.refused.gate", {}}},
        {"a unit on the core", MapTool::Units, 0, 12, 12, {"ed.refused.core", {}}},
        {"a unit in water", MapTool::Units, 0, 5, 30, {"ed.refused.stand", {}}},
        {"a unit in a gold vein", MapTool::Units, 0, 7, 30, {"ed.refused.stand", {}}},
        {"a tower on rock", MapTool::Towers, 0, 6, 30, {"ed.refused.tower_ground", {}}},
        {"a tower on a gold vein", MapTool::Towers, 2, 7, 30, {"ed.refused.tower_ground", {}}},
        {"a tower in a portal", MapTool::Towers, 0, 19, 21, {"ed.refused.portal", {}}},
        {"a trap in the gate", MapTool::Traps, 0, 39, 39, {"ed.refused.gate", {}}},
        {"a door in a gold vein", MapTool::Traps, 8, 7, 30, {"ed.refused.stand", {}}},
        {"a rival's core over the core", MapTool::Forts, 2, 12, 13, {"ed.refused.core", {}}},
        {"a rival's core on the edge", MapTool::Forts, 3, 30, 63, {"ed.refused.edge", {}}},
        {"the core erased", MapTool::Erase, 0, 11, 12, {"ed.refused.erase_core", {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh map for each case keeps one that wrongly places something from upsetting the
        // next.
        MapPainter p = landmarks_map();
        p.tool = c.tool;
        p.entry = c.entry;
        const Game before = p.game;
        EXPECT_EQ(place_at(p, c.x, c.y), std::optional<MapRefusal>(c.refusal));
        EXPECT_EQ(p.game, before);
    }

    // A trap on a tile that has one names what holds it.
    MapPainter p = landmarks_map();
    p.tool = MapTool::Traps;
    // (30, 30) is open floor, so the first trap goes in and only the second press meets a refusal.
    EXPECT_FALSE(place_at(p, 30, 30));
    EXPECT_EQ(place_at(p, 30, 30), std::optional<MapRefusal>(MapRefusal{"ed.refused.trap_taken", {}}));
    MapPainter small = placing(MapTool::Forts, 0, 24, 24, TileKind::Rock);
    EXPECT_EQ(place_at(small, 12, 12), std::optional<MapRefusal>(MapRefusal{"ed.refused.fort_room", {}}));
}

// Erase on any tile of a portal or the gate takes it away whole: its tiles floor of their owner,
// the map's list and gate forgetting it; a portal overlapping another leaves the other whole.
TEST(MapPlacements, EraseTakesAPortalOrTheGateAwayWhole) {
    MapPainter p = landmarks_map();
    p.entry = 1;
    EXPECT_FALSE(place_at(p, 22, 20));  // overlaps the first portal in column 21
    tile(p, 19, 19).o = Side::Player;   // claimed
    p.tool = MapTool::Erase;
    // (19, 21) is a corner of the first portal and outside the second, which starts in column 21,
    // so which one goes is unambiguous.
    EXPECT_FALSE(place_at(p, 19, 21));
    EXPECT_EQ(p.game.map.portals, (std::vector<TilePoint>{{21, 19}}));
    // Columns 19 and 20 belonged to the erased portal alone and become floor. Column 21 is shared,
    // so it must stay Portal for the one still listed.
    for (int32_t y = 19; y <= 21; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(tile(p, 19, y).k, TileKind::Floor);
        EXPECT_EQ(tile(p, 20, y).k, TileKind::Floor);
        EXPECT_EQ(tile(p, 21, y).k, TileKind::Portal);
    }
    EXPECT_EQ(tile(p, 19, 19).o, Side::Player);
    EXPECT_EQ(tile(p, 20, 20).o, Side::None);

    EXPECT_FALSE(place_at(p, 41, 39));
    EXPECT_FALSE(p.game.gate_on);
    EXPECT_EQ(p.game.gate_hp, 0.0f);
    for (int32_t y = 39; y <= 41; ++y) {
        for (int32_t x = 39; x <= 41; ++x) {
            EXPECT_EQ(tile(p, x, y).k, TileKind::Floor);
            // Placing the gate gave its tiles to the hero, and erasing changes the kind, not the
            // owner.
            EXPECT_EQ(tile(p, x, y).o, Side::Hero);
        }
    }

    // A Portal tile that no listed portal holds goes alone.
    tile(p, 50, 50).k = TileKind::Portal;
    tile(p, 51, 50).k = TileKind::Portal;
    EXPECT_FALSE(place_at(p, 50, 50));
    EXPECT_EQ(tile(p, 50, 50).k, TileKind::Floor);
    EXPECT_EQ(tile(p, 51, 50).k, TileKind::Portal);
    // The one left is the overlapping portal at (21, 19); erasing a stray tile must not touch the
    // list.
    EXPECT_EQ(p.game.map.portals.size(), 1u);
}

}  // namespace
}  // namespace bm
