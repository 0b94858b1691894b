// raised_toast: the toast the game raised last, whether it is shown or waits its turn behind the
// shown one.
#pragma once

#include <string>

#include "menu/toast_queue.h"

namespace bm::test {

inline std::string newest_toast(const ToastQueue& toasts) {
    if (!toasts.waiting.empty()) return toasts.waiting.back().text;
    return toasts.text.value_or("");
}

}  // namespace bm::test
