// block_canvas: one block list drawn as coloured boxes whose heads hold the inline widgets of
// their fields, inner lists indented below, reporting drop targets and whole-block events.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/block_editor_state.h"
#include "editor/editor_state.h"
#include "gfx/bitmap_font.h"
#include "gfx/gfx.h"
#include "model/script_records.h"

namespace bm {

// Draws `list` (at `path`; empty for the page's list) from (x, y), `w` wide, editing its fields in
// place and appending to `events` and `targets` in drawing order. Returns the height it took.
float draw_block_list(Gfx& gfx, BlockEditorState& state, EditorState& editor, const BitmapFont& font,
                      std::vector<Block>& list, const BlockPath& path, float x, float y, float w,
                      const BlockContext& context, std::vector<CanvasEvent>& events,
                      std::vector<DropTarget>& targets);

// The inline pickers: a unit kind name ("" for any kind when allowed), a side number (-1 for
// anyone when allowed), a zone name; each one choice box in the flow with the id of its slot.
void block_pick_unit_kind(Gfx& gfx, EditorState& editor, const BitmapFont& font, std::string& kind, bool allow_any,
                          const BlockPath& path, uint64_t slot, FlowCursor& flow);
void block_pick_side(Gfx& gfx, EditorState& editor, const BitmapFont& font, int32_t& side, bool allow_any,
                     const BlockPath& path, uint64_t slot, FlowCursor& flow);
void block_pick_zone(Gfx& gfx, EditorState& editor, const BitmapFont& font, std::string& zone,
                     const std::vector<std::string>& zones, uint64_t slot, const BlockPath& path, FlowCursor& flow);

// Whether a block matches the lower-case search text by its label or by its own text.
bool block_matches_search(const Block& block, std::string_view search);

}  // namespace bm
