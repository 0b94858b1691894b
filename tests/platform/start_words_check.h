// start_words_check: what the game prints on the terminal as it starts, in the player's language.
#pragma once

// Through the real main routine and sound start, in a folder where German was chosen and an
// autosave too large to read waits: every line the start prints is German, the record set aside
// and (on a machine without a sound device) the sound's absence included. Returns 0 when it
// passed, 1 when it failed.
int run_start_words();
