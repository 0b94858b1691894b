// The block-script editor's records: which list a block page edits, paths naming one block in
// it, the page state kept in the editor, and what the canvas hands back each frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/script_records.h"

namespace bm {

enum class ScriptTargetKind : uint8_t { Start, Victory, Defeat, Tick, Trigger };

// The block list a block page edits; `trigger` counts only for Trigger.
struct ScriptTarget {
    ScriptTargetKind kind = ScriptTargetKind::Start;
    size_t trigger = 0;
    bool operator==(const ScriptTarget&) const = default;
};

// Block index, branch, block index, …, block index: odd length names a block, the empty path
// names the edited list itself.
using BlockPath = std::vector<uint64_t>;

enum class BlockDragKind : uint8_t { None, New, Moved };

// A block being dragged: new from the palette, or taken out of the list at `from_list`/`from_index`.
struct BlockDrag {
    BlockDragKind kind = BlockDragKind::None;
    std::optional<Block> block;
    BlockPath from_list;
    size_t from_index = 0;
};

struct BlockEditorState {
    std::optional<uint64_t> num_edit_id;
    std::vector<std::string> undo;
    std::vector<std::string> redo;
    std::string baseline;
    std::string search;
    std::string num_edit_text;
    std::string help;
    std::optional<BlockPath> selection;
    BlockDrag drag;
    std::optional<Block> clipboard;
    std::unordered_map<uint64_t, uint32_t> line_counts;
    uint8_t category = 0;
    double last_change = 0.0;
    float scroll = 0.0f;
};

}  // namespace bm
