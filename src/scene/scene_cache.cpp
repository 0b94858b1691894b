// scene_cache: chunk grid, invalidation, content hash, light and lava-glow grids, chunk drawing.
#include "scene/scene_cache.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/numeric.h"
#include "model/ground_side.h"
#include "model/thread_state.h"
#include "scene/chunk_mesh.h"
#include "scene/picking.h"
#include "scene/tile_decorations.h"

namespace bm {

namespace {

constexpr uint64_t hash_start = 0x14650fb0739d0383ull;
constexpr uint64_t hash_prime = 0x100000001b3ull;

void mix(uint64_t& h, uint64_t v) { h = (h ^ v) * hash_prime; }

// Tiles beyond a chunk's edge whose state shows in its mesh, and the reach of lava glow.
constexpr int32_t near_margin = 3;
constexpr int32_t glow_reach = 10;

constexpr uint32_t glow_limit = 100;
constexpr uint32_t unreached = std::numeric_limits<uint32_t>::max();

bool is_lava_source(const Tile& t) {
    return t.k == TileKind::Lava || t.k == TileKind::LavaBridge || t.k == TileKind::Obsidian ||
           (t.k == TileKind::Drawbridge && (t.rs & rs_over_lava_bit) != 0);
}

uint64_t sight_code(const Map& map, uint64_t i) {
    uint64_t e = 0;
    if (i >= map.explored.size() || map.explored[i])
        e = 1;
    else if (i < map.visible.size())
        e = map.visible[i] ? 1 : 0;
    if (i < map.sky.size()) return e + 2 * (map.sky[i] ? 1 : 0);
    return e;
}

// What the chunk builder reads of a tile, each field in bits of its own: kind, owner, texture
// variant, state byte and the side that marked it as stored, the dig mark, the reinforcement,
// the sight code, and what its decoration shows (the heap's gold, the crops, the mushroom's
// stage) rather than the raw gold and growth, which change on without changing the picture.
// Dig hits, reservations and bed owners are not drawn and stay out.
static_assert(sizeof(Tile) == 32, "a new tile field: is it drawn, and so in the chunk hash?");
uint64_t near_tile_value(const Map& map, uint64_t i) {
    const Tile& t = map.t[i];
    const auto kind = static_cast<uint64_t>(static_cast<TileKind>(t.k));
    const auto owner = static_cast<uint64_t>(static_cast<Side>(t.o));
    return kind | owner << 8 | uint64_t{t.v} << 16 | uint64_t{t.rs} << 24 | uint64_t{t.mb} << 32 |
           uint64_t{t.m} << 40 | uint64_t{static_cast<bool>(t.rf)} << 41 | sight_code(map, i) << 42 |
           uint64_t{decoration_fill(t)} << 44;
}

uint64_t glow_reach_value(const Tile& t) {
    if (t.k == TileKind::Drawbridge) return 7 + ((t.rs >> 2) & 1);
    bool lava = t.k == TileKind::Lava || t.k == TileKind::LavaBridge || t.k == TileKind::Obsidian;
    return 7 + (lava ? 1 : 0) + 2 * (is_solid_kind(t.k) ? 1 : 0);
}

// The upgrade index of the room kinds that have levels; none for every other kind.
std::optional<uint8_t> room_upgrade_index(TileKind k) {
    switch (k) {
    case TileKind::Treasury: return 0;
    case TileKind::Lair: return 1;
    case TileKind::Farm: return 2;
    case TileKind::Training: return 3;
    case TileKind::Library: return 4;
    case TileKind::Torture: return 5;
    case TileKind::Temple: return 6;
    case TileKind::Aerie: return 7;
    case TileKind::Forge: return 8;
    case TileKind::Prison: return 9;
    case TileKind::Graveyard: return 10;
    case TileKind::GuardPost: return 11;
    case TileKind::Arena: return 12;
    case TileKind::Altar: return 13;
    default: return std::nullopt;
    }
}

float owner_light(Side o) {
    switch (o) {
    case Side::None: return 0.0f;
    case Side::Player: return 1.0f;
    case Side::Hero: return 0.6f;
    case Side::Rival1:
    case Side::Rival2:
    case Side::Rival3: return 1.0f;
    }
    return 0.0f;
}

float tile_light(const Map& map, uint64_t i, uint32_t ambient) {
    const Tile& t = map.t[i];
    float value = is_solid_kind(t.k) ? 0.0f : owner_light(t.o);
    if (i < map.sky.size() && map.sky[i]) value = static_cast<float>(ambient) / 10.0f;
    std::optional<uint8_t> room = room_upgrade_index(t.k);
    if (room && t.o != Side::None) {
        const SideIndex owner_side = side_of_owner(t.o);
        auto it = std::find_if(map.upgrades.begin(), map.upgrades.end(), [&](const RoomUpgrade& u) {
            return u.side == owner_side && u.room == *room;
        });
        if (it != map.upgrades.end() && value > 0.0f && it->level > 1)
            value += static_cast<float>(it->level - 1) * 0.25f;
    }
    if (t.k == TileKind::Core) value = 1.0f;
    if (is_lava_source(t)) value = std::max(value, 0.8f);
    if (t.k == TileKind::Grove || (t.k == TileKind::Mushroom && (t.rs & 1) != 0)) value = std::max(value, 0.45f);
    return value;
}

// One pass: each tile takes the mean of itself and its neighbours on the map, or keeps 85% of
// its own light when that is brighter, so lit rooms do not bleed away at their edges.
void smooth(std::vector<float>& grid, uint64_t w, uint64_t h) {
    std::vector<float> copy = grid;
    for (uint64_t y = 0; y < h; ++y) {
        for (uint64_t x = 0; x < w; ++x) {
            float sum = 0.0f;
            int count = 0;
            for (uint64_t ny = (y == 0 ? 0 : y - 1); ny <= std::min(y + 1, h - 1); ++ny)
                for (uint64_t nx = (x == 0 ? 0 : x - 1); nx <= std::min(x + 1, w - 1); ++nx) {
                    sum += copy[ny * w + nx];
                    ++count;
                }
            float mean = sum / static_cast<float>(count);
            grid[y * w + x] = std::max(mean, 0.85f * copy[y * w + x]);
        }
    }
}

void free_slots(Gfx& gfx, ChunkMesh& chunk) {
    for (KeptMeshId& slot : chunk.slots) {
        if (slot.id != 0) gfx.free_mesh(slot);
        slot = {};
    }
    // The pieces share their meshes: each is freed once.
    for (size_t k = 0; k < chunk.parts.size(); ++k)
        if (k == 0 || chunk.parts[k].mesh.id != chunk.parts[k - 1].mesh.id) gfx.free_mesh(chunk.parts[k].mesh);
    chunk.parts.clear();
    chunk.built_indices.clear();
    chunk.arrangement.clear();
}

// A new map size throws every mesh away and starts a grid of stale chunks.
void fit_chunk_grid(Gfx& gfx, SceneCache& cache) {
    MapSize size = map_size();
    auto chunks_along = [](uint64_t tiles) {
        return static_cast<int32_t>(std::min<uint64_t>((tiles + 15) / 16, std::numeric_limits<int32_t>::max()));
    };
    ChunkGrid grid{chunks_along(size.w), chunks_along(size.h)};
    if (grid == cache.grid) return;
    free_chunk_meshes(gfx, cache);
    cache.grid = grid;  // kept even when empty, so an empty map does not retry every frame
    if (grid.w > 0 && grid.h > 0) cache.chunks.assign(static_cast<size_t>(grid.w) * static_cast<size_t>(grid.h), {});
}

void invalidate_all(SceneCache& cache) {
    for (ChunkMesh& chunk : cache.chunks) chunk.hash = 0;
}

// Rivers swell by up to 0.05 in the lit material's vertex stage.
constexpr float swell_margin = 0.06f;

// The box around the vertices of the slots; empty slots add nothing.
WorldBox slot_bounds(const ChunkMeshSlots& built, std::initializer_list<size_t> slots) {
    bool any = false;
    WorldBox box;
    for (size_t s : slots)
        if (built[s]) grow_box(box, any, built[s]->vertices);
    return box;
}

// The main mesh is kept in pieces of this many tile rows and columns: each piece's lights are
// found apart, so a light reaching one corner of a chunk is not paid for all over it.
constexpr float part_rows = 1.0f;
constexpr float part_cols = 2.0f;

// Sorts the main mesh's triangles into pieces by where their middle lies, each piece keeping its
// triangles in their built order (a surface laid over another on the same tile stays after it).
// Each piece keeps only its own vertices; the pieces share as few kept meshes as their 16-bit
// indices allow, each piece a run of one mesh's indices.
void keep_main_parts(Gfx& gfx, ChunkMesh& chunk, const MeshData& main, float x0, float z0) {
    const auto piece_of = [&](size_t first) {
        float x = 0.0f, z = 0.0f;
        for (size_t k = 0; k < 3; ++k) {
            x += main.vertices[main.indices[first + k]].position.x;
            z += main.vertices[main.indices[first + k]].position.z;
        }
        const float row = std::floor((z / 3.0f - z0) / part_rows);
        const float col = std::floor((x / 3.0f - x0) / part_cols);
        const int32_t r = row > 0.0f ? static_cast<int32_t>(std::min(row, 64.0f)) : 0;
        const int32_t c = col > 0.0f ? static_cast<int32_t>(std::min(col, 64.0f)) : 0;
        return r * 65 + c;
    };
    std::vector<std::pair<int32_t, size_t>> order;  // (piece, first index) in built order
    order.reserve(main.indices.size() / 3);
    for (size_t first = 0; first + 2 < main.indices.size(); first += 3) order.push_back({piece_of(first), first});
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<uint32_t> remap(main.vertices.size(), UINT32_MAX);
    std::vector<uint16_t> remapped;  // the entries of `remap` set for the piece being filled
    MeshData kept;
    kept.texture = main.texture;
    kept.vertices.reserve(std::min(main.vertices.size() + main.vertices.size() / 4, max_mesh_vertices));
    kept.indices.reserve(main.indices.size());
    std::vector<ChunkPart> waiting;  // the pieces of `kept`, given its handle once it is uploaded
    size_t piece_indices = 0, piece_vertices = 0;  // where the piece being filled begins in `kept`
    const auto end_piece = [&] {
        if (kept.indices.size() == piece_indices) return;
        ChunkPart part;
        const std::span<const MeshVertex> own(kept.vertices.data() + piece_vertices,
                                              kept.vertices.size() - piece_vertices);
        bool any = false;
        grow_box(part.bounds, any, own);
        part.bounds.low.y -= swell_margin;
        part.bounds.high.y += swell_margin;
        part.solid = std::all_of(own.begin(), own.end(), [](const MeshVertex& v) { return v.color[3] >= 192; });
        part.first_index = static_cast<uint32_t>(piece_indices);
        part.index_count = static_cast<uint32_t>(kept.indices.size() - piece_indices);
        waiting.push_back(part);
        for (uint16_t i : remapped) remap[i] = UINT32_MAX;
        remapped.clear();
        piece_indices = kept.indices.size();
        piece_vertices = kept.vertices.size();
    };
    const auto upload = [&] {
        if (!kept.indices.empty()) {
            const KeptMeshId mesh = gfx.upload_mesh(kept);
            const auto built_at = static_cast<uint32_t>(chunk.built_indices.size());
            if (mesh.id != 0) chunk.built_indices.insert(chunk.built_indices.end(), kept.indices.begin(), kept.indices.end());
            for (ChunkPart& part : waiting) {
                part.mesh = mesh;
                part.built_first = built_at + part.first_index;
                if (mesh.id == 0) continue;
                chunk.arrangement.push_back(static_cast<uint32_t>(chunk.parts.size()));
                chunk.parts.push_back(part);
            }
        }
        waiting.clear();
        kept.vertices.clear();
        kept.indices.clear();
        piece_indices = piece_vertices = 0;
    };
    for (size_t at = 0; at < order.size();) {
        size_t end = at;
        while (end < order.size() && order[end].first == order[at].first) ++end;
        // A piece that might not fit beside the pieces already gathered starts the next mesh.
        if (kept.vertices.size() + 3 * (end - at) > max_mesh_vertices) upload();
        for (; at < end; ++at) {
            for (size_t k = 0; k < 3; ++k) {
                const uint16_t i = main.indices[order[at].second + k];
                if (remap[i] == UINT32_MAX) {
                    remap[i] = static_cast<uint32_t>(kept.vertices.size() - piece_vertices);
                    remapped.push_back(i);
                    kept.vertices.push_back(main.vertices[i]);
                }
                kept.indices.push_back(static_cast<uint16_t>(piece_vertices + remap[i]));
            }
        }
        end_piece();
    }
    upload();
}

void rebuild_chunk(Gfx& gfx, ChunkMesh& chunk, ChunkMeshSlots built, uint64_t hash, float x0, float z0) {
    free_slots(gfx, chunk);
    for (size_t s = 1; s < built.size(); ++s)
        if (built[s]) chunk.slots[s] = gfx.upload_mesh(*built[s]);
    if (built[0]) keep_main_parts(gfx, chunk, *built[0], x0, z0);
    chunk.glow_bounds = slot_bounds(built, {1, 2, 3});
    chunk.hash = hash;
}

}  // namespace

SceneCache new_scene_cache(const Materials& materials) {
    SceneCache cache;
    cache.lit_material = materials.lit;
    cache.glow_material = materials.glow;
    cache.opaque_material = materials.opaque;
    cache.lit_solid_steps = materials.lit_solid_steps;
    cache.lit_figure_steps = materials.lit_figure_steps;
    cache.figure_depth = materials.figure_depth;
    return cache;
}

void apply_scene_settings(SceneCache& cache, const Settings& settings) {
    uint64_t subdivisions = settings.wall_detail == 1 ? 2 : settings.wall_detail == 3 ? 4 : 3;
    if (subdivisions != cache.subdivisions) {
        cache.subdivisions = subdivisions;
        invalidate_all(cache);
    }
    cache.max_lights = settings.max_lights;
    uint32_t rows = settings.pixel_rows;
    cache.pixel_rows = rows == 270 || rows == 360 || rows == 480 ? rows : 360;
    cache.outlines = settings.outlines;
}

uint32_t daylight_key(const Weather& weather) {
    float k = weather.shown == 1 ? 0.3f : weather.shown == 2 ? 0.2f : weather.shown == 3 ? 0.55f : 0.0f;
    float key = (1.0f - k * weather.level) * 1.6f * 10.0f;
    return sat_cast<uint32_t>(std::round(key));
}

uint8_t view_side_of(Side owner) {
    uint8_t code = static_cast<uint8_t>(owner);
    return code >= 1 && code <= 5 ? static_cast<uint8_t>(code - 1) : uint8_t{7};
}

uint64_t chunk_hash(const Map& map, int32_t cx, int32_t cy) {
    MapSize size = map_size();
    assert(map.t.size() == size.w * size.h);
    uint64_t h = hash_start;
    for (const RoomUpgrade& u : map.upgrades) mix(h, u.side + 256 * uint64_t{u.room} + 65536 * uint64_t{u.level});

    const int64_t span = static_cast<int64_t>(chunk_size);  // signed, for the margins below 0
    int64_t x0 = span * cx, y0 = span * cy;
    int64_t w = static_cast<int64_t>(size.w), hgt = static_cast<int64_t>(size.h);
    for (int64_t y = y0 - near_margin; y <= y0 + span - 1 + near_margin; ++y) {
        for (int64_t x = x0 - near_margin; x <= x0 + span - 1 + near_margin; ++x) {
            if (x < 0 || y < 0 || x >= w || y >= hgt) {
                mix(h, 255);
                continue;
            }
            mix(h, near_tile_value(map, static_cast<uint64_t>(y * w + x)));
        }
    }
    int64_t gy0 = std::max<int64_t>(y0 - glow_reach, 0), gy1 = std::min<int64_t>(y0 + span - 1 + glow_reach, hgt - 1);
    int64_t gx0 = std::max<int64_t>(x0 - glow_reach, 0), gx1 = std::min<int64_t>(x0 + span - 1 + glow_reach, w - 1);
    for (int64_t y = gy0; y <= gy1; ++y)
        for (int64_t x = gx0; x <= gx1; ++x) mix(h, glow_reach_value(map.t[static_cast<uint64_t>(y * w + x)]));
    return h;
}

std::vector<float> light_grid(const Map& map, uint32_t ambient) {
    MapSize size = map_size();
    assert(map.t.size() == size.w * size.h);
    std::vector<float> grid(map.t.size());
    for (uint64_t i = 0; i < grid.size(); ++i) grid[i] = tile_light(map, i, ambient);
    if (grid.empty()) return grid;
    smooth(grid, size.w, size.h);
    smooth(grid, size.w, size.h);
    return grid;
}

std::vector<float> lava_glow_grid(const Map& map) {
    MapSize size = map_size();
    assert(map.t.size() == size.w * size.h);
    uint64_t n = map.t.size();
    std::vector<uint32_t> dist(n, unreached);
    using Entry = std::pair<uint32_t, uint64_t>;  // (cost, tile index): ties go to the lower index
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    for (uint64_t i = 0; i < n; ++i) {
        if (!is_lava_source(map.t[i])) continue;
        dist[i] = 0;
        queue.push({0, i});
    }
    int64_t w = static_cast<int64_t>(size.w), h = static_cast<int64_t>(size.h);
    while (!queue.empty()) {
        auto [cost, i] = queue.top();
        queue.pop();
        if (cost > dist[i]) continue;
        if (cost > 0 && is_solid_kind(map.t[i].k)) continue;
        int64_t x = static_cast<int64_t>(i) % w, y = static_cast<int64_t>(i) / w;
        for (size_t d = 0; d < step_dirs.size(); ++d) {
            int64_t nx = x + step_dirs[d].dx, ny = y + step_dirs[d].dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            uint32_t next = cost + (d < 4 ? 10u : 14u);
            uint64_t j = static_cast<uint64_t>(ny * w + nx);
            if (next > glow_limit || next >= dist[j]) continue;
            dist[j] = next;
            queue.push({next, j});
        }
    }
    std::vector<float> glow(n, 0.0f);
    for (uint64_t i = 0; i < n; ++i) {
        if (dist[i] == unreached) continue;
        float v = clamp_value(static_cast<float>(dist[i]) / -100.0f + 1.0f, 0.0f, 1.0f);
        glow[i] = std::pow(v, 1.6f);
    }
    return glow;
}

ChunkUpdate update_chunks(Gfx& gfx, SceneCache& cache, const Game& game, const Mat4& matrix,
                          const ScreenMetrics& screen, TextureId atlas) {
    // A new map, even of the same size, keeps nothing of the old one's.
    if (game.map.serial.n != cache.map_serial) {
        free_chunk_meshes(gfx, cache);
        cache.glow.clear();
        cache.cursor_shells = {};
        cache.kept_view = 0;
        cache.map_serial = game.map.serial.n;
    }
    fit_chunk_grid(gfx, cache);

    // The daylight and the side viewed the meshes were built under, this cache's own: another
    // scene drawn on the thread between two of its frames does not hide a change from it.
    const uint32_t key = daylight_key(game.weather);
    const uint8_t side = view_side_of(game.cur_owner);
    if (key != cache.built_ambient || side != cache.built_view_side) {
        cache.built_ambient = key;
        cache.built_view_side = side;
        invalidate_all(cache);
    }
    set_ambient_key(key);
    set_view_side(side);

    ChunkUpdate update;
    std::vector<float> light;
    for (int32_t cy = 0; cy < cache.grid.h; ++cy) {
        for (int32_t cx = 0; cx < cache.grid.w; ++cx) {
            if (!tile_on_screen(matrix, screen, cx, cy)) continue;
            ++update.hashed;
            uint64_t hash = chunk_hash(game.map, cx, cy);
            ChunkMesh& chunk = cache.chunks[static_cast<size_t>(cy) * static_cast<size_t>(cache.grid.w) +
                                            static_cast<size_t>(cx)];
            if (hash == chunk.hash) continue;
            if (!update.grids_built) {
                light = light_grid(game.map, ambient_key());
                cache.glow = lava_glow_grid(game.map);
                update.grids_built = true;
            }
            rebuild_chunk(gfx, chunk,
                          build_chunk_mesh(game.map, light, cache.glow, static_cast<uint32_t>(cx),
                                           static_cast<uint32_t>(cy), atlas, cache.subdivisions),
                          hash, static_cast<float>(cx) * 16.0f, static_cast<float>(cy) * 16.0f);
            ++update.rebuilt;
        }
    }
    return update;
}

namespace {

// One draw of the terrain: pieces of one chunk's kept mesh lit by the same lights.
struct PieceGroup {
    size_t chunk = 0;
    KeptMeshId mesh;
    uint32_t lights = 0;  // a mask of the frame's lights
    bool solid = false;
    std::vector<uint32_t> parts;  // nearest first
};

// Lays a chunk's pieces into its meshes' indices in the order given, uploading the indices of
// each mesh whose order changed; every piece learns its new run.
void arrange_chunk(Gfx& gfx, ChunkMesh& chunk, std::vector<uint32_t>& order) {
    // Mesh by mesh, the groups keeping their order within each.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return chunk.parts[a].mesh.id < chunk.parts[b].mesh.id;
    });
    if (order == chunk.arrangement) return;
    std::vector<uint16_t> indices;
    for (size_t at = 0; at < order.size();) {
        const KeptMeshId mesh = chunk.parts[order[at]].mesh;
        indices.clear();
        for (; at < order.size() && chunk.parts[order[at]].mesh.id == mesh.id; ++at) {
            ChunkPart& part = chunk.parts[order[at]];
            part.first_index = static_cast<uint32_t>(indices.size());
            const auto from = chunk.built_indices.begin() + part.built_first;
            indices.insert(indices.end(), from, from + part.index_count);
        }
        gfx.update_mesh_indices(mesh, indices);
    }
    chunk.arrangement = order;
}

}  // namespace

size_t PieceGroupKeyHash::operator()(const PieceGroupKey& key) const {
    uint64_t h = hash_start;
    mix(h, key.mesh);
    mix(h, key.lights);
    mix(h, key.solid ? 1u : 0u);
    return static_cast<size_t>(h);
}

PieceGroupKey piece_group_key(KeptMeshId mesh, uint32_t lights, bool solid) { return {mesh.id, lights, solid}; }

void draw_chunk_main_meshes(Gfx& gfx, SceneCache& cache, const Mat4& matrix, const ScreenMetrics& screen) {
    gfx.use_material(cache.lit_material);
    // Pieces nearest the eye first: what they hide fails the depth test before it is shaded.
    const ViewAxis axis = view_axis();
    struct Piece {
        float towards_eye;
        size_t chunk;
        uint32_t part;
    };
    std::vector<Piece> pieces;
    for (int32_t cy = 0; cy < cache.grid.h; ++cy) {
        for (int32_t cx = 0; cx < cache.grid.w; ++cx) {
            const size_t at = static_cast<size_t>(cy) * static_cast<size_t>(cache.grid.w) + static_cast<size_t>(cx);
            const ChunkMesh& chunk = cache.chunks[at];
            if ((chunk.slots[0].id == 0 && chunk.parts.empty()) || !tile_on_screen(matrix, screen, cx, cy)) continue;
            if (chunk.slots[0].id != 0) gfx.draw_kept_mesh(chunk.slots[0]);
            for (size_t k = 0; k < chunk.parts.size(); ++k) {
                const WorldBox& b = chunk.parts[k].bounds;
                const float towards_eye = (b.low.x + b.high.x) * axis.x + (b.low.y + b.high.y) * axis.y +
                                          (b.low.z + b.high.z) * axis.z;
                pieces.push_back({towards_eye, at, static_cast<uint32_t>(k)});
            }
        }
    }
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece& a, const Piece& b) { return a.towards_eye > b.towards_eye; });

    // Groups in the order of their nearest pieces.
    std::vector<PieceGroup> groups;
    std::unordered_map<PieceGroupKey, size_t, PieceGroupKeyHash> group_of;
    for (const Piece& piece : pieces) {
        const ChunkPart& part = cache.chunks[piece.chunk].parts[piece.part];
        const uint32_t lights = light_mask_reaching(cache.lights, part.bounds);
        auto [it, added] = group_of.try_emplace(piece_group_key(part.mesh, lights, part.solid), groups.size());
        if (added) groups.push_back({piece.chunk, part.mesh, lights, part.solid, {}});
        groups[it->second].parts.push_back(piece.part);
    }
    // Each chunk's pieces laid out group by group.
    std::unordered_map<size_t, std::vector<uint32_t>> orders;
    for (const PieceGroup& group : groups) {
        std::vector<uint32_t>& order = orders[group.chunk];
        order.insert(order.end(), group.parts.begin(), group.parts.end());
    }
    for (auto& [at, order] : orders) arrange_chunk(gfx, cache.chunks[at], order);

    for (const PieceGroup& group : groups) {
        const std::vector<ChunkPart>& parts = cache.chunks[group.chunk].parts;
        uint32_t count = 0;
        for (uint32_t k : group.parts) count += parts[k].index_count;
        use_lit_with_lights(gfx, cache, lights_in_mask(cache.lights, group.lights),
                            group.solid ? LitUse::Solid : LitUse::Rivers);
        gfx.draw_kept_mesh_range(group.mesh, parts[group.parts.front()].first_index, count);
    }
    use_lit_with_lights(gfx, cache, cache.lights, LitUse::Rivers);
}

void use_lit_with_lights(Gfx& gfx, const SceneCache& cache, const LightUniforms& lights, LitUse use) {
    const size_t step = light_step_index(static_cast<size_t>(std::max(lights.count, 0.0f)),
                                         cache.all_light_steps ? LightStepSet::All : LightStepSet::Coarse);
    MaterialId material;
    if (use == LitUse::Solid) material = cache.lit_solid_steps[step];
    if (use == LitUse::Figures && cache.figure_depth.id != 0) material = cache.lit_figure_steps[step];
    if (material.id == 0) {
        material = cache.lit_material;
        gfx.use_material(material);
        upload_light_list(gfx, material, lights);
        return;
    }
    gfx.use_material(material);
    upload_light_step(gfx, material, lights, light_steps[step]);
}

void draw_chunk_glow_meshes(Gfx& gfx, const SceneCache& cache, const Mat4& matrix, const ScreenMetrics& screen) {
    gfx.use_material(cache.glow_material);
    for (size_t at = 0; at < cache.chunks.size(); ++at) {
        const ChunkMesh& chunk = cache.chunks[at];
        if (!box_on_screen(matrix, screen, chunk.glow_bounds)) continue;
        // Drawn only where the chunk would be built now: a chunk kept from an earlier view whose
        // outlines' overhang alone reaches the screen draws nothing that a fresh view would not.
        const auto across = static_cast<size_t>(std::max(cache.grid.w, 1));
        if (!tile_on_screen(matrix, screen, static_cast<int32_t>(at % across), static_cast<int32_t>(at / across))) continue;
        if (cache.outlines && chunk.slots[2].id != 0) gfx.draw_kept_mesh(chunk.slots[2]);
        if (chunk.slots[1].id != 0) gfx.draw_kept_mesh(chunk.slots[1]);
        if (chunk.slots[3].id != 0) gfx.draw_kept_mesh(chunk.slots[3]);
    }
}

void free_chunk_meshes(Gfx& gfx, SceneCache& cache) {
    for (ChunkMesh& chunk : cache.chunks) free_slots(gfx, chunk);
    free_kept_props(gfx, cache.props);
    free_unreachable_shells(gfx, cache.unreachable_shells);
    cache.chunks.clear();
    cache.chunks.shrink_to_fit();
    cache.grid = {};
}

}  // namespace bm
