// toast_queue: the toast shown and the toasts waiting their turn, whoever raised them.
#include "menu/toast_queue.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace bm {

namespace {

bool is_over(const ToastQueue& queue, double now) {
    return !toast_stays(queue.kind) && now - queue.time > toast_seconds;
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

void show_now(ToastQueue& queue, double now, WaitingToast toast) {
    queue.text = std::move(toast.text);
    queue.kind = toast.kind;
    queue.time = now;
    queue.scroll = 0;
    queue.drawn = ToastDrawn{};
}

}  // namespace

bool toast_stays(ToastKind kind) { return kind == ToastKind::FailedWrite || kind == ToastKind::Left; }

ToastKind saved_file_kind(const Status& written, const std::vector<LeftFile>& left) {
    return !written ? ToastKind::FailedWrite : !left.empty() ? ToastKind::Left : ToastKind::Notice;
}

ToastLook toast_look(const ToastQueue& queue) { return ToastLook{toast_stays(queue.kind), queue.scroll}; }

void show_toast(ToastQueue& queue, double now, std::string text, ToastKind kind) {
    // What stood for now is out of date, whatever is said next.
    clear_toasts(queue, now, ToastsCleared::Interim);
    // Raised again while it stands or waits: once is enough where nothing was said after it, and
    // for one that stays (which keeps its rank, and its place). Otherwise it is said again after
    // what was said since, since the latest word must come last: a waiting copy moves there.
    const auto again = std::find_if(queue.waiting.begin(), queue.waiting.end(),
                                    [&](const WaitingToast& t) { return t.text == text; });
    const bool shown = queue.text && *queue.text == text;
    if (shown || again != queue.waiting.end()) {
        ToastKind& was = shown ? queue.kind : again->kind;
        const bool last = shown ? queue.waiting.empty() : std::next(again) == queue.waiting.end();
        if (last || toast_stays(was) || toast_stays(kind)) {
            was = higher(was, kind);
            // A failure raised again is a new failure, even while the notice of the last one
            // stands: told on the terminal again, and the notice shown raised anew.
            if (!toast_stays(kind)) return;
            std::fprintf(stderr, "BryndleMarch: %s\n", text.c_str());
            if (shown) show_now(queue, now, WaitingToast{std::move(text), was});
            return;
        }
        if (!shown) queue.waiting.erase(again);
    }
    // Told where it can still be read once the window is closed.
    if (toast_stays(kind)) std::fprintf(stderr, "BryndleMarch: %s\n", text.c_str());
    if (!toast_stays(kind)) make_room(queue.waiting);
    queue.waiting.push_back(WaitingToast{std::move(text), kind});
    advance_toasts(queue, now);
}

void ask_toast(ToastQueue& queue, double now, std::string question) {
    clear_toasts(queue, now, ToastsCleared::Interim);
    if (queue.text) queue.waiting.push_front(WaitingToast{std::move(*queue.text), queue.kind});
    show_now(queue, now, WaitingToast{std::move(question), ToastKind::Interim});
}

void advance_toasts(ToastQueue& queue, double now) {
    if (queue.text && is_over(queue, now)) queue.text.reset();
    if (queue.text || queue.waiting.empty()) return;
    show_now(queue, now, std::move(queue.waiting.front()));
    queue.waiting.pop_front();
}

void close_toast(ToastQueue& queue, double now) {
    queue.text.reset();
    advance_toasts(queue, now);
}

void take_back_toast(ToastQueue& queue, double now, const std::string& text) {
    std::erase_if(queue.waiting, [&](const WaitingToast& t) { return t.text == text; });
    if (queue.text != text) return;
    close_toast(queue, now);
}

void clear_toasts(ToastQueue& queue, double now, ToastsCleared which) {
    const auto goes = [which](ToastKind kind) {
        return which == ToastsCleared::Interim ? kind == ToastKind::Interim : !toast_stays(kind);
    };
    std::erase_if(queue.waiting, [&](const WaitingToast& t) { return goes(t.kind); });
    if (queue.text && goes(queue.kind)) queue.text.reset();
    advance_toasts(queue, now);
}

bool on_toast(const ToastDrawn& drawn, Vec2 point) {
    const Rect& r = drawn.box;
    return point.x >= r.x && point.x < r.x + r.w && point.y >= r.y && point.y < r.y + r.h;
}

ToastTaken take_toast_input(ToastQueue& queue, double now, Vec2 pointer, bool pressed, float wheel,
                            std::span<const Vec2> taps) {
    if (!queue.text) return {};
    const ToastDrawn drawn = queue.drawn;
    if (!(drawn.box.w > 0.0f)) return {};
    const bool over = on_toast(drawn, pointer);
    const bool pressed_on = (pressed && over) ||
                            std::any_of(taps.begin(), taps.end(), [&](Vec2 tap) { return on_toast(drawn, tap); });
    ToastTaken taken;
    taken.press = pressed_on && toast_stays(queue.kind);
    taken.wheel = wheel != 0.0f && over && drawn.max_scroll > 0;
    if (taken.press) close_toast(queue, now);
    // The wheel turned in the frame that closed the toast is not the next one's.
    else if (taken.wheel)
        queue.scroll = wheel > 0.0f ? (drawn.scroll > 0 ? drawn.scroll - 1 : 0)
                                      : std::min(drawn.scroll + 1, drawn.max_scroll);
    return taken;
}

}  // namespace bm
