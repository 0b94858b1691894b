// touch_input: the frame's touches turned into taps, double taps, long presses, drags and pinches.
#include "shell/touch_input.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bm {

namespace {

// Turns the touches of one frame into pointer events with a small state machine whose memory
// between frames is the caller's TouchGestures. One finger becomes a press, which ends as a tap, a
// long press or a drag, and two fingers become a pinch. Positions are scaled to interface pixels
// before they are compared or sent. The recogniser must run every frame, also without touches,
// because long presses and waiting single taps are decided by the time that has passed.
bool is_active(const Touch& t) {
    return t.phase == TouchPhase::Started || t.phase == TouchPhase::Stationary || t.phase == TouchPhase::Moved;
}

const Touch* find_touch(std::span<const Touch> touches, uint64_t id) {
    for (const Touch& t : touches)
        if (t.id == id) return &t;
    return nullptr;
}

float distance(Vec2 a, Vec2 b) { return std::hypot(b.x - a.x, b.y - a.y); }

PointerEvent bare_event(PointerKind kind) {
    PointerEvent e;
    e.kind = kind;
    return e;
}

}  // namespace

std::vector<PointerEvent> recognise_touches(TouchGestures& touch, const TouchFrame& frame) {
    std::vector<PointerEvent> events;
    // Dividing by the DPI scale gives logical window pixels, and the factor turns those into
    // interface pixels: with factor 2 and scale 1.5, a touch at 300 lands at 400. A scale of zero
    // or less counts as 1, so nothing is divided by zero.
    const float k = frame.factor / (frame.dpi_scale > 0.0f ? frame.dpi_scale : 1.0f);
    auto at = [&](const Touch& t) { return Vec2{t.position.x * k, t.position.y * k}; };
    const float threshold = drag_threshold_pixels * frame.factor;
    std::vector<const Touch*> active;
    for (const Touch& t : frame.touches)
        if (is_active(t)) active.push_back(&t);
    auto tap = [&](Vec2 p) {
        touch_tap_or_drag(touch, frame.double_tap_allowed, events, p.x, p.y, frame.now, frame.factor);
    };

    switch (touch.state) {
        case TouchState::Idle:
            // Two fingers landing in the same frame go straight to the pinch, so no Down is sent
            // for either.
            if (active.size() >= 2) {
                touch_pinch(touch, *active[0], *active[1], frame.factor, frame.dpi_scale);
            } else if (active.size() == 1) {
                const Vec2 p = at(*active[0]);
                events.push_back(pointer_event(PointerKind::Down, p));
                touch.state = TouchState::OneFinger;
                touch.finger = active[0]->id;
                touch.start = touch.current = p;
                touch.dragging = touch.long_pressed = false;
                touch.down_time = frame.now;
            } else {
                // Only the first ended touch counts: the break after its Up leaves the loop.
                for (const Touch& t : frame.touches) {
                    if (t.phase != TouchPhase::Ended) continue;
                    // A touch that began and ended between two frames.
                    const Vec2 p = at(t);
                    events.push_back(pointer_event(PointerKind::Down, p));
                    tap(p);
                    events.push_back(pointer_event(PointerKind::Up, p));
                    break;
                }
            }
            break;
        case TouchState::OneFinger: {
            if (active.size() >= 2) {
                events.push_back(bare_event(PointerKind::PinchStart));
                touch_pinch(touch, *active[0], *active[1], frame.factor, frame.dpi_scale);
                break;
            }
            const Touch* finger = find_touch(frame.touches, touch.finger);
            if (finger == nullptr || !is_active(*finger)) {
                // A finger gone from the list has no position left, so its press ends where it
                // began. A drag ends without a tap, a long press ends with neither, and Up comes
                // last in each case.
                const Vec2 p = finger != nullptr ? at(*finger) : touch.start;
                if (touch.dragging)
                    events.push_back(bare_event(PointerKind::DragEnd));
                else if (!touch.long_pressed)
                    tap(p);
                events.push_back(pointer_event(PointerKind::Up, p));
                touch.state = TouchState::Idle;
                break;
            }
            const Vec2 p = at(*finger);
            // Measured from where the finger came down, not from the last frame, so a slow drift
            // still becomes a drag.
            const float moved = distance(touch.start, p);
            if (!touch.dragging && moved <= threshold) {
                if (!touch.long_pressed && frame.now - touch.down_time > long_press_seconds) {
                    events.push_back(pointer_event(PointerKind::LongPress, p));
                    touch.long_pressed = true;
                }
            } else if (!touch.dragging && moved > threshold) {
                // The drag starts at the press point, and the DragMove below follows in the same
                // frame, so the distance covered before the threshold is not lost.
                events.push_back(pointer_event(PointerKind::DragStart, touch.start));
                touch.dragging = true;
            }
            if (touch.dragging) events.push_back(pointer_event(PointerKind::DragMove, p));
            touch.current = p;
            break;
        }
        case TouchState::TwoFingers: {
            const Touch* a = find_touch(frame.touches, touch.pinch_a);
            const Touch* b = find_touch(frame.touches, touch.pinch_b);
            if (a != nullptr && b != nullptr && is_active(*a) && is_active(*b)) {
                const Vec2 pa = at(*a), pb = at(*b);
                const float d = distance(pa, pb);
                const float angle = std::atan2(pb.y - pa.y, pb.x - pa.x);
                float turn = angle - touch.pinch_angle;
                const float pi = std::numbers::pi_v<float>;
                // The angle jumps at half a turn: going from 3.1 to -3.1 gives -6.2, which becomes
                // about 0.08, the small turn the fingers really made.
                if (turn > pi) turn -= 2.0f * pi;
                if (turn <= -pi) turn += 2.0f * pi;
                const Vec2 c{(pa.x + pb.x) * 0.5f, (pa.y + pb.y) * 0.5f};
                PointerEvent e;
                e.kind = PointerKind::Pinch;
                // Scale, turn and shift are changes since the last frame: fingers going from 100
                // to 120 apart give 1.2. The floor of 1 keeps fingers that met in one point from
                // dividing by zero.
                e.v = {d / std::max(touch.pinch_distance, 1.0f), turn, c.x, c.y, c.x - touch.pinch_centre.x,
                       c.y - touch.pinch_centre.y};
                events.push_back(e);
                touch.pinch_distance = d;
                touch.pinch_angle = angle;
                touch.pinch_centre = c;
            } else {
                // With one finger still down the state waits until all are lifted, so the finger
                // left over from a pinch starts no press or drag.
                touch.state = active.empty() ? TouchState::Idle : TouchState::WaitRelease;
            }
            break;
        }
        case TouchState::WaitRelease:
            if (active.empty()) touch.state = TouchState::Idle;
            break;
    }

    // This comes after the switch, so a second tap in this frame reaches touch_tap_or_drag before
    // the waiting one can run out. The waiting tap is also let go at once when double taps stop
    // being allowed.
    if (touch.tap_pending && (!frame.double_tap_allowed || frame.now - touch.tap_time >= double_tap_seconds)) {
        events.push_back(pointer_event(PointerKind::Tap, touch.tap_point));
        touch.tap_pending = false;
    }
    return events;
}

}  // namespace bm
