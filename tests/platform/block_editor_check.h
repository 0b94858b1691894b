// block_editor_check: the block-script editor in the real window: a drag from the palette, undo
// and redo by keys, a number typed into the dropped block.
#pragma once

int run_block_editor();
