// close_check: the game closed while a match of ten thousand units (or as many as BM_CLOSE_UNITS
// says) runs, or while Continue still reads one of forty thousand.
#pragma once

#include <cstddef>

#include "ending_figures.h"

enum class CloseBy { Window, Signal, SignalWhileHeld };

// Continues a saved match of `units` digging workers (0: ten thousand, or as many as
// BM_CLOSE_UNITS says), then closes the window or sends SIGTERM (while the next frame is held for
// longer than the check waits, for SignalWhileHeld): 0 when the game ends with exit code 0 and the
// autosave reads whole. How long the ending took goes to `figures`, when given.
int run_close_large_match(CloseBy by, size_t units = 0, bm::test::EndingFigures* figures = nullptr);

// Presses Continue on a saved match of forty thousand digging workers (BM_CLOSE_UNITS: as many as
// it says) and closes the window or sends SIGTERM once frames have been presented during the read:
// 0 when the game ends with exit code 0 and the autosave is byte for byte what it was, nothing set
// aside. How long the ending took goes to `figures`, when given.
int run_close_during_continue(CloseBy by, bm::test::EndingFigures* figures = nullptr);
