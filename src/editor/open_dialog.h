// open_dialog: the modal window that replaces the edited campaign (a file, the demo, the league,
// an online campaign) or adds a copy of a built-in mission.
#pragma once

#include "editor/editor_state.h"
#include "gfx/bitmap_font.h"
#include "gfx/gfx.h"

namespace bm {

// One frame of the dialog over the page; returns `action`, or the action a choice replaced it
// with. Escape or "Cancel" closes only the dialog.
EditorAction run_open_dialog(Gfx& gfx, EditorState& ed, const BitmapFont& font, EditorAction action);

// Opens a built-in document (the demo or the league) in place of the edited one.
void open_builtin_doc(EditorState& ed, CampaignDoc doc);

}  // namespace bm
