// map_mode: the map painting mode, the editor's Map(i) page: the 3D view of the painted map, its
// camera and picking, the painting presses and drags, the palette and the finishing step.
#pragma once

#include <optional>

#include "editor/editor_state.h"
#include "gfx/bitmap_font.h"
#include "gfx/gfx.h"
#include "model/map.h"
#include "scene/screen_camera.h"

namespace bm {

// Camera limits of the map mode.
inline constexpr float map_zoom_min = 6.0f;
inline constexpr float map_zoom_max = 90.0f;
inline constexpr float map_pitch_min = 0.35f;
inline constexpr float map_pitch_max = 1.45f;

// The camera's part of a frame: keys (unless a field had the focus), the wheel (unless over the
// interface), drags of the right or middle button, the target kept on the map and eased.
void map_camera_step(EditorState& ed, MapPainter& painter, const ScreenMetrics& screen, float dt, bool over_ui);

// The tile under window point (x, y), when the ray hits one inside the map.
std::optional<TilePoint> map_hovered_tile(const MapPainter& painter, const ScreenMetrics& screen, float x, float y);

// The camera a frame's zones are seen through, and the interface size they are drawn at.
struct ZoneView {
    ScreenMetrics screen;
    CamAnchor follow;
    float width = 0.0f;   // interface pixels
    float height = 0.0f;
};

// The mission's zones over the finished view, in the interface picture: outlines of rectangles,
// circles and lines, flat marks on the tiles of the others; the selected one pulses.
void draw_map_zones(Gfx& gfx, const MapPainter& painter, const MissionDoc& mission, const ZoneView& view, double now);

// One frame of the Map(i) page; the editor frame calls it only while a map painter exists. It
// draws the 3D view through `view`, then begins the interface picture for its palette. Leaving
// it sets the page back to Mission(i): by Done, which stores the map when the campaign can hold
// it, or by Back or Esc clicked twice, which drops the painting and the painter.
void run_map_mode(Gfx& gfx, EditorState& ed, const BitmapFont& font, EditorView& view, float dt, double now);

}  // namespace bm
