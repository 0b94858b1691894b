// block_commands: the block editor's edit commands (delete, copy, paste, undo, redo), the one
// command a frame runs, the undo history of whole-list snapshots, and the structural edits of
// the canvas and of drag and drop.
#include "editor/block_commands.h"

#include "base/json_reader.h"
#include "base/json_record.h"
#include "script/blocks.h"

namespace bm {

namespace {

constexpr size_t undo_limit = 100;

// The level of a block object at the top of a script in a saved game: game, interpreter state,
// scripts, then the special list, or the trigger list, the trigger and its script. A campaign
// file nests its missions' scripts exactly as deep.
int top_block_level(ScriptTarget target) { return target.kind == ScriptTargetKind::Trigger ? 8 : 6; }

// The deepest bracket of a compact JSON text, its outermost container counting 1.
int json_text_depth(std::string_view text) {
    // Brackets inside strings do not count, so [{"a":"]"}] gives 2. The text is taken to be well
    // formed, as the writer produces it.
    int depth = 0, deepest = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            // Skips the escaped character, so that an escaped quote does not end the string early.
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
            continue;
        }
        if (c == '"') in_string = true;
        else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
        else if (c == ']' || c == '}') --depth;
    }
    return deepest;
}

// The path must hold at least one entry, since the end is stepped back without a test.
BlockPath parent_of(const BlockPath& path) { return BlockPath(path.begin(), path.end() - 1); }

void restore_snapshot(std::vector<Block>& list, const std::string& text) {
    // A snapshot that does not read back leaves the list as it was.
    if (auto read = read_block_list_text(text)) list = std::move(*read);
}

}  // namespace

CommandChoice choose_block_command(BlockCommand button, const BlockKeys& keys) {
    CommandChoice choice{button, false};
    // Leaves the keys to the text field: Delete typed there must not remove the selected block.
    if (keys.had_focus) return choice;
    if (keys.ctrl) {
        choice.focus_search = keys.f;
        if (keys.z) choice.command = BlockCommand::Undo;
        if (keys.y) choice.command = BlockCommand::Redo;
        if (keys.c) choice.command = BlockCommand::Copy;
        if (keys.v) choice.command = BlockCommand::Paste;
    }
    if (keys.del) choice.command = BlockCommand::Delete;
    return choice;
}

// Serves as the undo snapshot and also as the test for change: check_block_changes compares two of
// these texts instead of comparing blocks.
std::string block_list_text(const std::vector<Block>& list) {
    JsonWriter w = json_writer(JsonLayout::Compact);
    write_block_list(w, list);
    return std::move(w.out);
}

std::optional<std::vector<Block>> read_block_list_text(std::string_view text) {
    auto read = json_read_document<std::vector<Block>>(text, read_block_list);
    if (!read) return std::nullopt;
    return std::move(*read);
}

bool insertion_fits(const Block& block, const BlockPath& list_path, ScriptTarget target) {
    // Every step into an inner list adds two path entries and two containers, the array and the
    // block object in it, so the path's length can be added directly. The 1 taken off below is the
    // block's own outermost bracket, counted in both terms. For a trigger, a path of 2 entries and
    // a block of depth 3, the deepest level is 10 - 1 + 3 = 12.
    const int level = top_block_level(target) + static_cast<int>(list_path.size());
    return level - 1 + json_text_depth(json_to_text(block)) <= json_max_depth;
}

std::optional<BlockPath> insert_block(std::vector<Block>& list, const BlockPath& list_path, size_t index,
                                      Block block, ScriptTarget target) {
    std::vector<Block>* holder = list_at(list, list_path);
    if (holder == nullptr || !insertion_fits(block, list_path, target)) return std::nullopt;
    const size_t at = std::min(holder->size(), index);
    holder->insert(holder->begin() + static_cast<ptrdiff_t>(at), std::move(block));
    BlockPath path = list_path;
    path.push_back(at);
    return path;
}

void run_block_command(BlockEditorState& state, std::vector<Block>& list, BlockCommand command,
                       const std::string& frame_start, ScriptTarget target) {
    switch (command) {
    case BlockCommand::None:
        return;
    case BlockCommand::Delete: {
        std::optional<BlockPath> selection = std::move(state.selection);
        // Moving out of an optional leaves it engaged, so it is reset explicitly. The selection
        // goes even when no block is found at its path.
        state.selection.reset();
        if (selection) (void)take_block(list, *selection);
        return;
    }
    case BlockCommand::Copy: {
        if (!state.selection || state.selection->empty()) return;
        const BlockPath& path = *state.selection;
        std::vector<Block>* holder = list_at(list, parent_of(path));
        if (holder == nullptr) return;
        // A selection past the end of an existing list empties the clipboard, whereas having no
        // selection, or a path to no list, keeps the earlier copy.
        if (path.back() >= holder->size()) {
            state.clipboard.reset();
            return;
        }
        state.clipboard = (*holder)[path.back()];
        return;
    }
    case BlockCommand::Paste: {
        if (!state.clipboard) return;
        if (!state.selection || state.selection->empty()) {
            (void)insert_block(list, {}, list.size(), *state.clipboard, target);
            return;
        }
        // The selection does not move, so repeated pastes all land right behind it: with {2}
        // selected, the second paste also goes to index 3 and pushes the first to 4.
        const BlockPath& path = *state.selection;
        (void)insert_block(list, parent_of(path), path.back() + 1, *state.clipboard, target);
        return;
    }
    case BlockCommand::Undo:
    case BlockCommand::Redo: {
        const bool undo = command == BlockCommand::Undo;
        std::vector<std::string>& from = undo ? state.undo : state.redo;
        std::vector<std::string>& to = undo ? state.redo : state.undo;
        if (from.empty()) return;
        // Keeps the baseline from before the command, so that forget_refused_step can put it back.
        state.step = BlockHistoryStep{undo ? HistoryStepKind::Undo : HistoryStepKind::Redo, state.baseline, {}, {},
                                      false, state.last_change};
        std::string text = std::move(from.back());
        from.pop_back();
        // The state being left is the list as the frame began, so edits made earlier in this frame
        // are not part of it.
        to.push_back(frame_start);
        restore_snapshot(list, text);
        state.baseline = std::move(text);
        // The restored list may hold other blocks at the same paths, so the selection cannot be
        // carried over.
        state.selection.reset();
        return;
    }
    }
}

void check_block_changes(BlockEditorState& state, const std::vector<Block>& list, BlockCommand chosen,
                         bool had_focus, double now) {
    std::string text = block_list_text(list);
    // A restored list must not be recorded as a new change, because that would clear the redo
    // history. The baseline is taken from the list itself, whatever text the snapshot had.
    if (chosen == BlockCommand::Undo || chosen == BlockCommand::Redo) {
        state.baseline = std::move(text);
        return;
    }
    if (text == state.baseline) return;
    BlockHistoryStep step{HistoryStepKind::Change, state.baseline, std::move(state.redo), {}, false, state.last_change};
    // The second is counted from the latest change, not from the start of the step, so steady
    // typing keeps extending it. Changes at 10.0, 10.6 and 11.4 with the focus held form one step,
    // and Undo returns to the text before 10.0.
    if (!(had_focus && now - state.last_change < 1.0)) {
        state.undo.push_back(state.baseline);
        step.pushed = true;
        if (state.undo.size() > undo_limit) {
            // The oldest snapshot is kept in the step, so a refused change can give it back.
            step.trimmed = std::move(state.undo.front());
            state.undo.erase(state.undo.begin());
        }
    }
    state.redo.clear();
    state.last_change = now;
    state.baseline = std::move(text);
    state.step = std::move(step);
}

void forget_refused_step(BlockEditorState& state) {
    if (!state.step) return;
    BlockHistoryStep step = std::move(*state.step);
    state.step.reset();
    switch (step.kind) {
    case HistoryStepKind::Change:
        // A change merged into the previous step pushed nothing, so popping then would remove an
        // older, valid step.
        if (step.pushed && !state.undo.empty()) state.undo.pop_back();
        if (step.trimmed) state.undo.insert(state.undo.begin(), std::move(*step.trimmed));
        state.redo = std::move(step.redo);
        state.last_change = step.last_change;
        break;
    // The state the command went to cannot be held: it is dropped, and the command's next use
    // goes on past it; the list's state it left is not pushed the other way either.
    case HistoryStepKind::Undo:
        if (!state.redo.empty()) state.redo.pop_back();
        break;
    case HistoryStepKind::Redo:
        if (!state.undo.empty()) state.undo.pop_back();
        break;
    }
    // The list is back at its earlier text, so the baseline must match it, or the next check would
    // see a change nobody made.
    state.baseline = std::move(step.baseline);
}

void apply_canvas_events(BlockEditorState& state, std::vector<Block>& list,
                         const std::vector<CanvasEvent>& events) {
    for (const CanvasEvent& event : events) {
        // Each path is applied to the list as the events before it left it.
        switch (event.kind) {
        case CanvasEventKind::Delete:
            (void)take_block(list, event.path);
            state.selection.reset();
            break;
        case CanvasEventKind::Select:
            state.selection = event.path;
            break;
        // The block leaves the list at once and the drag owns it until release. The list and index
        // it came from are kept so that release_block_drag can put it back.
        case CanvasEventKind::Drag: {
            std::optional<Block> taken = take_block(list, event.path);
            if (!taken) break;
            state.selection.reset();
            state.drag = BlockDrag{BlockDragKind::Moved, std::move(taken), parent_of(event.path),
                                   static_cast<size_t>(event.path.back())};
            break;
        }
        }
    }
}

std::optional<size_t> drop_target_under(const std::vector<DropTarget>& targets, float x, float y) {
    std::optional<size_t> best;
    for (size_t i = 0; i < targets.size(); ++i) {
        const DropTarget& t = targets[i];
        const bool inside = x >= t.rect.x && x <= t.rect.x + t.rect.w && y >= t.rect.y && y <= t.rect.y + t.rect.h;
        // An inner list's targets have longer paths than those around it, so the innermost wins.
        // On a tie the later one wins: a pointer exactly on a head's middle line drops after that
        // block.
        if (inside && (!best || t.list.size() >= targets[*best].list.size())) best = i;
    }
    return best;
}

std::optional<DropPlace> drop_place(const std::vector<DropTarget>& targets, float x, float y,
                                    bool over_canvas, size_t list_length) {
    if (std::optional<size_t> under = drop_target_under(targets, x, y)) {
        return DropPlace{targets[*under].list, targets[*under].index};
    }
    if (over_canvas) return DropPlace{{}, list_length};
    return std::nullopt;
}

void release_block_drag(BlockEditorState& state, std::vector<Block>& list,
                        const std::optional<DropPlace>& place, bool over_palette, ScriptTarget target) {
    BlockDrag drag = std::move(state.drag);
    // Cleared before anything is decided, so every early return below also ends the drag.
    state.drag = BlockDrag{};
    if (drag.kind == BlockDragKind::None || !drag.block || over_palette) return;
    if (place) {
        if (!list_at(list, place->list)) return;
        // Tested here although insert_block tests again, because that call takes the block by move
        // and a refusal inside it would lose the block. This way it can still go home.
        if (insertion_fits(*drag.block, place->list, target)) {
            state.selection = insert_block(list, place->list, place->index, std::move(*drag.block), target);
            return;
        }
    }
    if (drag.kind == BlockDragKind::Moved) {
        std::vector<Block>* home = list_at(list, drag.from_list);
        if (home == nullptr) return;
        // The old index is limited to the list's present length, so the block goes to the end if
        // the list has become shorter.
        const size_t at = std::min(home->size(), drag.from_index);
        home->insert(home->begin() + static_cast<ptrdiff_t>(at), std::move(*drag.block));
    }
}

}  // namespace bm
