// Tests of the debug displays: the trigger zones, unit paths, the screen lines and the
// test-play panel's formats.
#include "ui/debug_displays.h"

#include <gtest/gtest.h>

#include "base/lang.h"
#include "drawn_text.h"
#include "gfx/recording_gfx.h"
#include "hud_fixture.h"
#include "model/game.h"

namespace bm {
namespace {

using hud_test::cells_of;
using hud_test::drawn_texts;
using hud_test::find_text;
using hud_test::full_font;

// Covers the debug displays at two levels. The builders of zone shapes, path shapes, number texts
// and panel lines return values that are compared directly, while the screen lines are drawn into
// a recorder and read back as text and bars. Inputs sit at the limits: missing data, too many
// items, narrow windows.
TEST(DebugDisplays, ZoneShapes) {
    Game game;
    game.map.core = {10, 20};
    CampaignDoc doc;
    doc.missions.resize(2);
    // The reference points into the missions vector, so the resize has to come before it; the
    // later assign through it changes doc itself.
    std::vector<ZoneDoc>& zones = doc.missions[1].zones;
    ZoneDoc open_line;
    open_line.shape = "line";
    open_line.from = MapPoint{1, 1};
    ZoneDoc circle;  // no centre: on the core
    ZoneDoc rect;
    rect.shape = "rect";
    rect.from = MapPoint{0, 0};
    rect.to = MapPoint{2, 3};
    zones = {open_line, circle, rect};
    EXPECT_TRUE(zone_shapes(&doc, nullptr, 2, game, 0).empty());
    EXPECT_TRUE(zone_shapes(nullptr, nullptr, 1, game, 0).empty());
    auto shapes = zone_shapes(&doc, nullptr, 1, game, 0);
    // The line without an end gives nothing, the circle one disc and the rectangle four edges: 0 +
    // 1 + 4.
    ASSERT_EQ(shapes.size(), 5u);
    EXPECT_TRUE(shapes[0].disc);
    // The core is at 10, 20, and the disc lies 2 further on both axes.
    EXPECT_EQ(shapes[0].a, (Vec3{12, 0.04f, 22}));
    EXPECT_EQ(shapes[0].radius, 2.0f);
    EXPECT_EQ(shapes[0].colour[3], 0.35f);
    EXPECT_EQ(shapes[2].a, (Vec3{2.5f, 0.05f, 0.5f}));
    CampaignProgress progress;
    // Indexed by mission: the second entry marks mission 1 as done, which dims its zones to 0.45
    // of their opacity.
    progress.done = {false, true};
    EXPECT_FLOAT_EQ(zone_shapes(&doc, &progress, 1, game, 0)[0].colour[3], 0.35f * 0.45f);
    zones.assign(100, circle);
    EXPECT_EQ(zone_shapes(&doc, nullptr, 1, game, 0).size(), 80u);
}

TEST(DebugDisplays, UnitPathsCapped) {
    Game game;
    game.map.w = 16;
    Ent e;
    e.path.assign(20, 17);
    game.ents.assign(130, e);
    game.ents[0].hero = true;
    const auto shapes = path_shapes(game);
    EXPECT_EQ(shapes.size(), 120u * 12u);
    // Path entries are map cells: 17 on a map 16 wide is column 1, row 1, whose centre is 1.5,
    // 1.5.
    EXPECT_EQ(shapes[1].a, (Vec3{1.5f, 0.055f, 1.5f}));
    EXPECT_EQ(shapes[0].colour, (std::array<float, 4>{1.0f, 0.85f, 0.45f, 0.55f}));
}

TEST(DebugDisplays, LineTexts) {
    EXPECT_EQ(frame_rate_text(59.5f, "OpenGL"), "60 FPS  OpenGL");
    EXPECT_EQ(frame_rate_text(-3.0f, "   "), "0 FPS  OpenGL");
    EXPECT_EQ(frame_time_text(16.66f), "16.7 ms");
    EXPECT_EQ(debug_line_chars(cells_of(100, 400)), 12u);
    EXPECT_EQ(debug_line_chars(cells_of(1926, 400)), 160u);
    EXPECT_EQ(shortest_number(3.0), "3");
    EXPECT_EQ(shortest_number(0.25), "0.25");
    EXPECT_EQ(shortest_number(1e21), "1000000000000000000000");
    EXPECT_EQ(shortest_number(0.1), "0.1");
}

TEST(DebugDisplays, FrameTimeBars) {
    Settings settings;
    settings.debug_frame_time = true;
    DebugLineInputs in;
    in.frame_time = 10.0f;
    in.frame_ring.fill(10.0f);
    InterfaceCells cells = cells_of(1280, 800);
    RecordingGfx gfx;
    draw_debug_lines(gfx, full_font(), cells, settings, in);
    const float gh = 30.0f;
    size_t bars = 0;
    for (const GfxCall& c : gfx.calls)
        if (c.op == GfxOp::DrawRect && c.color == Color{90, 220, 120, 235}) {
            ++bars;
            // A frame of 10 ms against 16.7 ms fills about 0.6 of the 30 pixels, near 18.
            EXPECT_FLOAT_EQ(c.rect.h, 10.0f / 16.7f * gh);
        }
    EXPECT_EQ(bars, 64u);
    EXPECT_TRUE(find_text(drawn_texts(gfx.calls, full_font()), "10.0 ms"));

    // Same inputs with default settings: the settings decide whether anything is drawn, not the
    // data.
    RecordingGfx none;
    draw_debug_lines(none, full_font(), cells, Settings{}, in);
    EXPECT_TRUE(none.calls.empty());
}

TEST(DebugDisplays, NarrowScreenKeepsTwelve) {
    Settings settings;
    settings.debug_fps = true;
    settings.debug_ping = true;
    DebugLineInputs in;
    in.frame_rate = 144;
    InterfaceCells cells = cells_of(100, 300);
    RecordingGfx gfx;
    draw_debug_lines(gfx, full_font(), cells, settings, in);
    const auto texts = drawn_texts(gfx.calls, full_font());
    EXPECT_TRUE(find_text(texts, "144 FPS  Ope"));
    EXPECT_TRUE(find_text(texts, "ping no matc"));
}

TEST(DebugDisplays, TestPlayLines) {
    select_language("en");
    Game game;
    game.script = ScriptState{};
    game.script->vars = {{"b", 0.25}, {"a", 3.0}, {"a_very_long_variable_name_here", 1.5}};
    for (int i = 0; i < 12; ++i) game.script->log.push_back({static_cast<float>(i) + 0.5f, i == 11 ? "!bad" : "step " + std::to_string(i)});
    const auto lines = test_play_lines(game);
    ASSERT_EQ(lines.size(), 1u + 3u + 10u);
    EXPECT_EQ(lines[1].text, "a = 3");
    // The line is cut at 29 characters, so this name of 30 loses its last letter and its value
    // with it.
    EXPECT_EQ(lines[2].text, "a_very_long_variable_name_her");
    EXPECT_EQ(lines[3].text, "b = 0.25");
    EXPECT_EQ(lines[4].text, "   12 s !bad");
    EXPECT_EQ(lines[4].color, unit_color(0.95f, 0.3f, 0.3f));
    // Times ending in .5 round up, 10.5 to 11 and 2.5 to 3. Twelve entries were logged and ten are
    // listed, so steps 0 and 1 drop out.
    EXPECT_EQ(lines[5].text, "   11 s step 10");
    EXPECT_EQ(lines.back().text, "    3 s step 2");
}

}  // namespace
}  // namespace bm
