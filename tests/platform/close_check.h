// close_check: the game closed while a match of ten thousand units runs.
#pragma once

enum class CloseBy { Window, Signal, SignalWhileHeld };

// Continues a saved match of ten thousand digging workers, then closes the window or sends
// SIGTERM (while the next frame is held for five seconds, for SignalWhileHeld): 0 when the game
// ends within a second with exit code 0 and the autosave reads.
int run_close_large_match(CloseBy by);
