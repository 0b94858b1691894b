// taken_files: the files a player picks in the file dialog or drops on the window, taken in by
// the frame, read off its thread and applied in a later frame.
#pragma once

#include "gfx/frame_input.h"
#include "shell/app_state.h"

namespace bm {

// Takes the frame's file into `file_text`: the pick waiting in the dialog's slot, then every file
// dropped on the window since the last frame, the last one winning. A dropped file comes with
// its path, which its reader reads, or with its bytes.
void take_loaded_file(AppState& state, const FrameInput& input);

// Reads the taken file on a thread of its own: as a campaign when the campaign screen asked for
// one (and the player is still where they asked), else as a saved game. A read finished since the
// last frame is applied first, unless a newer file of its kind replaces it now; so a file is never
// applied in the frame that takes it.
void load_file_text(AppState& state);

// A saved game read since the last frame becomes the running match, or its fault the toast.
void settle_save_reading(AppState& state);

// Drops the reads the player left behind: a campaign asked for where they no longer are, and a
// saved game when a match started or the editor opened since it was taken.
void drop_reads_left(AppState& state);

}  // namespace bm
