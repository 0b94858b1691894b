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
    // Seen from straight above, whatever view an earlier test on this thread drew last.
    ScopedViewAxis axis{0.0f, 1.0f, 0.0f};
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

// Furnishes the middle of a 64 x 64 floor map of the player's: rooms of every furnished kind in
// 3 x 3 blocks over tiles (18..41, 21..38), their gold and treasure bytes varied, and twelve
// torches (column 17), memorials (row 40), snares (row 41) and graves (column 40), and eight
// towers of every kind and level (row 19, one of them the heroes').
inline void furnish_dungeon(Game& game) {
    constexpr uint64_t side = 64;
    static constexpr TileKind kinds[] = {
        TileKind::Treasury, TileKind::Lair,      TileKind::Training,  TileKind::Library,   TileKind::Torture,
        TileKind::Temple,   TileKind::Aerie,     TileKind::ManaSpring, TileKind::RuneChest, TileKind::Forge,
        TileKind::Prison,   TileKind::Graveyard, TileKind::GuardPost, TileKind::Arena,     TileKind::Altar};
    for (uint64_t y = 21; y < 39; ++y)
        for (uint64_t x = 18; x < 42; ++x) {
            Tile& t = game.map.t[y * side + x];
            t.k = kinds[((x - 18) / 3 + 8 * ((y - 21) / 3)) % 15];
            t.g = static_cast<int32_t>(x * 37 % 600);
            t.rs = static_cast<uint8_t>(y % 4);
        }
    for (uint64_t i = 0; i < 12; ++i) {
        game.torches.push_back(Torch{(20 + i) * side + 17, i % 4, i % 2 == 0});
        game.memorials.push_back(
            Memorial{40 * side + 20 + i, UnitKind::Worker, static_cast<uint32_t>(i * 37), static_cast<uint32_t>(i)});
        game.snares.push_back(41 * side + 20 + i);
        game.graves.push_back(Grave{(22 + i) * side + 40});
    }
    for (uint32_t i = 0; i < 8; ++i) {
        Tower tower;
        tower.id = 100 + i;
        tower.kind = static_cast<TowerKind>(i % 4);
        tower.level = 1 + i % 3;
        tower.hero = i == 5;
        tower.aim = 0.3f * static_cast<float>(i);
        tower.tile = 19 * side + 20 + 2 * i;
        game.towers.push_back(tower);
    }
}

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
