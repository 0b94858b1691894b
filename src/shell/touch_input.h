// touch_input: the frame's touches turned into taps, double taps, long presses, drags and pinches.
#pragma once

#include <span>
#include <vector>

#include "gfx/frame_input.h"
#include "ui/touch.h"

namespace bm {

struct TouchFrame {
    double now = 0.0;
    std::span<const Touch> touches;  // physical window pixels
    float factor = 1.0f;             // interface pixels per logical window pixel
    float dpi_scale = 1.0f;          // physical pixels per logical pixel
    bool double_tap_allowed = false; // the hand is the tool and no menu is shown
};

// One frame of the recogniser; returns the frame's pointer events in interface pixels.
std::vector<PointerEvent> recognise_touches(TouchGestures& touch, const TouchFrame& frame);

inline constexpr double long_press_seconds = 0.5;
inline constexpr float drag_threshold_pixels = 10.0f;

}  // namespace bm
