// menu_check: the menus through the real window and frame loop with injected clicks.
#pragma once

// In a fresh data folder at 1280 x 800 (direct mode, scale 1): reads the title's gold name back
// at its glyph cells, clicks Settings and the volume row's ">" (the stored settings then hold
// "volume":0.8), goes back, chooses Deutsch in the title's corner drop-down (stored as "de") and
// reads the next frame's subtitle back as the German text's glyph cells. Pictures of the title,
// pause, settings keys tab, key capture and new game are kept in $BM_SMOKE_MENUS when set.
// Returns 0 when it passed, 1 when it failed.
int run_menus();
