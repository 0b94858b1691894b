// Tests of the HUD: the top bar's rows and flow, the boss bar, goals, and that drawing leaves the
// Game as it was.
#include "ui/hud.h"

#include <gtest/gtest.h>

#include "base/lang.h"
#include "gfx/recording_gfx.h"
#include "drawn_text.h"
#include "hud_fixture.h"
#include "model/thread_state.h"
#include "gfx/short_text.h"
#include "rules/research.h"
#include "ui/hud_click.h"
#include "ui/overlays.h"
#include "ui/tools.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace bm {
namespace {

std::string first_text(const TopBarRow& row) { return row.segments.empty() ? std::string() : row.segments[0].text; }

bool has_row(const std::vector<TopBarRow>& rows, const std::string& title) {
    for (const TopBarRow& r : rows) {
        if (first_text(r) == title) return true;
    }
    return false;
}

// A match whose top bar holds every row: research under way, waves, a time limit.
Game researching_game() {
    Game game;
    game.counts[4] = 1;
    game.known.assign(52, true);
    game.researchable.assign(52, true);
    game.room_level.assign(14, 1);
    game.mission = MissionState{};
    game.mission->waves = true;
    game.mission->wave_limit = 0;
    game.mission->time_limit = 600.0f;
    return game;
}

TEST(Hud, NarrowScreenDropsRowsFromTheEndAndIsFiveRowsHigh) {
    select_language("en");
    ScopedMapSize size(32, 32);
    Game game = hud_test::floored_game(32, 32);
    const Settings settings;
    const std::vector<TopBarRow> rows = top_bar_rows(game, settings);
    const std::vector<RowPlace> places = flow_top_bar(rows, 40);
    EXPECT_LT(places.size(), rows.size());
    EXPECT_EQ(places.back().line, 2);
    for (size_t i = 0; i < places.size(); ++i) EXPECT_LE(places[i].column + row_width(rows[i]), 39);

    HudState hud;
    RecordingGfx gfx;
    const InterfaceCells cells = hud_test::cells_of(480, 360);
    draw_hud(gfx, hud, game, hud_test::full_font(), cells, settings, HudInputs{});
    EXPECT_EQ(hud.top_height, 5.0f * 16.0f);
    EXPECT_EQ(hud.panels.at(0), (HudRect{0, 0, 480, 80}));
}

TEST(Hud, RowOrderGateRivalsAndTheGoldCap) {
    select_language("en");
    Game game = hud_test::floored_game(8, 8);
    game.counts[0] = 4;
    game.room_level = {3};
    game.gold = 123.9f;
    Rival a, b, c;
    a.side = 2;
    a.alive = true;
    b.side = 3;
    b.alive = false;
    c.side = 4;
    c.alive = true;
    game.rivals = {a, b, c};
    const std::vector<TopBarRow> rows = top_bar_rows(game, Settings{});
    ASSERT_GE(rows.size(), 9u);
    EXPECT_EQ(rows[0].segments[2].text, "123/5000");  // 2000 + 500 x 4 x 1.5
    EXPECT_EQ(first_text(rows[2]), tr("hud.mana"));
    EXPECT_EQ(first_text(rows[3]), tr("net.side4"));  // rivals in reverse order
    EXPECT_EQ(first_text(rows[4]), tr("hud.rival1"));
    EXPECT_EQ(first_text(rows[5]), tr("hud.gate"));
    EXPECT_EQ(first_text(rows[6]), tr("hud.core"));
    EXPECT_EQ(first_text(rows.back()), "\u266A");
    EXPECT_EQ(rows.back().segments[2].text, "70%");
}

TEST(Hud, GateWaveAndResearchRowsFollowTheirRules) {
    select_language("en");
    const std::string wave1 = tr_args("hud.wave", {"1"});
    Game game = hud_test::floored_game(8, 8);
    game.gate_on = false;
    auto rows = top_bar_rows(game, Settings{});
    EXPECT_FALSE(has_row(rows, tr("hud.gate")));
    EXPECT_FALSE(has_row(rows, wave1));

    game.mission = MissionState{};
    game.mission->waves = true;
    game.mission->wave_limit = 5;
    for (uint32_t wave : {0u, 4u, 5u}) {
        game.wave = wave;
        const std::string title = tr_args("hud.wave", {std::to_string(wave + 1)});
        EXPECT_EQ(has_row(top_bar_rows(game, Settings{}), title), wave < 5) << wave;
    }
    game.mission->wave_limit = 0;
    game.wave = 4000;
    EXPECT_TRUE(has_row(top_bar_rows(game, Settings{}), tr_args("hud.wave", {"4001"})));

    game.research = 50.0f;
    game.known.assign(52, false);
    game.researchable.assign(52, true);
    EXPECT_FALSE(has_row(top_bar_rows(game, Settings{}), tr("hud.research")));
    game.counts[4] = 3;
    EXPECT_TRUE(has_row(top_bar_rows(game, Settings{}), tr("hud.research")));
}

// The research row's name segment, when the row shows.
std::optional<std::string> research_name(const Game& game) {
    for (const TopBarRow& r : top_bar_rows(game, Settings{}))
        if (first_text(r) == tr("hud.research") && r.segments.size() > 2) return r.segments[2].text;
    return std::nullopt;
}

// In every language the research row keeps a room upgrade's level whole, however long the
// room's name, and marks a name it shortens; so does a tool's name.
TEST(Hud, TheResearchRowKeepsTheLevelWholeAndMarksACut) {
    Game game;
    game.counts[4] = 1;
    game.known.assign(52, true);
    game.researchable.assign(52, true);
    for (const auto& [code, language] : language_list()) {
        select_language(code);
        for (size_t step = 0; step < 16; ++step) {
            SCOPED_TRACE(code + " step " + std::to_string(step));
            // Every upgrade before this one done.
            game.room_level.assign(14, 1);
            for (size_t done = 0; done < step; ++done)
                game.room_level[room_upgrade(done).room] = room_upgrade(done).level;
            const std::optional<std::string> name = research_name(game);
            ASSERT_TRUE(name);
            const std::string level = room_upgrade(step).level == 2 ? " II" : " III";
            ASSERT_GT(name->size(), level.size());
            EXPECT_EQ(name->substr(name->size() - level.size()), level) << *name;
            const std::string room = tr(room_key(room_upgrade(step).room));
            const std::string shown = name->substr(0, name->size() - level.size());
            EXPECT_TRUE(shown == room || shown.ends_with("\u2026")) << *name;
        }
        game.room_level.assign(14, 1);
        for (size_t i = 0; i < research_item_count; ++i) {
            const uint64_t slot = static_cast<uint64_t>(research_item(i).tool);
            game.known.assign(52, true);
            game.known[slot] = false;
            const std::optional<std::string> name = research_name(game);
            SCOPED_TRACE(code + " slot " + std::to_string(slot));
            ASSERT_TRUE(name);
            const std::string whole = tool_info(tool_at_slot(slot)).name;
            EXPECT_TRUE(*name == whole || name->ends_with("\u2026")) << *name;
        }
        game.known.assign(52, true);
    }
    select_language("en");
}

// The research row's name is cut only where the bar's room ends: at every width, the name shown
// is whole, or shortened with its mark where one cell more would leave a row out, and never below
// the shortest it had before (18 cells for a tool, 20 with the level for a room).
TEST(Hud, TheResearchNameTakesTheRoomTheBarHasBeforeItShortens) {
    select_language("es");
    Game game = researching_game();
    // The room upgrade and the tool with the longest names.
    size_t room_step = 0, item = 0;
    for (size_t step = 0; step < 16; ++step)
        if (char_count(tr(room_key(room_upgrade(step).room))) > char_count(tr(room_key(room_upgrade(room_step).room))))
            room_step = step;
    const auto item_name = [](size_t i) { return tool_info(tool_at_slot(research_item(i).tool)).name; };
    for (size_t i = 0; i < research_item_count; ++i)
        if (char_count(item_name(i)) > char_count(item_name(item))) item = i;
    for (size_t done = 0; done < room_step; ++done) game.room_level[room_upgrade(done).room] = room_upgrade(done).level;
    bool cut_seen = false, whole_seen = false;
    for (const bool tool : {false, true}) {
        if (tool) game.known[static_cast<size_t>(research_item(item).tool)] = false;
        for (int32_t cols = 30; cols <= 140; ++cols) {
            SCOPED_TRACE((tool ? "tool, " : "room, ") + std::to_string(cols) + " columns");
            std::vector<TopBarRow> rows = top_bar_rows(game, Settings{});
            const size_t all = rows.size();
            const BarSegment* full = nullptr;
            for (const TopBarRow& r : rows)
                for (const BarSegment& seg : r.segments)
                    if (seg.shortest > 0) full = &seg;
            ASSERT_TRUE(full);
            const BarSegment research = *full;
            ASSERT_EQ(research.text, research.whole + research.after);
            fit_top_bar(rows, cols);
            const BarSegment* shown = nullptr;
            for (const TopBarRow& r : rows)
                for (const BarSegment& seg : r.segments)
                    if (seg.shortest > 0) shown = &seg;
            if (!shown) continue;
            if (shown->text == research.text) {
                whole_seen = whole_seen || cols < 100;
                continue;
            }
            ASSERT_TRUE(shown->text.ends_with("\u2026" + research.after)) << shown->text;
            EXPECT_EQ(shown->text, shorten_text(research.whole, shown->cells) + research.after);
            EXPECT_GE(shown->cells, research.shortest) << shown->text;
            if (shown->cells == research.shortest) continue;
            cut_seen = true;
            // All rows are kept, and a cell more would not flow.
            EXPECT_EQ(rows.size(), all) << shown->text;
            std::vector<TopBarRow> wider = top_bar_rows(game, Settings{});
            for (TopBarRow& r : wider)
                for (BarSegment& seg : r.segments)
                    if (seg.shortest > 0) seg.text = shorten_text(seg.whole, shown->cells + 1) + seg.after;
            EXPECT_LT(flow_top_bar(wider, cols).size(), wider.size()) << shown->text << " could show a cell more";
        }
    }
    EXPECT_TRUE(cut_seen) << "no width cuts the name between its whole length and its shortest";
    EXPECT_TRUE(whole_seen);
    select_language("en");
}

// The volume is a figure without a word: under a long research name it never wraps onto a line
// of its own below the others ("♪ 70%" alone on the third line); it stands beside other rows, and
// every row and the research name stay as whole as before.
TEST(Hud, TheVolumeNeverStandsAloneOnTheBarsLastLine) {
    select_language("es");
    Game game = researching_game();
    bool moved_seen = false;
    for (int32_t cols = 30; cols <= 140; ++cols) {
        SCOPED_TRACE(std::to_string(cols) + " columns");
        std::vector<TopBarRow> rows = top_bar_rows(game, Settings{});
        const std::vector<TopBarRow> plain = rows;
        const std::vector<RowPlace> as_flowed = flow_top_bar(plain, cols);
        const std::vector<RowPlace> places = fit_top_bar(rows, cols);
        if (as_flowed.size() != plain.size()) continue;  // rows left out: the mark ends the bar
        ASSERT_EQ(places.size(), rows.size());
        // The same rows, each as whole as the plain flow showed it.
        for (const TopBarRow& row : plain)
            EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const TopBarRow& r) {
                return r.segments.size() == row.segments.size() && r.segments.front().text == row.segments.front().text;
            }));
        size_t sound = rows.size();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].segments.front().text == "\u266A") sound = i;
        ASSERT_LT(sound, rows.size());
        const int32_t line = places[sound].line;
        const size_t beside = static_cast<size_t>(std::count_if(places.begin(), places.end(), [&](const RowPlace& p) {
            return p.line == line;
        }));
        EXPECT_FALSE(line > 0 && beside == 1) << "the volume stands alone on line " << line;
        moved_seen = moved_seen || sound + 1 < rows.size();
    }
    EXPECT_TRUE(moved_seen) << "no width left the volume alone: nothing was tried";
    select_language("en");
}

TEST(Hud, LaterBossWinsATie) {
    Game game;
    Ent a, b, c;
    a.boss = b.boss = c.boss = 1;
    a.hp = b.hp = 500.0f;
    c.hp = 900.0f;
    c.captive = 1;
    game.ents = {a, b, c};
    EXPECT_EQ(shown_boss(game), 1u);
    game.ents[1].alive = false;
    EXPECT_EQ(shown_boss(game), 0u);
}

TEST(Hud, MetKillAllGoalIsGreenWithItsCountZero) {
    select_language("en");
    Game game;
    game.mission = MissionState{};
    game.mission->goals = {Goal{GoalKind::KillAll, 0}};
    const auto [text, met] = goal_line(game, game.mission->goals[0]);
    EXPECT_TRUE(met);
    EXPECT_EQ(text, "\u221A Defeat all heroes: 0 left");
    Ent hero;
    hero.hero = true;
    game.ents.push_back(hero);
    EXPECT_FALSE(goal_line(game, game.mission->goals[0]).second);
}

TEST(Hud, HoverPanelOnlyWithLines) {
    ScopedMapSize size(16, 16);
    Game game = hud_test::floored_game(16, 16);
    const InterfaceCells cells = hud_test::cells_of(1280, 800);
    HudState hud;
    RecordingGfx gfx;
    draw_hud(gfx, hud, game, hud_test::full_font(), cells, Settings{}, HudInputs{});
    const size_t without = hud.panels.size();
    const std::vector<HoverLine> hover = {{"Kobold", hud_color::gold}, {"Level 2", hud_color::text}};
    HudInputs inputs;
    inputs.hover = hover;
    draw_hud(gfx, hud, game, hud_test::full_font(), cells, Settings{}, inputs);
    ASSERT_EQ(hud.panels.size(), without + 1);
}

TEST(Hud, DrawingLeavesTheGameEqual) {
    select_language("en");
    ScopedMapSize size(32, 32);
    ScopedCurrentSide side(0);
    Game game = hud_test::floored_game(32, 32);
    game.mission = MissionState{};
    game.mission->goals = {Goal{GoalKind::Survive, 3}, Goal{GoalKind::Loot, 500}};
    game.mission->time_limit = 600.0f;
    for (uint32_t i = 0; i < 12; ++i) {
        Ent e;
        e.id = i + 1;
        e.kind = static_cast<UnitKind>(1 + i % 5);
        e.x = e.draw_x = static_cast<float>(i);
        e.y = e.draw_y = 3.0f;
        e.hp = 10.0f;
        e.max_hp = 20.0f;
        e.boss = i == 5 ? 2 : 0;
        game.ents.push_back(e);
    }
    game.hall.push_back(Fallen{UnitKind::Kobold, 3, 2, 1, 3, 90.0f});
    game.talents.xp = 800.0f;
    game.counts[4] = 2;
    game.counts[8] = 1;
    game.known.assign(52, true);
    game.researchable.assign(52, true);
    game.known[5] = false;
    const Game before = game;
    HudState hud;
    hud.category_open = true;
    hud.open_category = 2;
    hud.overview_open = true;
    hud.feed = {{"hud.gold", {}, 1.0}};
    RecordingGfx gfx;
    InterfaceCells cells = hud_test::cells_of(1280, 800);
    cells.mouse = {400.0f, 700.0f};
    draw_hud(gfx, hud, game, hud_test::full_font(), cells, Settings{}, HudInputs{{5}, HudView{}, {}, 2.0});
    EXPECT_TRUE(game == before);
    hud.overview_open = false;
    hud.talents_open = true;
    hud.overview_hall = true;
    draw_hud(gfx, hud, game, hud_test::full_font(), cells, Settings{}, HudInputs{{5}, HudView{}, {}, 3.0});
    EXPECT_TRUE(game == before);
    EXPECT_FALSE(hud.buttons.empty());
}

}  // namespace
}  // namespace bm

namespace bm {
namespace {

TEST(Hud, ClicksResolveAgainstWhatTheFrameDrew) {
    ScopedMapSize size(16, 16);
    Game game = hud_test::floored_game(16, 16);
    const InterfaceCells cells = hud_test::cells_of(1280, 800);
    const HudGrid grid = hud_grid(cells);
    HudState hud;
    RecordingGfx gfx;
    draw_hud(gfx, hud, game, hud_test::full_font(), cells, Settings{}, HudInputs{});
    const float bwp = 12.0f * 8.0f;
    const float x0 = 12.0f * std::floor(((1280.0f - 10.0f * bwp) / 2.0f) / 12.0f);
    const float y = grid.bottom_top + 16.0f + 24.0f;
    // Between the Dig and Hand buttons: the bottom panel swallows it.
    EXPECT_EQ(hud_click(hud, game, x0 + bwp, y, 0).kind, HudActionKind::Consumed);
    EXPECT_EQ(hud_click(hud, game, x0 + 0.5f * bwp, y, 0).tool, (Tool{ToolTag::Dig, 0, 0}));
    EXPECT_EQ(hud_click(hud, game, 640, 400, 0).kind, HudActionKind::None);
    EXPECT_EQ(hud_click(hud, game, 640, 5, 0).kind, HudActionKind::Consumed);  // the top bar
}

TEST(Hud, TouchModeShowsTheFlashedToolForAWhile) {
    ScopedMapSize size(16, 16);
    Game game = hud_test::floored_game(16, 16);
    const InterfaceCells cells = hud_test::cells_of(1280, 800, true);
    HudState hud;
    hud.flash = ToolFlash{16, 10.0};
    RecordingGfx with, without;
    HudInputs inputs;
    inputs.now = 13.0;
    draw_hud(with, hud, game, hud_test::full_font(), cells, Settings{}, inputs);
    EXPECT_TRUE(hud.flash);
    inputs.now = 13.5;
    draw_hud(without, hud, game, hud_test::full_font(), cells, Settings{}, inputs);
    EXPECT_FALSE(hud.flash);
    EXPECT_GT(with.calls.size(), without.calls.size());  // the tooltip
}


// The goals panel's lines from the top: the script's objective first when one is set, then the
// goals; the panel grows by the objective's wrapped lines.
TEST(Hud, TheGoalsPanelLeadsWithTheObjective) {
    select_language("en");
    ScopedMapSize size(32, 32);
    ScopedCurrentSide side(0);
    struct Case {
        const char* name;
        std::optional<std::string> objective;
        std::vector<std::string> lines;  // the objective's, above the goal's own lines
    };
    const Case cases[] = {
        {"none", std::nullopt, {}},
        {"empty", std::string(), {}},
        {"short", std::string("Dig the tunnel"), {"Dig the tunnel"}},
        {"wrapped", std::string("Dig the tunnel to the gold vein in the east and claim it"),
         {"Dig the tunnel to the gold vein", "in the east and claim it"}},
    };
    std::vector<std::string> goal_lines;  // as drawn without an objective
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game = hud_test::floored_game(32, 32);
        game.mission = MissionState{};
        game.mission->goals = {Goal{GoalKind::Loot, 500}};
        game.objective = c.objective;
        HudState hud;
        RecordingGfx gfx;
        draw_hud(gfx, hud, game, hud_test::full_font(), hud_test::cells_of(1280, 800), Settings{}, HudInputs{});
        std::vector<std::pair<float, std::string>> inside;
        for (const hud_test::DrawnText& t : hud_test::drawn_texts(gfx.calls, hud_test::full_font()))
            if (t.x < hud.goals_rect.x + hud.goals_rect.w && t.y > hud.goals_rect.y + 8.0f &&
                t.y < hud.goals_rect.y + hud.goals_rect.h - 16.0f)
                inside.emplace_back(t.y, t.text);
        std::sort(inside.begin(), inside.end());
        std::vector<std::string> lines;
        for (const auto& [y, text] : inside) lines.push_back(text);
        if (!c.objective) goal_lines = lines;
        ASSERT_FALSE(goal_lines.empty());
        std::vector<std::string> expected = c.lines;
        expected.insert(expected.end(), goal_lines.begin(), goal_lines.end());
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(hud.goals_rect.h, 16.0f * static_cast<float>(expected.size() + 2));
    }
}

// The goals panel's lines take every cell between its borders: a goal that fits there stays on
// one line ("Alle Helden besiegen: noch 26" in a panel of 34 cells); one that must wrap keeps its
// progress whole after the colon, never "noch" above "26".
TEST(Hud, AGoalLineWrapsOnlyWhereItMustAndKeepsItsProgressWhole) {
    select_language("de");
    ScopedMapSize size(32, 32);
    ScopedCurrentSide side(0);
    struct Case {
        const char* name;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // Read back without the mark before the goal, which is drawn apart.
        {"room to spare", 1280.0f, {"Alle Helden besiegen: noch 26"}},
        {"too narrow", 408.0f, {"Alle Helden besiegen:", "noch 26"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game = hud_test::floored_game(32, 32);
        game.mission = MissionState{};
        game.mission->goals = {Goal{GoalKind::KillAll, 0}};
        for (int i = 0; i < 26; ++i) {
            Ent hero;
            hero.hero = true;
            game.ents.push_back(hero);
        }
        HudState hud;
        RecordingGfx gfx;
        draw_hud(gfx, hud, game, hud_test::full_font(), hud_test::cells_of(c.width, 800), Settings{}, HudInputs{});
        std::vector<std::pair<float, std::string>> inside;
        for (const hud_test::DrawnText& t : hud_test::drawn_texts(gfx.calls, hud_test::full_font()))
            if (t.x < hud.goals_rect.x + hud.goals_rect.w && t.y > hud.goals_rect.y + 8.0f &&
                t.y < hud.goals_rect.y + hud.goals_rect.h - 16.0f)
                inside.emplace_back(t.y, t.text);
        std::sort(inside.begin(), inside.end());
        std::vector<std::string> lines;
        for (const auto& [y, text] : inside) lines.push_back(text);
        EXPECT_EQ(lines, c.lines);
    }
    select_language("en");
}

}  // namespace
}  // namespace bm

namespace bm {
namespace {

bool rects_meet(const HudRect& a, const HudRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The hover panel comes and goes with the pointer, so it moves nothing under it: every panel
// drawn beside it stands where it stands without it, whole or wholly under it, or is left out. At the smallest window,
// with the feed full of two-row lines: a tall hover reaching the feed (which would narrow beside
// it, grow upward under the pointer and take it off the view), and in a held match one reaching
// only the box (which the feed keeps away from, and which makes way for the hover).
TEST(Hud, TheHoverPanelMovesNoOtherPanel) {
    select_language("en");
    ScopedMapSize size(16, 16);
    const Game game = hud_test::floored_game(16, 16);
    const InterfaceCells cells = hud_test::cells_of(800, 500);
    struct Case {
        const char* name;
        size_t hover_lines;
        bool held;
    };
    for (const Case c : {Case{"a tall hover over the feed", 10, false}, Case{"a hover over the held match's box", 6, true}}) {
        SCOPED_TRACE(c.name);
        HudState hud;
        for (int i = 0; i < 5; ++i)
            hud.feed.push_back({"msg.tool_locked_named", {"a tool whose long name fills more than one row of the feed"}, 1.0});
        HudInputs inputs;
        inputs.now = 2.0;
        if (c.held) inputs.pause_key = "P";
        RecordingGfx gfx;
        draw_hud(gfx, hud, game, hud_test::full_font(), cells, Settings{}, inputs);
        const std::vector<HudRect> alone = hud.panels;
        const float bottom_top = hud_grid(cells).bottom_top;
        const auto feed = std::find_if(alone.begin(), alone.end(), [&](const HudRect& r) {
            return r.x == 0.0f && r.y > 0.0f && r.y + r.h == bottom_top;
        });
        std::vector<HoverLine> hover = {{"Floor", hud_color::text}};
        hover.resize(1 + c.hover_lines, HoverLine{"Yours", hud_color::text});
        inputs.hover = hover;
        draw_hud(gfx, hud, game, hud_test::full_font(), cells, Settings{}, inputs);
        ASSERT_TRUE(hud.hover_rect);
        const HudRect panel = *hud.hover_rect;
        if (c.held) {
            EXPECT_TRUE(rects_meet(panel, pause_box_rect(cells, "P"))) << "the hover panel does not reach the box";
            EXPECT_EQ(feed, alone.end()) << "the box leaves the feed in place";
        } else {
            ASSERT_NE(feed, alone.end()) << "no feed drawn";
            EXPECT_TRUE(rects_meet(panel, *feed)) << "the hover panel does not reach the feed";
        }
        for (const HudRect& r : hud.panels) {
            if (r == panel) continue;
            const std::string place = std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) +
                                      "x" + std::to_string(r.h);
            EXPECT_TRUE(std::find(alone.begin(), alone.end(), r) != alone.end())
                << "the panel at " << place << " stands there only beside the hover";
            const bool whole = panel.x <= r.x && panel.y <= r.y && r.x + r.w <= panel.x + panel.w &&
                               r.y + r.h <= panel.y + panel.h;
            EXPECT_TRUE(!rects_meet(panel, r) || whole) << "the hover panel covers part of the panel at " << place;
        }
    }
}

}  // namespace
}  // namespace bm
