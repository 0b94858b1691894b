// touch: the touch recogniser's record, the frame's pointer events, and the two decisions the
// interface makes for it: tap or double tap, and the start of a pinch.
#include "ui/touch.h"

#include <cmath>

namespace bm {

// Only the first two payload slots are set; the other four stay zero, so events of one kind at one
// point compare equal.
PointerEvent pointer_event(PointerKind kind, Vec2 point) {
    PointerEvent e;
    e.kind = kind;
    e.v[0] = point.x;
    e.v[1] = point.y;
    return e;
}

namespace {

void hold_tap(TouchGestures& touch, Vec2 p, double now) {
    touch.tap_pending = true;
    touch.tap_point = p;
    touch.tap_time = now;
}

}  // namespace

void touch_tap_or_drag(TouchGestures& touch, bool detect_double, std::vector<PointerEvent>& events, float x,
                       float y, double now, float factor) {
    const Vec2 p{x, y};
    if (!detect_double) {
        // A tap held from when detection was still on goes out first, so the taps are reported in
        // the order they were made.
        if (touch.tap_pending) {
            events.push_back(pointer_event(PointerKind::Tap, touch.tap_point));
            touch.tap_pending = false;
        }
        events.push_back(pointer_event(PointerKind::Tap, p));
    } else if (!touch.tap_pending) {
        hold_tap(touch, p, now);
    } else {
        const float dx = x - touch.tap_point.x, dy = y - touch.tap_point.y;
        // Both limits are strict. With a factor of 2 the window is 60 interface pixels, so a
        // second tap 50 away after 0.2 s pairs up.
        if (now - touch.tap_time < double_tap_seconds &&
            std::sqrt(dx * dx + dy * dy) < double_tap_window_pixels * factor) {
            events.push_back(pointer_event(PointerKind::DoubleTap, p));
            touch.tap_pending = false;
            // Leaving here keeps the last_tap fields on the first tap of the pair.
            return;
        }
        // Too late or too far: the held tap goes out as a single one, and the new tap takes its
        // place and can still pair with a third.
        events.push_back(pointer_event(PointerKind::Tap, touch.tap_point));
        hold_tap(touch, p, now);
    }
    touch.last_tap = true;
    touch.last_tap_point = p;
    touch.last_tap_time = now;
}

void touch_pinch(TouchGestures& touch, const Touch& a, const Touch& b, float factor, float dpi_scale) {
    // Physical pixels become window pixels, then interface pixels: factor 2 and scale 1.5 turn x =
    // 300 into 400. A scale of zero or less counts as 1.
    const float k = factor / (dpi_scale > 0.0f ? dpi_scale : 1.0f);
    const Vec2 pa{a.position.x * k, a.position.y * k};
    const Vec2 pb{b.position.x * k, b.position.y * k};
    const float dx = pb.x - pa.x, dy = pb.y - pa.y;
    touch.pinch_distance = std::sqrt(dx * dx + dy * dy);
    touch.pinch_angle = std::atan2(dy, dx);
    touch.pinch_centre = Vec2{(pa.x + pb.x) * 0.5f, (pa.y + pb.y) * 0.5f};
    touch.pinch_a = a.id;
    touch.pinch_b = b.id;
    touch.tap_pending = false;
    touch.state = TouchState::TwoFingers;
}

}  // namespace bm
