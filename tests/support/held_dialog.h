// held_dialog: the file dialog as a test stands in for it: opening it shows no window but counts
// as open, for whoever opened it, until the test picks the file the player picks (or cancels, or
// the dialog fails to start).
#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "base/capped_read.h"
#include "base/file_dialog.h"

namespace bm::test {

struct HeldDialog {
    HeldDialog() { process_file_dialog().held = true; }
    ~HeldDialog() {
        FileDialog& dialog = process_file_dialog();
        dialog.held = false;
        dialog.busy = false;
        (void)take_picked_read(dialog);
        (void)take_dialog_failure(dialog);
    }
    HeldDialog(const HeldDialog&) = delete;
    HeldDialog& operator=(const HeldDialog&) = delete;
    // The player picks a file holding `bytes` in the dialog open now; with none open, nobody
    // asked for it.
    void pick(std::string bytes) { pick_in_held_dialog(process_file_dialog(), FileRead{std::move(bytes), false}); }
    // ...the file at `path`, read as the dialog reads it, which names its path with it.
    void pick_file(const std::filesystem::path& path) {
        pick_in_held_dialog(process_file_dialog(), read_file_capped(path), path);
    }
    // ...a file too large to be read.
    void pick_too_large() { pick_in_held_dialog(process_file_dialog(), FileRead{std::nullopt, true}); }
    // The dialog open now could not start, for `reason` in the system's words, as when its
    // program is missing.
    void fail(std::string reason) { fail_in_held_dialog(process_file_dialog(), std::move(reason)); }
    // ...because /proc, through which its guard starts, is not mounted.
    void fail_without_proc() {
        fail_in_held_dialog(process_file_dialog(), "/proc/self/exe: No such file or directory", true);
    }
    // The player closes the dialog without a pick.
    void cancel() { process_file_dialog().busy = false; }
    // Whether a dialog is open now, and what it is for.
    bool is_open() const { return process_file_dialog().busy.load(); }
};

}  // namespace bm::test
