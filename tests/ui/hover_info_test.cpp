// Tests of the hover lines for units and tiles, with the edge cases of their tables.
#include "ui/hover_info.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/lang.h"
#include "model/game.h"
#include "model/thread_state.h"
#include "rules/research.h"
#include "model/defences.h"

namespace bm {
namespace {

// An 8 x 8 map of default tiles with nothing on it. The tile vector must hold w x h entries, and
// the tests below write tile indices by hand for this width.
Game small_game() {
    Game game;
    game.map.w = 8;
    game.map.h = 8;
    game.map.t.assign(64, Tile{});
    return game;
}

// Row by row, so (1, 1) is tile 9, (2, 2) is 18 and (4, 4) is 36. The width of 8 is fixed and
// nothing is checked, so use it only on a small_game map and inside it.
Tile& tile_at(Game& game, int x, int y) { return game.map.t[static_cast<size_t>(y * 8 + x)]; }

// Passes no hovered unit, so the panel has only the tile to describe.
std::vector<HoverLine> tile_info(const Game& game, int x, int y) { return draw_info_panel(game, std::nullopt, std::pair{x, y}); }

// A unit and a tile are both hovered here, and the unit's lines are the ones expected. The odd
// values test the limits: health of -3 shows as 0, 90.7 is cut to 90, and gear 5 reads as the text
// of gear 3.
TEST(HoverInfo, CarriedPrisonerShowsCarriedAndNoJob) {
    select_language("en");
    Game game = small_game();
    Ent hero;
    hero.hero = true;
    hero.kind = UnitKind::Knight;
    hero.level = 4;
    hero.hp = -3;
    hero.max_hp = 90.7f;
    hero.captive = 2;
    hero.gear = 5;
    game.ents = {hero};
    const auto lines = draw_info_panel(game, 0, std::pair{1, 1});
    ASSERT_EQ(lines.size(), 5u);  // no name seed: level line first
    EXPECT_EQ(lines[0].color, hud_color::sky_blue);
    EXPECT_EQ(lines[1].text, tr_args("info.rank", {tr("rank.4")}));
    EXPECT_EQ(lines[2].text, tr_args("info.hp", {"0", "90"}));
    EXPECT_EQ(lines[3].text, tr("gear.3"));
    EXPECT_EQ(lines[4].text, tr("info.carried"));
    EXPECT_EQ(lines[4].color, hud_color::alarm);
}

TEST(HoverInfo, OwnCreatureNeedsMoodAndWage) {
    select_language("en");
    // Which lines a unit gets depends on whose side is looking, so the side is fixed for the
    // length of the test.
    ScopedCurrentSide side(0);
    Game game = small_game();
    Ent c;
    c.kind = UnitKind::Kobold;
    c.level = 3;
    // Energy of 0.505 shows as 51, and hunger of 2.5 stops at 100. Happiness of 0.6 already reads
    // as grumpy, in gold.
    c.happy = 0.6f;
    c.energy = 0.505f;
    c.hunger = 2.5f;
    game.ents = {c};
    const auto lines = draw_info_panel(game, 0, std::nullopt);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[4].text, tr_args("info.needs", {"51", "100"}));
    EXPECT_EQ(lines[5].text, tr_args("info.mood", {tr("mood.grumpy")}));
    EXPECT_EQ(lines[5].color, hud_color::gold);
    EXPECT_EQ(lines[6].text, tr_args("info.wage", {"48"}));  // 40 x 1.2
    // The merchant talent's share comes off, as the payday takes it off.
    game.talents.lv[3] = 2;
    EXPECT_EQ(draw_info_panel(game, 0, std::nullopt).at(6).text, tr_args("info.wage", {"42"}));
    game.talents.lv[3] = 0;
    // Another side's unit carrying gold shows only what it carries after its job.
    game.ents[0].side = 2;
    // With the side changed, the needs, mood and wage lines go, and the load takes index 4: five
    // lines instead of seven.
    game.ents[0].carry = 17;
    const auto other = draw_info_panel(game, 0, std::nullopt);
    ASSERT_EQ(other.size(), 5u);
    EXPECT_EQ(other[4].text, tr_args("info.carries", {"17"}));
}

// The visit must name the unit's id, 9, for the offer to show. Offer 7 lies outside the table and
// falls back to the first entry, the rune at 450, and 12.2 left is rounded up to 13.
TEST(HoverInfo, TraderOfferOutsideTableReadsAsFirst) {
    select_language("en");
    Game game = small_game();
    Ent t;
    t.id = 9;
    t.kind = UnitKind::Trader;
    game.ents = {t};
    game.trading.here = TraderVisit{9, 7, 12.2f};
    const auto lines = draw_info_panel(game, 0, std::nullopt);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].text, tr_args("trader.info", {tr("trader.rune"), "450"}));
    EXPECT_EQ(lines[2].text, tr_args("trader.left", {"13"}));
    // How to buy, with the room in the hand that buying asks for.
    EXPECT_EQ(lines[3].text, tr("trader.buy"));
}

TEST(HoverInfo, TileOutsideMapAndUnexplored) {
    select_language("en");
    Game game = small_game();
    // One point past each kind of edge. Without a check of x, (8, 0) would give index 8 and
    // quietly describe (0, 1), while (0, 8) would give 64, one past the last tile.
    for (auto [x, y] : {std::pair{-1, 0}, std::pair{8, 0}, std::pair{0, 8}, std::pair{100, -3}})
        EXPECT_TRUE(tile_info(game, x, y).empty());
    // The map of a thread whose size disagrees does not widen the reads.
    ScopedMapSize size(200, 200);
    // (9, 1) fits the thread's 200 x 200 but not the game's own 8 x 8, and the game's map must
    // win; otherwise index 17 would describe the tile at (1, 2).
    EXPECT_TRUE(tile_info(game, 9, 1).empty());
    game.map.explored.assign(64, true);
    // Tile 9 is (1, 1). It gets both a mark and a trap: while unexplored it shows the mark but
    // gives no hint of the trap.
    game.map.explored[9] = false;
    tile_at(game, 1, 1).m = true;
    Trap trap;
    trap.tile = 9;
    game.traps = {trap};
    const auto lines = tile_info(game, 1, 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, tr("tile.unexplored"));
    EXPECT_EQ(lines[1].text, tr("tile.marked"));
    game.map.explored[9] = true;  // the trap hides the tile and its mark
    const auto trap_lines = tile_info(game, 1, 1);
    ASSERT_EQ(trap_lines.size(), 2u);
    EXPECT_EQ(trap_lines[1].text, tr_args("trap.ordered", {"0"}));
}

// Checks the figures level by level, with the price line present only where a further level
// exists. Health stays at 1000 throughout, so only the maximum changes.
TEST(HoverInfo, TowerLevelsAndUpgrades) {
    select_language("en");
    Game game = small_game();
    tile_at(game, 2, 2).k = TileKind::Tower;
    Tower tower;
    tower.kind = TowerKind::Rune;
    // Tile 18 is (2, 2), the tile given the tower kind above; the panel needs both the tile and
    // this record.
    tower.tile = 18;
    tower.hp = 1000;
    game.towers = {tower};
    struct Case {
        uint32_t level;
        std::string hp_max, damage, range;
        std::optional<std::string> upgrade;
    };
    // Level 0 is outside the table: it takes the health and damage of level 3, 2660 and 121, and
    // offers no upgrade, yet its range falls below level 1's, to 9.2.
    for (const Case& c : {Case{1, "1400", "55", "10.0", "800"}, Case{2, "1960", "83", "10.8", "1200"},
                          Case{3, "2660", "121", "11.5", std::nullopt}, Case{0, "2660", "121", "9.2", std::nullopt}}) {
        SCOPED_TRACE(c.level);
        game.towers[0].level = c.level;
        const auto lines = tile_info(game, 2, 2);
        ASSERT_EQ(lines.size(), c.upgrade ? 4u : 3u);
        EXPECT_EQ(lines[1].text, tr_args("info.hp", {"1000", c.hp_max}));
        EXPECT_EQ(lines[2].text, tr_args("info.tower_stats", {c.damage, c.range}));
        if (c.upgrade) { EXPECT_EQ(lines[3].text, tr_args("info.tower_upgrade", {*c.upgrade})); }
    }
    game.towers.clear();
    // A tower tile with no tower record shows nothing at all, not even a title.
    EXPECT_TRUE(tile_info(game, 2, 2).empty());
}

// With no cooling record the countdown reads 0 and alarms. The colour follows the time itself, not
// the rounded text: 4.2 is shown as 5 and still alarms, while exactly 5.0 is dim.
TEST(HoverInfo, ObsidianCountdown) {
    select_language("en");
    Game game = small_game();
    tile_at(game, 3, 0).k = TileKind::Obsidian;
    auto lines = tile_info(game, 3, 0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, tr_args("tile.obsidian_info", {"0"}));
    EXPECT_EQ(lines[1].color, hud_color::alarm);
    // Key 3 is the tile index of (3, 0).
    game.bridgework.cooled = {{3, 4.2f}};
    lines = tile_info(game, 3, 0);
    EXPECT_EQ(lines[1].text, tr_args("tile.obsidian_info", {"5"}));
    EXPECT_EQ(lines[1].color, hud_color::alarm);
    game.bridgework.cooled = {{3, 5.0f}};
    EXPECT_EQ(tile_info(game, 3, 0)[1].color, hud_color::dim);
}

TEST(HoverInfo, RoomLines) {
    select_language("en");
    ScopedCurrentSide side(0);
    Game game = small_game();
    tile_at(game, 0, 0).k = TileKind::Lair;
    // A nonzero b is what makes the lair tile read as taken in this test. The map has no portal,
    // which gives the reason in the last line.
    tile_at(game, 0, 0).b = 3;
    auto lair = tile_info(game, 0, 0);
    ASSERT_EQ(lair.size(), 4u);
    EXPECT_EQ(lair[1].text, tr("lair.taken"));
    EXPECT_EQ(lair[3].text, tr("lair.no_portal"));  // why no creature comes

    tile_at(game, 1, 0).k = TileKind::Library;
    tool_unlocks_for(game, UnlockMode::FreePlay, 0);
    const std::vector<size_t> next = upcoming_research(game);
    ASSERT_FALSE(next.empty());
    // Research equal to the full cost still shows 99%, since the item is not yet known. The
    // library has a title and then one line for each upcoming item.
    game.research = research_item(next[0]).cost;
    auto library = tile_info(game, 1, 0);
    ASSERT_EQ(library.size(), 1 + next.size());
    EXPECT_NE(library[1].text.find("99%"), std::string::npos);
    EXPECT_EQ(library[1].color, hud_color::sky_blue);

    // Every tool known: the library improves the rooms, the lair first, and says so.
    game.known.assign(tool_slot_count, true);
    game.research = 200.0f;
    library = tile_info(game, 1, 0);
    ASSERT_EQ(library.size(), 2u);
    EXPECT_EQ(library[1].text, tr_args("research.now", {tr("room.lair") + " II", "40"}));
    // Nothing is left only once every room is at its last level.
    game.room_level.assign(14, 3);
    library = tile_info(game, 1, 0);
    ASSERT_EQ(library.size(), 2u);
    EXPECT_EQ(library[1].text, tr("research.done"));
}

// The lair's arrival line promises the pace of the portals' next attempt, and none while that
// attempt would bring no creature, saying why under it.
TEST(HoverInfo, LairArrivalPaceIsThePortalsOwn) {
    select_language("en");
    ScopedCurrentSide side(0);
    struct Case {
        const char* name;
        uint64_t lair_tiles;
        uint64_t farm_tiles;
        uint64_t portals;  // owned by the player
        uint64_t creatures;
        std::optional<std::string> pace;  // none: no creature can come
        uint64_t room;
        const char* why = "";  // the reason's key when none can
    };
    // Room is the lair tiles less the creatures: 3 tiles with 2 creatures leave 1. A second portal
    // raises the pace from 100 to 141, not to 200. The blocked rows each remove one condition, and
    // room may still be 6 there, since space alone brings nobody.
    const Case cases[] = {
        {"room for six at one portal", 6, 1, 1, 0, "100", 6},
        {"room for six at two portals", 6, 1, 2, 0, "141", 6},
        {"room for one", 3, 1, 1, 2, "38", 1},
        {"a full lair", 3, 1, 1, 3, std::nullopt, 0, "hint.lair_full"},
        {"no garden", 6, 0, 1, 0, std::nullopt, 6, "hint.no_farm"},
        {"no portal of the player's", 6, 1, 0, 0, std::nullopt, 6, "lair.no_portal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        game.map.w = 16;
        game.map.h = 16;
        game.map.t.assign(256, Tile{});
        for (uint64_t i = 0; i < c.lair_tiles; ++i) game.map.t[i].k = TileKind::Lair;
        // The tile counts are filled in by hand and must agree with the lair tiles laid above. The
        // garden exists only as a count: no such tile is put on the map.
        game.counts[1] = c.lair_tiles;
        game.counts[2] = c.farm_tiles;
        // Both portals stand on the map in every case, at (2, 8) and (6, 8), clear of the lair
        // tiles in row 0. Only the owner differs, so the row without a player's portal tests
        // ownership and not a missing portal.
        for (uint64_t k = 0; k < 2; ++k) {
            const TilePoint at{static_cast<int32_t>(4 * k + 2), 8};
            game.map.portals.push_back(at);
            game.map.t[static_cast<size_t>(at.y) * 16 + static_cast<size_t>(at.x)].o = k < c.portals ? Side::Player : Side::None;
        }
        for (uint64_t i = 0; i < c.creatures; ++i) {
            Ent e;
            e.kind = UnitKind::Kobold;
            game.ents.push_back(e);
        }
        const auto lines = draw_info_panel(game, std::nullopt, std::pair{0, 0});
        // Title, lair state and arrivals make three lines; a blocked arrival adds its reason as a
        // fourth.
        ASSERT_EQ(lines.size(), c.pace ? 3u : 4u);
        const std::string room = std::to_string(c.room);
        if (c.pace) {
            EXPECT_EQ(lines[2].text, tr_args("lair.arrivals", {room, *c.pace}));
        } else {
            EXPECT_EQ(lines[2].text, tr_args("lair.no_arrivals", {room}));
            EXPECT_EQ(lines[2].color, hud_color::alarm);
            EXPECT_EQ(lines[3].text, tr(c.why));
        }
    }
}

// Both records are keyed by tile 36, which is (4, 4). Wear of 0.257 is cut to 25, not rounded to
// 26, and the burning line comes before the worn one. A wear record of 0 adds no line, so only the
// first two remain.
TEST(HoverInfo, BridgeBurningAndWorn) {
    select_language("en");
    Game game = small_game();
    tile_at(game, 4, 4).k = TileKind::Bridge;
    tile_at(game, 4, 4).o = Side::Player;  // the player's own: no claim line
    game.bridgework.burning = {{36, 1.0f}};
    game.bridgework.wear = {{36, 0.257f}};
    auto lines = tile_info(game, 4, 4);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].text, tr("tile.bridge_burning"));
    EXPECT_EQ(lines[3].text, tr_args("tile.bridge_worn", {"25"}));
    game.bridgework.burning.clear();
    game.bridgework.wear = {{36, 0.0f}};
    EXPECT_EQ(tile_info(game, 4, 4).size(), 2u);
}

// The player's imps leave a tile unclaimed for each reason of the claim rule, and the hover says
// which, in the player's language: ground nobody owns with none of the player's beside it, a
// mushroom grove, another master's floor no creature of the player's guards (or an enemy's
// creature or tower watches), and ground nobody owns under an enemy tower. A 24 x 8 floor: the
// player's ground at x < 10 (x < 8 where it does not reach the hovered tile), Mossgrim's beyond.
struct ClaimCase {
    const char* what;
    TileKind kind;                     // of the hovered tile (10, 4)
    bool unowned;                      // it belongs to nobody, else to Mossgrim
    bool beside;                       // the player's ground reaches (9, 4)
    std::optional<float> guard_x;      // a kobold of the player's on row 4
    std::optional<float> intruder_x;   // a kobold of Mossgrim's on row 4
    std::optional<int> tower_x;        // an arrow tower of Mossgrim's on row 4 (range 6)
    const char* en;                    // the reason shown, empty for none
    const char* de;
};

TEST(HoverInfo, ATileTheImpsWillNotClaimSaysWhy) {
    // The texts are written out in full rather than looked up with tr, so a change to either
    // language's wording has to be repeated here.
    const char* unguarded_en =
        "Your imps will not claim this ground: none of your creatures guards it, or an enemy creature or tower is near.";
    const char* unguarded_de =
        "Eure Wichtel nehmen diesen Boden nicht ein: Keine Eurer Kreaturen bewacht ihn, oder eine feindliche Kreatur "
        "oder ein feindlicher Turm ist in der Nähe.";
    const char* tower_en = "Your imps will not claim this ground: an enemy tower has it in range.";
    const char* tower_de = "Eure Wichtel nehmen diesen Boden nicht ein: Ein feindlicher Turm hat ihn in Reichweite.";
    const char* apart_en = "Your imps will not claim this ground yet: none of your claimed ground lies beside it.";
    const char* apart_de =
        "Eure Wichtel nehmen diesen Boden noch nicht ein: Kein Boden, den Ihr eingenommen habt, grenzt an ihn.";
    const char* grove_en = "Your imps never claim a mushroom grove: dig a way around it to claim the ground beyond.";
    const char* grove_de =
        "Eure Wichtel nehmen einen Pilzhain nie ein: Grabt einen Weg um ihn herum, um den Boden dahinter einzunehmen.";
    constexpr TileKind floor = TileKind::Floor;
    const std::nullopt_t none = std::nullopt;
    // Distances run from the hovered tile's centre, x = 10.5: a guard at 6.5 is 4 tiles off, one
    // at 1.5 is 9, and the intruder at 15.5 is 5. The tower at 14 is 4 tiles away, inside its
    // range of 6, and the one at 20 is 10 away. Where several reasons hold, one is shown: the
    // grove's comes before missing ground beside it, and that comes before the guard.
    const ClaimCase cases[] = {
        {"no creature of the player's near", floor, false, true, none, none, none, unguarded_en, unguarded_de},
        {"guarded from 4 tiles", floor, false, true, 6.5f, none, none, "", ""},
        {"guarded from 9 tiles: too far", floor, false, true, 1.5f, none, none, unguarded_en, unguarded_de},
        {"guarded, but Mossgrim's kobold stands near", floor, false, true, 6.5f, 15.5f, none, unguarded_en, unguarded_de},
        {"guarded, but under Mossgrim's tower", floor, false, true, 6.5f, none, 14, unguarded_en, unguarded_de},
        {"guarded, but none of the player's ground beside", floor, false, false, 6.5f, none, none, apart_en, apart_de},
        {"nobody's ground under Mossgrim's tower", floor, true, true, none, none, 14, tower_en, tower_de},
        {"nobody's ground out of the tower's range", floor, true, true, none, none, 20, "", ""},
        {"nobody's ground, no tower", floor, true, true, none, none, none, "", ""},
        {"nobody's ground, none of the player's beside", floor, true, false, none, none, none, apart_en, apart_de},
        {"nobody's portal, none of the player's beside", TileKind::Portal, true, false, none, none, none, apart_en,
         apart_de},
        {"a grove beside the player's ground", TileKind::Grove, true, true, none, none, none, grove_en, grove_de},
        {"a grove apart", TileKind::Grove, true, false, none, none, none, grove_en, grove_de},
    };
    // The thread's map size is set to match the 24 x 8 map that each case builds by hand.
    ScopedMapSize size(24, 8);
    ScopedCurrentSide side(0);
    for (const ClaimCase& c : cases) {
        SCOPED_TRACE(c.what);
        Game game;
        game.map.w = 24;
        game.map.h = 8;
        game.map.t.assign(24 * 8, Tile{});
        // The first column that is not the player's. With 10 the player owns x = 0 to 9 and
        // touches the hovered tile; with 8, columns 8 and 9 are Mossgrim's and keep them apart.
        const size_t reach = c.beside ? 10 : 8;
        for (size_t i = 0; i < game.map.t.size(); ++i) {
            game.map.t[i].k = TileKind::Floor;
            game.map.t[i].o = i % 24 < reach ? Side::Player : Side::Rival1;
        }
        // Tile 106. The reference stays valid because the tile vector is not resized after this
        // point; units and towers go into vectors of their own.
        Tile& hovered = game.map.t[4 * 24 + 10];
        hovered.k = c.kind;
        // Has to follow the loop above, which gives every tile an owner.
        if (c.unowned) hovered.o = Side::None;
        // Puts a living kobold in the middle of row 4, level with the hovered tile, so its
        // distance is just the difference in x. Ids come from the game's counter, shared with the
        // towers, so no two clash.
        const auto kobold = [&](float x, SideIndex of) {
            Ent e;
            e.id = game.next_id++;
            e.kind = UnitKind::Kobold;
            e.alive = true;
            e.side = of;
            e.x = x;
            e.y = 4.5f;
            e.hp = e.max_hp = 100.0f;
            game.ents.push_back(e);
        };
        if (c.guard_x) kobold(*c.guard_x, 0);
        // Side index 2 is Mossgrim, the master whose tiles are marked Rival1.
        if (c.intruder_x) kobold(*c.intruder_x, 2);
        if (c.tower_x) {
            const TileIndex t = static_cast<TileIndex>(4 * 24 + *c.tower_x);
            // The tile keeps the Rival1 owner from the loop, since both tower columns, 14 and 20,
            // lie beyond the player's ground. The tower record itself is given no owner here.
            game.map.t[t].k = TileKind::Tower;
            Tower tower;
            tower.id = game.next_id++;
            tower.tile = t;
            tower.hp = 300.0f;
            game.towers.push_back(tower);
        }
        const char* title = c.kind == TileKind::Floor ? "tile.floor" : c.kind == TileKind::Grove ? "tile.grove" : "tile.portal";
        // The game is built once and read in both languages, so the text must be chosen at the
        // time of the call, not stored with the game.
        for (const auto& [language, expected] : {std::pair{"en", c.en}, std::pair{"de", c.de}}) {
            SCOPED_TRACE(language);
            select_language(language);
            const auto lines = tile_info(game, 10, 4);
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ(lines[0].text, tr(title));
            // The reason is the third line when there is one. A claimable tile has none, and the
            // empty string then matches the empty text in its row.
            std::string reason = lines.size() > 2 ? lines[2].text : "";
            EXPECT_EQ(reason, expected);
            if (lines.size() > 2) {
                EXPECT_EQ(lines[2].color, hud_color::alarm);
            }
        }
        // The language has no scoped guard as the map size and side do, so it is set back by hand.
        select_language("en");
    }
}

}  // namespace
}  // namespace bm
