// toasts: the one line of notice the window shows over the menus and the play for a while.
#include "shell/toasts.h"

namespace bm {

void show_toast(AppState& state, std::string text) {
    state.toast = std::move(text);
    state.toast_time = state.now;
}

}  // namespace bm
