// Tap or double tap, and the start of a pinch.
#include "ui/touch.h"

#include <numbers>

#include <gtest/gtest.h>

namespace bm {
namespace {

// Reduces the events to their kinds, in order, so that a whole sequence can be compared at once.
std::vector<PointerKind> kinds(const std::vector<PointerEvent>& events) {
    std::vector<PointerKind> out;
    for (const PointerEvent& e : events) out.push_back(e.kind);
    return out;
}

// Each case taps first at (0, 0) at 1.0 s with detection on, which only holds the tap back and
// sends nothing. The second tap, t2 seconds later and x2 to the east, then settles what becomes of
// the held one.
TEST(TouchTap, SecondTapsDecideBetweenDoubleTapAndTwoTaps) {
    using K = PointerKind;
    struct Case {
        const char* name;
        // Applies to the second tap only.
        bool detect;
        double t2;
        float x2;
        float factor;
        std::vector<K> events;
        bool pending_after;
    };
    for (const Case& c : {
             // A second tap that is too late or too far releases the held one as a Tap and is held
             // in its place, so one event comes out and a tap is still pending. With detection off
             // both come out at once and nothing is held.
             Case{"close and quick", true, 0.2, 10.0f, 1.0f, {K::DoubleTap}, false},
             Case{"too slow", true, 0.4, 10.0f, 1.0f, {K::Tap}, true},
             Case{"too far", true, 0.1, 40.0f, 1.0f, {K::Tap}, true},
             Case{"40 interface pixels at factor 2 is 20 window pixels", true, 0.1, 40.0f, 2.0f, {K::DoubleTap}, false},
             Case{"detection off", false, 0.1, 10.0f, 1.0f, {K::Tap, K::Tap}, false},
         }) {
        SCOPED_TRACE(c.name);
        TouchGestures touch;
        std::vector<PointerEvent> events;
        touch_tap_or_drag(touch, true, events, 0.0f, 0.0f, 1.0, c.factor);
        EXPECT_TRUE(events.empty());
        touch_tap_or_drag(touch, c.detect, events, c.x2, 0.0f, 1.0 + c.t2, c.factor);
        EXPECT_EQ(kinds(events), c.events);
        EXPECT_EQ(touch.tap_pending, c.pending_after);
        // A lone Tap is the first one released, so it carries x = 0. A double tap, or the second
        // of two Taps, carries the second tap's x.
        if (!events.empty()) { EXPECT_EQ(events.back().v[0], c.events.back() == K::Tap && c.detect ? 0.0f : c.x2); }
        if (c.detect && c.events[0] == K::DoubleTap) {
            EXPECT_EQ(touch.last_tap_point, (Vec2{0.0f, 0.0f}));  // the double tap leaves the last tap
        } else {
            EXPECT_EQ(touch.last_tap_point, (Vec2{c.x2, 0.0f}));
        }
    }
}

// The angle runs from the first finger to the second: from (0, 0) to (0, 10) is straight along y,
// a quarter turn. The held tap is dropped and not sent, or a pinch would also act as a tap.
TEST(TouchPinch, StartRecordsDistanceAngleCentreAndDropsAHeldTap) {
    TouchGestures touch;
    std::vector<PointerEvent> events;
    touch_tap_or_drag(touch, true, events, 5.0f, 5.0f, 1.0, 1.0f);
    ASSERT_TRUE(touch.tap_pending);
    touch_pinch(touch, Touch{7, {0.0f, 0.0f}}, Touch{9, {0.0f, 10.0f}}, 1.0f, 1.0f);
    EXPECT_FALSE(touch.tap_pending);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(touch.state, TouchState::TwoFingers);
    EXPECT_FLOAT_EQ(touch.pinch_distance, 10.0f);
    EXPECT_FLOAT_EQ(touch.pinch_angle, std::numbers::pi_v<float> / 2.0f);
    EXPECT_EQ(touch.pinch_centre, (Vec2{0.0f, 5.0f}));
    EXPECT_EQ(touch.pinch_a, 7u);
    EXPECT_EQ(touch.pinch_b, 9u);
    // Physical pixels at DPI 2 and factor 3: 10 physical pixels are 15 interface pixels.
    touch_pinch(touch, Touch{1, {0.0f, 0.0f}}, Touch{2, {10.0f, 0.0f}}, 3.0f, 2.0f);
    // The factor comes before the DPI in the call: 10 * 3 / 2 = 15. With the two swapped the
    // distance would be about 6.7.
    EXPECT_FLOAT_EQ(touch.pinch_distance, 15.0f);
}

}  // namespace
}  // namespace bm
