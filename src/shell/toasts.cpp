// toasts: the toast shown and the toasts waiting their turn.
#include "shell/toasts.h"

#include <algorithm>

namespace bm {

namespace {

bool is_over(const AppState& state) { return state.now - state.toast_time > toast_seconds; }

// Makes room for one more waiting toast: the oldest notice goes, or, among failed writes only,
// the oldest of them.
void make_room(std::deque<WaitingToast>& waiting) {
    if (waiting.size() < max_waiting_toasts) return;
    auto notice = std::find_if(waiting.begin(), waiting.end(),
                               [](const WaitingToast& t) { return t.kind != ToastKind::FailedWrite; });
    waiting.erase(notice != waiting.end() ? notice : waiting.begin());
}

}  // namespace

void show_toast(AppState& state, std::string text, ToastKind kind) {
    // What stood for now is out of date, whatever is said next.
    std::erase_if(state.toasts_waiting, [](const WaitingToast& t) { return t.kind == ToastKind::Interim; });
    if (state.toast && state.toast_kind == ToastKind::Interim) state.toast.reset();
    advance_toasts(state);
    // Raised again while it stands or waits: once is enough, but a failed write keeps its rank.
    if (state.toast && *state.toast == text) {
        if (kind == ToastKind::FailedWrite) state.toast_kind = kind;
        return;
    }
    for (WaitingToast& waiting : state.toasts_waiting) {
        if (waiting.text != text) continue;
        if (kind == ToastKind::FailedWrite) waiting.kind = kind;
        return;
    }
    make_room(state.toasts_waiting);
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
    state.toasts_waiting.pop_front();
}

void take_back_toast(AppState& state, const std::string& text) {
    std::erase_if(state.toasts_waiting, [&](const WaitingToast& t) { return t.text == text; });
    if (state.toast != text) return;
    state.toast.reset();
    advance_toasts(state);
}

void clear_notices(AppState& state) {
    std::erase_if(state.toasts_waiting, [](const WaitingToast& t) { return t.kind != ToastKind::FailedWrite; });
    if (state.toast && state.toast_kind != ToastKind::FailedWrite) state.toast.reset();
    advance_toasts(state);
}

}  // namespace bm
