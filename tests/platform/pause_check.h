// pause_check: what a match held by the pause menu still draws, through the real window loop.
#pragma once

// A free game through the title, run for a number of frames, then held by the pause menu (once
// the message feed's lines from before the pause have faded) for as many: counts the frames
// shown and the frames dropped as the same as the last shown, and the draws issued to GL, in
// each stretch. While the match runs every frame is shown; while the menu holds it at least half
// of the frames are dropped, and they issue at most a tenth of the running stretch's draws.
// Returns 0 when it passed, 1 when it failed.
int run_pause_frames();
