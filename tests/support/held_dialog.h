// held_dialog: the file dialog as a test stands in for it: no dialog window opens (one counts as
// open already), and the test puts the file the player picks in the dialog's slot.
#pragma once

#include <mutex>
#include <string>
#include <utility>

#include "base/file_dialog.h"

namespace bm::test {

struct HeldDialog {
    HeldDialog() { process_file_dialog().busy = true; }
    ~HeldDialog() { process_file_dialog().busy = false; }
    HeldDialog(const HeldDialog&) = delete;
    HeldDialog& operator=(const HeldDialog&) = delete;
    void pick(std::string bytes) {
        std::lock_guard<std::mutex> guard(process_file_dialog().lock);
        process_file_dialog().picked = std::move(bytes);
    }
};

}  // namespace bm::test
