// held_marks_check: what a frame under the pause menu sends to GL, through the real window and
// drawing layer.
#pragma once

// A saved game with a sleeping creature dropped on the window, the dig tool chosen, the pause
// menu opened: two frames a second apart, each recorded by the drawing layer, must leave the
// second unsent (it draws what the window shows). Then, paused with P and no menu, two such
// frames must both be sent, as the marks over the match move. Returns 0 when it passed.
int run_held_marks();
