// toasts: the one line of notice the window shows over the menus and the play for a while.
#pragma once

#include <string>

#include "shell/app_state.h"

namespace bm {

// Shows `text` as the toast from this frame on.
void show_toast(AppState& state, std::string text);

}  // namespace bm
