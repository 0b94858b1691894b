// display_watch: Xlib's error handlers while the window is open. A window destroyed by another
// program closes the game as the window's close does; a display connection that breaks ends it.
#pragma once

#include <string>

namespace bm {

// Installs the game's handlers for as long as it lives, and puts back the ones it found. Made
// before SDL opens the display, so that SDL's own error handler passes every error on to ours
// and gives ours back as it closes the display; gone once SDL has closed it.
//
// A window destroyed by another program is known by its DestroyNotify (note_window_destroyed),
// then the frames stop and the window layer closes as for the window's close; or by an error that
// names it as missing, met on any thread (often inside the drawing library, which cannot be
// returned to safely then): the game then ends there as end_game_now ends it. Either way one line
// on standard error says why. Every other error is told on standard error and the game goes on,
// silently once the window is gone (what is left of it goes with it). A broken connection cannot
// be returned from (Xlib would exit, and a thread that goes on waits for the dead connection for
// ever): it is told in one line, and the game ends there (end_game_now), its writes finished and
// its dialog ended, with exit code 0.
class DisplayWatch {
public:
    DisplayWatch();
    ~DisplayWatch();
    DisplayWatch(const DisplayWatch&) = delete;
    DisplayWatch& operator=(const DisplayWatch&) = delete;
};

// The window whose loss closes the game, by its X id.
void watch_window(unsigned long window);

// A DestroyNotify arrived for `window`: when it is the watched one, it is gone, which is told.
void note_window_destroyed(unsigned long window);

// Whether the watched window is gone, destroyed by another program.
bool is_window_gone();

}  // namespace bm
