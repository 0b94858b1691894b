// termination_watch: SIGTERM ends the game within a second, even while one step of a huge match
// holds the frame and the window cannot hear its quit.
#pragma once

#include <chrono>

namespace bm {

// Takes SIGTERM (call once, before the window starts, so that SDL leaves the signal to it): the
// window is asked to quit, as SDL would ask it; if the game has not begun to end `grace` later,
// `before_exit` runs (the writer's last files) and the process ends with exit code 0.
void watch_termination(void (*before_exit)(), std::chrono::milliseconds grace);

// The main routine, once its window has closed: true when it is to end the game itself; false
// when the watch has begun to end it, and the caller is to wait for that.
bool claim_ending();

}  // namespace bm
