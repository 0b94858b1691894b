// dialog_failures: why the file dialog could not open, put in words by the thread that opens it
// and worded in the player's language only where it is shown (reason_text), since other threads
// never translate.
#pragma once

#include <string>

namespace bm {

// The start hook that learns how this program was started never ran.
std::string no_start_hook_failure();

// The game's own file, which the guard is started from, is not among the mapped files.
std::string own_file_unknown_failure();

// The guard ended before it began its work: by a signal, with an exit status, or with what the
// loader printed.
std::string guard_signal_failure(int signal);
std::string guard_status_failure(int status);
std::string guard_said_failure(const std::string& said);

// The dialog's program could not be started, for the system's reason `err`.
std::string program_failure(const std::string& program, int err);

}  // namespace bm
