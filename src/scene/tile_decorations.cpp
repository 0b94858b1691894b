// tile_decorations: what stands on a floor tile: shard crystals, floor marks, festival pumpkins,
// treasure heaps, farm crops, giant mushrooms and trees.
#include "scene/tile_decorations.h"

#include "base/numeric.h"
#include "model/thread_state.h"
#include "scene/mesh_primitives.h"
#include "scene/noise.h"
#include "scene/season.h"

#include <algorithm>
#include <array>

namespace bm {
namespace {

// Appends to a caller's mesh whatever stands on one tile. push_tile_decoration samples light and
// glow at the tile's centre, then picks one helper by tile kind. The helpers draw their variety
// from integer hashes of the coordinates and from the tile's own fields, so a rebuilt tile looks
// as it did before. The amounts (heap gold, crops, mushroom stage) come from small functions that
// decoration_fill shares, which keeps the chunk's content hash in step with what is drawn.
constexpr uint32_t white = 0xFFFFFFFFu;
constexpr Vec3 up{0, 1, 0};

// Light per channel plus the lava glow's warm share, as glow_colour but with a tinted light.
struct Rgbf {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

// The clamp comes before the scaling, so strong light plus glow saturates at 255 instead of
// wrapping round in the byte.
uint8_t lit_channel(float light, float glow, float k) {
    return static_cast<uint8_t>(to_u32(255.0f * clamp_value(light + glow * k, 0.0f, 1.0f)));
}

uint32_t tinted_colour(Rgbf light, float glow) {
    return pack_colour(lit_channel(light.r, glow, 1.3f), lit_channel(light.g, glow, 0.56f),
                       lit_channel(light.b, glow, 0.1f), 255);
}

// A tile marked for digging tints what grows on it orange.
Rgbf tinted(float r, float g, float b, bool marked) {
    if (!marked) return {r, g, b};
    // Red and green may pass 1 here (0.9 becomes 1.17 in red); lit_channel cuts them back later.
    return {r * 1.3f, g * 1.15f, b * 0.5f};
}

void push_floor_decal(MeshData& main, const ChunkTile& tile, uint32_t colour) {
    const std::optional<FloorDecal> decal = floor_decal(tile.x, tile.y);
    if (!decal) return;
    const float x = static_cast<float>(tile.x);
    const float z = static_cast<float>(tile.y);
    // Lifted a little above height 0, so the mark does not share a plane with a floor lying there.
    constexpr float height = 0.012f;
    const CellUv c = atlas_cell_uv(decal->cell);
    const std::array<Vec2, 4> corners = {Vec2{c.u_left, c.v_top}, Vec2{c.u_right, c.v_top},
                                         Vec2{c.u_right, c.v_bottom}, Vec2{c.u_left, c.v_bottom}};
    std::array<Vec2, 4> uvs{};
    // Starting the corner list `turns` places further on rotates the texture while the quad stays
    // put: one turn gives corners 1, 2, 3, 0.
    for (size_t i = 0; i < 4; ++i) uvs[i] = corners[(decal->turns + i) % 4];
    push_quad(main, {Vec3{x, height, z}, Vec3{x + 1, height, z}, Vec3{x + 1, height, z + 1}, Vec3{x, height, z + 1}},
              uvs, {colour, colour, colour, colour}, {up, up, up, up});
}

void push_pumpkin(MeshData& main, const ChunkTile& tile) {
    // The same hash as in has_pumpkin, which drops the low seven bits. Bits 3 and 4 are therefore
    // free to choose the x offset: 0.3, 0.4, 0.5 or 0.6 into the tile.
    const uint32_t h = (tile.x * 0x85ebca77u) ^ (tile.y * 0xc2b2ae3du);
    const float px = static_cast<float>(tile.x) + 0.3f + 0.1f * static_cast<float>((h >> 3) & 3u);
    const float pz = static_cast<float>(tile.y) + 0.35f;
    push_box(main, Vec3{px - 0.14f, 0.0f, pz - 0.14f}, Vec3{px + 0.14f, 0.24f, pz + 0.14f}, 215, white, white);
}

void push_treasure(MeshData& main, const ChunkTile& tile, const Tile& t, uint32_t colour) {
    const int32_t gold = heap_gold(t);
    // The remainder leaves every third diagonal of the room bare: tile (1, 2) gives 26 + 7 = 33
    // and is skipped, while (1, 1) gives 20 and gets its heap.
    if (gold == 0 || (13u * tile.y + 7u * tile.x) % 3u == 0) return;
    constexpr std::array<uint32_t, 4> cells = {63, 121, 122, 123};  // gold, silver, rubies, diamonds
    // Grows linearly with the gold up to 0.9 at 500; 250 gold gives 0.625.
    const float size = 0.35f + 0.55f * std::min(static_cast<float>(gold) / 500.0f, 1.0f);
    push_plant_billboard(main, cells[t.rs & 3u], colour, static_cast<float>(tile.x) + 0.5f,
                         static_cast<float>(tile.y) + 0.5f, size, 0.8f * size);
}

void push_crops(MeshData& main, const ChunkTile& tile, const Tile& t, uint32_t colour) {
    const float x = static_cast<float>(tile.x);
    const float z = static_cast<float>(tile.y);
    const std::array<Vec2, 3> spots = {Vec2{x + 0.3f, z + 0.3f}, Vec2{x + 0.7f, z + 0.4f}, Vec2{x + 0.45f, z + 0.72f}};
    // Never more than 3, the number of spots, so the loop stays inside the array.
    const uint32_t crops = crop_count(t.f);
    for (size_t i = 0; i < crops; ++i) push_plant_billboard(main, 61, colour, spots[i].x, spots[i].y, 0.45f, 0.45f);
}

void push_mushroom(MeshData& main, const ChunkTile& tile, const Tile& t, float light, float glow) {
    const float cx = static_cast<float>(tile.x) + 0.5f;
    const float cz = static_cast<float>(tile.y) + 0.5f;
    const uint32_t stage = mushroom_stage(t.f);
    const float size = 0.85f + 0.1f * static_cast<float>(t.v & 3u);
    // Stage 0 stands at 0.3 of full size and each stage adds 0.175, so stage 4 reaches exactly
    // 1.0.
    const float hm = size * (0.3f + 0.175f * static_cast<float>(stage));
    // Least light levels keep mushrooms visible in the dark, the cap (m0) brighter than the stem
    // (m1).
    const float m0 = std::max(light, 0.7f);
    const float m1 = std::max(light, 0.35f);
    // Grown caps glow pale blue; growing ones are brown.
    const bool grown = stage == 4;
    // tr, k1 and k0 are the cap's red, green and blue factors. A grown cap in darkness gets 0.385,
    // 0.945 and 0.875 before any glow.
    const float tr = grown ? 0.55f : 0.95f;
    const float k1 = grown ? 1.35f : 0.8f;
    const float k0 = grown ? 1.25f : 0.62f;
    const uint32_t stem = tinted_colour(tinted(m1, m1, m1, t.m), glow);
    const uint32_t cap = tinted_colour(tinted(tr * m0, k1 * m0, k0 * m0, t.m), glow);

    const float w = 0.12f * std::max(0.6f, hm);
    const float stem_top = 0.75f * hm;
    push_box(main, Vec3{cx - w, 0.0f, cz - w}, Vec3{cx + w, stem_top, cz + w}, 199, stem, stem);
    // The two cap boxes have fixed thickness and stack on the stem without a gap. At the largest
    // hm, 1.15, the half width is 0.483, so the cap still fits inside its tile.
    const float lower = 0.42f * hm;
    push_box(main, Vec3{cx - lower, stem_top, cz - lower}, Vec3{cx + lower, stem_top + 0.26f, cz + lower}, 200, cap,
             cap);
    const float upper = 0.26f * hm;
    push_box(main, Vec3{cx - upper, stem_top + 0.26f, cz - upper}, Vec3{cx + upper, stem_top + 0.38f, cz + upper}, 200,
             cap, cap);
}

void push_tree(MeshData& main, const ChunkTile& tile, const Tile& t, float light, float glow) {
    const float cx = static_cast<float>(tile.x) + 0.5f;
    const float cz = static_cast<float>(tile.y) + 0.5f;
    const float size = 0.85f + 0.1f * static_cast<float>(t.v & 3u);
    const float m = std::max(light, 0.3f);
    const uint32_t trunk = tinted_colour(tinted(m, m, m, t.m), glow);
    // Sides slightly darker and the top slightly lighter than the trunk give the crown some shape.
    const float side_light = 0.9f * m;
    const uint32_t crown_side = tinted_colour(tinted(side_light, side_light, side_light, t.m), glow);
    uint32_t crown_top = 0;
    if (current_season() == season_winter) {
        // Snow lies on the crowns whatever the lava does.
        const uint32_t grey = to_u32(255.0f * std::min(1.0f, 2.2f * m));
        crown_top = pack_colour(grey, grey, grey, 255);
    } else {
        const float top_light = 1.1f * m;
        crown_top = tinted_colour(tinted(top_light, top_light, top_light, t.m), glow);
    }
    const uint32_t crown_cell = 202u + (t.v & 1u);
    push_box(main, Vec3{cx - 0.12f, 0.0f, cz - 0.12f}, Vec3{cx + 0.12f, 0.9f * size, cz + 0.12f}, 201, trunk, trunk);
    // The crown starts at 0.75 of the size while the trunk reaches 0.9, so the two overlap and no
    // gap shows at any size.
    push_box(main, Vec3{cx - 0.48f, 0.75f * size, cz - 0.48f}, Vec3{cx + 0.48f, 1.55f * size, cz + 0.48f}, crown_cell,
             crown_side, crown_top);
    push_box(main, Vec3{cx - 0.3f, 1.55f * size, cz - 0.3f}, Vec3{cx + 0.3f, 1.95f * size, cz + 0.3f}, crown_cell,
             crown_side, crown_top);
}

}  // namespace

std::optional<FloorDecal> floor_decal(uint32_t x, uint32_t y) {
    uint32_t h = (x * 0x9e3779b1u) ^ (y * 0x85ebca77u);
    // Folds the high bits into the low ones before the second multiplication, so that both the
    // remainder and the turn bits depend on more of the hash.
    h ^= h >> 15;
    h *= 0x85ebca77u;
    const uint32_t q = h % 11u;
    // Remainders 0 and 1 give pebbles, 2 gives cracks, and 3 to 10 leave the tile plain.
    if (q > 2) return std::nullopt;
    return FloorDecal{q < 2 ? 124u : 125u, (h >> 8) & 3u};
}

bool has_pumpkin(uint32_t x, uint32_t y) {
    const uint32_t h = (x * 0x85ebca77u) ^ (y * 0xc2b2ae3du);
    // A divisibility test without a division: the factor is the inverse of 37 modulo 2^32, so
    // multiples of 37 land on their small quotient and other values land above the limit. 74 gives
    // 2 and passes; 1 gives 2437684141 and fails. The factor and the 37 must change together.
    return (h >> 7) * 0x914c1badu <= 0xFFFFFFFFu / 37u;
}

uint32_t mushroom_stage(float growth) {
    if (growth <= 0.0f) return 4;
    // A growth just above 0 can round to 4 here; the cap at 3 keeps stage 4 for growth that has
    // really run out. Growth 1 gives stage 0 and 0.5 gives stage 2.
    return std::min(to_u32(4.0f * clamp_value(1.0f - growth, 0.0f, 1.0f)), 3u);
}

int32_t heap_gold(const Tile& tile) { return tile.g <= 10 ? 0 : std::min<int32_t>(tile.g, 500); }

uint32_t crop_count(float growth) {
    // Counts whole steps reached: growth 2.5 passes 1 and 2 but not 3, giving two crops.
    uint32_t crops = 0;
    // A NaN growth plants nothing.
    while (crops < 3 && growth >= static_cast<float>(crops + 1)) ++crops;
    return crops;
}

// Reports the shown step rather than the raw value, so farm growth moving from 1.2 to 1.8 leaves
// the result at 1. A new decoration that depends on a changing amount needs a case here as well.
uint32_t decoration_fill(const Tile& tile) {
    switch (tile.k) {
        case TileKind::Treasury: return static_cast<uint32_t>(heap_gold(tile));
        case TileKind::Farm: return crop_count(tile.f);
        case TileKind::Mushroom: return mushroom_stage(tile.f);
        default: return 0;
    }
}

void push_shard_crystal(MeshData& main, const ChunkTile& tile) {
    push_plant_billboard(main, 112, white, static_cast<float>(tile.x) + 0.5f, static_cast<float>(tile.y) + 0.5f, 0.7f,
                         0.8f);
}

void push_tile_decoration(MeshData& main, const Map& map, const ChunkTile& tile) {
    // Widened before the multiplication, so the row offset is not computed in 32 bits.
    const uint64_t index = uint64_t{tile.y} * map_size().w + tile.x;
    const Tile& t = map.t[index];
    const float cx = static_cast<float>(tile.x) + 0.5f;
    const float cz = static_cast<float>(tile.y) + 0.5f;
    const float light = sample_height(tile.light, cx, cz);
    const float glow = sample_grid(tile.glow, cx, cz);
    // Used by the marks, heaps and crops; mushrooms and trees take the raw light and glow because
    // they mix several colours of their own.
    const uint32_t colour = glow_colour(light, glow);

    // Tested apart from the switch, so a festival floor tile can carry both a pumpkin and a floor
    // mark.
    if (current_season() == season_festival && t.k == TileKind::Floor && t.o == Side::Player &&
        has_pumpkin(tile.x, tile.y)) {
        push_pumpkin(main, tile);
    }
    switch (t.k) {
        case TileKind::Floor:
            if (!is_open_ground(map, index)) push_floor_decal(main, tile, colour);
            return;
        case TileKind::Treasury:
            push_treasure(main, tile, t, colour);
            return;
        case TileKind::Farm:
            push_crops(main, tile, t, colour);
            return;
        case TileKind::Mushroom:
            push_mushroom(main, tile, t, light, glow);
            return;
        case TileKind::Tree:
            push_tree(main, tile, t, light, glow);
            return;
        // Kinds without a decoration are listed instead of falling under a default, which lets a
        // compiler warn when a new kind is not handled.
        case TileKind::Rock:
        case TileKind::Earth:
        case TileKind::Gold:
        case TileKind::Lair:
        case TileKind::Training:
        case TileKind::Library:
        case TileKind::Core:
        case TileKind::Portal:
        case TileKind::Gate:
        case TileKind::Torture:
        case TileKind::Tower:
        case TileKind::Temple:
        case TileKind::Water:
        case TileKind::Lava:
        case TileKind::Bridge:
        case TileKind::LavaBridge:
        case TileKind::Shard:
        case TileKind::Silver:
        case TileKind::Ruby:
        case TileKind::Diamond:
        case TileKind::Aerie:
        case TileKind::Steel:
        case TileKind::ManaSpring:
        case TileKind::RuneChest:
        case TileKind::Forge:
        case TileKind::Door:
        case TileKind::Prison:
        case TileKind::Graveyard:
        case TileKind::GuardPost:
        case TileKind::Arena:
        case TileKind::Altar:
        case TileKind::Drawbridge:
        case TileKind::Obsidian:
        case TileKind::Grove:
            return;
    }
}

}  // namespace bm
