// close_check: the game closed while a match of ten thousand units (or as many as BM_CLOSE_UNITS
// says) runs, or while Continue still reads one of forty thousand.
#pragma once

enum class CloseBy { Window, Signal, SignalWhileHeld };

// Continues a saved match of ten thousand digging workers (BM_CLOSE_UNITS: as many as it says),
// then closes the window or sends SIGTERM (while the next frame is held for five seconds, for
// SignalWhileHeld): 0 when the game ends within a second with exit code 0 and the autosave reads
// whole.
int run_close_large_match(CloseBy by);

// Presses Continue on a saved match of forty thousand digging workers (BM_CLOSE_UNITS: as many as
// it says) and closes the window or sends SIGTERM 0.3 s later, while the autosave is still read:
// 0 when frames were presented during the read, the game ends within a second with exit code 0,
// and the autosave is byte for byte what it was, nothing set aside.
int run_close_during_continue(CloseBy by);
