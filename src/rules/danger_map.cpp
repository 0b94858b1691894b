// danger_map: the tiles near units hostile to the player, marked anew each step from where those
// units stand and where they stood, so that units that stayed put cost nothing.
#include "rules/danger_map.h"

#include "base/numeric.h"
#include "world/masters.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace bm {
namespace {

// How many hostile units stood on each tile when the danger map was last marked, and how many of
// them cover each tile, so that the next marking only touches the tiles around tiles whose count
// changed: kept per thread for the map (by its serial) and the table they were marked in.
struct DangerMarks {
    const uint8_t* table = nullptr;
    uint64_t serial = 0;
    std::vector<uint16_t> cover;  // hostile units within two, per tile
    // Hostile units on the map, counted per tile, with the tiles counted listed: at the last
    // marking and at this one.
    std::vector<int32_t> stood, stand;
    std::vector<size_t> stood_tiles, stand_tiles;
    // Hostile units off the map (a damaged saved game may hold one), by (row, column).
    std::vector<std::pair<int64_t, int64_t>> stood_off, stand_off;
    std::vector<int32_t> change;  // per tile: units come less units gone
    std::vector<size_t> changed;  // the tiles whose `change` was touched
    int64_t w = 0, h = 0;
    // Whether the units of each side are hostile to the player, worked out once a side a step
    // (-1 not yet).
    std::array<int8_t, 256> hostile_side{};
};

DangerMarks& danger_marks() {
    static thread_local DangerMarks marks;
    return marks;
}

}  // namespace

void reserve_danger_lists(size_t units) {
    DangerMarks& marks = danger_marks();
    marks.stood_tiles.reserve(units);
    marks.stand_tiles.reserve(units);
    marks.changed.reserve(2 * units);
}

void ready_danger_map(Game& game) {
    DangerMarks& marks = danger_marks();
    const size_t n = game.map.t.size();
    // A table the marks were not made over starts afresh: nothing marked, nothing counted.
    if (game.enemy_near.size() != n || game.enemy_near.data() != marks.table || game.map.serial.n != marks.serial ||
        marks.cover.size() != n) {
        game.enemy_near.assign(n, 0);
        marks.cover.assign(n, 0);
        marks.stood.assign(n, 0);
        marks.stood_tiles.clear();
        marks.stood_off.clear();
    }
    if (marks.change.size() != n) marks.change.assign(n, 0);
    if (marks.stand.size() != n) marks.stand.assign(n, 0);
    marks.table = game.enemy_near.data();
    marks.serial = game.map.serial.n;
}

void begin_danger(Game& game) {
    DangerMarks& marks = danger_marks();
    ready_danger_map(game);
    marks.w = static_cast<int64_t>(game.map.w);
    marks.h = static_cast<int64_t>(game.map.h);
    marks.hostile_side.fill(-1);
}

void see_danger_unit(const Game& game, const Ent& e) {
    DangerMarks& marks = danger_marks();
    // The side and the hero mark first: most units are the player's own, and those two fields
    // rule them out without reading the flags that lie apart from them in the record.
    int8_t& side_hostile = marks.hostile_side[e.side];
    if (side_hostile < 0)
        side_hostile =
            e.side != 0 && !(game.all_allied && e.side >= 2 && e.side <= 4) && !are_allied(game, 0, e.side);
    if (!e.hero && side_hostile == 0) return;
    if (!e.alive || e.held || e.captive != 0) return;
    const int64_t row = to_i32(e.y), col = to_i32(e.x);
    const size_t i = static_cast<size_t>(row * marks.w + col);
    if (row < 0 || col < 0 || row >= marks.h || col >= marks.w || i >= marks.stand.size()) {
        marks.stand_off.emplace_back(row, col);
        return;
    }
    if (marks.stand[i]++ == 0) marks.stand_tiles.push_back(i);
}

void end_danger(Game& game) {
    DangerMarks& marks = danger_marks();
    const size_t n = game.map.t.size();
    const int64_t w = marks.w, h = marks.h;
    // Each unit covers the 5 x 5 tiles around its own; a tile's count changes by the units that
    // came less those gone (modulo 2^16, as unit by unit).
    auto cover = [&](int64_t uy, int64_t ux, int32_t units) {
        for (int64_t y = uy - 2; y <= uy + 2; ++y)
            for (int64_t x = ux - 2; x <= ux + 2; ++x)
                if (x >= 0 && y >= 0 && x < w && y < h) {
                    const size_t i = static_cast<size_t>(y * w + x);
                    if (i >= n) continue;
                    marks.cover[i] = static_cast<uint16_t>(marks.cover[i] + units);
                    game.enemy_near[i] = marks.cover[i] != 0 ? 1 : 0;
                }
    };
    // Units counted by their tile: tiles whose count stayed the same cost nothing.
    const auto count = [&](size_t i, int32_t units) {
        if (marks.change[i] == 0) marks.changed.push_back(i);
        marks.change[i] += units;
    };
    for (const size_t i : marks.stood_tiles) {
        count(i, -marks.stood[i]);
        marks.stood[i] = 0;
    }
    for (const size_t i : marks.stand_tiles) count(i, marks.stand[i]);
    for (const size_t i : marks.changed) {
        if (marks.change[i] == 0) continue;
        cover(static_cast<int64_t>(i) / w, static_cast<int64_t>(i) % w, marks.change[i]);
        marks.change[i] = 0;
    }
    marks.changed.clear();
    std::swap(marks.stood, marks.stand);
    std::swap(marks.stood_tiles, marks.stand_tiles);
    marks.stand_tiles.clear();
    // Units off the map, both lists sorted: what only the old one holds is uncovered, what only the
    // new one holds is covered, and units that stayed where they were cost nothing.
    if (!marks.stood_off.empty() || !marks.stand_off.empty()) {
        std::sort(marks.stood_off.begin(), marks.stood_off.end());
        std::sort(marks.stand_off.begin(), marks.stand_off.end());
        size_t a = 0, b = 0;
        while (a < marks.stood_off.size() || b < marks.stand_off.size()) {
            if (b == marks.stand_off.size() ||
                (a < marks.stood_off.size() && marks.stood_off[a] < marks.stand_off[b])) {
                cover(marks.stood_off[a].first, marks.stood_off[a].second, -1);
                ++a;
            } else if (a == marks.stood_off.size() || marks.stand_off[b] < marks.stood_off[a]) {
                cover(marks.stand_off[b].first, marks.stand_off[b].second, 1);
                ++b;
            } else {
                ++a;
                ++b;
            }
        }
    }
    std::swap(marks.stood_off, marks.stand_off);
    marks.stand_off.clear();
}

void rebuild_danger(Game& game) {
    begin_danger(game);
    for (size_t u = 0; u < game.ents.size(); ++u) {
        fetch_ahead<offsetof(Ent, hero), offsetof(Ent, alive), offsetof(Ent, side)>(game.ents, u + 16);
        see_danger_unit(game, game.ents[u]);
    }
    end_danger(game);
}

}  // namespace bm
