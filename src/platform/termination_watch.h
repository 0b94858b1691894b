// termination_watch: SIGTERM, SIGINT and SIGHUP end the game within a second, even while one step
// of a huge match holds the frame and the window cannot hear its quit; and the game's ending,
// whoever begins it.
#pragma once

#include <chrono>

namespace bm {

// Takes SIGTERM, SIGINT and SIGHUP alike (call once, before the window starts, so that SDL leaves
// them to it). On the first of them the dialog program is ended and the window is asked to quit, as
// SDL would ask it; if the game has not begun to end `grace` later, the watch ends it as end_game
// does and the process exits with code 0. A second of them ends the process at once, whatever
// holds the ending.
void watch_termination(std::chrono::milliseconds grace);

// The main routine, once its window has closed: the dialog program is ended, no write begins any
// more and every write queued before is finished; then the dialog's guard is given a moment (at
// most dialog_end_bound) to name what it could not end. When the watch has begun to end the game, it
// waits for the watch to end the process instead, and never returns.
void end_game();

// The game cannot go on (its display connection is lost, and nothing that draws may return):
// ends it here as end_game does and exits the process with code 0, from any thread. When the game
// has already begun to end elsewhere, waits for that ending to end the process instead.
[[noreturn]] void end_game_now();

}  // namespace bm
