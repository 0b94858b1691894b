// start_up_builds_bench: the pictures the start-up paints before the first frame.
#include <benchmark/benchmark.h>

#include "gfx/recording_gfx.h"
#include "gfx/sprite_atlas.h"

namespace {

// The whole unit sprite atlas, 31 kinds x 5 views x 5 gear stages, made into a texture.
void BM_SpriteAtlasBuild(benchmark::State& state) {
    for (auto _ : state) {
        bm::RecordingGfx gfx;
        bm::SpriteAtlas atlas = bm::build_sprite_atlas();
        bm::TextureId texture = gfx.make_texture(atlas);
        gfx.set_texture_filter(texture, bm::Filter::Nearest);
        benchmark::DoNotOptimize(atlas.pixels.data());
        benchmark::DoNotOptimize(texture);
    }
}
BENCHMARK(BM_SpriteAtlasBuild)->Unit(benchmark::kMillisecond);

}  // namespace
