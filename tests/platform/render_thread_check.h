// render_thread_check: the window's GL work is done on a render thread of its own, and the last
// frame is drawn and shown before the window closes.
#pragma once

// A window whose frames draw a known number of draws: the frame's thread holds no GL context (a
// GL call made there reaches nothing) while every draw reaches GL, and as the window closes (its
// render thread ended) it has shown every frame that ran, the last one (which draws many more)
// included, and sent all of their draws. Returns 0 when it passed, 1 when it failed.
int run_render_thread();
// A window closed in its first frame, as a failed start-up closes it: that frame is still drawn
// and shown before the window goes. Returns 0 when it passed, 1 when it failed.
int run_render_thread_closed_at_once();
