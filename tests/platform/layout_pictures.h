// layout_pictures: the screens as a player sees them at one window size, interface size and
// language, kept as pictures for a person to look at.
#pragma once

// Opens a window of `width` x `height`, sets the interface size `factor` (0, 2, 3 or 4) and the
// language `code` ("longest": each text in its longest translation), and draws the title,
// every settings tab, the new game, pause and lobby screens, the editor's campaign and mission
// pages (the map tab also with a random map), the block editor and the map painter, the won
// tutorial's end screen, each kept
// as a PNG in $BM_SMOKE_LAYOUT (nothing is kept without it). Returns 0 when every screen
// was drawn, 1 when the window or the start-up failed.
int run_layout_pictures(int width, int height, int factor, const char* code);
