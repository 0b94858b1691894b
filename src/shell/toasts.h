// toasts: the one line of notice the window shows over the menus and the play for a while, and
// the notices waiting their turn behind it.
#pragma once

#include <cstddef>
#include <string>

#include "gfx/frame_input.h"
#include "menu/menu_draw.h"
#include "shell/app_state.h"

namespace bm {

// Toasts that go on their time waiting behind the shown one, at most: past it the oldest of them
// gives way. A toast that stays until closed never gives way, however many are raised.
inline constexpr size_t max_waiting_toasts = 8;

// Whether a toast of this kind stays until the player closes it: a failed write, and a file left
// as it was or kept aside by a save.
bool toast_stays(ToastKind kind);

// Shows `text` from this frame on when no toast stands; otherwise it waits until the toasts
// before it have had their time, so that no toast is replaced before its time. A text that is
// shown or waiting already is not raised twice. An interim toast shown or waiting gives way to
// it (see ToastKind). A toast that stays is written to the standard error too, once, when raised.
void show_toast(AppState& state, std::string text, ToastKind kind = ToastKind::Notice);

// Once a frame, before the drawing: a toast whose time is over goes (one that stays, never), and
// the next waiting one is shown from `state.now`.
void advance_toasts(AppState& state);

// The shown toast goes at once, as the player's click on one that stays makes it go; the next
// waiting one is shown.
void close_toast(AppState& state);

// A toast that no longer holds (a button armed for a second click and then taken or let go) goes,
// shown or waiting.
void take_back_toast(AppState& state, const std::string& text);

// A loaded match leaves behind what was said before it: the shown and waiting toasts go, but not
// those that stay until closed.
void clear_notices(AppState& state);

// Before the frame's input goes anywhere else: a press (a click or a tap) on a shown toast that
// stays closes it, and the wheel over a toast longer than its box scrolls it, both judged by
// where the last frame drew it. True when the press or the wheel was taken: `untaken` is then the
// input without it, for the rest of the frame.
bool take_toast_input(AppState& state, const FrameInput& input, FrameInput& untaken);

}  // namespace bm
