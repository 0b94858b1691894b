// block_editor_page: the block-script editor page, on which one block list of a mission is built
// from a palette, edited on the canvas, searched, and undone and redone.
#pragma once

#include "campaign/mission_doc.h"
#include "editor/block_editor_state.h"
#include "editor/editor_state.h"
#include "gfx/bitmap_font.h"
#include "gfx/gfx.h"

namespace bm {

// The search field's own id; path-derived ids never come near it in practice.
constexpr uint64_t block_search_field_id = 0x626c6b7365617263ull;

// One frame of the page for the list `target` of `mission`; `state` is the editor's
// `block_editor` and `editor` carries the frame's input. True when the user leaves the page
// (the caller then shows the mission page with its Scripts tab).
bool draw_block_editor(Gfx& gfx, BlockEditorState& state, EditorState& editor, const BitmapFont& font,
                       MissionDoc& mission, const ScriptTarget& target);

}  // namespace bm
