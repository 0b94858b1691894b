// The block-script editor's records: path hashes, widget ids and walking a path into a list.
#include "editor/block_editor_state.h"

namespace bm {

uint64_t path_hash(const BlockPath& path) {
    uint64_t h = 11400714819323198485ull;
    // Each word is xored in before the multiply, so order counts: {0, 1} and {1, 0} hash
    // differently. The empty path gives the starting value itself.
    for (uint64_t word : path) h = (h ^ word) * fnv_prime;
    return h;
}

uint64_t block_widget_id(const BlockPath& path, uint64_t slot) {
    // The slot goes in as one more word of the hash. As fnv_prime is odd, the multiply loses
    // nothing modulo 2^64, so two slots of one block cannot get the same id.
    return (path_hash(path) ^ (7919 + slot)) * fnv_prime;
}

// The value block_widget_id gives for slot 9999, since 7919 + 9999 = 17918.
uint64_t line_count_key(const BlockPath& path) { return (path_hash(path) ^ 17918) * fnv_prime; }

// The result points into `block`, so it dies with the block or when the vector holding it moves
// it. An If has no branch above 1.
std::vector<Block>* inner_list(Block& block, uint64_t branch) {
    if (auto* b = std::get_if<block::If>(&block.b)) return branch == 0 ? &b->then : branch == 1 ? &b->els : nullptr;
    if (auto* b = std::get_if<block::Repeat>(&block.b)) return &b->body;
    if (auto* b = std::get_if<block::Until>(&block.b)) return &b->body;
    if (auto* b = std::get_if<block::DoUntil>(&block.b)) return &b->body;
    return nullptr;
}

std::vector<Block>* list_at(std::vector<Block>& list, const BlockPath& path) {
    if (path.size() % 2 != 0) return nullptr;
    std::vector<Block>* current = &list;
    // Each step takes an index and a branch: {2, 1} goes to the third block and, if that is an If,
    // into its `els`. An index past the end or a block without inner lists ends the walk with
    // none, so a path gone stale is refused.
    for (size_t i = 0; i < path.size(); i += 2) {
        if (path[i] >= current->size()) return nullptr;
        current = inner_list((*current)[path[i]], path[i + 1]);
        if (current == nullptr) return nullptr;
    }
    return current;
}

Block* block_at(std::vector<Block>& list, const BlockPath& path) {
    if (path.size() % 2 != 1) return nullptr;
    // All but the last word name the holding list, the last the place in it.
    std::vector<Block>* holder = list_at(list, BlockPath(path.begin(), path.end() - 1));
    if (holder == nullptr || path.back() >= holder->size()) return nullptr;
    return &(*holder)[path.back()];
}

const Block* block_at(const std::vector<Block>& list, const BlockPath& path) {
    // The walk writes nothing, and the result is const again.
    return block_at(const_cast<std::vector<Block>&>(list), path);
}

std::optional<Block> take_block(std::vector<Block>& list, const BlockPath& path) {
    // This check proves the length odd, the holding list present and the index in range, which the
    // dereference and the erase below rely on.
    if (block_at(list, path) == nullptr) return std::nullopt;
    std::vector<Block>& holder = *list_at(list, BlockPath(path.begin(), path.end() - 1));
    Block taken = std::move(holder[path.back()]);
    // Later siblings move down by one, so paths through them change: with {1} taken, the old {2}
    // is {1}.
    holder.erase(holder.begin() + static_cast<ptrdiff_t>(path.back()));
    return taken;
}

void reset_block_editor(BlockEditorState& state) {
    state.undo.clear();
    state.redo.clear();
    // With the baseline empty, the next draw_block_editor takes the list's text at that frame as
    // the new one. Search text, clipboard and palette category stay.
    state.baseline.clear();
    state.step.reset();
    state.selection.reset();
    state.drag = BlockDrag{};
    state.scroll = 0.0f;
}

}  // namespace bm
