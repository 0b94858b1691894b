// map_undo: the map painter's history of whole-game snapshots, undo and redo.
#include "editor/map_undo.h"

#include <utility>

#include "editor/map_paint_ops.h"
#include "save/game_json.h"

namespace bm {
namespace {

// Takes the newest text of `from`, keeps the current game in `to`, and installs the text when it
// reads (through the loaded-game check). The map size stays: painting never changes it.
void step_history(MapPainter& p, std::vector<std::string>& from, std::vector<std::string>& to) {
    if (from.empty()) return;
    ++p.edits;
    std::string text = std::move(from.back());
    from.pop_back();
    to.push_back(game_to_json(p.game));
    Result<Game> read = game_from_json(text);
    if (!read) return;
    p.game = std::move(*read);
    draw_units_where_they_stand(p.game);
}

}  // namespace

void trim_map_undo(std::vector<std::string>& undo) {
    uint64_t total = 0;
    for (const std::string& s : undo) total += s.size();
    size_t drop = 0;
    while (undo.size() - drop > 1 && total > map_undo_byte_limit) {
        total -= undo[drop].size();
        ++drop;
    }
    undo.erase(undo.begin(), undo.begin() + static_cast<std::ptrdiff_t>(drop));
}

void push_map_snapshot(MapPainter& p) {
    p.undo.push_back(game_to_json(p.game));
    p.redo.clear();
    trim_map_undo(p.undo);
}

void map_undo(MapPainter& p) { step_history(p, p.undo, p.redo); }

void map_redo(MapPainter& p) { step_history(p, p.redo, p.undo); }

}  // namespace bm
