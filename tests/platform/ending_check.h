// ending_check: how the game ends, as its main routine ends it or SIGTERM's watch does.
#pragma once

#include "ending_figures.h"

// SIGTERM while the game queues exports every few milliseconds, ten times (in frames that run,
// and in one frame held): 0 when every time the game ends with exit code 0, without waiting for
// the held frame, every file in the data folder whole and no temporary file left. How long each
// ending took goes to `figures`, when given.
int run_ending_writes(bm::test::EndingFigures* figures = nullptr);

// A second SIGTERM while the ending waits for a write that does not end (in the main routine's
// ending, and in the watch's): 0 when the signal itself ends the process. How long it took goes
// to `figures`, when given.
int run_ending_second_signal(bm::test::EndingFigures* figures = nullptr);

// The dialog program the game finds: the stand-in that waits, or the same file not executable
// and alone on PATH, so that no dialog can start.
enum class DialogStandIn { Waits, NotExecutable };

// Load game opened with a dialog program that waits for a child of its own and has started
// children that left its process group (a session of their own, a group of their own, a daemon
// that forked twice), then the game ended in each way (its window closed, SIGTERM, SIGINT,
// SIGHUP, a signal while a frame is held, the window destroyed or the display connection broken
// by another X client, SIGKILL): 0 when after each no process of the dialog is left, every ending
// but SIGKILL exits with code 0, and an ending from another client finishes the queued writes and
// says why. A game that has not told within 30 s that the dialog's children wait (as when its
// program cannot start) is ended, and the check fails naming what it waited for. How long the
// dialog outlived the game goes to `figures`, when given.
int run_ending_dialog(bm::test::EndingFigures* figures = nullptr, DialogStandIn stand_in = DialogStandIn::Waits);

// The game started where the window layer cannot open (no display; a display that cannot be
// opened; a display that comes up just after the window layer's try; a video driver there is
// not): 0 when it exits with code 1 and says "X11 backend failed: " with the window layer's
// reason, which names the display as asked for (DISPLAY's value, or that it is unset) when the
// display is what failed, and only then. Starts a virtual X server (Xvfb) of its own for the
// display that comes up late.
int run_failed_start(const char* game);
