// touch: the touch recogniser's record, the frame's pointer events, and the two decisions the
// interface makes for it: tap or double tap, and the start of a pinch.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gfx/frame_input.h"
#include "gfx/geometry.h"

namespace bm {

enum class PointerKind : uint32_t {
    Down = 0,        // point where a first finger touched
    Tap = 1,         // point of a single tap
    DoubleTap = 2,   // point of the second tap
    LongPress = 3,   // current finger point
    DragStart = 4,   // where the finger went down
    DragMove = 5,    // current finger point
    DragEnd = 6,     // no payload
    Up = 7,          // point where the finger left
    PinchStart = 8,  // no payload: a second finger joined
    Pinch = 9,       // scale, rotation, centre x, centre y, centre dx, centre dy
};

// One gesture event; points are in interface pixels.
struct PointerEvent {
    PointerKind kind = PointerKind::Tap;
    std::array<float, 6> v{};
    bool operator==(const PointerEvent&) const = default;
};

enum class TouchState : uint8_t { Idle = 0, OneFinger = 1, TwoFingers = 2, WaitRelease = 3 };

// The touch recogniser, alive as long as the program.
struct TouchGestures {
    bool last_tap = false;  // the most recent completed tap
    Vec2 last_tap_point;
    double last_tap_time = 0.0;
    bool tap_pending = false;  // a tap held back while a second one may make it a double tap
    Vec2 tap_point;
    double tap_time = 0.0;
    TouchState state = TouchState::Idle;
    bool dragging = false;
    bool long_pressed = false;
    uint64_t finger = 0;
    Vec2 start;
    Vec2 current;
    double down_time = 0.0;
    uint64_t pinch_a = 0;
    uint64_t pinch_b = 0;
    float pinch_distance = 0.0f;
    float pinch_angle = 0.0f;
    Vec2 pinch_centre;
};

inline constexpr double double_tap_seconds = 0.3;
inline constexpr float double_tap_window_pixels = 30.0f;

PointerEvent pointer_event(PointerKind kind, Vec2 point);

// One finished tap at (x, y), interface pixels, at time `now`. With `detect_double` the tap is
// held back; a second one within 0.3 s and 30 window pixels (`factor` interface pixels per
// window pixel) becomes a double tap. Without it a held tap and this one are both reported.
void touch_tap_or_drag(TouchGestures& touch, bool detect_double, std::vector<PointerEvent>& events, float x,
                       float y, double now, float factor);

// Starts a two-finger gesture from two touches in physical window pixels; drops a held tap
// without an event.
void touch_pinch(TouchGestures& touch, const Touch& a, const Touch& b, float factor, float dpi_scale);

}  // namespace bm
