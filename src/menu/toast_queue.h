// toast_queue: the one queue of notices the game shows over the menus, the match and the editor:
// the toast shown, those waiting their turn behind it, and what the player's press and wheel do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/kept_file.h"
#include "base/result.h"
#include "gfx/geometry.h"
#include "menu/menu_draw.h"

namespace bm {

// What a toast tells. A notice stands its time. An interim toast only says where things stand for
// now (a file to choose, a request under way, a count, a question a button asks before its second
// click), so anything said after it makes it out of date and it gives way at once. A failed write
// of something the player keeps (a record, an exported save or campaign) and a file the player's
// save left as it was or kept aside (Left) stay until the player closes them and give way to
// nothing else raised; however many are raised, none of them is dropped.
enum class ToastKind : uint8_t { Notice, Interim, FailedWrite, Left };

// A toast raised while another was shown, waiting its turn.
struct WaitingToast {
    std::string text;
    ToastKind kind = ToastKind::Notice;
};

// The toast shown since `time` (the frame's clock), and the toasts waiting their turn behind it,
// oldest first. The app owns the one queue; the editor speaks into the same one.
struct ToastQueue {
    std::optional<std::string> text;
    double time = 0.0;
    ToastKind kind = ToastKind::Notice;
    std::deque<WaitingToast> waiting;
    // The first line of the shown toast in view, and where the last frame drew it (its box in
    // interface pixels and how far it scrolls), which the next frame's press and wheel are told by.
    size_t scroll = 0;
    ToastDrawn drawn;
};

// Toasts that go on their time waiting behind the shown one, at most: past it the oldest of them
// gives way. A toast that stays until closed never gives way, however many are raised.
inline constexpr size_t max_waiting_toasts = 8;

// Whether a toast of this kind stays until the player closes it: a failed write, and a file left
// as it was or kept aside by a save.
bool toast_stays(ToastKind kind);

// The kind of a finished save's notice: a failed write stays, and so does one that left a file on
// the way; a save that wrote all it meant to is a notice.
ToastKind saved_file_kind(const Status& written, const std::vector<LeftFile>& left);

// How the shown toast is drawn: one that stays says how it closes; scrolled as the wheel left it.
ToastLook toast_look(const ToastQueue& queue);

// Shows `text` from `now` on when no toast stands; otherwise it waits until the toasts before it
// have had their time, so that no toast is replaced before its time. A text shown or waiting
// already gets no second copy while it is the last said, nor when it or the new one stays until
// closed: the one there keeps its place and takes the higher kind of the two; raised again as one
// that stays, it is shown anew when it is the one shown (its time and scroll start again). One
// said before others is said again after them. An interim toast shown or waiting gives way to it
// (see ToastKind). A toast that stays is written to the standard error too, each time it is raised.
void show_toast(ToastQueue& queue, double now, std::string text, ToastKind kind = ToastKind::Notice);

// A button's question before its second click, shown at once, since the second click must not
// come unwarned: what stood is shown again after it (one that stays is never lost to it). It is
// interim: whatever is said next replaces it, and take_back_toast takes it once the button is no
// longer armed.
void ask_toast(ToastQueue& queue, double now, std::string question);

// Once a frame, before the drawing: a toast whose time is over goes (one that stays, never), and
// the next waiting one is shown from `now`.
void advance_toasts(ToastQueue& queue, double now);

// The shown toast goes at once, as the player's click on one that stays makes it go; the next
// waiting one is shown.
void close_toast(ToastQueue& queue, double now);

// A toast that no longer holds (a button armed for a second click and then taken or let go) goes,
// shown or waiting.
void take_back_toast(ToastQueue& queue, double now, const std::string& text);

// What was said for a place the player has left (a loaded match, the editor opened over the
// menus) goes, shown or waiting: `which` says whether only interim toasts go or every toast but
// those that stay until closed.
enum class ToastsCleared : uint8_t { Interim, AllButStaying };
void clear_toasts(ToastQueue& queue, double now, ToastsCleared which = ToastsCleared::AllButStaying);

// What of the frame's input the shown toast took.
struct ToastTaken {
    bool press = false;
    bool wheel = false;
};

// Whether `point` (interface pixels) lies on the toast as it was drawn.
bool on_toast(const ToastDrawn& drawn, Vec2 point);

// Before the frame's input goes anywhere else, judged by where the last frame drew the toast: a
// press (the pointer's, or one of `taps`) on a shown toast that stays closes it, and the wheel
// over a toast longer than its box scrolls it a line. Neither then belongs to what lies under it.
ToastTaken take_toast_input(ToastQueue& queue, double now, Vec2 pointer, bool pressed, float wheel,
                            std::span<const Vec2> taps = {});

}  // namespace bm
