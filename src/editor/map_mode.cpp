// map_mode: the map painting mode, the editor's Map(i) page: the 3D view of the painted map, its
// camera and picking, the painting presses and drags, the palette and the finishing step.
#include "editor/map_mode.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/lang.h"
#include "editor/campaign_bounds.h"
#include "editor/map_palette.h"
#include "editor/map_strokes.h"
#include "editor/map_undo.h"
#include "editor/map_zones.h"
#include "editor/widgets.h"
#include "gfx/pixel_presentation.h"
#include "model/thread_state.h"
#include "rules/script_zones.h"
#include "scene/immediate_shapes.h"
#include "scene/picking.h"
#include "scene/scene_frame.h"

namespace bm {
namespace {

// Multiplied by the zoom and the frame time, so at zoom 10 a held key moves the camera target 9
// tiles a second and a far view pans faster than a near one.
constexpr float key_speed = 0.9f;
constexpr float turn_speed = 1.5f;
// Radians for each window pixel dragged: 100 pixels to the right turn the yaw by -0.8.
constexpr float drag_turn = -0.008f;
constexpr float drag_tilt = 0.005f;
constexpr float zoom_in = 0.88f;
// Close to 1 / 0.88, so one wheel step in and one out lead back to the same zoom: 10 to 8.8 to 10.
// Change the two together.
constexpr float zoom_out = 1.1363636f;
constexpr float smoothing_rate = 28.0f;
constexpr std::array<float, 4> hover_colour = {0.4f, 0.85f, 1.0f, 1.0f};

bool has_key(const std::vector<KeyCode>& keys, KeyCode k) { return std::find(keys.begin(), keys.end(), k) != keys.end(); }

// Picking, drawing and the zones all take the smoothed target through here. If one of them used
// cam.tx and cam.tz instead, tiles would be picked beside where they are drawn while the camera
// glides.
CamAnchor follow_of(const MapPainter& p) { return CamAnchor{p.smooth_target.x, p.smooth_target.y, p.smooth_target.valid}; }

// Where the picking ray under a window point meets the floor plane.
Vec2 floor_meeting(const MapPainter& p, const ScreenMetrics& screen, float x, float y) {
    const PickRay ray = screen_ray(p.cam, follow_of(p), screen, x, y);
    // The floor is y = 0: from height 10 with direction.y -0.5, t is 20. The cap at -0.001 keeps a
    // level or rising ray from dividing by zero or meeting the floor behind the camera; it gives a
    // far but finite point.
    const float t = -ray.origin.y / std::min(ray.direction.y, -0.001f);
    // The y of the returned Vec2 is the world's z.
    return Vec2{ray.origin.x + ray.direction.x * t, ray.origin.z + ray.direction.z * t};
}

void camera_keys(EditorState& ed, MapPainter& p, float dt) {
    const std::vector<KeyCode>& down = ed.frame.keys_down;
    Cam& cam = p.cam;
    // Forward and right on the floor, taken from the yaw: at yaw 0 forward is (0, -1), towards
    // smaller rows, and right is (1, 0). Opposite keys cancel out.
    const float fx = -std::sin(cam.yaw), fz = -std::cos(cam.yaw);
    const float rx = std::cos(cam.yaw), rz = -std::sin(cam.yaw);
    float mx = 0.0f, mz = 0.0f;
    if (has_key(down, 'W') || has_key(down, key_up)) mx += fx, mz += fz;
    if (has_key(down, 'S') || has_key(down, key_down)) mx -= fx, mz -= fz;
    if (has_key(down, 'D') || has_key(down, key_right)) mx += rx, mz += rz;
    if (has_key(down, 'A') || has_key(down, key_left)) mx -= rx, mz -= rz;
    const float speed = key_speed * cam.zoom * dt;
    cam.tx += mx * speed;
    cam.tz += mz * speed;
    if (has_key(down, 'Q')) cam.yaw -= turn_speed * dt;
    if (has_key(down, 'E')) cam.yaw += turn_speed * dt;
    if (ed.ctrl) {
        // Undo and redo read keys_pressed, not keys_down as the movement does, since a step for
        // each frame the key is held would run through the strokes at once.
        if (has_key(ed.frame.keys_pressed, 'Z')) map_undo(p);
        if (has_key(ed.frame.keys_pressed, 'Y')) map_redo(p);
    }
}

void draw_readouts(Gfx& gfx, const EditorState& ed, const BitmapFont& font, const MapPainter& p,
                   std::optional<TilePoint> hovered) {
    if (!hovered) return;
    const float s = ed.frame.scale;
    // The corner held since the press and the tile under the pointer, told only while a zone is
    // being dragged out.
    if (p.anchor && p.tool == MapTool::Zones) {
        const std::string text = "(" + std::to_string(p.anchor->x) + "," + std::to_string(p.anchor->y) + ") - (" +
                                 std::to_string(hovered->x) + "," + std::to_string(hovered->y) + ")";
        ed_draw_text(gfx, font, text, ed.mouse_x + 24.0f * s, ed.mouse_y + 16.0f * s, s, ed_color::value);
    }
    ed_draw_text(gfx, font, std::to_string(hovered->x) + ", " + std::to_string(hovered->y),
                 ed.frame.width - 120.0f * s, ed.frame.height - 24.0f * s, s, unit_color(0.6f, 0.56f, 0.5f));
}

}  // namespace

void draw_map_zones(Gfx& gfx, const MapPainter& p, const MissionDoc& mission, const ZoneView& view, double now) {
    // Only divides tile indices into columns and rows below; at least 1 so that an empty map does
    // not divide by zero.
    const uint64_t w = std::max<uint64_t>(p.game.map.w, 1);
    // Drawn flat over the finished view, so that neither the view's depth nor its picture size
    // can hide them: world points projected with the view's camera into interface pixels.
    const Vec2 logical = logical_size(view.screen);
    const float sx = view.width / std::max(logical.x, 1.0f), sy = view.height / std::max(logical.y, 1.0f);
    // Interface pixels for one world unit: a view 720 high that shows 18 units gives 40, so an
    // edge of 0.08 is 3.2 pixels wide. The line helper keeps at least one pixel when zoomed far
    // out.
    const float per_unit = view.height / std::max(view_height(p.cam, view.screen), 0.001f);
    const Mat4 matrix = screen_matrix(p.cam, view.follow, view.screen);
    auto at = [&](float x, float y, float z) {
        const Vec2 q = project_to_screen(matrix, Vec3{x, y, z}, view.screen);
        return Vec2{q.x * sx, q.y * sy};
    };
    auto line = [&](Vec2 a, Vec2 b, float width, Color c) { gfx.draw_line(a, b, std::max(width * per_unit, 1.0f), c); };
    for (size_t i = 0; i < mission.zones.size(); ++i) {
        const ZoneDoc& z = mission.zones[i];
        const bool lit = i == p.zone && p.tool == MapTool::Zones;
        // The chosen zone pulses while the zone tool is held: its alpha swings between 0.2 and 1.0
        // about every 2.1 seconds.
        const Color edge = colour_bytes(lit ? Tint4{1.0f, 0.85f, 0.3f, 0.6f + 0.4f * static_cast<float>(std::sin(3.0 * now))}
                                            : Tint4{0.4f, 0.85f, 1.0f, 0.7f});
        const Color fill = colour_bytes(lit ? Tint4{1.0f, 0.85f, 0.3f, 0.35f} : Tint4{0.4f, 0.85f, 1.0f, 0.35f});
        if (z.shape == "rect") {
            if (!z.from || !z.to) continue;
            // The corners may come in either order and both their tiles belong to the zone, hence
            // the 1 added to the larger: x from 5 to 2 is drawn from 2 to 6.
            const float x0 = std::min(z.from->x, z.to->x), x1 = std::max(z.from->x, z.to->x) + 1.0f;
            const float y0 = std::min(z.from->y, z.to->y), y1 = std::max(z.from->y, z.to->y) + 1.0f;
            const Vec2 a = at(x0, 0.08f, y0), b = at(x1, 0.08f, y0), c = at(x1, 0.08f, y1), d = at(x0, 0.08f, y1);
            line(a, b, 0.08f, edge);
            line(b, c, 0.08f, edge);
            line(c, d, 0.08f, edge);
            line(d, a, 0.08f, edge);
        } else if (z.shape == "line") {
            if (!z.from || !z.to) continue;
            line(at(z.from->x + 0.5f, 0.13f, z.from->y + 0.5f), at(z.to->x + 0.5f, 0.13f, z.to->y + 0.5f), 0.14f, edge);
        } else if (z.shape == "circle") {
            // A circle without a centre or radius is still drawn, with a default MapPoint and
            // radius 2.
            const MapPoint c = z.at.value_or(MapPoint{});
            const float cx = c.x + 0.5f, cz = c.y + 0.5f, r = z.radius.value_or(2.0f);
            const auto& ring = ring32_cos_sin();
            for (size_t k = 0; k < 32; ++k) {
                // The last pass reads ring[32], so the table needs 33 points, the last one closing
                // the circle.
                line(at(cx + ring[k][0] * r, 0.08f, cz + ring[k][1] * r),
                     at(cx + ring[k + 1][0] * r, 0.08f, cz + ring[k + 1][1] * r), 0.08f, edge);
            }
        } else {
            // Any other shape is drawn tile by tile. On a map 10 wide, index 23 is column 3, row
            // 2, with its centre at 3.5, 2.5; the half side of 0.45 leaves a gap between
            // neighbours.
            for (const TileIndex t : zone_tiles(z)) {
                const float x = static_cast<float>(t % w) + 0.5f, y = static_cast<float>(t / w) + 0.5f;
                const Vec2 a = at(x - 0.45f, 0.09f, y - 0.45f), b = at(x + 0.45f, 0.09f, y - 0.45f);
                const Vec2 c = at(x + 0.45f, 0.09f, y + 0.45f), d = at(x - 0.45f, 0.09f, y + 0.45f);
                gfx.draw_triangle(a, b, c, fill);
                gfx.draw_triangle(a, c, d, fill);
            }
        }
    }
}

void map_camera_step(EditorState& ed, MapPainter& p, const ScreenMetrics& screen, float dt, bool over_ui) {
    Cam& cam = p.cam;
    if (!ed.had_focus) camera_keys(ed, p, dt);
    if (ed.wheel != 0.0f && !over_ui) {
        cam.zoom = std::clamp(cam.zoom * (ed.wheel > 0.0f ? zoom_in : zoom_out), map_zoom_min, map_zoom_max);
    }
    const Vec2 pointer = ed.frame.window_mouse;
    if (ed.frame.middle_held || ed.frame.right_held) {
        // The first frame of a drag only records the pointer, so the view does not jump from where
        // an earlier drag ended.
        if (p.view_drag) {
            const Vec2 last{p.view_drag->last_x, p.view_drag->last_y};
            if (ed.frame.middle_held) {
                cam.yaw += (pointer.x - last.x) * drag_turn;
                cam.pitch = std::clamp(cam.pitch + (pointer.y - last.y) * drag_tilt, map_pitch_min, map_pitch_max);
            } else {
                // Both points are found with the camera as it stands before the move. Their
                // difference is how far the target must shift to keep the grabbed floor under the
                // pointer: from x 12 to x 10 moves the target by +2.
                const Vec2 from = floor_meeting(p, screen, last.x, last.y);
                const Vec2 to = floor_meeting(p, screen, pointer.x, pointer.y);
                cam.tx += from.x - to.x;
                cam.tz += from.y - to.y;
            }
        }
        p.view_drag = MapViewDrag{ed.frame.middle_held, pointer.x, pointer.y};
    } else {
        p.view_drag.reset();
    }
    // Comes after the keys and the drag, since either can push the target off the map.
    cam.tx = std::min(std::max(cam.tx, 0.0f), static_cast<float>(p.game.map.w));
    cam.tz = std::min(std::max(cam.tz, 0.0f), static_cast<float>(p.game.map.h));

    SmoothTarget& st = p.smooth_target;
    // A first target, or one further away than the zoom (at least 1), is taken at once; nearer
    // ones are glided to. At zoom 10, a jump of 7 columns and 5 rows counts as 12 and snaps.
    if (!st.valid || std::abs(cam.tx - st.x) + std::abs(cam.tz - st.y) > std::max(cam.zoom, 1.0f)) {
        st = SmoothTarget{cam.tx, cam.tz, true};
    } else {
        // The exponential makes the glide equally fast at any frame rate: a frame of 1/60 s covers
        // about 37% of the way, and two of 1/120 s cover the same.
        const float k = std::clamp(1.0f - std::exp(-smoothing_rate * std::max(dt, 0.0f)), 0.0f, 1.0f);
        st.x += (cam.tx - st.x) * k;
        st.y += (cam.tz - st.y) * k;
    }
}

std::optional<TilePoint> map_hovered_tile(const MapPainter& p, const ScreenMetrics& screen, float x, float y) {
    const Map& map = p.game.map;
    // The tile list has to match the map's size before the ray is tested against it.
    if (map.t.size() != map.w * map.h) return std::nullopt;
    const TileHit hit = ray_to_tile(p.cam, follow_of(p), map, screen, x, y);
    if (hit.found == 0 || hit.column < 0 || hit.row < 0) return std::nullopt;
    const MapSize size = map_size();
    // Negative columns and rows are already turned away above; cast to unsigned, they would become
    // huge numbers.
    if (static_cast<uint64_t>(hit.column) >= size.w || static_cast<uint64_t>(hit.row) >= size.h) return std::nullopt;
    return TilePoint{hit.column, hit.row};
}

namespace {

// The painter's frame, its panel and help lines laid out in the room above a notice that stays;
// the view and its zones fill the window `window_h` high.
void run_painter(Gfx& gfx, EditorState& ed, const BitmapFont& font, EditorView& view, float dt, double now,
                 float window_h) {
    // The page must be the Map page, with a painter present and a valid mission index. The index
    // is copied because ed.page is replaced further down.
    const size_t index = std::get<editor_page::Map>(ed.page).mission;
    MapPainter& p = *ed.map_painter;
    MissionDoc& mission = ed.doc.missions[index];
    const float s = ed.frame.scale;
    const ScreenMetrics screen = view.cells ? ScreenMetrics{view.cells->screen_size.x, view.cells->screen_size.y,
                                                            view.cells->dpi_scale}
                                            : ScreenMetrics{ed.frame.width, window_h, 1.0f};
    const Vec2 pointer = ed.frame.window_mouse;

    // Tested in interface pixels, while picking uses the window's own pointer position. Over the
    // panel, the top bar or a popup no tile is hovered, so no stroke can start there.
    const bool over_ui = ed.mouse_x < 360.0f * s || ed.mouse_y < map_top_bar_height(p, s, ed.frame.width) ||
                         ed.popup.has_value();
    // The camera moves before the picking, so that the hovered tile matches the view drawn in this
    // same frame.
    map_camera_step(ed, p, screen, dt, over_ui);

    const std::optional<TilePoint> hovered =
        over_ui ? std::nullopt : map_hovered_tile(p, screen, pointer.x, pointer.y);
    // A refusal is told while the pointer stays on its tile.
    if (p.refused && hovered != p.refused->tile) p.refused.reset();
    if (hovered) {
        // A quick click can press and release within one frame; its press frame still counts as held.
        const bool pressed = ed.clicked;
        if (pressed) {
            map_press(p, mission, hovered->x, hovered->y);
            // Taken here, so that the palette, run later in the frame, does not act on the same
            // click.
            ed.clicked = false;
        }
        if (ed.held || pressed) map_hold(p, mission, hovered->x, hovered->y);
        if (ed.released && p.anchor) map_release(p, mission, hovered->x, hovered->y);
    }
    // Stands outside the hover test, so a button let go over the panel still ends the gesture,
    // though without map_release. It must follow map_release, which needs the anchor.
    if (!ed.held) map_gesture_end(p);

    const CamAnchor follow = follow_of(p);
    if (view.scene && view.cells) {
        SceneCursor cursor;
        if (hovered) {
            cursor.hover = 1;
            cursor.hover_x = hovered->x;
            cursor.hover_y = hovered->y;
            // Only zone shape 0 is dragged out as a rectangle; the other zone shapes show just the
            // hovered tile.
            const bool shows_rect = p.tool != MapTool::Zones || p.zone_shape == 0;
            if (p.anchor && ed.held && shows_rect) {
                cursor.dragging = 1;
                cursor.drag_from = *p.anchor;
                cursor.drag_to = *hovered;
            }
        }
        cursor.colour = hover_colour;
        cursor.dig_tool = p.tool == MapTool::Terrain ? 1 : 0;
        draw_world_3d(gfx, *view.scene, p.game, font, view.textures, p.cam, follow, cursor, now, *view.cells);

        begin_pixel_target(gfx, *view.cells);
    }
    draw_map_zones(gfx, p, mission, ZoneView{screen, follow, ed.frame.width, window_h}, now);

    const MapPaletteAct act = draw_map_palette(gfx, p, ed, font, mission, 360.0f * s);
    draw_readouts(gfx, ed, font, p, hovered);
    const bool escape = key_pressed(ed, key_escape) && !ed.had_focus;
    if (act == MapPaletteAct::Back || escape) {
        // The second click or Esc after the question leaves; the mission keeps the map it had,
        // and the zones it had.
        if (ed.pending_delete == armed_leave_painter) {
            ed.pending_delete.reset();
            // Zone edits go straight into the mission, so leaving has to put the old zones back.
            // They are moved out before the reset, which destroys the painter that p refers to; p
            // must not be used after it.
            mission.zones = std::move(p.zones_at_open);
            ed.map_painter.reset();
            ed.page = editor_page::Mission{index};
        } else {
            show_editor_prompt(ed, armed_leave_painter, tr("ed.map_leave_ask"), now);
        }
        return;
    }
    if (act == MapPaletteAct::Done) {
        // Finished on a copy, so that a refusal below leaves the stored mission as it was.
        MissionDoc finished = mission;
        finish_map(p, finished);
        // A map the campaign could not hold is not stored: the painter stays with its strokes and
        // says why; Back leaves without them.
        if (const std::optional<CampaignLimit> beyond = limit_beyond_with(ed, index, finished)) {
            show_toast(*ed.toasts, now, act_beyond_limit_text(*beyond));
            return;
        }
        mission = std::move(finished);
        ed.page = editor_page::Mission{index};
    }
}

}  // namespace

void run_map_mode(Gfx& gfx, EditorState& ed, const BitmapFont& font, EditorView& view, float dt, double now) {
    // Entered and left here rather than in run_painter, whose early returns would otherwise skip
    // the leaving.
    const RoomAboveNotice room = enter_room_above_notice(ed, 192.0f * ed.frame.scale);
    run_painter(gfx, ed, font, view, dt, now, room.height);
    leave_room_above_notice(gfx, ed, room);
}

}  // namespace bm
