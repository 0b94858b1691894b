// Shared fixtures of the 3D view's pass tests: a small map installed on the thread and helpers
// over the recorded calls.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "gfx/recording_gfx.h"
#include "model/game.h"
#include "model/thread_state.h"

namespace bm::scene_test {

// A w x h floor map without fog, the core at (2, 2), the gate at (10, 10).
struct SceneFixture {
    ScopedMapSize size;
    Game game;
    RecordingGfx gfx;

    explicit SceneFixture(uint64_t w = 16, uint64_t h = 16) : size(w, h) {
        game.map.w = w;
        game.map.h = h;
        game.map.t.assign(w * h, Tile{TileKind::Floor, Side::Player});
        game.map.core = {2, 2};
        game.map.gate = {10, 10};
        game.gate_hp = 3000.0f;
    }
    Tile& tile(int64_t x, int64_t y) { return game.map.t[static_cast<size_t>(y) * game.map.w + static_cast<size_t>(x)]; }
    // Every tile unexplored and unseen.
    void fog_everything() {
        game.map.explored.assign(game.map.w * game.map.h, false);
        game.map.visible.assign(game.map.w * game.map.h, false);
    }
    void explore(int64_t x, int64_t y) { game.map.explored[static_cast<size_t>(y) * game.map.w + static_cast<size_t>(x)] = true; }
    void see(int64_t x, int64_t y) { game.map.visible[static_cast<size_t>(y) * game.map.w + static_cast<size_t>(x)] = true; }
};

inline std::vector<const GfxCall*> calls_of(const RecordingGfx& gfx, GfxOp op) {
    std::vector<const GfxCall*> out;
    for (const GfxCall& c : gfx.calls)
        if (c.op == op) out.push_back(&c);
    return out;
}

// Mesh draws whose first vertex has the colour.
inline size_t meshes_coloured(const RecordingGfx& gfx, Color c) {
    size_t n = 0;
    for (const GfxCall& call : gfx.calls)
        if (call.op == GfxOp::DrawMesh && !call.vertices.empty() && call.vertices[0].color[0] == c.r &&
            call.vertices[0].color[1] == c.g && call.vertices[0].color[2] == c.b && call.vertices[0].color[3] == c.a)
            ++n;
    return n;
}

inline bool finite3(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Every point, size, value, rectangle and vertex recorded is a finite number.
inline bool all_finite(const RecordingGfx& gfx) {
    for (const GfxCall& c : gfx.calls) {
        if (!finite3(c.a) || !finite3(c.b) || !finite3(c.c) || !std::isfinite(c.value)) return false;
        if (!std::isfinite(c.rect.x) || !std::isfinite(c.rect.y) || !std::isfinite(c.rect.w) || !std::isfinite(c.rect.h))
            return false;
        const TextureDraw& t = c.texture_draw;
        if (!std::isfinite(t.size.x) || !std::isfinite(t.size.y) || !std::isfinite(t.source.x) || !std::isfinite(t.source.y))
            return false;
        for (const MeshVertex& v : c.vertices)
            if (!finite3(v.position) || !std::isfinite(v.uv.x) || !std::isfinite(v.uv.y) || !std::isfinite(v.normal.x) ||
                !std::isfinite(v.normal.y) || !std::isfinite(v.normal.z))
                return false;
    }
    return true;
}

}  // namespace bm::scene_test
