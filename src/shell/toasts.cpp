// toasts: the frame's press and wheel over the toast.
#include "shell/toasts.h"

#include <algorithm>
#include <vector>

#include "gfx/pixel_presentation.h"

namespace bm {

bool take_toast_input(AppState& state, const FrameInput& input, FrameInput& untaken) {
    const ToastDrawn drawn = state.toasts.drawn;
    // A tap on it counts as a press.
    std::vector<Vec2> taps;
    for (const PointerEvent& e : state.pointer_events)
        if (e.kind == PointerKind::Tap || e.kind == PointerKind::Down) taps.push_back(Vec2{e.v[0], e.v[1]});
    const ToastTaken taken =
        take_toast_input(state.toasts, state.now, ui_mouse(state.ui), input.left.pressed, input.wheel.y, taps);
    if (!taken.press && !taken.wheel) return false;
    untaken = input;
    if (taken.press) {
        untaken.left.pressed = false;
        std::erase_if(state.pointer_events,
                      [&](const PointerEvent& e) { return on_toast(drawn, Vec2{e.v[0], e.v[1]}); });
    }
    if (taken.wheel) untaken.wheel.y = 0.0f;
    return true;
}

}  // namespace bm
