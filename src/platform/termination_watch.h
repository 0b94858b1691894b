// termination_watch: SIGTERM ends the game within a second, even while one step of a huge match
// holds the frame and the window cannot hear its quit; and the game's ending, whoever begins it.
#pragma once

#include <chrono>

namespace bm {

// Takes SIGTERM (call once, before the window starts, so that SDL leaves the signal to it): the
// dialog program is ended and the window is asked to quit, as SDL would ask it; if the game has
// not begun to end `grace` later, the watch ends it as end_game does and the process exits with
// code 0. A second SIGTERM ends the process at once, whatever holds the ending.
void watch_termination(std::chrono::milliseconds grace);

// The main routine, once its window has closed: the dialog program is ended, no write begins any
// more and every write queued before is finished. When the watch has begun to end the game, it
// waits for the watch to end the process instead, and never returns.
void end_game();

}  // namespace bm
