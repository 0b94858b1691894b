// map_undo: the map painter's history of whole-game snapshots, undo and redo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/map_painter.h"

namespace bm {

// Bytes of JSON text the undo list may hold; its newest text is kept even beyond it.
inline constexpr uint64_t map_undo_byte_limit = 50331648;

// Drops the oldest texts while more than one remains and their sum exceeds the limit.
void trim_map_undo(std::vector<std::string>& undo);

// Stores the painted game before an edit: appended to `undo`, `redo` emptied, `undo` trimmed.
void push_map_snapshot(MapPainter& painter);

// Steps one snapshot back (forward); an unreadable snapshot is dropped and the game kept.
void map_undo(MapPainter& painter);
void map_redo(MapPainter& painter);

}  // namespace bm
