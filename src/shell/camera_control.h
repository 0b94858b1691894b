// camera_control: the orbit camera moved by keys, window edges, mouse buttons, wheel, minimap
// and fingers, and the eased point the view and the match's sounds follow.
#pragma once

#include <span>

#include "gfx/frame_input.h"
#include "gfx/geometry.h"
#include "model/camera.h"
#include "model/settings.h"
#include "scene/screen_camera.h"
#include "ui/touch.h"

namespace bm {

// The pointer's camera drags, kept between frames.
struct CamPointer {
    bool mouse_moved = false;        // the pointer has moved once since the start; never clears
    bool have_last_mouse = false;
    Vec2 last_mouse;                 // window coordinates of the previous frame
    bool rotate_drag = false;        // middle button held
    Vec2 rotate_last;
    double middle_click_time = -1.0;
    bool pan_drag = false;           // right button held
    Vec2 pan_press;
    Vec2 pan_last;
    bool pan_moved = false;
    bool touch_pan = false;          // a one-finger drag over the map moves the view
    bool touch_last_set = false;     // the finger point of the pan's previous event
    Vec2 touch_last;                 // window coordinates
    bool minimap_drag = false;       // a press on the minimap moves the view while it lasts
};

// The camera keys held this frame, already resolved from the key bindings.
struct CamKeys {
    bool forward = false;
    bool back = false;
    bool left = false;
    bool right = false;
    bool rotate_left = false;
    bool rotate_right = false;
    bool tilt_up = false;
    bool tilt_down = false;
};

// What the camera reads of one frame.
struct CamFrame {
    float dt = 0.0f;                 // clamped frame time
    double now = 0.0;
    Vec2 mouse;                      // pointer in logical window coordinates
    bool pointer_inside = true;      // the window reports the pointer over it (FrameInput)
    Vec2 window_size;                // logical
    ScreenMetrics screen;
    float ui_scale = 1.0f;           // interface pixels per window pixel
    bool touch_mode = false;
    bool over_hud = false;
    bool ui_blocks = false;          // a menu, an overlay or the chat line takes the input
    MouseButton middle;
    MouseButton right;
    float wheel = 0.0f;              // > 0 turned up
    CamKeys keys;
    std::span<const PointerEvent> events;
};

// The floor point (x, z) under a logical window point.
Vec2 floor_point_under(const Cam& cam, const CamAnchor& follow, const ScreenMetrics& screen, Vec2 point);

// Floor directions of the view: forward away from the eye, right towards the screen's right.
Vec2 cam_forward_dir(const Cam& cam);
Vec2 cam_right_dir(const Cam& cam);

// The input steps: keys, window edges, middle-button turning, wheel zoom, pinch, right-button
// and finger panning. Nothing moves while `ui_blocks` holds. Returns true when the right button
// was released without having panned: a right click.
bool steer_camera(Cam& cam, const CamAnchor& follow, CamPointer& pointer, const CamFrame& frame,
                  const Settings& settings);

// The minimap's rectangle (interface-independent: logical window coordinates) of the previous frame.
struct MinimapRect {
    Vec2 origin;
    Vec2 size;
    bool shown = false;
};

// The steps of every frame after the clicks: the minimap drag (while `press_held`), the target
// kept on the map of MapSize, and the eased follow point.
void settle_camera(Cam& cam, CamAnchor& follow, CamPointer& pointer, const CamFrame& frame, bool press_held,
                   const MinimapRect& minimap);

// zoom is the orthographic view height in tiles.
inline constexpr float min_zoom = 6.0f;
inline constexpr float max_zoom = 45.0f;

}  // namespace bm
