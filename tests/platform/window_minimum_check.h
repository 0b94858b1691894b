// window_minimum_check: the window kept as large as the layouts are made for, and a window made
// smaller all the same drawn whole.
#pragma once

// Through the real window layer and the X server: the window tells the window manager its
// minimum of 800 x 500; asked for 640 x 400 it stays at least that large; made 640 x 400 behind
// its back (a window manager that ignores the minimum), the title screen is laid out for
// 800 x 500 and drawn shrunk onto the window, every button inside it. Returns 0 when it passed,
// 1 when it failed.
int run_window_minimum();
