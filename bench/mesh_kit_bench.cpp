// Speed of the mesh kit: vertex displacement throughput and the cost of one block outline,
// each printed against its target.
#include "scene/noise.h"
#include "scene/tile_outline.h"

#include "model/map.h"
#include "model/thread_state.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace bm {
namespace {

// Measures two mesh helpers and prints a verdict for each. Both benchmarks prepare their input
// first, read a steady clock around the whole loop, and divide by the iteration count to get their
// own figure beside the library's. The two targets point in opposite ways: the noise rate must
// reach its number, while the outline time must stay below its own.
constexpr double noise_target_points_per_second = 3e6;
constexpr double outline_target_microseconds = 60.0;

using Clock = std::chrono::steady_clock;

// Points spread over a 64 x 64 map at wall heights, as the chunk builder displaces them.
std::vector<Vec3> wall_points(size_t count) {
    std::vector<Vec3> points(count);
    for (size_t i = 0; i < count; ++i) {
        const float f = static_cast<float>(i);
        // The division i / 3700 is on whole numbers and folds x back to the start of the map:
        // point 3699 lies at about 63.99 and point 3700 at 0.01. Heights cycle through five steps
        // from 0 to 0.95.
        points[i] = Vec3{f * 0.0173f - 64.0f * static_cast<float>(i / 3700), 0.95f * static_cast<float>(i % 5) / 4.0f,
                         f * 0.0029f};
    }
    return points;
}

void BM_NoiseOffset(benchmark::State& state) {
    const std::vector<Vec3> points = wall_points(4096);
    const auto start = Clock::now();
    for (auto _ : state) {
        for (const Vec3& p : points) benchmark::DoNotOptimize(noise_offset(p));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Each iteration displaces the whole list, so 100 iterations count as 409,600 points; done in
    // 0.1 s, that is about 4.1 M points/s and meets the target.
    const double points_done = static_cast<double>(state.iterations()) * static_cast<double>(points.size());
    state.counters["points"] = benchmark::Counter(points_done, benchmark::Counter::kIsRate);
    const double rate = points_done / seconds;
    std::printf("noise_offset: %.2f M points/s on one core (target >= %.1f M: %s)\n", rate / 1e6,
                noise_target_points_per_second / 1e6, rate >= noise_target_points_per_second ? "met" : "MISSED");
}
BENCHMARK(BM_NoiseOffset)->Unit(benchmark::kMicrosecond);

// A block with floor on all four sides, n = 4: the largest outline any caller asks for.
void BM_TileOutlineOpenN4(benchmark::State& state) {
    // Must agree with the row length of 64 used to index the tiles below.
    const ScopedMapSize size{64, 64};
    std::vector<Tile> tiles(64 * 64);
    // The four direct neighbours of block (20, 20), at indices 1236, 1301, 1364 and 1299; the
    // block itself keeps its default tile.
    for (const auto& [x, y] : {std::pair{20, 19}, std::pair{21, 20}, std::pair{20, 21}, std::pair{19, 20}})
        tiles[static_cast<size_t>(y * 64 + x)].k = TileKind::Floor;
    MeshData mesh;
    const auto start = Clock::now();
    for (auto _ : state) {
        // Emptied every pass, so the vertex count reported after the loop is that of a single
        // outline.
        mesh.vertices.clear();
        mesh.indices.clear();
        push_tile_outline(mesh, tiles, 20, 20, 4, 1.0f, 0.03f, 0x46ffffffu, 0xebffffffu);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    // Mean wall time of a pass, with the two clears included.
    const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                          static_cast<double>(state.iterations());
    state.counters["vertices"] = static_cast<double>(mesh.vertices.size());
    std::printf("push_tile_outline n=4, four open sides: %.1f us, %zu vertices (target < %.0f us: %s)\n", micros,
                mesh.vertices.size(), outline_target_microseconds,
                micros < outline_target_microseconds ? "met" : "MISSED");
}
BENCHMARK(BM_TileOutlineOpenN4)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bm
