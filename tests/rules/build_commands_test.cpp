// Tests of the building acts: dig marks, selling, steel, siege engines, wall plans, drawbridge
// switching and trap orders, with their costs and refusals.
#include "rules/build_commands.h"

#include "model/room_counts.h"
#include "model/stats.h"
#include "rules/command_apply.h"
#include "worker_fixture.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using test::at;
using test::Drawn;

// Corners are inclusive and kept in the order given, not sorted: the acts look at the first one to
// choose between marking and unmarking.
TileRect rect(int x0, int y0, int x1, int y1) { return TileRect{x0, y0, x1, y1}; }

// Looks through the whole log, for tests where the order of messages does not matter.
bool logged(const Game& game, std::string_view key) {
    return std::any_of(game.log.begin(), game.log.end(), [&](const LogMessage& m) { return m.key == key; });
}

// Tells whether a cue with this sound number is waiting among the game's sounds.
bool sounded(const Game& game, uint8_t sound) {
    return std::any_of(game.sounds.begin(), game.sounds.end(), [&](const SoundCue& s) { return s.sound == sound; });
}

// ---- Dig --------------------------------------------------------------------------------

TEST(DigAct, MarksDiggableTilesForTheActingSide) {
    Drawn d({"EG.#", "SMEE"});
    d.tile(1, 1).f = 2.0f;  // a mushroom still growing
    apply_dig(d.game, rect(0, 0, 3, 1));
    // Indexed [y][x], in the order of the map strings. The growing mushroom at (1, 1) must stay
    // unmarked.
    const bool marked[2][4] = {{true, true, false, false}, {true, false, true, true}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(d.tile(x, y).m, marked[y][x]);
        }
    // mb names the side that made the mark, here side 0, which acts.
    EXPECT_EQ(d.tile(0, 0).mb, 0);
    EXPECT_TRUE(d.game.log.empty());
    EXPECT_TRUE(d.game.sounds.empty());
}

// The first corner decides for the whole rectangle: as (0, 0) is marked, the act clears marks
// instead of setting them.
TEST(DigAct, AMarkedFirstCornerUnmarksTheRectangle) {
    Drawn d({"EEE"});
    d.tile(0, 0).m = true;
    apply_dig(d.game, rect(0, 0, 2, 0));
    for (int x = 0; x < 3; ++x) EXPECT_FALSE(d.tile(x, 0).m);
}

// A mark made by side 2 survives both passes. The first pass marks the tiles around it; the second
// finds the first corner marked and so unmarks, but only where the mark is its own.
TEST(DigAct, LeavesARivalsMarksAlone) {
    Drawn d({"EEE"});
    d.tile(1, 0).m = true;
    d.tile(1, 0).mb = 2;
    apply_dig(d.game, rect(0, 0, 2, 0));
    EXPECT_TRUE(d.tile(0, 0).m);
    EXPECT_TRUE(d.tile(1, 0).m);
    EXPECT_EQ(d.tile(1, 0).mb, 2);
    apply_dig(d.game, rect(0, 0, 2, 0));  // unmarks own marks only
    EXPECT_FALSE(d.tile(0, 0).m);
    EXPECT_TRUE(d.tile(1, 0).m);
}

// Corners far outside the map must neither overflow nor read outside the tiles; only the part on
// the map is handled.
TEST(DigAct, AWildRectangleIsClamped) {
    Drawn d({"EE"});
    apply_dig(d.game, rect(-2000000000, -5, 2000000000, 2000000000));
    EXPECT_FALSE(d.tile(0, 0).m);  // the first corner lies off the map: the act unmarks
    d.tile(0, 0).m = true;
    // The first corner (1, 0) is on the map and unmarked, so this marks. It also runs from right
    // to left, which shows that reversed corners are accepted.
    apply_dig(d.game, rect(1, 0, -2000000000, 0));
    EXPECT_TRUE(d.tile(0, 0).m);
    EXPECT_TRUE(d.tile(1, 0).m);
}

// ---- Sell ---------------------------------------------------------------------------------

// The player's ground: a Treasury at (0, 0) and floor elsewhere.
Drawn selling_ground() {
    Drawn d({"PPPP", "PPPP"});
    d.tile(0, 0).k = TileKind::Treasury;
    // The gold cap follows the counted Treasury tiles, so the counts must be brought up to date
    // after the tile is set by hand.
    recount_rooms(d.game);
    // Well below the cap of 2500 that one Treasury tile gives, so refunds fit in full unless a
    // test raises the gold.
    d.game.gold = 1000.0f;
    return d;
}

// One sale across three tiles yields one sum, one message and one incoming entry, whatever was
// sold on each of them.
TEST(SellAct, RoomTowerAndTrapRefunds) {
    Drawn d = selling_ground();
    d.tile(1, 0).k = TileKind::Library;  // 160 a tile
    d.tile(2, 0).k = TileKind::Tower;
    d.game.towers.push_back(Tower{.id = 20, .kind = TowerKind::Cannon, .tile = at(2, 0), .level = 2});
    // Only ordered, not installed: its stage is still 0.
    d.game.traps.push_back(Trap{.id = 21, .kind = TrapKind::Spikes, .tile = at(3, 0)});
    apply_sell(d.game, rect(1, 0, 3, 0));
    // 80 for the library tile, (450 + 350) / 2 for the tower, nothing for the trap.
    EXPECT_FLOAT_EQ(d.game.gold, 1000.0f + 80.0f + 400.0f);
    EXPECT_EQ(d.tile(1, 0).k, TileKind::Floor);
    EXPECT_EQ(d.tile(2, 0).k, TileKind::Floor);
    EXPECT_TRUE(d.game.towers.empty());
    EXPECT_TRUE(d.game.traps.empty());
    ASSERT_EQ(d.game.incoming.size(), 1u);
    EXPECT_FLOAT_EQ(d.game.incoming[0].amount, 480.0f);
    // The sum comes from several tiles, so the entry names none.
    EXPECT_FALSE(d.game.incoming[0].tile.has_value());
    ASSERT_FALSE(d.game.log.empty());
    EXPECT_EQ(d.game.log.back().key, "msg.sold");
    EXPECT_EQ(d.game.log.back().args, (std::vector<std::string>{"480"}));
    EXPECT_TRUE(sounded(d.game, 6));
}

// The Treasury tile is removed and the rooms are recounted before the refund is paid, so the
// refund meets the lower cap. Gold already above that cap is not taken away: 2480 stays although
// the cap is now 2000.
TEST(SellAct, SellingTreasuryLowersTheCapBeforeTheRefund) {
    Drawn d = selling_ground();
    d.game.gold = 2480.0f;  // one Treasury tile: cap 2500
    apply_sell(d.game, rect(0, 0, 0, 0));
    EXPECT_EQ(d.tile(0, 0).k, TileKind::Floor);
    EXPECT_EQ(d.game.counts[0], 0u);
    EXPECT_FLOAT_EQ(d.game.gold, 2480.0f);  // cap 2000 now: nothing fits
    EXPECT_TRUE(d.game.incoming.empty());
    ASSERT_FALSE(d.game.log.empty());
    // The sale did take place, so the message appears even with a sum of 0.
    EXPECT_EQ(d.game.log.back().args, (std::vector<std::string>{"0"}));
}

// Each kind goes back to the ground it was built on, and a rival's property stays untouched
// without any refund. Steel may also be sold when nobody owns it.
TEST(SellAct, SteelBridgesAndInstalledDoors) {
    struct Case {
        const char* what;
        TileKind kind;
        Side owner;
        // For drawbridges, bit 4 means that lava lies beneath and raises the refund from 60 to 75.
        // The low bit, set in the water case, is the raised state.
        uint8_t rs;
        float refund;
        TileKind after;
    };
    const Case cases[] = {
        {"own steel", TileKind::Steel, Side::Player, 0, 20, TileKind::Earth},
        {"unowned steel", TileKind::Steel, Side::None, 0, 20, TileKind::Earth},
        {"a rival's steel stays", TileKind::Steel, Side::Rival1, 0, 0, TileKind::Steel},
        {"bridge", TileKind::Bridge, Side::Player, 0, 5, TileKind::Water},
        {"lava bridge", TileKind::LavaBridge, Side::Player, 0, 37.5f, TileKind::Lava},
        {"drawbridge over water", TileKind::Drawbridge, Side::Player, 1, 60, TileKind::Water},
        {"drawbridge over lava", TileKind::Drawbridge, Side::Player, 4, 75, TileKind::Lava},
        {"a rival's bridge stays", TileKind::Bridge, Side::Rival1, 0, 0, TileKind::Bridge},
        {"a rival's room stays", TileKind::Lair, Side::Rival1, 0, 0, TileKind::Lair},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d = selling_ground();
        // The reference is read again after the sale, which works as long as selling changes tiles
        // in place.
        Tile& t = d.tile(2, 1);
        t.k = c.kind;
        t.o = c.owner;
        t.rs = c.rs;
        apply_sell(d.game, rect(2, 1, 2, 1));
        EXPECT_FLOAT_EQ(d.game.gold, 1000.0f + c.refund);
        EXPECT_EQ(t.k, c.after);
        // Steel leaves reinforced earth with 12 hit points, not plain ground.
        if (c.after == TileKind::Earth) {
            EXPECT_TRUE(t.rf);
            EXPECT_EQ(t.h, 12.0f);
        }
        // Water and lava have no owner, and a leftover rs would describe a bridge that is gone.
        if (c.after == TileKind::Water || c.after == TileKind::Lava) {
            EXPECT_EQ(t.o, Side::None);
            EXPECT_EQ(t.rs, 0);
        }
    }
}

// Selling the bridge does not drown the unit on it. Of the floor tiles around, it is moved to the
// centre of (2, 0).
TEST(SellAct, UnitsOnASoldBridgeStepAside) {
    Drawn d = selling_ground();
    d.tile(2, 1).k = TileKind::Bridge;
    const size_t u = d.add(UnitKind::Kobold, 2, 1);
    apply_sell(d.game, rect(2, 1, 2, 1));
    EXPECT_EQ(d.unit(u).x, 2.5f);
    EXPECT_EQ(d.unit(u).y, 0.5f);
    EXPECT_TRUE(d.unit(u).alive);
}

// Three refusals in one rectangle: a rival's tower, a rival's door, and a hero tower that stands
// on the player's own tile. The last shows that owning the ground is not enough.
TEST(SellAct, OnlyTheActingSidesTowersTrapsAndDoors) {
    Drawn d = selling_ground();
    d.tile(1, 1).k = TileKind::Tower;
    d.tile(1, 1).o = Side::Rival1;
    d.tile(2, 1).k = TileKind::Door;
    d.tile(2, 1).o = Side::Rival1;
    d.game.towers.push_back(Tower{.id = 30, .kind = TowerKind::Arrow, .tile = at(1, 1), .level = 1});
    d.game.traps.push_back(Trap{.id = 31, .kind = TrapKind::IronDoor, .tile = at(2, 1), .stage = 3});
    d.tile(3, 1).k = TileKind::Tower;
    d.game.towers.push_back(Tower{.id = 32, .kind = TowerKind::Arrow, .tile = at(3, 1), .level = 1, .hero = true});
    apply_sell(d.game, rect(1, 1, 3, 1));
    EXPECT_EQ(d.game.towers.size(), 2u);
    EXPECT_EQ(d.game.traps.size(), 1u);
    EXPECT_EQ(d.tile(2, 1).k, TileKind::Door);
    EXPECT_FLOAT_EQ(d.game.gold, 1000.0f);
    // Nothing was sold, so there is no message, unlike a real sale that pays 0.
    EXPECT_FALSE(logged(d.game, "msg.sold"));
}

// An installed door exists twice, as a trap entry and as a Door tile. Both must go, and rs with
// them, or the new floor would keep the door's lock bit.
TEST(SellAct, AnInstalledDoorLeavesFloor) {
    Drawn d = selling_ground();
    d.tile(1, 1).k = TileKind::Door;
    d.tile(1, 1).rs = 1;
    d.game.traps.push_back(Trap{.id = 31, .kind = TrapKind::WoodDoor, .tile = at(1, 1), .stage = 3});
    apply_sell(d.game, rect(1, 1, 1, 1));
    EXPECT_TRUE(d.game.traps.empty());
    EXPECT_EQ(d.tile(1, 1).k, TileKind::Floor);
    EXPECT_EQ(d.tile(1, 1).rs, 0);
}

// Selling a rune tower returns the plan it was built from: as a final plan in free play, as the
// next plan in a mission. A tower already built from a final plan gives none back. The gold is the
// same in all three cases.
TEST(SellAct, RuneTowerPlans) {
    struct Case {
        const char* what;
        bool mission;
        bool from_final;
        uint32_t next;
        uint32_t final_plans;
        const char* message;
    };
    const Case cases[] = {
        {"free play gives the plan back", false, false, 0, 1, "msg.rune_back"},
        {"a mission gives the next plan back", true, false, 1, 0, "msg.rune_next"},
        {"a final plan does not come back", false, true, 0, 0, "msg.sold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d = selling_ground();
        // The mere presence of a mission state makes this a mission.
        if (c.mission) d.game.mission = MissionState{};
        d.tile(1, 1).k = TileKind::Tower;
        d.game.towers.push_back(Tower{.id = 9, .kind = TowerKind::Rune, .tile = at(1, 1), .level = 2,
                                      .rune_final = c.from_final});
        apply_sell(d.game, rect(1, 1, 1, 1));
        EXPECT_FLOAT_EQ(d.game.gold, 1400.0f);  // half of the level-2 upgrade
        EXPECT_EQ(d.game.rune_next, c.next);
        EXPECT_EQ(d.game.rune_final, c.final_plans);
        EXPECT_TRUE(logged(d.game, c.message));
    }
}

// ---- Steel -----------------------------------------------------------------------------------

TEST(SteelAct, CostsAndWhereItMayGo) {
    struct Case {
        const char* what;
        // Map letter of the tile to the left of the earth. B is a lowered drawbridge and counts as
        // own ground; b is a raised one and does not.
        char beside;
        bool reinforced;
        float gold;
        bool steel;
        float gold_after;
    };
    const Case cases[] = {
        {"beside own floor", 'P', false, 500, true, 420},
        {"reinforced costs half", 'P', true, 500, true, 460},
        {"beside a lowered own drawbridge", 'B', false, 500, true, 420},
        {"beside a raised own drawbridge", 'b', false, 500, false, 500},
        {"beside unowned floor", '.', false, 500, false, 500},
        {"short of gold", 'P', false, 79, false, 79},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d({std::string(1, c.beside) + "E"});
        if (c.beside != '.') d.tile(0, 0).o = Side::Player;
        d.tile(1, 0).rf = c.reinforced;
        // A dig mark left from before: turning the tile into steel must clear it, while a refused
        // tile is not looked at here.
        d.tile(1, 0).m = true;
        d.game.gold = c.gold;
        apply_steel(d.game, rect(1, 0, 1, 0));
        EXPECT_EQ(d.tile(1, 0).k == TileKind::Steel, c.steel);
        EXPECT_FLOAT_EQ(d.game.gold, c.gold_after);
        if (c.steel) {
            EXPECT_EQ(d.tile(1, 0).h, 40.0f);
            EXPECT_TRUE(d.tile(1, 0).rf);
            EXPECT_FALSE(d.tile(1, 0).m);
            EXPECT_TRUE(sounded(d.game, 29));
        }
    }
}

// Tiles are paid for one by one until the gold runs out: 100 buys the first for 80, and the
// remaining 20 do not reach for the second. What was built stays, and the message comes once, not
// once for each tile that failed.
TEST(SteelAct, HundredGoldForThreeTilesDoesOneAndComplainsOnce) {
    Drawn d({"PPP", "EEE"});
    d.game.gold = 100.0f;
    apply_steel(d.game, rect(0, 1, 2, 1));
    EXPECT_EQ(d.tile(0, 1).k, TileKind::Steel);
    EXPECT_EQ(d.tile(1, 1).k, TileKind::Earth);
    EXPECT_EQ(d.tile(2, 1).k, TileKind::Earth);
    EXPECT_FLOAT_EQ(d.game.gold, 20.0f);
    EXPECT_EQ(std::count_if(d.game.log.begin(), d.game.log.end(),
                            [](const LogMessage& m) { return m.key == "msg.no_gold"; }),
              1);
    EXPECT_TRUE(sounded(d.game, 28));
}

// The floor above belongs to nobody, so no tile qualifies. That gives a hint without the refusal
// sound 28, unlike a lack of gold.
TEST(SteelAct, NothingToDoShowsTheHint) {
    Drawn d({"..", "EE"});
    apply_steel(d.game, rect(0, 1, 1, 1));
    EXPECT_TRUE(logged(d.game, "hint.steel_where"));
    EXPECT_FALSE(sounded(d.game, 28));
}

// ---- Siege ------------------------------------------------------------------------------------

TEST(SiegeAct, CostsAndRefusals) {
    struct Case {
        const char* what;
        uint8_t which;
        int x;
        bool forge;
        float gold;
        float wood;
        const char* refusal;
    };
    // A ram costs 250 gold and 15 wood, a catapult 350 and 25. Each refusal breaks a single
    // condition, with 249 gold and 24.99 wood lying just below the price.
    const Case cases[] = {
        {"a ram", 0, 1, true, 300, 20, nullptr},
        {"a catapult", 1, 1, true, 400, 25, nullptr},
        {"not own ground", 0, 0, true, 300, 20, "hint.siege_where"},
        {"off the map", 0, 9, true, 300, 20, "hint.siege_where"},
        {"no forge", 0, 1, false, 300, 20, "hint.need_forge"},
        {"no gold", 0, 1, true, 249, 20, "msg.no_gold"},
        {"no wood", 1, 1, true, 400, 24.99f, "msg.no_wood"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Tile 0 is floor without an owner, tile 1 own floor, and tile 2 own ground that may hold
        // the forge. An x of 9 lies off the map.
        Drawn d({".PP"});
        if (c.forge) d.tile(2, 0).k = TileKind::Forge;
        // Needed for the forge to be noticed, since it was put on the map by hand.
        recount_rooms(d.game);
        d.game.gold = c.gold;
        d.game.wood = c.wood;
        apply_siege(d.game, c.which, TilePoint{c.x, 0});
        if (c.refusal) {
            EXPECT_TRUE(logged(d.game, c.refusal));
            // Every refusal sounds the same, whatever its message.
            EXPECT_TRUE(sounded(d.game, 28));
            EXPECT_TRUE(d.game.ents.empty());
            // A refusal for lack of wood must not have taken the gold already.
            EXPECT_EQ(d.game.gold, c.gold);
            continue;
        }
        ASSERT_EQ(d.game.ents.size(), 1u);
        const Ent& e = d.game.ents[0];
        EXPECT_EQ(e.kind, c.which == 0 ? UnitKind::Ram : UnitKind::Catapult);
        EXPECT_EQ(e.side, 0);
        // The engine's home is the centre of the chosen tile.
        EXPECT_EQ(e.home, std::optional<MapPoint>(MapPoint{1.5f, 0.5f}));
        EXPECT_FLOAT_EQ(d.game.gold, c.which == 0 ? 50.0f : 50.0f);
        EXPECT_FLOAT_EQ(d.game.wood, c.which == 0 ? 5.0f : 0.0f);
        EXPECT_TRUE(logged(d.game, "msg.siege_built"));
        EXPECT_EQ(d.game.stats.c[static_cast<size_t>(StatKind::Siege)], 1.0f);
    }
}

// ---- Wall ----------------------------------------------------------------------------------------

TEST(WallAct, PlansCostAndComeBack) {
    // Of the four tiles only the first two can take a plan: the third has no owner and the fourth
    // carries a trap.
    Drawn d({"PP.P"});
    d.game.traps.push_back(Trap{.id = 5, .tile = at(3, 0)});
    d.game.gold = 100.0f;
    apply_wall(d.game, rect(0, 0, 3, 0));
    ASSERT_EQ(d.game.wall_plans.size(), 2u);
    EXPECT_EQ(d.game.wall_plans[0], (WallPlan{at(0, 0), 0}));
    // Two plans at 50 each use up the 100 gold.
    EXPECT_FLOAT_EQ(d.game.gold, 0.0f);
    EXPECT_TRUE(sounded(d.game, 24));
    // The same act over planned tiles takes the plans back and returns the whole price, since
    // nothing has been built yet.
    apply_wall(d.game, rect(0, 0, 1, 0));
    EXPECT_TRUE(d.game.wall_plans.empty());
    EXPECT_FLOAT_EQ(d.game.gold, 100.0f);
}

// 60 gold pays for one plan and leaves 10, so the second tile is refused while the first plan
// stands. The second act covers only floor without an owner, so it gives the hint about the place
// instead.
TEST(WallAct, ShortOfGoldAndNowhere) {
    Drawn d({"PP.."});
    d.game.gold = 60.0f;
    apply_wall(d.game, rect(0, 0, 1, 0));
    EXPECT_EQ(d.game.wall_plans.size(), 1u);
    EXPECT_TRUE(logged(d.game, "msg.no_gold"));
    EXPECT_TRUE(sounded(d.game, 28));
    d.game.log.clear();
    apply_wall(d.game, rect(2, 0, 3, 0));
    EXPECT_TRUE(logged(d.game, "hint.wall_where"));
}

// ---- Drawbridge ------------------------------------------------------------------------------------

TEST(DrawbridgeAct, CyclesLoweredRaisedAutomatic) {
    Drawn d({"BB"});
    d.tile(0, 0).o = Side::Player;
    d.tile(1, 0).o = Side::Player;
    // Bit 4 stands for lava beneath and must survive the switching; the state sits in the two low
    // bits alone.
    d.tile(0, 0).rs = 4;
    // The states follow each other as 0 lowered, 1 raised, 2 automatic and back to 0, so rs reads
    // 5, 6 and 4 in turn.
    const std::pair<uint8_t, const char*> cycle[] = {
        {4 | 1, "msg.drawbridge_up"}, {4 | 2, "msg.drawbridge_auto"}, {4, "msg.drawbridge_down"}};
    for (auto [rs, message] : cycle) {
        SCOPED_TRACE(message);
        // The rectangle covers only the first tile; the second moves because it is joined to it.
        apply_drawbridge(d.game, rect(0, 0, 0, 0));
        EXPECT_EQ(d.tile(0, 0).rs, rs);
        // Only the low bits are compared, since the second tile has no lava bit of its own.
        EXPECT_EQ(d.tile(1, 0).rs & 3, rs & 3);  // the group moves together
        ASSERT_FALSE(d.game.log.empty());
        EXPECT_EQ(d.game.log.back().key, message);
        EXPECT_TRUE(sounded(d.game, 27));
    }
}

// ---- Trap -------------------------------------------------------------------------------------------

TEST(TrapAct, OrdersCostsAndRefusals) {
    struct Case {
        const char* what;
        TrapKind kind;
        int x;
        bool forge;
        float wood;
        const char* refusal;
        float wood_after;
        float hp;
    };
    const Case cases[] = {
        {"spikes", TrapKind::Spikes, 1, true, 0, nullptr, 0, 150},
        {"a wooden door within the tolerance", TrapKind::WoodDoor, 1, true, 2.9995f, nullptr, 0, 400},
        {"an iron door", TrapKind::IronDoor, 1, true, 5, nullptr, 5, 1100},
        {"a magic door", TrapKind::MagicDoor, 1, true, 5, nullptr, 5, 1600},
        {"a wooden door without wood", TrapKind::WoodDoor, 1, true, 2.99f, "msg.no_wood", 2.99f, 0},
        {"not own floor", TrapKind::Spikes, 0, true, 0, "hint.trap_where", 0, 0},
        {"no forge", TrapKind::Spikes, 1, false, 0, "hint.need_forge", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d({".PP"});
        if (c.forge) d.tile(2, 0).k = TileKind::Forge;
        recount_rooms(d.game);
        d.game.wood = c.wood;
        // A known next id shows that the new trap takes it and moves the counter on by one.
        d.game.next_id = 40;
        apply_trap(d.game, c.kind, TilePoint{c.x, 0});
        EXPECT_FLOAT_EQ(d.game.wood, c.wood_after);
        if (c.refusal) {
            EXPECT_TRUE(logged(d.game, c.refusal));
            EXPECT_TRUE(sounded(d.game, 28));
            EXPECT_TRUE(d.game.traps.empty());
            continue;
        }
        ASSERT_EQ(d.game.traps.size(), 1u);
        const Trap& t = d.game.traps[0];
        EXPECT_EQ(t.id, 40u);
        EXPECT_EQ(d.game.next_id, 41u);
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_EQ(t.tile, at(1, 0));
        // Placing is only an order, so the trap starts at stage 0; the installed doors in the
        // other tests have stage 3.
        EXPECT_EQ(t.stage, 0);
        EXPECT_EQ(t.hp, c.hp);
        EXPECT_EQ(t.fired, 99.0f);
        EXPECT_TRUE(sounded(d.game, 24));
    }
}

// On an own installed door the act toggles the lock instead of placing anything. The trap kind
// passed in is ignored and no forge is needed. The locked flag of the trap and rs of the tile must
// change together.
TEST(TrapAct, LocksAndUnlocksOnlyOwnInstalledDoors) {
    Drawn d({"PD"});
    d.tile(1, 0).o = Side::Player;
    d.tile(1, 0).rs = 4;  // another bit is overwritten
    d.game.traps.push_back(Trap{.id = 3, .kind = TrapKind::IronDoor, .tile = at(1, 0), .stage = 3});
    apply_trap(d.game, TrapKind::Spikes, TilePoint{1, 0});
    EXPECT_TRUE(d.game.traps[0].locked);
    // Not 5: rs is set as a whole, so the bit put there before is lost.
    EXPECT_EQ(d.tile(1, 0).rs, 1);
    ASSERT_FALSE(d.game.log.empty());
    EXPECT_EQ(d.game.log.back().key, "msg.door_locked");
    apply_trap(d.game, TrapKind::Spikes, TilePoint{1, 0});
    EXPECT_FALSE(d.game.traps[0].locked);
    EXPECT_EQ(d.tile(1, 0).rs, 0);
    EXPECT_EQ(d.game.log.back().key, "msg.door_unlocked");

    // For a door of another side the act falls through to the ordinary placing rules, which refuse
    // the tile.
    d.tile(1, 0).o = Side::Rival1;  // someone else's door does not answer
    apply_trap(d.game, TrapKind::Spikes, TilePoint{1, 0});
    EXPECT_FALSE(d.game.traps[0].locked);
    EXPECT_EQ(d.game.log.back().key, "hint.trap_where");
}

// An occupied tile gives the hint, and the trap already there stays. A tile off the map is ignored
// in silence, unlike the siege act, which answers with a hint and a sound.
TEST(TrapAct, AnotherTrapOnTheTileOrOffTheMap) {
    Drawn d({"PP"});
    d.tile(1, 0).k = TileKind::Forge;
    recount_rooms(d.game);
    d.game.traps.push_back(Trap{.id = 3, .kind = TrapKind::Mine, .tile = at(0, 0), .stage = 3});
    apply_trap(d.game, TrapKind::Spikes, TilePoint{0, 0});
    EXPECT_EQ(d.game.traps.size(), 1u);
    EXPECT_TRUE(logged(d.game, "hint.trap_where"));
    d.game.log.clear();
    d.game.sounds.clear();
    apply_trap(d.game, TrapKind::Spikes, TilePoint{-1, 0});
    EXPECT_TRUE(d.game.log.empty());
    EXPECT_TRUE(d.game.sounds.empty());
}

// Each act once more, this time as a Command, to show that tag, rectangle, tile and kind byte
// reach the right function. The steps build on each other: the earth at (3, 0) is marked, turned
// to steel and sold back to earth.
TEST(BuildingActs, ReachedThroughTheCommands) {
    Drawn d({"PPPE", "PPPP"});
    d.tile(3, 1).k = TileKind::Forge;
    recount_rooms(d.game);
    // The gold covers the whole run: 1000 less 80 for steel, plus 20 from its sale, less 50 for
    // the wall plan and 350 for the catapult leaves 540 before the trap is ordered.
    d.game.gold = 1000.0f;
    // The catapult takes 25 of this.
    d.game.wood = 30.0f;
    auto apply = [&](CommandAct act) { apply_command(d.game, Command{act, 0, 0}); };
    apply(act_with_rect(CommandTag::Dig, rect(3, 0, 3, 0)));
    EXPECT_TRUE(d.tile(3, 0).m);
    apply(act_with_rect(CommandTag::Steel, rect(3, 0, 3, 0)));
    EXPECT_EQ(d.tile(3, 0).k, TileKind::Steel);
    apply(act_with_rect(CommandTag::Sell, rect(3, 0, 3, 0)));
    EXPECT_EQ(d.tile(3, 0).k, TileKind::Earth);
    apply(act_with_rect(CommandTag::Wall, rect(0, 0, 0, 0)));
    EXPECT_EQ(d.game.wall_plans.size(), 1u);
    // The last argument is the engine: 1 is the catapult.
    apply(act_with_tile(CommandTag::Siege, TilePoint{1, 1}, 1));
    ASSERT_EQ(d.game.ents.size(), 1u);
    EXPECT_EQ(d.game.ents[0].kind, UnitKind::Catapult);
    apply(act_with_tile(CommandTag::Trap, TilePoint{2, 0}, static_cast<uint8_t>(TrapKind::Frost)));
    ASSERT_EQ(d.game.traps.size(), 1u);
    EXPECT_EQ(d.game.traps[0].kind, TrapKind::Frost);
    // Made by hand on own floor, with rs still 0 for lowered, so a single switch must leave it
    // raised at 1.
    d.tile(1, 0).k = TileKind::Drawbridge;
    apply(act_with_rect(CommandTag::Drawbridge, rect(1, 0, 1, 0)));
    EXPECT_EQ(d.tile(1, 0).rs, 1);
}

}  // namespace
}  // namespace bm
