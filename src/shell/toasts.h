// toasts: the one line of notice the window shows over the menus and the play for a while, and
// the notices waiting their turn behind it.
#pragma once

#include <cstddef>
#include <string>

#include "menu/menu_draw.h"
#include "shell/app_state.h"

namespace bm {

// Toasts waiting behind the shown one, at most. Past it the oldest waiting notice gives way; a
// failed write gives way only to other failed writes, which are few (each record is told once
// until a write of it succeeds).
inline constexpr size_t max_waiting_toasts = 8;

// Shows `text` from this frame on when no toast stands; otherwise it waits until the toasts
// before it have had their time, so that no toast is replaced before its time. A text that is
// shown or waiting already is not raised twice. An interim toast shown or waiting gives way to
// it (see ToastKind).
void show_toast(AppState& state, std::string text, ToastKind kind = ToastKind::Notice);

// Once a frame, before the drawing: a toast whose time is over goes, and the next waiting one is
// shown from `state.now`.
void advance_toasts(AppState& state);

// A toast that no longer holds (a button armed for a second click and then taken or let go) goes,
// shown or waiting.
void take_back_toast(AppState& state, const std::string& text);

// A loaded match leaves behind what was said before it: the shown and waiting toasts go, but not
// a failed write's.
void clear_notices(AppState& state);

}  // namespace bm
