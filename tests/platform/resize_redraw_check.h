// resize_redraw_check: a resized window is drawn at its new size by the next frame.
#pragma once

// Through the real window layer and frame loop, on the first run's language screen: the window
// is resized behind the game's back (as a window manager does); the first frame run after it,
// with no input, is laid out for the new size and drawn, and the picture read back has the new
// size. Returns 0 when it passed, 1 when not.
int run_resize_redraw();
