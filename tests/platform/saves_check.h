// saves_check: saving and the kept data through the real window and frame loop, on a full disk,
// with forced autosaves and with records too large to read.
#pragma once

#include "ending_figures.h"

// With the data folder on a small tmpfs: a free game saved from the pause menu shows the saved
// toast; with the disk then filled, the next save shows the failure toast with the file's name
// and "No space left on device", and every file in the saves folder is unchanged byte for byte.
// Skipped (77) where no tmpfs can be mounted. Returns 0 when it passed, 1 when it failed.
int run_saves_full_disk();

// A 256 x 256 free game (a save of about half a megabyte) with the store writing on its writer
// thread, as the game runs it, and an autosave forced every 8th frame, ten times: counts the save
// texts the frames make and their bytes, and the write and rename calls into the data folder by
// thread. Fails unless exactly the ten frames made a text each, every text has the large match's
// size, the main thread wrote nothing and the writer's thread wrote the last text to the disk.
int run_autosave_frames();

// The most the start-memory check's process may hold at its peak, in MB (10^6 bytes). With Mesa's
// software GL the game's own peak moves with the driver's shader cache and its thread count, not
// with the load: about 160 MB with the cache warm, up to 183 MB with it empty and the most
// threads. One 65 MiB record read whole adds at least 68 MB, which passes the limit from any of them.
constexpr double start_memory_limit_mb = 200.0;

// Every record read at start-up 65 MiB large: each is set aside unread and a 65 MiB file dropped
// on the window is refused with the invalid-savegame message, and the process's peak memory
// (VmHWM, which the machine's load does not move) stays within start_memory_limit_mb. The peak
// goes to `figures`, when given, for the ending benchmark to set beside the limit.
int run_start_memory(bm::test::EndingFigures* figures = nullptr);

// A saved game of 24 MB (a free game with its creatures written over and over) dropped on the
// window, its read held a third of the way through; the window is closed then. Fails unless the
// read was under way at the close and the reader, let go by the close, read at most one more
// piece of the file and had ended when the game had. Prints the bytes read and the close's time.
int run_close_during_read();
