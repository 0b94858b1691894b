// close_check: the game closed while a match of ten thousand units runs.
#pragma once

// Continues a saved match of ten thousand digging workers, then closes the window (`by_window`)
// or sends SIGTERM: 0 when the game ends within a second with exit code 0 and the autosave reads.
int run_close_large_match(bool by_window);
