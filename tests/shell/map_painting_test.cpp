// The map painter in the running frame, as a campaign maker uses it: a portal and the Hero Gate
// erased whole after the painter was closed and opened again, and each brought back by Undo;
// placements the painter refuses, told in the hint line while the pointer stays; the chained
// creature's kind chosen, named and saved; nothing of a unit drawn apart from where it stands
// once Undo has taken another away; ground laid under a thing takes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/capped_read.h"
#include "base/data_folder.h"
#include "base/lang.h"
#include "base/result.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "campaign/campaign_doc.h"
#include "editor/map_painter.h"
#include "editor/trigger_panel.h"
#include "editor/widgets.h"
#include "model/defences.h"
#include "save/game_json.h"
#include "tests/support/frame_window.h"
#include "tests/support/map_page.h"
#include "tests/ui/drawn_text.h"

namespace bm {
namespace {

using test::FrameWindow;
using test::painter_of;
using test::press_text;
using test::press_tile;

TilePoint core_centre(FrameWindow& w) {
    const TilePoint c = painter_of(w).game.map.core;
    return TilePoint{c.x + 1, c.y + 1};
}

const Tile& tile_at(const Game& g, int32_t x, int32_t y) {
    return g.map.t[static_cast<size_t>(y) * g.map.w + static_cast<size_t>(x)];
}

std::set<size_t> tiles_of_kind(const Game& g, TileKind kind) {
    std::set<size_t> out;
    for (size_t i = 0; i < g.map.t.size(); ++i)
        if (g.map.t[i].k == kind) out.insert(i);
    return out;
}

std::set<size_t> block_tiles(const Game& g, TilePoint corner) {
    std::set<size_t> out;
    for (int32_t y = corner.y; y < corner.y + 3; ++y)
        for (int32_t x = corner.x; x < corner.x + 3; ++x)
            if (x >= 0 && y >= 0 && static_cast<uint64_t>(x) < g.map.w && static_cast<uint64_t>(y) < g.map.h)
                out.insert(static_cast<size_t>(y) * g.map.w + static_cast<size_t>(x));
    return out;
}

// The map's portal list covers exactly its Portal tiles, and it has Gate tiles exactly where its
// gate stands while it has one.
void expect_records_agree(const Game& g) {
    std::set<size_t> covered;
    for (const TilePoint corner : g.map.portals) covered.merge(block_tiles(g, corner));
    EXPECT_EQ(tiles_of_kind(g, TileKind::Portal), covered);
    EXPECT_EQ(tiles_of_kind(g, TileKind::Gate), g.gate_on ? block_tiles(g, g.map.gate) : std::set<size_t>{});
}

bool has_portal(const Game& g, TilePoint corner) {
    return std::find(g.map.portals.begin(), g.map.portals.end(), corner) != g.map.portals.end();
}

// The lines the last frame drew in the refusal's red at the hint's size, top to bottom, read as
// one text.
std::string red_hint(const FrameWindow& w) {
    const float s = w.state.editor->frame.scale;
    std::vector<hud_test::DrawnText> lines;
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(w.gfx.calls, w.state.font))
        if (t.color == ed_color::red && t.scale == s) lines.push_back(t);
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
    std::string out;
    for (const hud_test::DrawnText& t : lines) {
        if (!out.empty()) out += ' ';
        out += t.text;
    }
    return out;
}

bool drew(const FrameWindow& w, const std::string& text) {
    return hud_test::find_text(hud_test::drawn_texts(w.gfx.calls, w.state.font), text).has_value();
}

TEST(MapPainting, APortalAndTheGateErasedAfterReopeningGoWholeAndOneUndoBringsEachBack) {
    FrameWindow w(test::DataFolder::English);
    test::open_map_page(w);
    const TilePoint c = core_centre(w);
    const TilePoint portal{c.x + 3, c.y}, gate{c.x, c.y + 3};
    for (const TilePoint centre : {portal, gate}) {
        const Game& g = painter_of(w).game;
        for (const size_t t : block_tiles(g, TilePoint{centre.x - 1, centre.y - 1}))
            ASSERT_FALSE(kind_in(g.map.t[t].k, kind_bit(TileKind::Core) | kind_bit(TileKind::Portal) |
                                                    kind_bit(TileKind::Gate)));
    }

    press_text(w, tr("ed.cat.places"));
    press_text(w, tr("ed.place.portal"));
    press_tile(w, portal.x, portal.y);
    press_text(w, tr("ed.place.gate"));
    press_tile(w, gate.x, gate.y);
    const TilePoint portal_corner{portal.x - 1, portal.y - 1}, gate_corner{gate.x - 1, gate.y - 1};
    ASSERT_TRUE(has_portal(painter_of(w).game, portal_corner));
    ASSERT_EQ(painter_of(w).game.map.gate, gate_corner);
    ASSERT_TRUE(painter_of(w).game.gate_on);

    test::close_and_reopen_painter(w);
    const Game placed = painter_of(w).game;
    expect_records_agree(placed);
    ASSERT_EQ(tile_at(placed, portal.x + 1, portal.y + 1).k, TileKind::Portal);
    ASSERT_EQ(tile_at(placed, gate.x - 1, gate.y + 1).k, TileKind::Gate);

    // Erase on a corner tile of each, not its middle.
    press_text(w, tr("ed.cat.erase"));
    press_tile(w, portal.x - 1, portal.y - 1);
    {
        const Game& g = painter_of(w).game;
        EXPECT_FALSE(has_portal(g, portal_corner));
        for (const size_t t : block_tiles(g, portal_corner)) {
            EXPECT_EQ(g.map.t[t].k, TileKind::Floor);
            EXPECT_EQ(g.map.t[t].o, placed.map.t[t].o);  // floor of the portal's owner
        }
        expect_records_agree(g);
    }
    press_tile(w, gate.x - 1, gate.y - 1);
    {
        const Game& g = painter_of(w).game;
        EXPECT_FALSE(g.gate_on);
        for (const size_t t : block_tiles(g, gate_corner)) {
            EXPECT_EQ(g.map.t[t].k, TileKind::Floor);
            EXPECT_EQ(g.map.t[t].o, Side::Hero);
        }
        expect_records_agree(g);
    }

    // One Undo for each erase, the gate's first.
    press_text(w, tr("ed.undo"));
    {
        const Game& g = painter_of(w).game;
        EXPECT_TRUE(g.gate_on);
        EXPECT_EQ(g.map.gate, gate_corner);
        EXPECT_EQ(tile_at(g, gate.x - 1, gate.y + 1).k, TileKind::Gate);
        EXPECT_FALSE(has_portal(g, portal_corner));
        expect_records_agree(g);
    }
    press_text(w, tr("ed.undo"));
    {
        const Game& g = painter_of(w).game;
        EXPECT_TRUE(has_portal(g, portal_corner));
        EXPECT_EQ(tile_at(g, portal.x + 1, portal.y + 1).k, TileKind::Portal);
        EXPECT_EQ(g.map.t, placed.map.t);
        EXPECT_EQ(g.map.portals, placed.map.portals);
        expect_records_agree(g);
    }

    // The core stays: Erase on it says how it moves, and the map is as it was.
    const std::string before = game_to_json(painter_of(w).game);
    press_tile(w, c.x, c.y);
    EXPECT_EQ(game_to_json(painter_of(w).game), before);
    EXPECT_EQ(red_hint(w), tr("ed.refused.erase_core"));
}

// A placement on the core, one on a vein wall and a tower on Rock leave the map as it was, and
// the hint line gives the reason while the pointer stays on the tile, in English and in Russian.
TEST(MapPainting, ARefusedPlacementLeavesTheMapAndTheHintLineSaysWhy) {
    FrameWindow w(test::DataFolder::English);
    test::open_map_page(w);
    const TilePoint c = core_centre(w);
    const TilePoint vein{c.x - 3, c.y}, rock{c.x, c.y - 3};
    // The vein and the rock painted as a player paints them.
    press_text(w, tr("ed.terrain.gold"));
    press_tile(w, vein.x, vein.y);
    press_text(w, tr("ed.terrain.rock"));
    press_tile(w, rock.x, rock.y);
    ASSERT_EQ(tile_at(painter_of(w).game, vein.x, vein.y).k, TileKind::Gold);
    ASSERT_EQ(tile_at(painter_of(w).game, rock.x, rock.y).k, TileKind::Rock);

    struct Case {
        const char* name;
        const char* group;
        TilePoint at;
        const char* reason;
    };
    const Case cases[] = {
        {"a unit on the core", "ed.cat.units", c, "ed.refused.core"},
        {"a unit in the gold vein", "ed.cat.units", vein, "ed.refused.stand"},
        {"a tower on the core", "ed.cat.towers", c, "ed.refused.core"},
        {"a tower on Rock", "ed.cat.towers", rock, "ed.refused.tower_ground"},
        {"a trap in the gold vein", "ed.cat.traps", vein, "ed.refused.stand"},
    };
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        select_language(language);
        w.step();
        for (const Case& k : cases) {
            SCOPED_TRACE(k.name);
            press_text(w, tr(k.group));
            const std::string before = game_to_json(painter_of(w).game);
            press_tile(w, k.at.x, k.at.y);
            EXPECT_EQ(game_to_json(painter_of(w).game), before);
            EXPECT_EQ(red_hint(w), tr(k.reason));
            EXPECT_FALSE(drew(w, tr("ed.map_hint")));
            // Told for as long as the pointer stays on the tile.
            w.steps(3);
            EXPECT_EQ(red_hint(w), tr(k.reason));
        }
        // The pointer on another tile: the controls again.
        const std::optional<Vec2> other = test::tile_point(w, c.x + 2, c.y + 2);
        ASSERT_TRUE(other);
        w.input.mouse = *other;
        w.step();
        EXPECT_EQ(red_hint(w), "");
        EXPECT_TRUE(drew(w, tr("ed.map_hint")));
    }
    select_language("en");
}

// The Places group's chained creature shows its Kind box; the kind chosen there is named at the
// bottom, placed, and kept in the saved campaign file.
TEST(MapPainting, AChainedCreatureIsPlacedAndSavedAsTheKindChosen) {
    FrameWindow w(test::DataFolder::English);
    test::open_map_page(w);
    const TilePoint c = core_centre(w);
    const TilePoint at{c.x - 2, c.y + 2};
    press_text(w, tr("ed.cat.places"));
    press_text(w, tr("ed.place.chained"));
    EXPECT_TRUE(drew(w, tr("ed.unit_kind")));
    EXPECT_TRUE(drew(w, tr_args("ed.chained_kind", {unit_kind_label("knight"), "3"})));
    press_text(w, unit_kind_label("knight"));  // the Kind box opens its list
    press_text(w, unit_kind_label("cogling"));
    EXPECT_TRUE(drew(w, tr_args("ed.chained_kind", {unit_kind_label("cogling"), "3"})));
    press_tile(w, at.x, at.y);
    const std::vector<Ent>& placed = painter_of(w).game.ents;
    ASSERT_TRUE(std::any_of(placed.begin(), placed.end(),
                            [](const Ent& e) { return e.chained && e.kind == UnitKind::Cogling; }));

    press_text(w, tr("ed.map_done"));
    w.key(key_escape);  // back to the campaign page
    w.step();
    ASSERT_EQ(w.state.editor->page, EditorPage{editor_page::Campaign{}});
    press_text(w, tr("ed.save_file"));
    wait_for_writes(process_writer());
    w.step();
    const std::optional<std::string> text =
        read_whole_file(data_dir() / "saves" / campaign_file_name(w.state.editor->doc.name));
    ASSERT_TRUE(text);
    Result<CampaignDoc> doc = parse_campaign(*text);
    ASSERT_TRUE(doc) << doc.error();
    Result<Game> game = game_from_json(doc->missions[0].map.game);
    ASSERT_TRUE(game) << game.error();
    const auto chained = std::find_if(game->ents.begin(), game->ents.end(), [&](const Ent& e) {
        return e.chained && static_cast<int32_t>(e.x) == at.x && static_cast<int32_t>(e.y) == at.y;
    });
    ASSERT_NE(chained, game->ents.end());
    EXPECT_EQ(chained->kind, UnitKind::Cogling);
    EXPECT_FALSE(chained->hero);
}

// What the last frame drew of heroes' health bars: their glyphs' places.
std::vector<Vec2> hero_bars(const FrameWindow& w) {
    constexpr Color hero_bar{120, 180, 255, 255};
    std::vector<Vec2> out;
    for (const GfxCall& call : w.gfx.calls)
        if (call.op == GfxOp::DrawTexture && call.texture_draw.tint == hero_bar)
            out.push_back(Vec2{call.a.x, call.a.y});
    return out;
}

// Two knights placed and the second taken back by Undo: the first is drawn where it was drawn
// before, and nothing of the second stays, at the map's corner or anywhere.
TEST(MapPainting, AfterUndoTakesAUnitAwayEveryOtherIsDrawnWhereItStands) {
    FrameWindow w(test::DataFolder::English);
    test::open_map_page(w);
    const TilePoint c = core_centre(w);
    press_text(w, tr("ed.cat.units"));  // a level 3 knight of the heroes
    const size_t units = painter_of(w).game.ents.size();
    press_tile(w, c.x + 2, c.y + 2);
    const std::optional<hud_test::DrawnText> undo = test::drawn_label(w, tr("ed.undo"));
    ASSERT_TRUE(undo);
    const float f = interface_factor(w.state.ui);
    const Vec2 on_undo{(undo->x + 3.0f) / f, (undo->y + 3.0f) / f};
    w.input.mouse = on_undo;
    w.step();
    const std::vector<Vec2> one = hero_bars(w);
    ASSERT_FALSE(one.empty());

    press_tile(w, c.x - 2, c.y + 2);
    w.input.mouse = on_undo;
    w.step();
    ASSERT_GT(hero_bars(w).size(), one.size());
    w.press_at(on_undo);
    w.step();
    EXPECT_EQ(painter_of(w).game.ents.size(), units + 1);
    EXPECT_EQ(hero_bars(w), one);
}

// A mana spring, a rune chest and a core shard, each placed and erased: the ground is floor again
// and one Undo brings the thing back; erased for good, each stays gone after Done, Save file and
// opening the map again. Erase on a tile holding nothing placed says so in the hint line.
TEST(MapPainting, ASpringAChestAndAShardEachGoUnderEraseAndOneUndoBringsEachBack) {
    FrameWindow w(test::DataFolder::English);
    test::open_map_page(w);
    const TilePoint c = core_centre(w);
    struct Row {
        const char* entry;
        TilePoint at;
        TileKind kind;
    };
    const Row rows[] = {
        {"ed.place.spring", {c.x + 2, c.y - 2}, TileKind::ManaSpring},
        {"ed.place.chest", {c.x - 2, c.y - 2}, TileKind::RuneChest},
        {"ed.place.shard", {c.x + 2, c.y + 2}, TileKind::Shard},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        press_text(w, tr("ed.cat.places"));
        press_text(w, tr(row.entry));
        press_tile(w, row.at.x, row.at.y);
        ASSERT_EQ(tile_at(painter_of(w).game, row.at.x, row.at.y).k, row.kind);
        const Game placed = painter_of(w).game;
        press_text(w, tr("ed.cat.erase"));
        press_tile(w, row.at.x, row.at.y);
        EXPECT_EQ(tile_at(painter_of(w).game, row.at.x, row.at.y).k, TileKind::Floor);
        EXPECT_EQ(tile_at(painter_of(w).game, row.at.x, row.at.y).o, tile_at(placed, row.at.x, row.at.y).o);
        press_text(w, tr("ed.undo"));
        EXPECT_EQ(painter_of(w).game.map.t, placed.map.t);
        press_tile(w, row.at.x, row.at.y);
        EXPECT_EQ(tile_at(painter_of(w).game, row.at.x, row.at.y).k, TileKind::Floor);
    }
    // A floor tile with nothing on it: nothing changes, and the hint line says why.
    const std::string before = game_to_json(painter_of(w).game);
    press_tile(w, c.x - 2, c.y + 2);
    EXPECT_EQ(game_to_json(painter_of(w).game), before);
    EXPECT_EQ(red_hint(w), tr("ed.refused.erase_nothing"));

    test::close_and_reopen_painter(w);
    press_text(w, tr("ed.map_done"));
    w.key(key_escape);
    w.step();
    press_text(w, tr("ed.save_file"));
    wait_for_writes(process_writer());
    w.step();
    const std::optional<std::string> text =
        read_whole_file(data_dir() / "saves" / campaign_file_name(w.state.editor->doc.name));
    ASSERT_TRUE(text);
    Result<CampaignDoc> doc = parse_campaign(*text);
    ASSERT_TRUE(doc) << doc.error();
    Result<Game> game = game_from_json(doc->missions[0].map.game);
    ASSERT_TRUE(game) << game.error();
    for (const Row& row : rows) EXPECT_EQ(tile_at(*game, row.at.x, row.at.y).k, TileKind::Floor) << row.entry;
}

// What stands on a tile, as the painter places it.
size_t towers_on(const Game& g, std::set<size_t> tiles) {
    return static_cast<size_t>(
        std::count_if(g.towers.begin(), g.towers.end(), [&](const Tower& t) { return tiles.contains(t.tile); }));
}
size_t traps_on(const Game& g, std::set<size_t> tiles) {
    return static_cast<size_t>(
        std::count_if(g.traps.begin(), g.traps.end(), [&](const Trap& t) { return tiles.contains(t.tile); }));
}
size_t units_on(const Game& g, std::set<size_t> tiles) {
    return static_cast<size_t>(std::count_if(g.ents.begin(), g.ents.end(), [&](const Ent& e) {
        return e.alive && tiles.contains(static_cast<size_t>(e.y) * g.map.w + static_cast<size_t>(e.x));
    }));
}

// The info line's counts, as the last frame drew them.
std::optional<std::pair<size_t, size_t>> info_counts(FrameWindow& w) {
    const Game& g = painter_of(w).game;
    const std::string head = tr_args("ed.map_info", {std::to_string(g.map.w), std::to_string(g.map.h), "", ""});
    const std::string start = head.substr(0, head.find(','));
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(w.gfx.calls, w.state.font)) {
        if (!t.text.starts_with(start)) continue;
        for (size_t units = 0; units < 400; ++units)
            for (size_t towers = 0; towers < 100; ++towers)
                if (t.text == tr_args("ed.map_info", {std::to_string(g.map.w), std::to_string(g.map.h),
                                                      std::to_string(units), std::to_string(towers)}))
                    return std::pair{units, towers};
    }
    return std::nullopt;
}

// The core, a portal, the gate and a rival's core, each placed over a tower, a trap, a door and a
// unit: the block takes them away as a tower takes away what stands on its tile, the info line
// counts what is on the map, and one Undo brings back both the things and the ground.
TEST(MapPainting, ABlockPlacedOverThingsTakesThemAwayInOneUndoStep) {
    struct Block {
        const char* group;
        const char* entry;
    };
    const Block blocks[] = {
        {"ed.cat.places", "ed.place.core"},
        {"ed.cat.places", "ed.place.portal"},
        {"ed.cat.places", "ed.place.gate"},
        {"ed.cat.forts", "ed.side.mossgrim"},
    };
    for (const Block& block : blocks) {
        SCOPED_TRACE(block.entry);
        FrameWindow w(test::DataFolder::English);
        test::open_map_page(w);
        const TilePoint c = core_centre(w);
        // A block near the core's own whose tiles the view shows beside every group's palette,
        // clear of the core.
        w.steps(40);  // the view eases to where it looks
        std::vector<TilePoint> places;
        for (int32_t d = 4; d <= 8; ++d)
            for (const TilePoint t : {TilePoint{c.x - d, c.y}, TilePoint{c.x + d, c.y}, TilePoint{c.x, c.y + d},
                                      TilePoint{c.x, c.y - d}, TilePoint{c.x + d, c.y + d}, TilePoint{c.x - d, c.y + d}})
                places.push_back(t);
        std::vector<bool> shown(places.size(), true);
        // A rival's core has its portal beside it, east: never over the Soul core.
        if (std::string_view(block.group) == "ed.cat.forts")
            for (size_t i = 0; i < places.size(); ++i)
                shown[i] = std::abs(places[i].y - c.y) > 2 || places[i].x + 7 < c.x - 1 || places[i].x + 5 > c.x + 1;
        // In view, and off the window's edges, where the pointer left after a press would scroll it.
        const auto well_shown = [&](int32_t x, int32_t y) {
            const std::optional<Vec2> at = test::tile_point(w, x, y);
            return at && at->x > 48.0f && at->y > 48.0f && at->x < w.input.window_size.x - 48.0f &&
                   at->y < w.input.window_size.y - 48.0f;
        };
        for (const char* group : {"ed.cat.towers", "ed.cat.traps", "ed.cat.units", block.group, "ed.cat.terrain"}) {
            press_text(w, tr(group));
            for (size_t i = 0; i < places.size(); ++i)
                for (int32_t dy = -1; dy <= 1 && shown[i]; ++dy)
                    for (int32_t dx = -1; dx <= 1 && shown[i]; ++dx)
                        shown[i] = well_shown(places[i].x + dx, places[i].y + dy);
        }
        const auto first_shown = std::find(shown.begin(), shown.end(), true);
        ASSERT_NE(first_shown, shown.end()) << "no block place in view";
        const std::optional<TilePoint> found = places[static_cast<size_t>(first_shown - shown.begin())];
        press_text(w, tr("ed.terrain.floor"));
        const TilePoint centre = *found;
        const std::set<size_t> block_area = block_tiles(painter_of(w).game, TilePoint{centre.x - 1, centre.y - 1});
        // Open ground under the block and around it, painted as a player paints it: with the
        // widest brush (Shift and ">"), so that no wall beside it hides a tile of it from the view.
        w.input.keys_down = {key_left_shift};
        press_text(w, ">");
        ASSERT_EQ(painter_of(w).brush, 5);
        press_tile(w, centre.x, centre.y);
        w.input.keys_down = {key_left_shift};
        press_text(w, "<");
        ASSERT_EQ(painter_of(w).brush, 1);
        press_text(w, tr("ed.cat.towers"));
        press_tile(w, centre.x - 1, centre.y - 1);
        press_text(w, tr("ed.cat.traps"));
        press_text(w, tr("ed.trap.spikes"));
        press_tile(w, centre.x + 1, centre.y - 1);
        press_text(w, tr("ed.trap.wooddoor"));
        press_tile(w, centre.x - 1, centre.y + 1);
        press_text(w, tr("ed.cat.units"));
        press_tile(w, centre.x + 1, centre.y + 1);
        const Game before = painter_of(w).game;
        ASSERT_EQ(towers_on(before, block_area), 1u);
        ASSERT_EQ(traps_on(before, block_area), 2u);
        ASSERT_EQ(units_on(before, block_area), 1u);

        press_text(w, tr(block.group));
        press_text(w, tr(block.entry));
        press_tile(w, centre.x, centre.y);
        w.step();
        const Game& after = painter_of(w).game;
        ASSERT_NE(after.map.t, before.map.t) << red_hint(w);
        EXPECT_EQ(towers_on(after, block_area), 0u);
        EXPECT_EQ(traps_on(after, block_area), 0u);
        EXPECT_EQ(units_on(after, block_area), 0u);
        const std::optional<std::pair<size_t, size_t>> counted = info_counts(w);
        ASSERT_TRUE(counted);
        const size_t alive = static_cast<size_t>(
            std::count_if(after.ents.begin(), after.ents.end(), [](const Ent& e) { return e.alive; }));
        EXPECT_EQ(counted->first, alive);
        EXPECT_EQ(counted->second, after.towers.size());

        press_text(w, tr("ed.undo"));
        EXPECT_EQ(game_to_json(painter_of(w).game), game_to_json(before));
    }
}

// A tower, a door and a knight, and then ground that cannot hold them laid under each, as a maker
// lays it: a mana spring on the tower, a core shard on the door, rock painted over the knight.
// Each press takes the thing with the old ground, the info line counts what is on the map, one
// Undo brings both back, and the map Done stores holds nothing on ground that does not hold it.
TEST(MapPainting, GroundLaidUnderAThingTakesItInOneUndoStep) {
    FrameWindow w(test::DataFolder::English);
    test::open_map_page(w);
    const TilePoint c = core_centre(w);
    w.steps(40);  // the view eases to where it looks
    // Three tiles beside the core that the view shows beside every group's palette.
    std::vector<TilePoint> spots;
    for (int32_t d = 3; d <= 8 && spots.size() < 3; ++d)
        for (const TilePoint t : {TilePoint{c.x - d, c.y}, TilePoint{c.x + d, c.y}, TilePoint{c.x, c.y + d},
                                  TilePoint{c.x, c.y - d}}) {
            bool shown = spots.size() < 3;
            for (const char* group :
                 {"ed.cat.terrain", "ed.cat.towers", "ed.cat.traps", "ed.cat.units", "ed.cat.places"}) {
                if (!shown) break;
                press_text(w, tr(group));
                shown = test::tile_point(w, t.x, t.y).has_value();
            }
            if (shown) spots.push_back(t);
        }
    ASSERT_EQ(spots.size(), 3u);
    const TilePoint tower = spots[0], door = spots[1], knight = spots[2];
    press_text(w, tr("ed.cat.terrain"));
    press_text(w, tr("ed.terrain.floor"));
    for (const TilePoint t : spots) press_tile(w, t.x, t.y);
    press_text(w, tr("ed.cat.towers"));
    press_tile(w, tower.x, tower.y);
    press_text(w, tr("ed.cat.traps"));
    press_text(w, tr("ed.trap.wooddoor"));
    press_tile(w, door.x, door.y);
    press_text(w, tr("ed.cat.units"));
    press_tile(w, knight.x, knight.y);
    const size_t map_w = painter_of(w).game.map.w;
    const auto index = [&](TilePoint t) { return static_cast<size_t>(t.y) * map_w + static_cast<size_t>(t.x); };
    ASSERT_EQ(towers_on(painter_of(w).game, {index(tower)}), 1u);
    ASSERT_EQ(traps_on(painter_of(w).game, {index(door)}), 1u);
    ASSERT_EQ(units_on(painter_of(w).game, {index(knight)}), 1u);

    struct Row {
        const char* group;
        const char* entry;
        TilePoint at;
        TileKind ground;
    };
    const Row rows[] = {
        {"ed.cat.places", "ed.place.spring", tower, TileKind::ManaSpring},
        {"ed.cat.places", "ed.place.shard", door, TileKind::Shard},
        {"ed.cat.terrain", "ed.terrain.rock", knight, TileKind::Rock},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        const Game before = painter_of(w).game;
        press_text(w, tr(row.group));
        press_text(w, tr(row.entry));
        press_tile(w, row.at.x, row.at.y);
        w.step();
        const Game& after = painter_of(w).game;
        EXPECT_EQ(tile_at(after, row.at.x, row.at.y).k, row.ground);
        const std::set<size_t> here{index(row.at)};
        EXPECT_EQ(towers_on(after, here) + traps_on(after, here) + units_on(after, here), 0u);
        const std::optional<std::pair<size_t, size_t>> counted = info_counts(w);
        ASSERT_TRUE(counted);
        EXPECT_EQ(counted->first, static_cast<size_t>(std::count_if(after.ents.begin(), after.ents.end(),
                                                                    [](const Ent& e) { return e.alive; })));
        EXPECT_EQ(counted->second, after.towers.size());
        press_text(w, tr("ed.undo"));
        EXPECT_EQ(game_to_json(painter_of(w).game), game_to_json(before));
        press_text(w, tr("ed.redo"));
    }

    // Stored by Done: every tower on a Tower tile, every door on a Door tile, every unit on open
    // ground.
    press_text(w, tr("ed.map_done"));
    w.step();
    Result<Game> stored = game_from_json(w.state.editor->doc.missions[0].map.game);
    ASSERT_TRUE(stored) << stored.error();
    for (const Tower& t : stored->towers) EXPECT_EQ(stored->map.t[t.tile].k, TileKind::Tower) << t.tile;
    for (const Trap& t : stored->traps) {
        if (is_door_kind(t.kind)) {
            EXPECT_EQ(stored->map.t[t.tile].k, TileKind::Door) << t.tile;
        }
    }
    EXPECT_EQ(tile_at(*stored, knight.x, knight.y).k, TileKind::Rock);
    EXPECT_EQ(units_on(*stored, {index(knight)}), 0u);
}

}  // namespace
}  // namespace bm
