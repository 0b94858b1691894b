// raised_toast: the toast the game raised last, whether it is shown or waits its turn behind the
// shown one.
#pragma once

#include <string>

#include "shell/app_state.h"

namespace bm::test {

inline std::string newest_toast(const AppState& state) {
    if (!state.toasts_waiting.empty()) return state.toasts_waiting.back().text;
    return state.toast.value_or("");
}

}  // namespace bm::test
