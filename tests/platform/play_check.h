// play_check: a free game played through the real window and frame loop with injected events.
#pragma once

// Starts a free game from the title's New game and Start buttons, closes the help, picks the
// dig tool by its key and drags over earth at window points from the camera's projection; the tiles must be
// marked for digging. With BM_SMOKE_PLAY set to a directory, pictures of the title and of play
// are kept there. Returns 0 when it passed, 1 when it failed.
int run_play();
