// toasts: the toast shown and the toasts waiting their turn.
#include "shell/toasts.h"

#include <algorithm>
#include <cstdio>

#include "gfx/pixel_presentation.h"

namespace bm {

namespace {

bool is_over(const AppState& state) {
    return !toast_stays(state.toast_kind) && state.now - state.toast_time > toast_seconds;
}

// Makes room for one more waiting toast that goes on its time: the oldest of those goes. A toast
// that stays is never dropped.
void make_room(std::deque<WaitingToast>& waiting) {
    const auto goes = [](const WaitingToast& t) { return !toast_stays(t.kind); };
    if (static_cast<size_t>(std::count_if(waiting.begin(), waiting.end(), goes)) < max_waiting_toasts) return;
    waiting.erase(std::find_if(waiting.begin(), waiting.end(), goes));
}

// A toast that stays ranks above one that goes on its time: raised again as one, it stays.
ToastKind higher(ToastKind was, ToastKind raised) { return toast_stays(raised) && !toast_stays(was) ? raised : was; }

bool contains(const Rect& r, Vec2 p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

}  // namespace

bool toast_stays(ToastKind kind) { return kind == ToastKind::FailedWrite || kind == ToastKind::Left; }

void show_toast(AppState& state, std::string text, ToastKind kind) {
    // What stood for now is out of date, whatever is said next.
    std::erase_if(state.toasts_waiting, [](const WaitingToast& t) { return t.kind == ToastKind::Interim; });
    if (state.toast && state.toast_kind == ToastKind::Interim) state.toast.reset();
    advance_toasts(state);
    // Raised again while it stands or waits: once is enough, but one that stays keeps its rank.
    if (state.toast && *state.toast == text) {
        state.toast_kind = higher(state.toast_kind, kind);
        return;
    }
    for (WaitingToast& waiting : state.toasts_waiting) {
        if (waiting.text != text) continue;
        waiting.kind = higher(waiting.kind, kind);
        return;
    }
    // Told where it can still be read once the window is closed.
    if (toast_stays(kind)) std::fprintf(stderr, "BryndleMarch: %s\n", text.c_str());
    if (!toast_stays(kind)) make_room(state.toasts_waiting);
    state.toasts_waiting.push_back(WaitingToast{std::move(text), kind});
    advance_toasts(state);
}

void advance_toasts(AppState& state) {
    if (state.toast && is_over(state)) state.toast.reset();
    if (state.toast || state.toasts_waiting.empty()) return;
    WaitingToast& next = state.toasts_waiting.front();
    state.toast = std::move(next.text);
    state.toast_kind = next.kind;
    state.toast_time = state.now;
    state.toast_scroll = 0;
    state.toast_drawn = ToastDrawn{};
    state.toasts_waiting.pop_front();
}

void close_toast(AppState& state) {
    state.toast.reset();
    advance_toasts(state);
}

void take_back_toast(AppState& state, const std::string& text) {
    std::erase_if(state.toasts_waiting, [&](const WaitingToast& t) { return t.text == text; });
    if (state.toast != text) return;
    close_toast(state);
}

void clear_notices(AppState& state) {
    std::erase_if(state.toasts_waiting, [](const WaitingToast& t) { return !toast_stays(t.kind); });
    if (state.toast && !toast_stays(state.toast_kind)) state.toast.reset();
    advance_toasts(state);
}

bool take_toast_input(AppState& state, const FrameInput& input, FrameInput& untaken) {
    if (!state.toast) return false;
    const Rect& box = state.toast_drawn.box;
    if (!(box.w > 0.0f)) return false;
    const Vec2 pointer = ui_mouse(state.ui);
    const bool over = contains(box, pointer);
    // A tap on it counts as a press.
    const auto tapped = std::find_if(state.pointer_events.begin(), state.pointer_events.end(), [&](const PointerEvent& e) {
        return (e.kind == PointerKind::Tap || e.kind == PointerKind::Down) && contains(box, Vec2{e.v[0], e.v[1]});
    });
    const bool pressed = (input.left.pressed && over) || tapped != state.pointer_events.end();
    const bool wheeled = input.wheel.y != 0.0f && over && state.toast_drawn.max_scroll > 0;
    const bool closes = pressed && toast_stays(state.toast_kind);
    if (!closes && !wheeled) return false;
    untaken = input;
    if (closes) {
        close_toast(state);
        untaken.left.pressed = false;
        std::erase_if(state.pointer_events, [&](const PointerEvent& e) { return contains(box, Vec2{e.v[0], e.v[1]}); });
    }
    if (wheeled) {
        const size_t shown = state.toast_drawn.scroll;
        state.toast_scroll = input.wheel.y > 0.0f ? (shown > 0 ? shown - 1 : 0)
                                                  : std::min(shown + 1, state.toast_drawn.max_scroll);
        untaken.wheel.y = 0.0f;
    }
    return true;
}

}  // namespace bm
