// block_editor_page: the block-script editor page.
#include "editor/block_editor_page.h"

namespace bm {

bool draw_block_editor(Gfx& gfx, BlockEditorState& state, EditorState& editor, const BitmapFont& font,
                       MissionDoc& mission, const ScriptTarget& target) {
    (void)gfx;
    (void)state;
    (void)editor;
    (void)font;
    (void)mission;
    (void)target;
    // No block canvas yet: the page closes at once.
    return true;
}

}  // namespace bm
