// world_atlas: the 256 x 224 world texture painted by code at start-up.
#include "scene/world_atlas.h"

#include <cassert>
#include <cstddef>

#include "base/numeric.h"
#include "scene/atlas_icons.h"
#include "scene/atlas_ore_decals.h"
#include "scene/atlas_pictures.h"
#include "scene/atlas_rooms.h"
#include "scene/atlas_terrain.h"
#include "scene/atlas_walls.h"

namespace bm {

namespace {

// Paints the texture cell by cell: each cell number is looked up in a span table, which names the
// recipe group that supplies its pixels, and the colours received are written at the cell's place
// in the image. The noise helpers and brick_pixel are arithmetic offered to those recipes. They
// depend only on their arguments, so the same inputs give the same pixel whatever was painted
// before. Empty stands for cell numbers that no span covers.
enum class CellGroup : uint8_t { Empty, Terrain, Walls, Pictures, OreDecals, Rooms, Icons };

// Both ends are included, so {88, 88} is a single cell. Cells 89 to 95, 188 and 220 to 223 lie in
// no span.
struct CellSpan {
    int32_t first = 0;
    int32_t last = 0;
    CellGroup group = CellGroup::Empty;
};

// Which recipe group paints each cell; cells in no span are never painted.
constexpr CellSpan cell_spans[] = {
    {0, 55, CellGroup::Terrain},     {56, 58, CellGroup::Walls},      {59, 71, CellGroup::Pictures},
    {72, 79, CellGroup::Walls},      {80, 83, CellGroup::Pictures},   {84, 87, CellGroup::Walls},
    {88, 88, CellGroup::Pictures},   {96, 111, CellGroup::Walls},     {112, 114, CellGroup::Pictures},
    {115, 125, CellGroup::OreDecals}, {126, 133, CellGroup::Rooms},   {134, 134, CellGroup::Icons},
    {135, 142, CellGroup::Rooms},    {143, 143, CellGroup::Pictures}, {144, 147, CellGroup::Rooms},
    {148, 165, CellGroup::Icons},    {166, 185, CellGroup::Rooms},    {186, 187, CellGroup::Icons},
    {189, 192, CellGroup::Rooms},    {193, 194, CellGroup::Pictures}, {195, 198, CellGroup::Rooms},
    {199, 207, CellGroup::Walls},    {208, 210, CellGroup::Pictures}, {211, 215, CellGroup::Walls},
    {216, 219, CellGroup::Rooms},
};

CellGroup group_of(int32_t cell) {
    // The first match wins, but the spans do not overlap, so their order does not affect the
    // result. Keep it that way when adding one.
    for (const CellSpan& span : cell_spans)
        if (cell >= span.first && cell <= span.last) return span.group;
    return CellGroup::Empty;
}

void write_texel(Image& atlas, int32_t x, int32_t y, Color c) {
    // The asserts vanish in builds with NDEBUG, so callers must keep to the range and image size
    // themselves.
    assert(x >= 0 && x < atlas_width && y >= 0 && y < atlas_height);
    assert(atlas.width == atlas_width && atlas.height == atlas_height);
    assert(atlas.pixels.size() == static_cast<size_t>(atlas_width) * atlas_height * 4);
    // Rows follow one another with four bytes per pixel: x 1, y 1 starts at byte (256 + 1) * 4 =
    // 1028.
    size_t o = (static_cast<size_t>(y) * atlas_width + static_cast<size_t>(x)) * 4;
    atlas.pixels[o] = c.r;
    atlas.pixels[o + 1] = c.g;
    atlas.pixels[o + 2] = c.b;
    atlas.pixels[o + 3] = c.a;
}

}  // namespace

// Each step is stored in a float before the next, in a fixed order. Regrouping them could change
// the last bit, and with it a whole grain step once converted to an integer.
float noise_term(uint32_t h, float a, float b) {
    float v = static_cast<float>(fold16(h));
    v = v / 65535.0f;
    v = v * a;
    return v + b;
}

// Both ends can occur: a fold of 65535 gives exactly 1, so a test for less than 1 can fail.
float unit_noise(uint32_t h) { return static_cast<float>(fold16(h)) / 65535.0f; }

int32_t grain(uint32_t h, float a) { return to_i32(noise_term(h, a, 0.0f)); }

// Decides in order: mortar joint, damage to the brick, then ordinary brick shading. Hashes of ux
// and uy vary by pixel, while hashes of ui and uk are shared by a whole brick; the added constants
// keep the draws apart.
Color brick_pixel(int32_t x, int32_t y, uint32_t salt, Rgb brick, Rgb mortar, int32_t amplitude) {
    const uint32_t s = variant_salt(salt);
    const uint32_t ux = static_cast<uint32_t>(x);
    const uint32_t uy = static_cast<uint32_t>(y);
    const int32_t g = y % 8;
    const int32_t k = y / 8;
    // Odd courses move by half a brick: rows 0 to 7 have joints at x 0 and 8, rows 8 to 15 at x 4
    // and 12.
    const int32_t shifted = k % 2 == 1 ? x + 4 : x;
    const int32_t r = shifted % 8;
    const int32_t i = shifted / 8;
    auto mortar_plus = [&](int32_t m) { return opaque(mortar.r + m, mortar.g + m, mortar.b + m); };

    if (g == 0 || r == 0) return mortar_plus(grain(lattice_hash(ux, uy, s + 0xA9728941u), 6.0f));

    const uint32_t ui = static_cast<uint32_t>(i);
    const uint32_t uk = static_cast<uint32_t>(k);
    // All pixels of a brick get the same kind, so its damage forms one shape. Kinds 4 to 8 are
    // undamaged.
    const uint32_t kind = fold32(lattice_hash(ui, uk, s + 0xE4A871E7u)) % 9;
    if (kind == 0 || kind == 1) {
        const int32_t t = static_cast<int32_t>(fold32(lattice_hash(ui, uk, s + 0x6A943C5Eu)) % 3);
        // t shifts the crack. Kind 0 runs along g = r + t with an extra pixel at g 3 and 6; kind 1
        // runs the other way along r + g = 9 - t.
        const bool crack = kind == 0 ? (t + r == g || (t + r == g + 1 && g % 3 == 0)) : (8 - r == t + g - 1);
        if (crack) return mortar_plus(-6);
    } else if (kind == 2) {
        // Joints have already returned, so r and g are at least 1 and the chipped corner covers
        // six pixels.
        if (r + g < 5) {
            if (fold32(lattice_hash(ux, uy, s + 0xF08006D5u)) % 3 == 0)
                return darken_colour(brick.r, brick.g, brick.b);
            return mortar_plus(grain(lattice_hash(ux, uy, s + 0x766BD14Cu), 10.0f) - 4);
        }
    } else if (kind == 3) {
        if ((static_cast<int32_t>(salt) + 5 * g + 3 * r) % 7 == 0 || r == g / 2 + 2) return mortar_plus(2);
    }

    const int32_t shade = static_cast<int32_t>(fold32(lattice_hash(ui, uk, s + 0x91C35F65u)) % 5);
    const int32_t n = grain(lattice_hash(ux, uy, s), static_cast<float>(amplitude));
    // The top and left test comes first, so the corner at g 1, r 7 is lit rather than shaded.
    const int32_t edge = (g == 1 || r == 1) ? 10 : ((g == 7 || r == 7) ? -8 : 0);
    // Subtracting half the amplitude centres the grain, and 3 * shade - 6 gives brick steps from
    // -6 to 6. With amplitude 10, an inner pixel moves by at most 11 either way.
    const int32_t m = n - amplitude / 2 + edge + 3 * shade - 6;
    return opaque(brick.r + m, brick.g + m, brick.b + m);
}

AtlasTexel atlas_cell_texel(int32_t cell, int32_t x, int32_t y) {
    switch (group_of(cell)) {
        case CellGroup::Empty: return std::nullopt;
        case CellGroup::Terrain: return terrain_texel(cell, x, y);
        case CellGroup::Walls: return wall_texel(cell, x, y);
        case CellGroup::Pictures: return picture_texel(cell, x, y);
        case CellGroup::OreDecals: return ore_decal_texel(cell, x, y);
        case CellGroup::Rooms: return room_texel(cell, x, y);
        case CellGroup::Icons: return icon_texel(cell, x, y);
    }
    return std::nullopt;
}

void paint_atlas_cell(Image& atlas, int32_t cell) {
    // Cells are numbered along rows of 16, so cell 17 starts at left 16, top 16.
    const int32_t left = atlas_cell_size * (cell % atlas_columns);
    const int32_t top = atlas_cell_size * (cell / atlas_columns);
    // Pixels without a colour are skipped, not cleared, so painting over a used image leaves the
    // old pixels there.
    for (int32_t y = 0; y < atlas_cell_size; ++y)
        for (int32_t x = 0; x < atlas_cell_size; ++x)
            if (AtlasTexel c = atlas_cell_texel(cell, x, y)) write_texel(atlas, left + x, top + y, *c);
}

Image build_world_atlas() {
    Image atlas = make_image(atlas_width, atlas_height);
    for (int32_t cell = 0; cell < atlas_cell_count; ++cell) paint_atlas_cell(atlas, cell);
    return atlas;
}

}  // namespace bm
