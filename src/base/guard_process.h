// guard_process: the file dialog's guard, a fresh start of this program with one thread that
// starts the dialog program and ends everything it started (see dialog_guard.h for the game's
// side), and what the guard and the game tell each other.
#pragma once

#include <signal.h>

#include <cstdint>

namespace bm {

// The argument after the first that starts this program as a dialog's guard; after it come the
// game's id, the program's file and the program's argument vector.
inline constexpr char guard_mode[] = "--bm-file-dialog-guard";

// The guard's slot for its status descriptor; 0 to 2 are the program's.
inline constexpr int guard_status_slot = 3;

// What the guard tells the game on its status descriptor, a record a write (a pipe passes a
// write this small whole): that it runs; that the program could not start (`error`); the
// program's wait status (`value`) when it ended by itself; a process below it that it was not
// allowed to end (`value` its id, `error` why), left running.
enum class GuardNews : int32_t { Running, ProgramFailed, Ended, Left };

struct GuardReport {
    GuardNews news = GuardNews::Running;
    int32_t value = 0;
    int32_t error = 0;
};

// The signals the guard waits for, blocked from its start on (the game starts it so, and they
// wait until it asks): a child's end; the game's end of the dialog, or the game's death, which
// the system tells as SIGTERM; SIGHUP and SIGINT end it as SIGTERM does.
//
// Defined beside the start hook that turns a start with guard_mode into the guard, so that every
// program that starts a guard (and so asks for these) has the hook too.
sigset_t guard_signals();

}  // namespace bm
