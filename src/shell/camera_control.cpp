// camera_control: the orbit camera moved by keys, window edges, mouse buttons, wheel, minimap
// and fingers, and the eased point the view and the match's sounds follow.
#include "shell/camera_control.h"

#include <algorithm>
#include <cmath>

#include "model/thread_state.h"
#include "scene/picking.h"

namespace bm {

namespace {

// Turns a frame's input into changes of the orbit camera in two steps. The first applies keys,
// edges, buttons, wheel and fingers, and may push the target off the map; the second takes the
// minimap drag, brings the target back onto the map and lets the follow point catch up. Drags and
// zooms measure the floor under window points twice and shift the target by the difference. Drag
// state that must outlast a frame sits in the pointer record.
constexpr float edge_pixels = 6.0f;
constexpr float pan_threshold = 5.0f;
constexpr double double_middle_seconds = 0.35;

// A degenerate window (no size yet) gives no floor point: nothing moves then.
void move_target(Cam& cam, Vec2 by) {
    if (!std::isfinite(by.x) || !std::isfinite(by.y)) return;
    cam.tx += by.x;
    cam.tz += by.y;
}

Vec2 sub(Vec2 a, Vec2 b) { return Vec2{a.x - b.x, a.y - b.y}; }

// Moves the target so that the floor point under `before` lies under `after` (the floor follows).
void drag_floor(Cam& cam, const CamAnchor& follow, const ScreenMetrics& screen, Vec2 before, Vec2 after) {
    // Before minus after: if the floor x was 10 under the old point and is 12 under the new one,
    // the target moves by -2.
    move_target(cam, sub(floor_point_under(cam, follow, screen, before), floor_point_under(cam, follow, screen, after)));
}

// Changes the zoom while the floor point under `at` stays where it is.
void zoom_about(Cam& cam, const CamAnchor& follow, const ScreenMetrics& screen, Vec2 at, float zoom) {
    // Must be measured before the zoom changes; the second measurement below then shows how far
    // the floor slid.
    const Vec2 p0 = floor_point_under(cam, follow, screen, at);
    cam.zoom = std::clamp(zoom, min_zoom, max_zoom);
    move_target(cam, sub(p0, floor_point_under(cam, follow, screen, at)));
}

}  // namespace

Vec2 floor_point_under(const Cam& cam, const CamAnchor& follow, const ScreenMetrics& screen, Vec2 point) {
    const PickRay ray = screen_ray(cam, follow, screen, point.x, point.y);
    // Distance along the ray to height 0: from height 20 with a slope of -0.5, t is 40. The cap at
    // -0.001 keeps the divisor from zero for a level or rising ray.
    const float t = -ray.origin.y / std::min(ray.direction.y, -0.001f);
    return Vec2{ray.origin.x + ray.direction.x * t, ray.origin.z + ray.direction.z * t};
}

Vec2 cam_forward_dir(const Cam& cam) { return Vec2{-std::sin(cam.yaw), -std::cos(cam.yaw)}; }
Vec2 cam_right_dir(const Cam& cam) { return Vec2{std::cos(cam.yaw), -std::sin(cam.yaw)}; }

bool steer_camera(Cam& cam, const CamAnchor& follow, CamPointer& pointer, const CamFrame& frame,
                  const Settings& settings) {
    // The pointer's history runs on under a menu so that no stale movement shows after it.
    const bool moved = pointer.have_last_mouse && !(frame.mouse == pointer.last_mouse);
    pointer.have_last_mouse = true;
    pointer.last_mouse = frame.mouse;
    // Stands before the early return so that a button let go under a menu still ends the turning.
    if (!frame.middle.down) pointer.rotate_drag = false;
    if (frame.ui_blocks) return false;

    const Vec2 fwd = cam_forward_dir(cam), right = cam_right_dir(cam);
    // Scaled by zoom, so a pan crosses the same share of the view at any height: pan speed 1, zoom
    // 20 and 0.05 s give 1 tile.
    const float speed = std::max(settings.pan_speed, 0.25f) * cam.zoom * frame.dt;
    auto pan = [&](Vec2 dir, float sign) { move_target(cam, Vec2{dir.x * sign * speed, dir.y * sign * speed}); };
    if (frame.keys.forward) pan(fwd, 1.0f);
    if (frame.keys.back) pan(fwd, -1.0f);
    if (frame.keys.left) pan(right, -1.0f);
    if (frame.keys.right) pan(right, 1.0f);

    if (moved) pointer.mouse_moved = true;
    const float w = frame.window_size.x, h = frame.window_size.y;
    const Vec2 m = frame.mouse;
    // A pointer that left the window keeps its last position at the edge: it scrolls nothing.
    if (settings.edge_scroll && !frame.touch_mode && pointer.mouse_moved && frame.pointer_inside && m.x >= 0.0f &&
        m.x < w && m.y >= 0.0f && m.y < h) {
        // The two axes are tested separately, so a corner pans diagonally. In a window 800 wide, x
        // below 6 pans left and x above 794 pans right.
        if (m.x < edge_pixels)
            pan(right, -1.0f);
        else if (m.x > w - edge_pixels)
            pan(right, 1.0f);
        if (m.y < edge_pixels)
            pan(fwd, 1.0f);
        else if (m.y > h - edge_pixels)
            pan(fwd, -1.0f);
    }

    const float r = 1.8f * frame.dt * settings.rotate_speed;
    if (frame.keys.rotate_left) cam.yaw += r;
    if (frame.keys.rotate_right) cam.yaw -= r;
    if (frame.keys.tilt_up) cam.pitch += 0.6f * r;
    if (frame.keys.tilt_down) cam.pitch -= 0.6f * r;

    if (!frame.touch_mode) {
        if (frame.middle.pressed) {
            // A negative time means no first press is waiting. Presses at 10.0 and 10.3 reset the
            // view, and the time is cleared so that a third press starts a new pair.
            if (pointer.middle_click_time >= 0.0 && frame.now - pointer.middle_click_time < double_middle_seconds) {
                cam.yaw = 0.785f;
                cam.pitch = 0.6155f;
                pointer.middle_click_time = -1.0;
            } else {
                pointer.middle_click_time = frame.now;
            }
        }
        if (frame.middle.down) {
            // The first held frame only records the point, so turning starts without a jump.
            if (pointer.rotate_drag) {
                const float s = settings.invert_mouse ? -1.0f : 1.0f;
                cam.yaw -= (m.x - pointer.rotate_last.x) * 0.008f * settings.rotate_speed * s;
                cam.pitch += (m.y - pointer.rotate_last.y) * 0.005f * settings.rotate_speed * s;
            }
            pointer.rotate_drag = true;
            pointer.rotate_last = m;
        }
    }
    // Clamped once for keys and drag together, before the steps below take floor points with this
    // pitch.
    cam.pitch = std::clamp(cam.pitch, 0.35f, 1.45f);

    if (frame.wheel != 0.0f && !frame.over_hud) {
        // Only the wheel's sign counts. At zoom speed 1 a turn up takes zoom 20 to 17.6, and a
        // turn down brings it back.
        const float f = std::pow(0.88f, settings.zoom_speed);
        zoom_about(cam, follow, frame.screen, m, frame.wheel > 0.0f ? cam.zoom * f : cam.zoom / f);
    }

    const float to_window = frame.ui_scale > 0.0f ? 1.0f / frame.ui_scale : 1.0f;
    if (frame.touch_mode) {
        for (const PointerEvent& e : frame.events) {
            if (e.kind != PointerKind::Pinch) continue;
            // The event gives the fingers' centre and its movement in interface pixels. The floor
            // is first dragged along with the centre; then zoom and turn are applied, and the
            // target is corrected so the floor under the centre stays put.
            const Vec2 c{e.v[2] * to_window, e.v[3] * to_window};
            const Vec2 before{(e.v[2] - e.v[4]) * to_window, (e.v[3] - e.v[5]) * to_window};
            drag_floor(cam, follow, frame.screen, before, c);
            const Vec2 q0 = floor_point_under(cam, follow, frame.screen, c);
            cam.zoom = std::clamp(cam.zoom / std::max(e.v[0], 0.01f), min_zoom, max_zoom);
            cam.yaw += e.v[1];
            move_target(cam, sub(q0, floor_point_under(cam, follow, frame.screen, c)));
        }
    }

    bool right_click = false;
    if (frame.right.pressed) {
        pointer.pan_drag = true;
        pointer.pan_press = m;
        pointer.pan_last = m;
        pointer.pan_moved = false;
    }
    if (pointer.pan_drag && frame.right.down) {
        // Offsets of 3 and 2 still count as a click, 3 and 3 as a pan. Once set, the flag holds
        // until the next press, even if the pointer returns.
        if (std::abs(m.x - pointer.pan_press.x) + std::abs(m.y - pointer.pan_press.y) > pan_threshold)
            pointer.pan_moved = true;
        if (pointer.pan_moved) drag_floor(cam, follow, frame.screen, pointer.pan_last, m);
        pointer.pan_last = m;
    }
    if (pointer.pan_drag && (frame.right.released || !frame.right.down)) {
        right_click = !pointer.pan_moved;
        pointer.pan_drag = false;
    }

    if (pointer.touch_pan) {
        for (const PointerEvent& e : frame.events) {
            const Vec2 p{e.v[0] * to_window, e.v[1] * to_window};
            if (e.kind == PointerKind::DragStart) {
                pointer.touch_last = p;
                pointer.touch_last_set = true;
            } else if (e.kind == PointerKind::DragMove) {
                if (pointer.touch_last_set) drag_floor(cam, follow, frame.screen, pointer.touch_last, p);
                pointer.touch_last = p;
                pointer.touch_last_set = true;
            }
        }
    } else {
        // Forgets the finger point, so that a later pan cannot jump from an old position.
        pointer.touch_last_set = false;
    }
    return right_click;
}

void settle_camera(Cam& cam, CamAnchor& follow, CamPointer& pointer, const CamFrame& frame, bool press_held,
                   const MinimapRect& minimap) {
    const MapSize size = map_size();
    if (pointer.minimap_drag) {
        if (!press_held) {
            pointer.minimap_drag = false;
        } else if (minimap.shown && minimap.size.x > 0.0f && minimap.size.y > 0.0f) {
            const Vec2 rel = sub(frame.mouse, minimap.origin);
            if (rel.x >= 0.0f && rel.y >= 0.0f && rel.x < minimap.size.x && rel.y < minimap.size.y) {
                // A press 50 pixels into a minimap 200 wide, on a map of 100 tiles, sets the
                // target to 25. Outside the rectangle the target stays, but the drag goes on.
                cam.tx = rel.x / minimap.size.x * static_cast<float>(size.w);
                cam.tz = rel.y / minimap.size.y * static_cast<float>(size.h);
            }
        }
    }
    cam.tx = std::clamp(cam.tx, 0.0f, static_cast<float>(size.w));
    cam.tz = std::clamp(cam.tz, 0.0f, static_cast<float>(size.h));
    // The title demo has no camera path: it only turns.

    if (!follow.set) {
        follow = CamAnchor{cam.tx, cam.tz, true};
        return;
    }
    const float dx = cam.tx - follow.x, dz = cam.tz - follow.z;
    // A gap larger than one view height is jumped, not eased: at zoom 20, offsets of 15 and 6
    // jump.
    if (std::abs(dx) + std::abs(dz) > std::max(cam.zoom, 1.0f)) {
        follow.x = cam.tx;
        follow.z = cam.tz;
        return;
    }
    // The exponential makes easing independent of the frame rate: 0.025 s closes about half the
    // gap, and two such frames close as much as one of 0.05 s.
    const float k = std::clamp(1.0f - std::exp(-28.0f * std::max(frame.dt, 0.0f)), 0.0f, 1.0f);
    follow.x += dx * k;
    follow.z += dz * k;
}

}  // namespace bm
