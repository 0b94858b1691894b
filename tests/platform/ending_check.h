// ending_check: how the game ends, as its main routine ends it or SIGTERM's watch does.
#pragma once

// SIGTERM while the game queues exports every few milliseconds, ten times (in frames that run,
// and in one frame held): 0 when every time the game ends with exit code 0, without waiting for
// the held frame, every file in the data folder whole and no temporary file left.
int run_ending_writes();

// A second SIGTERM while the ending waits for a write that does not end (in the main routine's
// ending, and in the watch's): 0 when it ends the process at once.
int run_ending_second_signal();

// Load game opened with a dialog program that waits, then the game closed (by its window, by
// SIGTERM, by SIGTERM while a frame is held): 0 when no dialog program is left.
int run_ending_dialog();

// The game started where the window layer cannot open (no display; a video driver there is not):
// 0 when it exits with code 1 and says "X11 backend failed: " with the window layer's reason.
int run_failed_start(const char* game);
