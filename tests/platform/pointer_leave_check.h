// pointer_leave_check: edge scrolling ends when the pointer leaves a real window.
#pragma once

// A free game in a window smaller than the screen: the pointer warped to the window's bottom edge
// scrolls the view; warped out of the window across that edge, the window says it left, the
// frame still holds its last position at the edge, and the view stands; warped back to the edge,
// it scrolls again. Returns 0 when it passed, 1 when it failed.
int run_pointer_leave();
