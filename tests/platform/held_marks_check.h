// held_marks_check: what a frame under the pause menu sends to GL, through the real window and
// drawing layer.
#pragma once

// A saved game with a sleeping creature dropped on the window, the dig tool chosen, the pause
// menu opened: a frame, the same moment again and a frame a second later, each recorded by the
// drawing layer; the last two must not be sent (they draw what the window shows). Then, paused
// with P and no menu, the same three: the same moment again is not sent, the frame a second
// later is, as the marks over the match move. Returns 0 when it passed.
int run_held_marks();
