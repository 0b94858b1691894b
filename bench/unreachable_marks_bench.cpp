// Benchmark: the marks no imp can reach on a 192 x 192 map with 2,000 of them. A frame's drawing
// once their picture is built (target: under 1 ms on the frame's thread), the first frame that
// builds it, and the look for them that the shell takes once a second (target: under 1 ms).
#include "scene/unreachable_marks.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "gfx/counting_gfx.h"
#include "model/thread_state.h"
#include "world/mark_reach.h"

namespace bm {
namespace {

constexpr uint64_t side = 192;

// Earth crossed by a corridor every third row and column, the imps in the corridors of the left
// half and the marks on the blocks of the right half, walled off by a column of rock.
struct MarkedMap {
    Game game;
    std::vector<TileIndex> marks;

    MarkedMap() {
        game.map.w = side;
        game.map.h = side;
        game.map.t.assign(side * side, Tile{TileKind::Floor, Side::Player});
        for (uint64_t y = 0; y < side; ++y) {
            for (uint64_t x = 0; x < side; ++x) {
                Tile& t = game.map.t[y * side + x];
                if (x == side / 2) t.k = TileKind::Rock;
                else if (x % 3 != 0 && y % 3 != 0) t.k = TileKind::Earth;
            }
        }
        for (TileIndex i = 0; i < game.map.t.size() && marks.size() < 2000; ++i) {
            Tile& t = game.map.t[i];
            if (t.k != TileKind::Earth || i % side <= side / 2) continue;
            t.m = true;
            t.mb = player_side;
            marks.push_back(i);
        }
        for (uint32_t k = 0; k < 40; ++k) {
            Ent e;
            e.id = k + 1;
            e.kind = UnitKind::Worker;
            e.x = 3.5f * static_cast<float>(k % 20) + 0.5f;
            e.y = 9.0f * static_cast<float>(k / 20) + 0.5f;
            game.ents.push_back(e);
        }
    }
};

void BM_UnreachableMarksKeptFrame(benchmark::State& state) {
    ScopedMapSize size(side, side);
    MarkedMap m;
    CountingGfx gfx;
    UnreachableShells kept;
    float t = 0.0f;
    draw_unreachable_marks(gfx, m.game, m.marks, 3, t, kept);
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        draw_unreachable_marks(gfx, m.game, m.marks, 3, t, kept);
    }
    state.counters["marks"] = static_cast<double>(m.marks.size());
    state.counters["pieces"] = static_cast<double>(kept.pieces.size());
    state.SetLabel("target: under 1 ms");
}
BENCHMARK(BM_UnreachableMarksKeptFrame)->Unit(benchmark::kMillisecond);

void BM_UnreachableMarksFirstBuild(benchmark::State& state) {
    ScopedMapSize size(side, side);
    MarkedMap m;
    CountingGfx gfx;
    for (auto _ : state) {
        UnreachableShells kept;
        draw_unreachable_marks(gfx, m.game, m.marks, 3, 0.0f, kept);
        free_unreachable_shells(gfx, kept);
    }
    state.counters["marks"] = static_cast<double>(m.marks.size());
    // One frame's hitch, paid only when a mark is placed or taken or the ground under one
    // changes, never in the frames between: no target of its own.
    state.SetLabel("no target: once, when the marks or their ground change");
}
BENCHMARK(BM_UnreachableMarksFirstBuild)->Unit(benchmark::kMillisecond);

void BM_UnreachableMarksLook(benchmark::State& state) {
    ScopedMapSize size(side, side);
    MarkedMap m;
    size_t found = 0;
    for (auto _ : state) {
        const std::vector<TileIndex> marks = unreachable_marks(m.game, player_side);
        found = marks.size();
        benchmark::DoNotOptimize(marks.data());
    }
    state.counters["unreachable"] = static_cast<double>(found);
    state.SetLabel("target: under 1 ms, once a second");
}
BENCHMARK(BM_UnreachableMarksLook)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bm
