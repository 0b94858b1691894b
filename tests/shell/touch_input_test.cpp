// The touch recogniser over sequences of frames.
#include "shell/touch_input.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using K = PointerKind;

// Carries one recogniser's state from frame to frame, so each call to frame() continues the
// gesture the calls before it began. A test needs a fresh Player to start with no finger down and
// no tap held back.
struct Player {
    TouchGestures touch;
    bool hand = true;
    // Only the kinds come back, in the order they were emitted. Tests that check positions or
    // values call recognise_touches on `touch` themselves.
    std::vector<K> frame(double now, std::vector<Touch> touches) {
        TouchFrame f;
        f.now = now;
        f.touches = touches;
        f.double_tap_allowed = hand;
        std::vector<K> out;
        for (const PointerEvent& e : recognise_touches(touch, f)) out.push_back(e.kind);
        return out;
    }
};

Touch at(uint64_t id, float x, float y, TouchPhase phase) { return Touch{id, {x, y}, phase}; }

TEST(TouchInput, AStillFingerGivesOneLongPressAndNoTap) {
    Player p;
    EXPECT_EQ(p.frame(0.0, {at(1, 100, 100, TouchPhase::Started)}), (std::vector<K>{K::Down}));
    // Nine pixels of drift are too few to start a drag, so the press still counts as still.
    EXPECT_EQ(p.frame(0.3, {at(1, 109, 100, TouchPhase::Moved)}), (std::vector<K>{}));
    EXPECT_EQ(p.frame(0.6, {at(1, 109, 100, TouchPhase::Stationary)}), (std::vector<K>{K::LongPress}));
    EXPECT_EQ(p.frame(0.7, {at(1, 109, 100, TouchPhase::Stationary)}), (std::vector<K>{}));
    EXPECT_EQ(p.frame(0.8, {at(1, 109, 100, TouchPhase::Ended)}), (std::vector<K>{K::Up}));
    // An empty frame well after the lift shows that no tap was held back to come out late.
    EXPECT_EQ(p.frame(1.5, {}), (std::vector<K>{}));
}

TEST(TouchInput, TwoQuickTapsAreADoubleTapOnlyWithTheHand) {
    for (bool hand : {true, false}) {
        SCOPED_TRACE(hand);
        Player p;
        p.hand = hand;
        std::vector<K> all;
        auto run = [&](double now, std::vector<Touch> t) {
            for (K k : p.frame(now, t)) all.push_back(k);
        };
        run(0.0, {at(1, 100, 100, TouchPhase::Started)});
        run(0.05, {at(1, 100, 100, TouchPhase::Ended)});
        // The second tap has another finger id and lands 10 pixels away, and still pairs with the
        // first.
        run(0.2, {at(2, 110, 100, TouchPhase::Started)});
        run(0.25, {at(2, 110, 100, TouchPhase::Ended)});
        run(1.0, {});
        // With the hand the first tap is held back, and the second turns the two into one
        // DoubleTap. Without it each Tap comes at once, before its Up.
        if (hand)
            EXPECT_EQ(all, (std::vector<K>{K::Down, K::Up, K::Down, K::DoubleTap, K::Up}));
        else
            EXPECT_EQ(all, (std::vector<K>{K::Down, K::Tap, K::Up, K::Down, K::Tap, K::Up}));
    }
}

TEST(TouchInput, AHeldTapIsReleasedAfterAThirdOfASecond) {
    Player p;
    // A touch that began and ended between two frames.
    EXPECT_EQ(p.frame(0.0, {at(1, 50, 50, TouchPhase::Ended)}), (std::vector<K>{K::Down, K::Up}));
    // The tap is still held at 0.2 s, in case a second follows, and comes out by itself in the
    // frame at 0.31 s.
    EXPECT_EQ(p.frame(0.2, {}), (std::vector<K>{}));
    EXPECT_EQ(p.frame(0.31, {}), (std::vector<K>{K::Tap}));
}

TEST(TouchInput, ASecondFingerDuringADragPinchesUntilAllFingersAreUp) {
    Player p;
    EXPECT_EQ(p.frame(0.0, {at(1, 100, 100, TouchPhase::Started)}), (std::vector<K>{K::Down}));
    EXPECT_EQ(p.frame(0.1, {at(1, 130, 100, TouchPhase::Moved)}), (std::vector<K>{K::DragStart, K::DragMove}));
    // The pinch replaces the drag: the first finger's move to 140 gives no DragMove. It starts
    // with the fingers 60 apart around x = 170.
    EXPECT_EQ(p.frame(0.2, {at(1, 140, 100, TouchPhase::Moved), at(2, 200, 100, TouchPhase::Started)}),
              (std::vector<K>{K::PinchStart}));
    TouchFrame f;
    std::vector<Touch> spread = {at(1, 120, 100, TouchPhase::Moved), at(2, 240, 100, TouchPhase::Moved)};
    f.now = 0.3;
    f.touches = spread;
    const std::vector<PointerEvent> pinch = recognise_touches(p.touch, f);
    ASSERT_EQ(pinch.size(), 1u);
    EXPECT_EQ(pinch[0].kind, K::Pinch);
    EXPECT_FLOAT_EQ(pinch[0].v[0], 2.0f);  // 60 apart, now 120
    // The middle of 120 and 240, which is 10 to the right of the 170 the pinch started from.
    EXPECT_FLOAT_EQ(pinch[0].v[2], 180.0f);
    EXPECT_FLOAT_EQ(pinch[0].v[4], 10.0f);
    // Lifting one finger gives no Up, and the finger left behind can't start a drag until an empty
    // frame returns the state to Idle.
    EXPECT_EQ(p.frame(0.4, {at(1, 120, 100, TouchPhase::Ended), at(2, 240, 100, TouchPhase::Stationary)}),
              (std::vector<K>{}));
    EXPECT_EQ(p.touch.state, TouchState::WaitRelease);
    EXPECT_EQ(p.frame(0.5, {at(2, 250, 100, TouchPhase::Moved)}), (std::vector<K>{}));
    EXPECT_EQ(p.frame(0.6, {}), (std::vector<K>{}));
    EXPECT_EQ(p.touch.state, TouchState::Idle);
    EXPECT_EQ(p.frame(0.7, {at(3, 10, 10, TouchPhase::Started)}), (std::vector<K>{K::Down}));
}

TEST(TouchInput, AVanishedFingerEndsItsGestureAtItsStart) {
    Player p;
    p.hand = false;
    p.frame(0.0, {at(4, 30, 40, TouchPhase::Started)});
    TouchFrame f;
    f.now = 0.1;
    // The frame has no touches and no Ended for finger 4, so the position of both events comes
    // from the recogniser's own state.
    const std::vector<PointerEvent> out = recognise_touches(p.touch, f);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], pointer_event(K::Tap, {30, 40}));
    EXPECT_EQ(out[1], pointer_event(K::Up, {30, 40}));
}

}  // namespace
}  // namespace bm
