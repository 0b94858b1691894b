// Tests for the map painting mode: the camera's limits and buttons, keys under a focused field,
// picking and painting through a frame, and Done.
#include "editor/map_mode.h"

#include <gtest/gtest.h>

#include "editor/map_tab.h"
#include "editor/map_undo.h"
#include "editor_fixture.h"
#include "map_fixture.h"

namespace bm {
namespace {

using namespace editor_test;

// The pointer positions used with this size are picked to land on certain things: 800, 450 falls
// on the map and 100, 700 on the palette at the left. Changing the size can move what they hit.
const ScreenMetrics screen{1280.0f, 800.0f, 1.0f};

// Mission 0 has to exist before the page points at it, because Done writes the painted map back
// into that mission. The map is 48 wide and 40 tall on purpose: with unequal sides, swapped axes
// show up in the camera limits and in the stored size.
EditorState painting_state() {
    EditorState ed = state_at();
    add_mission(ed.doc);
    ed.map_painter = test::painter_on(48, 40);
    ed.page = editor_page::Map{0};
    return ed;
}

TEST(MapMode, CameraStaysInItsLimits) {
    EditorState ed = painting_state();
    MapPainter& p = *ed.map_painter;
    // The wheel is set again before each step, and 60 steps are enough to run into the limit.
    // Turning it by +1 lowers the zoom value, by -1 raises it.
    for (int i = 0; i < 60; ++i) {
        ed.wheel = 1.0f;
        map_camera_step(ed, p, screen, 0.016f, false);
    }
    EXPECT_EQ(p.cam.zoom, map_zoom_min);
    for (int i = 0; i < 60; ++i) {
        ed.wheel = -1.0f;
        map_camera_step(ed, p, screen, 0.016f, false);
    }
    EXPECT_EQ(p.cam.zoom, map_zoom_max);
    // The zoom stands at its maximum and +1 would lower it, so an unchanged value shows that the
    // wheel is ignored while the last argument is true.
    ed.wheel = 1.0f;
    map_camera_step(ed, p, screen, 0.016f, true);  // over the palette
    EXPECT_EQ(p.cam.zoom, map_zoom_max);
    ed.wheel = 0.0f;

    // A drag is measured between two steps: the first held step gives it a starting point at y
    // 400, and the next one moves 4600 pixels, far past the pitch limit.
    ed.frame.middle_held = true;
    ed.frame.window_mouse = {600.0f, 400.0f};
    map_camera_step(ed, p, screen, 0.016f, false);
    ed.frame.window_mouse = {600.0f, 5000.0f};
    map_camera_step(ed, p, screen, 0.016f, false);
    EXPECT_EQ(p.cam.pitch, map_pitch_max);
    ed.frame.window_mouse = {600.0f, -5000.0f};
    map_camera_step(ed, p, screen, 0.016f, false);
    EXPECT_EQ(p.cam.pitch, map_pitch_min);
    ed.frame.middle_held = false;
    map_camera_step(ed, p, screen, 0.016f, false);
    EXPECT_FALSE(p.view_drag);

    ed.frame.keys_down = {'W', 'A'};
    for (int i = 0; i < 50; ++i) map_camera_step(ed, p, screen, 1.0f, false);
    EXPECT_GE(p.cam.tx, 0.0f);
    EXPECT_LE(p.cam.tx, 48.0f);
    EXPECT_GE(p.cam.tz, 0.0f);
    EXPECT_LE(p.cam.tz, 40.0f);
    // The bounds above would also hold for a camera that never moved, since it starts at 11.5,
    // 11.5. This line proves that the keys pushed it right up to an edge.
    EXPECT_TRUE(p.cam.tx == 0.0f || p.cam.tz == 0.0f);
}

TEST(MapMode, MiddleButtonWinsOverRight) {
    EditorState ed = painting_state();
    MapPainter& p = *ed.map_painter;
    ed.frame.right_held = true;
    ed.frame.middle_held = true;
    ed.frame.window_mouse = {600.0f, 400.0f};
    map_camera_step(ed, p, screen, 0.016f, false);
    const Cam before = p.cam;
    ed.frame.window_mouse = {700.0f, 420.0f};
    map_camera_step(ed, p, screen, 0.016f, false);
    // The pointer moved 100 right and 20 down, so yaw changes by 0.008 and pitch by 0.005 for each
    // pixel. The right button is held as well, yet the target must stay put.
    EXPECT_FLOAT_EQ(p.cam.yaw, before.yaw - 0.8f);
    EXPECT_FLOAT_EQ(p.cam.pitch, before.pitch + 0.1f);
    EXPECT_EQ(p.cam.tx, before.tx);
    EXPECT_EQ(p.cam.tz, before.tz);

    // The right button alone moves the target and keeps the floor point under the pointer.
    ed.frame.middle_held = false;
    // Taken before the step in which the drag changes hands from the middle to the right button,
    // so a jump in yaw during that step would fail the test too.
    const Cam turned = p.cam;
    map_camera_step(ed, p, screen, 0.016f, false);
    ed.frame.window_mouse = {640.0f, 400.0f};
    map_camera_step(ed, p, screen, 0.016f, false);
    EXPECT_EQ(p.cam.yaw, turned.yaw);
    EXPECT_NE(p.cam.tx, turned.tx);
}

TEST(MapMode, KeysWaitWhileAFieldHasTheFocus) {
    EditorState ed = painting_state();
    MapPainter& p = *ed.map_painter;
    // The snapshot is taken before the lava is painted, so an undo has something to go back to and
    // the tile tells whether it ran.
    push_map_snapshot(p);
    test::tile(p, 5, 5).k = TileKind::Lava;
    const Cam before = p.cam;
    ed.had_focus = true;
    ed.ctrl = true;
    ed.frame.keys_down = {'W', 'Q', key_left, 'Z'};
    ed.frame.keys_pressed = {'Z'};
    map_camera_step(ed, p, screen, 0.5f, false);
    EXPECT_EQ(p.cam, before);
    EXPECT_EQ(p.undo.size(), 1u);
    EXPECT_EQ(test::tile(p, 5, 5).k, TileKind::Lava);

    // The same keys are still down and Z still counts as pressed. Only the focus differs, so it
    // alone explains why the camera now turns and the undo runs.
    ed.had_focus = false;
    map_camera_step(ed, p, screen, 0.5f, false);
    EXPECT_NE(p.cam.yaw, before.yaw);
    EXPECT_TRUE(p.undo.empty());
    EXPECT_EQ(p.redo.size(), 1u);
    EXPECT_EQ(test::tile(p, 5, 5).k, TileKind::Floor);
}

TEST(MapMode, AFramePaintsTheTileUnderThePointer) {
    EditorState ed = painting_state();
    MapPainter& p = *ed.map_painter;
    p.cam.tx = 24.0f;
    p.cam.tz = 20.0f;
    // Both targets get the same point, the middle of the map, so the tile picked below is still
    // under the pointer when the frame paints.
    p.smooth_target = {24.0f, 20.0f, true};
    const Vec2 centre{800.0f, 450.0f};
    const std::optional<TilePoint> under = map_hovered_tile(p, screen, centre.x, centre.y);
    ASSERT_TRUE(under);
    ed.frame.window_mouse = centre;
    ed.mouse_x = centre.x;
    ed.mouse_y = centre.y;
    ed.clicked = true;
    ed.released = true;  // pressed and let go within the frame
    ed.held = false;
    RecordingGfx gfx;
    const BitmapFont font = full_font();
    EditorView view;
    // Only the entry is set, as a newly opened painter already has the Terrain tool; entry 4 is
    // water.
    p.entry = 4;
    run_map_mode(gfx, ed, font, view, 0.0f, 0.0);
    EXPECT_EQ(p.undo.size(), 1u);
    EXPECT_EQ(test::tile(p, under->x, under->y).k, TileKind::Water);
    EXPECT_TRUE(any_text(gfx, font, "48x40, units: 0, towers: 0"));
    EXPECT_TRUE(any_text(gfx, font, std::to_string(under->x) + ", " + std::to_string(under->y)));

    // A click over the palette picks nothing on the map.
    next_frame(ed);
    // A frame without a click comes first, so the next click starts from a finished gesture.
    ed.held = false;
    run_map_mode(gfx, ed, font, view, 0.0f, 0.0);
    click_at(ed, 100.0f, 700.0f);
    ed.frame.window_mouse = {100.0f, 700.0f};
    ed.held = true;
    run_map_mode(gfx, ed, font, view, 0.0f, 0.0);
    // Painting takes one undo step for each gesture, so a count still at 1 shows that the click
    // never reached the map.
    EXPECT_EQ(p.undo.size(), 1u);

    // Done (the left half of the top row, beside Back) stores the map and goes back to the mission page.
    next_frame(ed);
    ed.held = false;
    click_at(ed, 90.0f, 20.0f);
    run_map_mode(gfx, ed, font, view, 0.0f, 0.0);
    EXPECT_EQ(ed.page, EditorPage{editor_page::Mission{0}});
    EXPECT_EQ(ed.doc.missions[0].map.kind, MapKind::Fixed);
    EXPECT_EQ(ed.doc.missions[0].size, (std::pair<uint64_t, uint64_t>{48, 40}));
}

TEST(MapMode, PaletteGroupsAndLevels) {
    EditorState ed = painting_state();
    MapPainter& p = *ed.map_painter;
    RecordingGfx gfx;
    const BitmapFont font = full_font();
    EditorView view;
    p.tool = MapTool::Units;
    p.level = 8;
    run_map_mode(gfx, ed, font, view, 0.0f, 0.0);
    EXPECT_EQ(p.level, 8u);
    // The Towers button: third row, left column.
    const float cw = (360.0f - 27.0f) / 2.0f;
    // With cw at 166.5 the click lands at x 95.25, y 114. These numbers follow the palette's
    // layout and must change with it.
    click_at(ed, 12.0f + cw / 2.0f, 46.4f + 2.0f * 28.8f + 10.0f);
    run_map_mode(gfx, ed, font, view, 0.0f, 0.0);
    EXPECT_EQ(p.tool, MapTool::Towers);
    EXPECT_EQ(p.entry, 0u);
    // The level is checked only after one more frame: the click changes the tool, and the next
    // frame has cut level 8 down to 3, the highest a tower may have.
    next_frame(ed);
    run_map_mode(gfx, ed, font, view, 0.0f, 0.0);
    EXPECT_EQ(p.level, 3u);

    // The brush stepper holds 1 to 5.
    p.tool = MapTool::Terrain;
    // With shift held a single click goes the whole way from 5 to 1, so both clicks test the
    // limits. They land at x 547 and x 449, the two ends of the stepper.
    ed.shift = true;
    const float bx = 360.0f + 12.0f + 12.0f + 12.0f * 5.0f;
    click_at(ed, bx + 108.0f - 5.0f, 20.0f);
    run_map_mode(gfx, ed, font, view, 0.0f, 0.0);
    EXPECT_EQ(p.brush, 5);
    click_at(ed, bx + 5.0f, 20.0f);
    run_map_mode(gfx, ed, font, view, 0.0f, 0.0);
    EXPECT_EQ(p.brush, 1);
}

}  // namespace
}  // namespace bm
