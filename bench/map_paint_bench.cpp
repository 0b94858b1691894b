// Benchmark: the map painter on a 256 x 256 painted map: an undo snapshot, an undo, a flood fill
// of 20,000 centres with the largest brush, a held frame of a tiles-zone rectangle drag, and the
// palette and zone overlays of one frame.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "campaign/custom_mission.h"
#include "campaign/mission_doc.h"
#include "editor/editor_state.h"
#include "editor/map_mode.h"
#include "editor/map_paint_ops.h"
#include "editor/map_palette.h"
#include "editor/map_strokes.h"
#include "gfx/recording_gfx.h"
#include "editor/map_undo.h"
#include "editor/map_zones.h"
#include "save/game_json.h"

namespace {

// A generated 256 x 256 mission map, its inner ground painted in a pattern so that neighbouring
// tiles rarely match (the packed tile text's worst case).
bm::MapPainter painted_map() {
    bm::MissionDoc mission;
    mission.size = {256, 256};
    mission.seed = 5;
    mission.gen.rivals = 2;
    bm::MapPainter p = bm::open_map_painter(bm::start_custom_mission(mission, 0, 35, false));
    for (int32_t y = 1; y < 255; ++y) {
        for (int32_t x = 1; x < 255; ++x) {
            p.entry = static_cast<size_t>((x * 7 + y * 3) % 13);
            bm::paint_tile(p, x, y);
        }
    }
    p.entry = 1;
    std::printf("painted map: %zu bytes of JSON, %zu units\n", bm::game_to_json(p.game).size(), p.game.ents.size());
    return p;
}

// A 256 x 256 map of unowned floor.
bm::MapPainter floor_map() {
    bm::Game g;
    g.map.w = 256;
    g.map.h = 256;
    bm::Tile floor;
    floor.k = bm::TileKind::Floor;
    g.map.t.assign(256 * 256, floor);
    return bm::open_map_painter(std::move(g));
}

bm::MapPainter& shared_map() {
    static bm::MapPainter p = painted_map();
    return p;
}

void BM_PushMapSnapshot(benchmark::State& state) {
    bm::MapPainter& p = shared_map();
    for (auto _ : state) {
        push_map_snapshot(p);
        benchmark::DoNotOptimize(p.undo.back().data());
        if (p.undo.size() > 8) p.undo.clear();
    }
}
BENCHMARK(BM_PushMapSnapshot)->Unit(benchmark::kMillisecond);

void BM_MapUndo(benchmark::State& state) {
    bm::MapPainter& p = shared_map();
    for (auto _ : state) {
        state.PauseTiming();
        p.undo.clear();
        p.redo.clear();
        push_map_snapshot(p);
        state.ResumeTiming();
        map_undo(p);
    }
}
BENCHMARK(BM_MapUndo)->Unit(benchmark::kMillisecond);

// 20,000 centres of brush 5, mirrored both ways: unowned floor painted as unowned floor, so every
// tile keeps matching and only the visited flags and the centre limit end the fill.
void BM_FloodFillBrush5(benchmark::State& state) {
    bm::MapPainter base = floor_map();
    base.brush = 5;
    base.mirror = 3;
    base.entry = 0;
    base.owner_choice = 5;
    for (auto _ : state) {
        state.PauseTiming();
        bm::MapPainter p = base;
        state.ResumeTiming();
        flood_fill(p, 128, 128);
        benchmark::DoNotOptimize(p.game.map.t.data());
    }
}
BENCHMARK(BM_FloodFillBrush5)->Unit(benchmark::kMillisecond);

// The Zones group's palette with 30 zones of every shape, and their overlays, into a recording.
void BM_PaletteAndOverlays(benchmark::State& state) {
    bm::MapPainter& p = shared_map();
    bm::EditorState ed;
    ed.frame.width = 1280.0f;
    ed.frame.height = 800.0f;
    ed.frame.scale = 1.0f;
    bm::MissionDoc mission;
    for (int i = 0; i < 30; ++i) {
        p.zone_shape = static_cast<size_t>(i % 4);
        p.brush = 5;
        create_zone(p, mission, 10 + i * 7, 20, 30 + i * 7, 40);
    }
    p.brush = 1;
    p.tool = bm::MapTool::Zones;
    const bm::BitmapFont font;
    bm::RecordingGfx gfx;
    for (auto _ : state) {
        gfx.calls.clear();
        bm::draw_map_zones(gfx, p, mission, bm::ZoneView{bm::ScreenMetrics{}, bm::CamAnchor{}, 1280.0f, 800.0f}, 1.0);
        benchmark::DoNotOptimize(bm::draw_map_palette(gfx, p, ed, font, mission, 360.0f));
    }
    p.tool = bm::MapTool::Terrain;
}
BENCHMARK(BM_PaletteAndOverlays)->Unit(benchmark::kMillisecond);

// One held frame of a tiles-zone drag with the Rectangle switch on, from corner to corner of the
// 256 x 256 map's 254 x 254 inner tiles: the whole rectangle is re-added to the zone that the
// press frame made.
void BM_TilesZoneRectDrag(benchmark::State& state) {
    bm::MapPainter p = floor_map();
    p.tool = bm::MapTool::Zones;
    p.zone_shape = 2;
    p.rect = true;
    bm::MissionDoc mission;
    bm::map_press(p, mission, 1, 1);
    bm::map_hold(p, mission, 254, 254);
    std::printf("zone drag: %zu tiles in the zone\n", mission.zones.at(0).tiles->size());
    for (auto _ : state) {
        bm::map_hold(p, mission, 254, 254);
        benchmark::DoNotOptimize(mission.zones[0].tiles->data());
    }
}
BENCHMARK(BM_TilesZoneRectDrag)->Unit(benchmark::kMillisecond);

}  // namespace
