// programs_check: every shader program the title and a match draw with is linked before their
// first frame.
#pragma once

// The real main routine in a window: the title for some frames, then a free game started from
// its buttons and played for some frames. After the title's first frame, and after the match's,
// no program is linked any more: neither by the frames that follow nor by a draw with every lit
// material the frames can choose (each light count, solid, figure and river surfaces), the glow
// and opaque materials and the layer's own. Returns 0 when it passed, 1 when it failed.
int run_programs();
