// dialog_child: the test program started again as a small game that opens the file dialog, for
// the checks of how the dialog starts however the game was started (through the dynamic loader
// too) and of what a guard that cannot do its work tells.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace bm::test {

// The first argument that makes the test program such a child. After it: "may-kill", or
// "may-not-kill" (the guards it starts are not allowed to end another user's processes, as a
// player's are not), then the dialog programs' commands, each ended by ";", opened in turn.
//
// The child says, a line each: "ready" once it has started (then it waits for a line on its
// standard input before it opens anything), or "skip <why>" when it cannot be what was asked;
// then for each dialog, once that dialog is free again, "picked <bytes>", "failed <reason>" or
// "nothing"; then "done". Its standard error is its own: the dialog's messages.
inline constexpr char dialog_child_mode[] = "--bm-test-dialog-child";

// A child started by a test, ended with its test.
class DialogChild {
public:
    // Starts `argv` (argv[0] the file run, argv[1] on as given) in `folder`.
    DialogChild(const std::vector<std::string>& argv, const std::string& folder);
    ~DialogChild();
    DialogChild(const DialogChild&) = delete;
    DialogChild& operator=(const DialogChild&) = delete;

    // The next line it says. None, and the test fails naming `awaited`, when it ends first or
    // says nothing for two minutes (a hang guard, not a measure).
    std::optional<std::string> line(const char* awaited);
    // Lets it open its dialogs.
    void go();
    // Waits until it has ended (bounded like line); what it wrote on its standard error.
    std::string finish();

private:
    bool read_more(const char* awaited);
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string said_;
    std::string errors_;
};

// This program's file, and the dynamic loader its headers name (none when it names none).
std::string own_program_file();
std::optional<std::string> own_loader();

}  // namespace bm::test
