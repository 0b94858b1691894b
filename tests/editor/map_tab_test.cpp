// Tests for the Map tab: the generator rows' bounds, the painting run seed, opening a painter
// and making the map random again.
#include "editor/map_tab.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "base/lang.h"
#include "base/unicode_text.h"
#include "editor/map_palette.h"
#include "editor_fixture.h"

namespace bm {
namespace {

using namespace editor_test;

TEST(MapTab, RowBounds) {
    struct Case {
        const char* name;
        size_t row;
        int32_t step;
        uint64_t before;
        uint64_t after;
    };
    const Case cases[] = {
        {"width 64 down", 0, -1, 64, 64},        {"width 250 up", 0, 1, 250, 256},
        {"width 50 down", 0, -1, 50, 64},        {"width 50 up", 0, 1, 50, 72},
        {"height 300 down", 1, -1, 300, 248},    {"height with Shift", 1, 10, 96, 104},
        {"seed 0 down", 2, -1, 0, 0},            {"seed with Shift", 2, 10, 5, 15},
        {"seed at the top", 2, 1, 4294967295u, 4294967295u},
        {"rivers with Shift", 3, -10, 2, 1},     {"rivers top", 3, 1, 3, 3},
        {"difficulty 2 up", 7, 1, 2, 2},         {"difficulty 5 down", 7, -1, 5, 2},
        {"portals top", 8, 10, 6, 6},            {"lava down from 0", 4, -1, 0, 0},
    };
    auto field = [](MissionDoc& m, size_t row) -> uint64_t {
        switch (row) {
            case 0: return m.size.first;
            case 1: return m.size.second;
            case 2: return m.seed;
            case 3: return m.gen.rivers;
            case 4: return m.gen.lava;
            case 7: return m.gen.difficulty;
            default: return m.portals;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MissionDoc m;
        switch (c.row) {
            case 0: m.size.first = c.before; break;
            case 1: m.size.second = c.before; break;
            case 2: m.seed = static_cast<uint32_t>(c.before); break;
            case 3: m.gen.rivers = static_cast<uint8_t>(c.before); break;
            case 4: m.gen.lava = static_cast<uint8_t>(c.before); break;
            case 7: m.gen.difficulty = static_cast<uint8_t>(c.before); break;
            default: m.portals = c.before; break;
        }
        step_map_row(m, c.row, c.step);
        EXPECT_EQ(field(m, c.row), c.after);
    }
    MissionDoc m;
    step_map_row(m, 9, -1);
    EXPECT_TRUE(m.gen.surface);
    step_map_row(m, 9, 10);
    EXPECT_FALSE(m.gen.surface);
}

TEST(MapTab, PaintingRunSeed) {
    EXPECT_EQ(painting_run_seed(0), 7u);
    EXPECT_EQ(painting_run_seed(1), 7u);
    EXPECT_EQ(painting_run_seed(2), 14u);
    EXPECT_EQ(painting_run_seed(0x80000000u), 0x80000000u * 7u);
}

TEST(MapTab, GenerateEditAndMakeRandom) {
    EditorState ed = state_at();
    add_mission(ed.doc);
    ASSERT_FALSE(ed.doc.missions.empty());
    MissionDoc& m = ed.doc.missions[0];
    m.size = {72, 80};
    TriggerDoc trigger;
    m.scripts.triggers.push_back(trigger);
    const MissionDoc before = m;
    start_map_painting(ed, 0);
    ASSERT_TRUE(ed.map_painter);
    EXPECT_EQ(ed.page, EditorPage{editor_page::Map{0}});
    EXPECT_EQ(ed.map_painter->game.map.w, 72u);
    EXPECT_EQ(ed.map_painter->game.map.h, 80u);
    EXPECT_EQ(ed.doc.missions[0], before);

    ed.map_painter->undo = {"a"};
    finish_map(*ed.map_painter, ed.doc.missions[0]);
    ASSERT_EQ(ed.doc.missions[0].map.kind, MapKind::Fixed);
    ed.page = editor_page::Mission{0};
    edit_painted_map(ed, 0);
    EXPECT_TRUE(ed.map_painter->undo.empty());
    EXPECT_EQ(ed.page, EditorPage{editor_page::Map{0}});

    // An unreadable painted map opens nothing and keeps its text.
    ed.page = editor_page::Mission{0};
    ed.doc.missions[0].map.game = "{broken";
    edit_painted_map(ed, 0);
    EXPECT_EQ(ed.page, EditorPage{editor_page::Mission{0}});
    EXPECT_EQ(ed.doc.missions[0].map.game, "{broken");

    // "Make it a random map" through the tab: the first click arms it, the second acts.
    ed.mission_tab = MissionTab::Map;
    RecordingGfx gfx;
    const BitmapFont font = full_font();
    const float s = ed.frame.scale;
    click_at(ed, 24.0f * s + 372.0f * s + 10.0f, 96.0f * s + 57.6f * s + 16.0f * s + 10.0f);
    draw_map_tab(gfx, ed, font, 0, Vec2{24.0f * s, 96.0f * s}, 1000.0f);
    EXPECT_EQ(ed.doc.missions[0].map.kind, MapKind::Fixed);
    click_at(ed, 24.0f * s + 372.0f * s + 10.0f, 96.0f * s + 57.6f * s + 16.0f * s + 10.0f);
    draw_map_tab(gfx, ed, font, 0, Vec2{24.0f * s, 96.0f * s}, 1000.0f);
    EXPECT_EQ(ed.doc.missions[0].map.kind, MapKind::Random);
    EXPECT_TRUE(ed.doc.missions[0].map.game.empty());
}

// The Width or Height row of the Map tab as the last frame drew it: its arrows and its value.
struct SizeRow {
    hud_test::DrawnText less;
    hud_test::DrawnText more;
    std::string value;
};

std::optional<SizeRow> size_row(const FrameRig& rig, const std::string& label) {
    const auto all = drawn_texts(rig.gfx.calls, rig.font);
    const std::optional<hud_test::DrawnText> name = find_text(all, label);
    if (!name) return std::nullopt;
    std::optional<hud_test::DrawnText> less, more;
    for (const hud_test::DrawnText& t : all) {
        if (std::fabs(t.y - name->y) > 8.0f || t.x <= name->x) continue;
        if (t.text == "<") less = t;
        if (t.text == ">") more = t;
    }
    if (!less || !more) return std::nullopt;
    for (const hud_test::DrawnText& t : all)
        if (std::fabs(t.y - name->y) <= 8.0f && t.x > less->x && t.x < more->x)
            return SizeRow{*less, *more, t.text};
    return std::nullopt;
}

// Width and height as the tab shows them.
std::pair<std::string, std::string> shown_size(FrameRig& rig) {
    rig.frame(-50.0f, -50.0f);
    const std::optional<SizeRow> w = size_row(rig, tr("ed.map_width"));
    const std::optional<SizeRow> h = size_row(rig, tr("ed.map_height"));
    if (!w || !h) {
        ADD_FAILURE() << "no size rows";
        return {};
    }
    return {w->value, h->value};
}

// Presses one arrow of both size rows, once.
void step_both(FrameRig& rig, bool up) {
    for (const char* label : {"ed.map_width", "ed.map_height"}) {
        rig.frame(-50.0f, -50.0f);
        const std::optional<SizeRow> row = size_row(rig, tr(label));
        ASSERT_TRUE(row);
        const hud_test::DrawnText& arrow = up ? row->more : row->less;
        rig.click(arrow.x + 2.0f, arrow.y + 2.0f);
    }
}

// Clicks the mission page's Map tab: the third tab, after General and Goals, each as wide as its
// label and a cell on either side, 6 pixels apart from the page's edge at 12.
void click_map_tab(FrameRig& rig) {
    float x = 12.0f;
    for (const char* key : {"ed.tab_general", "ed.tab_goals"})
        x += 12.0f * static_cast<float>(tr(key).size()) + 30.0f;
    rig.frame(-50.0f, -50.0f);
    rig.click(x + 6.0f, 60.0f);
}

// Every size the tab offers, from the least to the largest, is the size of the map painted, and
// the size the painter's information line and the mission's card then say. A side read from a
// file that no map can have is shown, carded and painted as the side the map gets.
TEST(MapTab, EachSizeTheTabOffersIsTheSizePainted) {
    select_language("en");
    FrameRig rig;
    ASSERT_FALSE(rig.ed.doc.missions.empty());
    rig.ed.doc.missions[0].size = {50, 300};
    rig.frame(-50.0f, -50.0f);
    EXPECT_TRUE(rig.shows(tr("ed.map_random") + " 64x256"));
    rig.click_text(rig.ed.doc.missions[0].title);
    ASSERT_EQ(rig.ed.page, EditorPage{editor_page::Mission{0}});
    click_map_tab(rig);
    EXPECT_EQ(shown_size(rig), (std::pair<std::string, std::string>{"64", "256"}));

    // Down to the least size the tab offers, where it stays.
    std::pair<std::string, std::string> shown = shown_size(rig);
    for (int i = 0; i < 40; ++i) {
        step_both(rig, false);
        const std::pair<std::string, std::string> now = shown_size(rig);
        if (now == shown) break;
        shown = now;
    }
    EXPECT_EQ(shown, (std::pair<std::string, std::string>{"64", "64"}));

    std::vector<std::string> offered;
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(shown.first);
        offered.push_back(shown.first);
        rig.click_text(tr("ed.paint_map"));
        ASSERT_TRUE(rig.ed.map_painter);
        ASSERT_EQ(rig.ed.page, EditorPage{editor_page::Map{0}});
        EXPECT_EQ(std::to_string(rig.ed.map_painter->game.map.w), shown.first);
        EXPECT_EQ(std::to_string(rig.ed.map_painter->game.map.h), shown.second);
        rig.frame(-50.0f, -50.0f);
        const std::string info = tr_args("ed.map_info", {shown.first, shown.second, "", ""});
        EXPECT_TRUE(rig.shows(info.substr(0, info.find(','))));
        rig.click_text(tr("ed.map_done"));
        ASSERT_EQ(rig.ed.page, EditorPage{editor_page::Mission{0}});
        EXPECT_EQ(rig.ed.doc.missions[0].size,
                  (std::pair<uint64_t, uint64_t>{std::stoull(shown.first), std::stoull(shown.second)}));
        // Random again, for the next size.
        rig.click_text(tr("ed.make_random"));
        rig.click_text(tr("ed.make_random"));
        ASSERT_EQ(rig.ed.doc.missions[0].map.kind, MapKind::Random);
        EXPECT_EQ(shown_size(rig), shown);
        step_both(rig, true);
        const std::pair<std::string, std::string> now = shown_size(rig);
        if (now == shown) break;
        shown = now;
    }
    EXPECT_EQ(offered.front(), "64");
    EXPECT_EQ(offered.back(), "256");
    EXPECT_EQ(offered.size(), 25u);

    rig.click_text(tr("ed.back_graph"));
    EXPECT_TRUE(rig.shows(tr("ed.map_random") + " 256x256"));
}

// A long list of zones keeps to the page's width and marks its cut; the count stays.
TEST(MapTab, ZonesLineIsCutWithItsMark) {
    EditorState ed = state_at();
    add_mission(ed.doc);
    for (int i = 0; i < 20; ++i) {
        ZoneDoc z;
        z.name = "zone_number_" + std::to_string(i);
        ed.doc.missions[0].zones.push_back(z);
    }
    RecordingGfx gfx;
    const BitmapFont font = full_font();
    draw_map_tab(gfx, ed, font, 0, Vec2{24.0f, 96.0f}, 1000.0f);
    bool found = false;
    for (const auto& t : drawn_texts(gfx.calls, font)) {
        if (t.text.rfind("Zones (20): zone_number_0, ", 0) == 0) {
            found = true;
            EXPECT_TRUE(t.text.ends_with("\u2026")) << t.text;
            EXPECT_LE(text_cells(t.text), static_cast<size_t>((1000.0f - 24.0f) / 6.0f));
        }
    }
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace bm
