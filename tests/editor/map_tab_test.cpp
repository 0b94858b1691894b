// Tests for the Map tab: the generator rows' bounds, the painting run seed, opening a painter
// and making the map random again.
#include "editor/map_tab.h"

#include <gtest/gtest.h>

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
        {"width 48 down", 0, -1, 48, 48},        {"width 250 up", 0, 1, 250, 256},
        {"width 50 down", 0, -1, 50, 48},        {"height with Shift", 1, 10, 96, 104},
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

TEST(MapTab, ZonesLineIsCut) {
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
        if (t.text.rfind("Zones (20): ", 0) == 0) {
            found = true;
            EXPECT_EQ(t.text.size(), std::string("Zones (20): ").size() + 80);
        }
    }
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace bm
