// block_commands: the block editor's edit commands (delete, copy, paste, undo, redo), the one
// command a frame runs, the undo history of whole-list snapshots, and the structural edits of
// the canvas and of drag and drop.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/block_editor_state.h"
#include "model/script_records.h"

namespace bm {

enum class BlockCommand : uint8_t { None, Delete, Copy, Paste, Undo, Redo };

// The keys that went down this frame, with the frame's Control and focus state.
struct BlockKeys {
    bool had_focus = false;
    bool ctrl = false;
    bool f = false;
    bool z = false;
    bool y = false;
    bool c = false;
    bool v = false;
    bool del = false;
};

struct CommandChoice {
    BlockCommand command = BlockCommand::None;
    bool focus_search = false;  // Ctrl+F: the search field takes the focus
};

// One command per frame: the clicked button, then Ctrl+Z, Ctrl+Y, Ctrl+C (each later one
// replacing it), Ctrl+V over those and Delete over everything. While a text field had the focus
// only the button counts.
CommandChoice choose_block_command(BlockCommand button, const BlockKeys& keys);

// A snapshot: the compact JSON text of a block list.
std::string block_list_text(const std::vector<Block>& list);
// A snapshot read back, or none when it is not a JSON array of blocks.
std::optional<std::vector<Block>> read_block_list_text(std::string_view text);

// Whether `block`, inserted into the list at `list_path` of the script `target`, keeps every
// container of that script within the readers' 127 levels once it sits in a saved game or a
// campaign file.
bool insertion_fits(const Block& block, const BlockPath& list_path, ScriptTarget target);

// Inserts at min(list length, index) into the list at `list_path` and returns the new block's
// path; none (and the block is dropped) when the path names no list or the insertion would nest
// the script too deep.
std::optional<BlockPath> insert_block(std::vector<Block>& list, const BlockPath& list_path, size_t index,
                                      Block block, ScriptTarget target);

// Runs one command on the edited list; `frame_start` is the list's text at the frame's start.
void run_block_command(BlockEditorState& state, std::vector<Block>& list, BlockCommand command,
                       const std::string& frame_start, ScriptTarget target);

// The end-of-frame change check: a changed list becomes an undo step (at most 100), unless it
// follows the previous change within a second while a text field has the focus; Undo and Redo
// only move the baseline. `now` is seconds since the program started.
void check_block_changes(BlockEditorState& state, const std::vector<Block>& list, BlockCommand chosen,
                         bool had_focus, double now);

// Takes this frame's step back out of the history when the campaign's limits refused what it
// led to and the campaign was put back as the frame found it: a refused change leaves no undo
// step, and an Undo or Redo to a state the limits refuse drops that state, so the next one goes on.
void forget_refused_step(BlockEditorState& state);

// Applies the canvas's events in order: Delete, Select, Drag.
void apply_canvas_events(BlockEditorState& state, std::vector<Block>& list,
                         const std::vector<CanvasEvent>& events);

// Where a released block goes: the list at `list` before `index`.
struct DropPlace {
    BlockPath list;
    size_t index = 0;
    bool operator==(const DropPlace&) const = default;
};

// The index of the drop target under the pointer: the one with the longest path, the later one
// on a tie; none when no target holds the pointer (edges included).
std::optional<size_t> drop_target_under(const std::vector<DropTarget>& targets, float x, float y);

// Where the drop target under the pointer puts a block; with none under it, the end of the
// edited list while the pointer is over the canvas.
std::optional<DropPlace> drop_place(const std::vector<DropTarget>& targets, float x, float y,
                                    bool over_canvas, size_t list_length);

// Ends the drag when the button is released: over the palette the block is discarded; with a
// place it is inserted there and selected; otherwise a moved block goes back where it came from
// and a new one is discarded. A refused insertion counts as no place.
void release_block_drag(BlockEditorState& state, std::vector<Block>& list,
                        const std::optional<DropPlace>& place, bool over_palette, ScriptTarget target);

}  // namespace bm
