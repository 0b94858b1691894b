// The block-script editor's records: which list a block page edits, paths naming one block in
// it, the page state kept in the editor, what the canvas hands back each frame, and the path
// hash that gives every inline widget an identity that lasts from frame to frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/geometry.h"
#include "gfx/text_widgets.h"
#include "model/script_records.h"
#include "script/checker.h"

namespace bm {

enum class ScriptTargetKind : uint8_t { Start, Victory, Defeat, Tick, Trigger };

// The block list a block page edits; `trigger` counts only for Trigger.
struct ScriptTarget {
    ScriptTargetKind kind = ScriptTargetKind::Start;
    size_t trigger = 0;
    bool operator==(const ScriptTarget&) const = default;
};

// Block index, branch, block index, …, block index: odd length names a block, the empty path
// names the edited list itself, and an even length names an inner list (If: branch 0 `then`,
// 1 `els`; Repeat, Until and DoUntil: `body` whatever the branch).
using BlockPath = std::vector<uint64_t>;

enum class BlockDragKind : uint8_t { None, New, Moved };

// A block being dragged: new from the palette, or taken out of the list at `from_list`/`from_index`.
struct BlockDrag {
    BlockDragKind kind = BlockDragKind::None;
    std::optional<Block> block;
    BlockPath from_list;
    size_t from_index = 0;
};

enum class HistoryStepKind : uint8_t { Change, Undo, Redo };

// What this frame's command and change check did to the undo history, held to the frame's end so
// that a change the campaign's limits refuse can be taken out of the history again.
struct BlockHistoryStep {
    HistoryStepKind kind = HistoryStepKind::Change;
    std::string baseline;           // the baseline before the step
    std::vector<std::string> redo;  // a recorded change: the redo history it emptied
    std::optional<std::string> trimmed;  // a recorded change: the oldest snapshot it pushed out
    bool pushed = false;                 // a recorded change: whether it pushed a snapshot
    double last_change = 0.0;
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
    size_t palette_scroll = 0;  // the category's first row shown, where not all fit
    double last_change = 0.0;
    float scroll = 0.0f;
    std::optional<BlockHistoryStep> step;  // this frame's; none when it changed no history
};

// What one frame of a block page knows about its mission, built afresh every frame.
struct BlockContext {
    ScriptTarget target;  // the list's place in the mission, for the readers' depth limit
    std::vector<std::string> zones;
    std::vector<std::string> vars;
    std::vector<std::string> triggers;
    std::vector<BlockProblem> problems;
    std::string search;  // lower case; empty frames nothing
};

// A place where a dragged block may go: into the list at `list` before `index`.
struct DropTarget {
    BlockPath list;
    Rect rect;
    size_t index = 0;
};

enum class CanvasEventKind : uint8_t { Delete, Select, Drag };

struct CanvasEvent {
    CanvasEventKind kind = CanvasEventKind::Select;
    BlockPath path;
};

// The layout cursor of a block head is the flowing label cursor of the text widgets: its rows
// used so far are `rows` + 1, and a wrapped row starts at `left`.

constexpr uint64_t fnv_prime = 1099511628211ull;

// FNV-1a over the path's 64-bit words.
uint64_t path_hash(const BlockPath& path);
// Id of the inline widget in slot `slot` of the block at `path`.
uint64_t block_widget_id(const BlockPath& path, uint64_t slot);
// Key of the block's head row count in `line_counts`.
uint64_t line_count_key(const BlockPath& path);

// The block a path of odd length names, or none.
Block* block_at(std::vector<Block>& list, const BlockPath& path);
const Block* block_at(const std::vector<Block>& list, const BlockPath& path);
// The list a path of even length names (the empty path: `list` itself), or none.
std::vector<Block>* list_at(std::vector<Block>& list, const BlockPath& path);
// Inner list `branch` of a block that holds blocks, or none for the other kinds.
std::vector<Block>* inner_list(Block& block, uint64_t branch);

// Takes the named block out of its list; none when the path names no block.
std::optional<Block> take_block(std::vector<Block>& list, const BlockPath& path);

// The page's opening: history and baseline emptied, selection and drag dropped, scroll 0.
void reset_block_editor(BlockEditorState& state);

}  // namespace bm
