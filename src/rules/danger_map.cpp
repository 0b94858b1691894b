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

// Where the hostile units stood when the danger map was last marked, and how many of them cover
// each tile, so that the next one only touches the tiles around units that moved: kept per thread
// for the map (by its serial) and the table they were marked in.
struct DangerMarks {
    const uint8_t* table = nullptr;
    uint64_t serial = 0;
    std::vector<uint16_t> cover;                       // hostile units within two, per tile
    std::vector<std::pair<int64_t, int64_t>> centres;  // their tiles (row, column)
    std::vector<std::pair<int64_t, int64_t>> now;      // this step's
    std::vector<int32_t> change;                       // per tile: units come less units gone
    std::vector<size_t> changed;                       // the tiles whose `change` was touched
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
    marks.now.reserve(units);
    marks.centres.reserve(units);
    marks.changed.reserve(2 * units);
}

void begin_danger(Game& game) {
    DangerMarks& marks = danger_marks();
    const size_t n = game.map.t.size();
    if (game.enemy_near.size() != n || game.enemy_near.data() != marks.table || game.map.serial.n != marks.serial ||
        marks.cover.size() != n) {
        game.enemy_near.assign(n, 0);
        marks.cover.assign(n, 0);
        marks.centres.clear();
    }
    if (marks.change.size() != n) marks.change.assign(n, 0);
    marks.table = game.enemy_near.data();
    marks.serial = game.map.serial.n;
    marks.now.clear();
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
    marks.now.emplace_back(to_i32(e.y), to_i32(e.x));
}

void end_danger(Game& game) {
    DangerMarks& marks = danger_marks();
    const size_t n = game.map.t.size();
    const int64_t w = static_cast<int64_t>(game.map.w), h = static_cast<int64_t>(game.map.h);
    // Each unit covers the 5 x 5 tiles around its own; a tile's count changes by the units that
    // came less those gone (modulo 2^16, as unit by unit).
    auto cover = [&](std::pair<int64_t, int64_t> c, int32_t units) {
        const auto [uy, ux] = c;
        for (int64_t y = uy - 2; y <= uy + 2; ++y)
            for (int64_t x = ux - 2; x <= ux + 2; ++x)
                if (x >= 0 && y >= 0 && x < w && y < h) {
                    const size_t i = static_cast<size_t>(y * w + x);
                    if (i >= n) continue;
                    marks.cover[i] = static_cast<uint16_t>(marks.cover[i] + units);
                    game.enemy_near[i] = marks.cover[i] != 0 ? 1 : 0;
                }
    };
    const auto on_map = [&](const std::pair<int64_t, int64_t>& c) {
        return c.first >= 0 && c.second >= 0 && c.first < h && c.second < w &&
               static_cast<size_t>(c.first * w + c.second) < n;
    };
    if (std::all_of(marks.now.begin(), marks.now.end(), on_map) &&
        std::all_of(marks.centres.begin(), marks.centres.end(), on_map)) {
        // Units counted by their tile: those that stayed where they were cost nothing.
        const auto count = [&](const std::pair<int64_t, int64_t>& c, int32_t units) {
            const auto i = static_cast<size_t>(c.first * w + c.second);
            if (marks.change[i] == 0) marks.changed.push_back(i);
            marks.change[i] += units;
        };
        for (const auto& c : marks.centres) count(c, -1);
        for (const auto& c : marks.now) count(c, 1);
        for (const size_t i : marks.changed) {
            if (marks.change[i] == 0) continue;
            cover({static_cast<int64_t>(i) / w, static_cast<int64_t>(i) % w}, marks.change[i]);
            marks.change[i] = 0;
        }
        marks.changed.clear();
    } else {
        // Both lists sorted: what only the old one holds is uncovered, what only the new one
        // holds is covered, and units that stayed on their tile cost nothing.
        std::sort(marks.centres.begin(), marks.centres.end());
        std::sort(marks.now.begin(), marks.now.end());
        size_t a = 0, b = 0;
        while (a < marks.centres.size() || b < marks.now.size()) {
            if (b == marks.now.size() || (a < marks.centres.size() && marks.centres[a] < marks.now[b])) {
                cover(marks.centres[a++], -1);
            } else if (a == marks.centres.size() || marks.now[b] < marks.centres[a]) {
                cover(marks.now[b++], 1);
            } else {
                ++a;
                ++b;
            }
        }
    }
    std::swap(marks.centres, marks.now);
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
