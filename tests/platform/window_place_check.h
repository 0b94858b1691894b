// window_place_check: where the window opens on a screen smaller than the game's window.
#pragma once

// The placement rule for a table of screens and usable areas, then the game's first start on the
// screen there is, which must be 800 x 500: the 1280 x 800 window opens inside the screen, whole,
// and the first frames run in it. Returns 0 when it passed, 1 when it failed.
int run_window_place();
