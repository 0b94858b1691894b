// Tests of the creature overview's lines, colours, bars and the fallen tab.
#include "ui/creature_overview.h"

#include <gtest/gtest.h>

#include "base/lang.h"
#include "gfx/recording_gfx.h"
#include "drawn_text.h"
#include "hud_fixture.h"
#include "model/names.h"
#include "model/thread_state.h"
#include "base/utf8.h"
#include "../support/longest_texts.h"

namespace bm {
namespace {

Ent creature(uint32_t id, UnitKind kind, uint32_t level, float happy, float hp = 10, float max_hp = 20) {
    Ent e;
    e.id = id;
    e.kind = kind;
    e.level = level;
    e.happy = happy;
    e.hp = hp;
    e.max_hp = max_hp;
    return e;
}

TEST(CreatureOverview, KindsByCountThenLevelTiesKeepListOrder) {
    select_language("en");
    ScopedCurrentSide side(0);
    Game game;
    game.ents = {creature(1, UnitKind::Spider, 2, 0.9f), creature(2, UnitKind::Kobold, 1, 0.6f),
                 creature(3, UnitKind::Spider, 2, 0.25f), creature(4, UnitKind::Kobold, 3, 0.26f),
                 creature(5, UnitKind::Worker, 1, 1.0f)};
    game.ents.push_back(creature(6, UnitKind::Ogre, 9, 1.0f));
    game.ents.back().chained = true;
    const std::vector<OverviewLine> lines = overview_lines(game);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].text, tr("unit.spider") + " x2");  // equal counts: first seen first
    EXPECT_EQ(lines[1].unit, 1u);
    EXPECT_EQ(lines[2].unit, 3u);
    EXPECT_EQ(lines[4].unit, 4u);  // higher level first
    EXPECT_EQ(lines[5].unit, 2u);
    EXPECT_EQ(lines[1].color, hud_color::text);
    EXPECT_EQ(lines[5].color, hud_color::gold);   // exactly 0.6
    EXPECT_EQ(lines[2].color, hud_color::alarm);  // exactly 0.25
    EXPECT_EQ(lines[0].health, -1.0f);
    EXPECT_EQ(lines[1].health, 0.5f);
}

TEST(CreatureOverview, RowFormatAndFallbackName) {
    select_language("en");
    ScopedCurrentSide side(0);
    Game game;
    game.ents = {creature(1, UnitKind::Kobold, 3, 0.5f)};
    const std::vector<OverviewLine> lines = overview_lines(game);
    ASSERT_EQ(lines.size(), 2u);
    // No name seed: the kind's name; wage 40 x 1.2 = 48.
    const std::string expected = "  3 " + tr("unit.kobold") + std::string(18 - tr("unit.kobold").size(), ' ') + "  50%   48g " +
                                 tr("job.none") + std::string(12 - tr("job.none").size(), ' ');
    EXPECT_EQ(lines[1].text, expected);
    const OverviewSummary summary = overview_summary(game);
    EXPECT_EQ(summary.count, 1u);
    EXPECT_EQ(summary.wages, 48);
    EXPECT_EQ(summary.mood, 50);
}

// The wages shown are those the payday gives: the merchant talent takes its share of every row
// and of the bill, which is summed as the payday sums it.
TEST(CreatureOverview, WagesAreThePaydaysWithTheMerchantTalent) {
    select_language("en");
    ScopedCurrentSide side(0);
    Game game;
    game.ents = {creature(1, UnitKind::Kobold, 3, 0.5f), creature(2, UnitKind::Ogre, 5, 0.5f),
                 creature(3, UnitKind::Spider, 1, 0.5f)};
    game.talents.lv[3] = 2;
    // 48, 210 and 60 gold less 12%.
    const std::vector<OverviewLine> lines = overview_lines(game);
    const auto row_of = [&](uint32_t id) {
        for (const OverviewLine& l : lines)
            if (l.unit == id && l.health >= 0.0f) return l.text;
        return std::string();
    };
    EXPECT_NE(row_of(1).find("   42g "), std::string::npos) << row_of(1);
    EXPECT_NE(row_of(2).find("  184g "), std::string::npos) << row_of(2);
    EXPECT_NE(row_of(3).find("   52g "), std::string::npos) << row_of(3);
    EXPECT_EQ(overview_summary(game).wages, 279);
}

// With no creatures the summary has no mood to tell: 0% would read as furious.
TEST(CreatureOverview, AnEmptyWindowShowsNoMood) {
    select_language("en");
    ScopedCurrentSide side(0);
    for (const bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "no creatures" : "one creature");
        Game game;
        if (!empty) game.ents = {creature(1, UnitKind::Kobold, 1, 0.5f)};
        HudState hud;
        RecordingGfx gfx;
        const InterfaceCells cells = hud_test::cells_of(1280, 800);
        const HudGrid grid = hud_grid(cells);
        const BitmapFont font = hud_test::full_font();
        draw_overview(gfx, hud, game, font, grid, grid.bottom_top);
        const std::vector<hud_test::DrawnText> texts = hud_test::drawn_texts(gfx.calls, font);
        const std::string shown = empty ? tr_args("ov.summary_none", {"0", "0"}) : tr_args("ov.summary", {"1", "40", "50"});
        EXPECT_TRUE(hud_test::find_text(texts, shown)) << shown;
        for (const hud_test::DrawnText& t : texts) EXPECT_EQ(empty && t.text.find('%') != std::string::npos, false) << t.text;
    }
}

TEST(CreatureOverview, HealthBarsAlarmAtHalfAndFullWithoutMaximum) {
    ScopedCurrentSide side(0);
    Game game;
    game.ents = {creature(1, UnitKind::Kobold, 1, 1.0f, 10, 20), creature(2, UnitKind::Kobold, 1, 1.0f, 5, 0)};
    HudState hud;
    RecordingGfx gfx;
    const InterfaceCells cells = hud_test::cells_of(1280, 800);
    const HudGrid grid = hud_grid(cells);
    draw_overview(gfx, hud, game, hud_test::full_font(), grid, grid.bottom_top);
    EXPECT_EQ(overview_lines(game)[2].health, 1.0f);
    // The bars are glyphs at scale 1 (6 x 8); the first row's are alarm, the second's green.
    size_t alarm = 0, green = 0;
    for (const GfxCall& c : gfx.calls) {
        if (c.op != GfxOp::DrawTexture || c.texture_draw.size.x != 6.0f) continue;
        if (c.texture_draw.tint == hud_color::alarm) ++alarm;
        if (c.texture_draw.tint == hud_color::green) ++green;
    }
    EXPECT_GT(alarm, 0u);
    EXPECT_GT(green, 0u);
    ASSERT_TRUE(hud.overview_rect);
    int rows = 0;
    for (const HudButton& b : hud.buttons) rows += b.kind == 6;
    EXPECT_EQ(rows, 2);
}

TEST(CreatureOverview, FallenLinesNewestFirst) {
    select_language("en");
    Game game;
    EXPECT_EQ(fallen_lines(game).at(0).first, tr("hall.empty"));
    game.hall.push_back(Fallen{UnitKind::Kobold, 0, 2, 0, 252, 125.9f});
    game.hall.push_back(Fallen{UnitKind::Spider, 0, 4, 3, 6, 61.0f});
    const auto lines = fallen_lines(game);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].first.substr(0, 3), " 4 ");
    EXPECT_EQ(lines[1].first, "   " + tr("unit.spider") + " \u00B7 " + death_cause_text(6) + " \u00B7 " +
                                  tr_args("hall.kills", {"3"}) + " \u00B7 1:01");
    EXPECT_EQ(lines[3].first, "   " + tr("unit.kobold") + " \u00B7 " + death_cause_text(252) + " \u00B7 2:05");
}

TEST(CreatureOverview, ScrollIsClampedToTheList) {
    ScopedCurrentSide side(0);
    Game game;
    for (uint32_t i = 1; i <= 3; ++i) game.ents.push_back(creature(i, UnitKind::Kobold, 1, 1.0f));
    HudState hud;
    hud.list_scroll = 50;
    RecordingGfx gfx;
    const InterfaceCells cells = hud_test::cells_of(1280, 800);
    const HudGrid grid = hud_grid(cells);
    draw_overview(gfx, hud, game, hud_test::full_font(), grid, grid.bottom_top);
    EXPECT_EQ(hud.list_scroll, 0);
}

// The job is the row's meaning ("Wandering ab" told nothing): drawn whole in every language, in
// the job column when it fits, else on its own lines under the name, before the health bar and
// clickable like the row.
TEST(CreatureOverview, EveryJobIsDrawnWholeBeforeTheHealthBar) {
    const test::LongestTexts longest;
    ScopedCurrentSide side(0);
    Game game;
    for (uint8_t job = 0; job <= static_cast<uint8_t>(JobKind::March); ++job) {
        game.ents.push_back(creature(job + 1u, UnitKind::Kobold, 1, 1.0f));
        game.ents.back().job.kind = static_cast<JobKind>(job);
    }
    const InterfaceCells cells = hud_test::cells_of(1280, 800);
    const HudGrid grid = hud_grid(cells);
    HudState hud;
    RecordingGfx gfx;
    draw_overview(gfx, hud, game, hud_test::full_font(), grid, grid.bottom_top);
    const HudRect window = *hud.overview_rect;
    // Text at 2 s ends a cell before the bar, which starts 48 pixels before the row's end, two
    // cells inside the window's edge.
    const float bar_x = window.x + window.w - 2.0f * grid.cell_w - 48.0f;
    const size_t row_chars = static_cast<size_t>((bar_x - grid.cell_w - (window.x + 24.0f)) / grid.cell_w);
    const std::vector<OverviewLine> lines = overview_lines(game, row_chars);
    for (const Ent& e : game.ents) {
        SCOPED_TRACE(job_text_key(e));
        std::string shown;
        for (const OverviewLine& line : lines) {
            if (line.unit != e.id) continue;
            EXPECT_LE(char_count(line.text), row_chars) << line.text;
            const bool row = line.health >= 0.0f;
            // The job column starts after the wage's (34 characters in English); an own line after
            // four spaces.
            const size_t job_column = 29 + char_count(tr_args("ov.wage", {"9999"}));
            std::string part = line.text.substr(code_point_prefix(line.text, row ? job_column : 4).size());
            while (!part.empty() && part.back() == ' ') part.pop_back();
            if (!part.empty()) shown += (shown.empty() ? "" : " ") + part;
        }
        EXPECT_EQ(shown, tr(job_text_key(e)));
    }
    // Every drawn line of the list is a button of its creature, the job's own lines included; the
    // list shows whole creatures, a name never without its job's lines.
    size_t rows = 0;
    for (const HudButton& b : hud.buttons) rows += b.kind == 6;
    const size_t shown = static_cast<size_t>(window.h / grid.cell_h) - 5;  // no gift row
    ASSERT_GT(lines.size(), shown);
    // The rows as the window lays them out: a cell short of the bar's four, the arrows' column
    // beside them.
    const std::vector<OverviewLine> drawn = overview_lines(game, static_cast<size_t>(window.w / grid.cell_w) - 10);
    size_t whole = 0;
    for (size_t i = 0; i < drawn.size();) {
        size_t end = i + 1;
        while (end < drawn.size() && drawn[end].unit && drawn[end].health < 0.0f) ++end;
        if (end > shown) break;
        whole = end;
        i = end;
    }
    ASSERT_LT(whole, drawn.size());
    EXPECT_EQ(rows, whole - 1);  // all but the kind's heading
}

}  // namespace
}  // namespace bm
