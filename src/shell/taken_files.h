// taken_files: the files a player picks in the file dialog or drops on the window, taken in by
// the frame, read off its thread and applied in a later frame.
#pragma once

#include "gfx/frame_input.h"
#include "shell/app_state.h"

namespace bm {

// Takes the frame's file into `file_text`: the pick waiting in the dialog's slot while whoever
// opened the dialog is still where the player is (any other pick is dropped unseen), then every
// file dropped on the window since the last frame, the last one winning, asked for here. A dropped
// file comes with its path, which its reader reads, or with its bytes. A dialog that could not
// open is told first, as the toast, with the system's reason, while whoever opened it is still
// there; otherwise it is dropped unseen, as a pick is.
void take_loaded_file(AppState& state, const FrameInput& input);

// Reads the taken file on a thread of its own: as a campaign when the dialog was opened for one or
// the campaign screen waits for a dropped one, else as a saved game. A read finished since the
// last frame is applied first, unless a newer file of its kind replaces it now; so a file is never
// applied in the frame that takes it.
void load_file_text(AppState& state);

// A saved game read since the last frame, while its asker is still there, becomes the running
// match, or its fault the toast; an autosave Continue read that does not load is set aside.
void settle_save_reading(AppState& state);

// Drops the reads whose asker the player has left (player_place.h): they stop within a piece of
// their file or an item of their text, and nothing of them is shown.
void drop_reads_left(AppState& state);

}  // namespace bm
