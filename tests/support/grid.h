// grid: hand-drawn tile maps for tests, one character per tile.
#pragma once

#include "model/map.h"
#include "model/thread_state.h"

#include <string>
#include <string_view>
#include <vector>

namespace bm::test {

// '.' Floor, '#' Rock, 'E' Earth, 'R' reinforced Earth, 'G' Gold, 'S' Steel, 'W' Water, 'L' Lava,
// 'D' Door, 'd' locked Door, 'B' lowered Drawbridge, 'b' raised Drawbridge, 'C' Core of Player,
// 'c' Core of Rival1, 'T' Tower, 'M' Mushroom, 'P' Floor of Player, 'Q' Floor of Rival1,
// 'H' Gate, 'V' Grove. Every row must be as long as the first.
inline Tile tile_of(char c) {
    Tile t;
    switch (c) {
        case '.': t.k = TileKind::Floor; break;
        case '#': t.k = TileKind::Rock; break;
        case 'E': t.k = TileKind::Earth; break;
        case 'R': t.k = TileKind::Earth; t.rf = true; break;
        case 'G': t.k = TileKind::Gold; break;
        case 'S': t.k = TileKind::Steel; break;
        case 'W': t.k = TileKind::Water; break;
        case 'L': t.k = TileKind::Lava; break;
        case 'D': t.k = TileKind::Door; break;
        case 'd': t.k = TileKind::Door; t.rs = rs_closed_bit; break;
        case 'B': t.k = TileKind::Drawbridge; break;
        case 'b': t.k = TileKind::Drawbridge; t.rs = rs_closed_bit; break;
        case 'C': t.k = TileKind::Core; t.o = Side::Player; break;
        case 'c': t.k = TileKind::Core; t.o = Side::Rival1; break;
        case 'T': t.k = TileKind::Tower; break;
        case 'M': t.k = TileKind::Mushroom; break;
        case 'P': t.k = TileKind::Floor; t.o = Side::Player; break;
        case 'Q': t.k = TileKind::Floor; t.o = Side::Rival1; break;
        case 'H': t.k = TileKind::Gate; break;
        case 'V': t.k = TileKind::Grove; break;
        default: t.k = TileKind::Rock; break;
    }
    return t;
}

// Builds the tiles and sets MapSize to the drawing's size.
inline std::vector<Tile> grid(std::initializer_list<std::string_view> rows) {
    std::vector<Tile> tiles;
    const uint64_t w = rows.begin()->size();
    for (std::string_view row : rows) {
        for (char c : row) tiles.push_back(tile_of(c));
    }
    set_map_size(w, rows.size());
    return tiles;
}

inline TileIndex at(int x, int y) { return static_cast<TileIndex>(y) * map_size().w + static_cast<TileIndex>(x); }

}  // namespace bm::test
