// dialog_guard: the guard over the file dialog program's processes, a fresh process of this
// program that starts the dialog program in a group of its own and ends everything it started;
// here the game's side of it. The guard's own process is in guard_process, and how this program
// was started (so as to start the guard the same way) in self_start.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace bm {

// What became of a run of the dialog program: the text it printed when it exited with 0, or why
// it could not be started (its guard or the program itself), in the system's words. Neither when
// it was cancelled, failed by itself or was ended.
struct GuardedRun {
    std::optional<std::string> printed;
    std::optional<std::string> failure;
    // The failure is that /proc is missing, through which the guard is started.
    bool without_proc = false;
};

// Runs `command` (program first, found on PATH as execvp finds it and started directly with this
// argument vector and no shell) under a guard, and waits until the guard has ended.
//
// The guard is this program's own file started afresh (so that it has one thread, whatever the
// game runs): through the dynamic loader, with the loader's options, when the game was started so.
// It starts the program and waits for it. Every process the program starts stays the guard's to
// end, even one that leaves the group (the guard takes in the orphans below it). When the program
// ends, when the game ends the guard (end_guard), and when the game dies without ending it (the
// system tells the guard), the guard ends the program's group and then each process left below
// it, and ends last. A process it is not allowed to end (another user's) is left running and
// never waited for; its id is printed on the standard error, once.
//
// Under `lock`: the guard is named in `guard` from its start until it has been reaped (0 then),
// so that whoever ends it never signals an id that another process may have by then; none starts
// once `ended` is set (then there is no failure either).
GuardedRun run_guarded_program(const std::vector<std::string>& command, std::mutex& lock, pid_t& guard,
                               const bool& ended);

// Asks the guard named under the lock of run_guarded_program to end its program and all it
// started (killed, it could not). Call with that lock held.
void end_guard(pid_t guard);

}  // namespace bm
