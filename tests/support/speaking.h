// speaking: the player's language chosen in the settings of a running frame, and English again
// when the test is done with it.
#pragma once

#include "base/lang.h"
#include "tests/support/frame_window.h"

namespace bm::test {

struct Speaking {
    Speaking(FrameWindow& w, const char* code) {
        w.state.settings.language = code;
        w.state.settings_changed = true;
        w.step();
    }
    Speaking(const Speaking&) = delete;
    Speaking& operator=(const Speaking&) = delete;
    ~Speaking() { select_language("en"); }
};

}  // namespace bm::test
