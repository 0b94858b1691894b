// campaign_page: the editor's home page: header, toolbar, the campaign's fields, "+ Mission",
// the mission graph and the hint line.
#pragma once

#include "editor/editor_state.h"
#include "gfx/bitmap_font.h"
#include "gfx/gfx.h"

namespace bm {

// Draws the page, edits the document in place and returns the action of the element clicked.
EditorAction campaign_page(Gfx& gfx, EditorState& ed, const BitmapFont& font);

// The document "New" starts: the new-campaign name, the current language, one mission.
CampaignDoc new_editor_campaign();

}  // namespace bm
