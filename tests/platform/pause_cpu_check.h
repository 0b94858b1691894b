// pause_cpu_check: what a paused match costs the machine, through the real window loop.
#pragma once

// A free game through the title, run for a while, then paused under the pause menu (once the
// message feed's lines from before the pause have faded) for as long:
// the process's CPU time per second of wall time (every thread, the renderer's too) while paused
// must be at most a tenth of the same while the match runs. Returns 0 when it passed, 1 when it
// failed.
int run_pause_cpu();
