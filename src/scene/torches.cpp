// torches: the torches (stands and wall sticks with their flickering flames), the memorial
// stones of the fallen and the laid snares in the 3D view.
#include "scene/torches.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <vector>

#include "scene/immediate_shapes.h"
#include "scene/picking.h"

namespace bm {

namespace {

// Draws torches, memorial stones and snares from simple boxes, lines and spheres, skipping those
// whose tile is not shown. The unmoving models can be drawn directly or through the kept-prop
// path, which lists each item with its chunk and a key and hands over a callback that draws item k
// with the same helpers. Flames change with time, so they have a pass of their own that takes the
// time and computes every shape afresh. Model and flame find a wall torch's place by the same step
// and distance, which must stay equal for the flame to sit on its stick.
Tint4 bytes(float r, float g, float b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

// The unit step a wall torch's direction stands for; any other value points nowhere.
std::array<float, 2> torch_step(uint64_t dir) {
    switch (dir) {
    case 0: return {0.0f, -1.0f};
    case 1: return {1.0f, 0.0f};
    case 2: return {0.0f, 1.0f};
    case 3: return {-1.0f, 0.0f};
    default: return {0.0f, 0.0f};
    }
}

void draw_snare(Gfx& gfx, TileIndex tile) {
    const MapPoint c = tile_center(tile);
    const float x = c.x, z = c.y;
    draw_box_3d(gfx, {x, 0.02f, z}, {0.34f, 0.03f, 0.34f}, bytes(40, 36, 42));
    const Tint4 tooth = bytes(200, 200, 210);
    // The sign mirrors one jaw and its three teeth to the other side of the plate.
    for (float s : {-1.0f, 1.0f}) {
        draw_box_3d(gfx, {x + 0.16f * s, 0.06f, z}, {0.04f, 0.08f, 0.36f}, bytes(96, 92, 100));
        for (float dz : {-0.12f, 0.0f, 0.12f}) draw_box_3d(gfx, {x + 0.12f * s, 0.11f, z + dz}, {0.03f, 0.05f, 0.03f}, tooth);
    }
}

void draw_memorial(Gfx& gfx, const Memorial& m) {
    const MapPoint c = tile_center(m.tile);
    // The name's number varies the stone, so a given memorial keeps its look. For 23, the
    // remainder 2 adds 0.04 of height, and 23 / 8 = 2 gives a sideways shift of 0.08 - 0.08 = 0.
    const uint32_t a = m.name;
    const float jh = static_cast<float>(a % 7) * 0.02f;
    const float xs = c.x + static_cast<float>((a / 8) % 5) * 0.04f - 0.08f;
    const Tint4 stone = bytes(118, 114, 124);
    draw_box_3d(gfx, {xs, 0.04f, c.y}, {0.42f, 0.08f, 0.26f}, bytes(70, 66, 74));
    // Half the extra height goes into the centre, so the foot stays at 0.07, just inside the base
    // plate, and only the top rises. The next box begins exactly at that top, 0.53 + jh.
    draw_box_3d(gfx, {xs, 0.3f + jh / 2.0f, c.y}, {0.3f, 0.46f + jh, 0.1f}, stone);
    draw_box_3d(gfx, {xs, 0.56f + jh, c.y}, {0.2f, 0.06f, 0.1f}, stone);
    // The plaque is centred just outside the stone's front face at 0.05, so it stands out by 0.007
    // and is not hidden in the stone.
    draw_box_3d(gfx, {xs, 0.34f + jh / 2.0f, c.y + 0.052f}, {0.06f, 0.14f, 0.01f},
                m.level < 8 ? bytes(150, 120, 255) : bytes(255, 210, 90));
}

}  // namespace

void draw_torch_model(Gfx& gfx, const Torch& torch) {
    // Foot points of a tripod, each 0.2 from the centre and a third of a turn apart.
    static constexpr std::array<std::array<float, 2>, 3> legs{
        {{0.18421219f, 0.07788367f}, {-0.15955536f, 0.12059058f}, {-0.02465682f, -0.19847429f}}};
    const MapPoint c = tile_center(torch.wall);
    if (torch.stand) {
        const Tint4 iron = bytes(52, 46, 44);
        for (const auto& l : legs) draw_thick_line_3d(gfx, {c.x + l[0], 0.0f, c.y + l[1]}, {c.x, 0.5f, c.y}, iron, 0.03f);
        draw_box_3d(gfx, {c.x, 0.26f, c.y}, {0.16f, 0.025f, 0.16f}, iron);
        draw_box_3d(gfx, {c.x, 0.55f, c.y}, {0.17f, 0.09f, 0.17f}, bytes(70, 58, 50));
        draw_box_3d(gfx, {c.x, 0.6f, c.y}, {0.12f, 0.02f, 0.12f}, bytes(255, 140, 40));
    } else {
        const auto step = torch_step(torch.dir);
        // The wall's face is 0.5 from its centre, so 0.58 puts the whole stick just outside the
        // wall.
        draw_box_3d(gfx, {c.x + 0.58f * step[0], 0.55f, c.y + 0.58f * step[1]}, {0.07f, 0.3f, 0.07f}, bytes(70, 45, 28));
    }
}

void draw_torch_models(Gfx& gfx, const Game& game, float) {
    for (const Torch& torch : game.torches)
        if (tile_shown(game.map, torch.wall)) draw_torch_model(gfx, torch);
}

void draw_memorials_and_snares(Gfx& gfx, const Game& game, float) {
    for (const Memorial& m : game.memorials)
        if (tile_shown(game.map, m.tile)) draw_memorial(gfx, m);
    for (TileIndex snare : game.snares)
        if (tile_shown(game.map, snare)) draw_snare(gfx, snare);
}

void draw_kept_torch_models(Gfx& gfx, KeptProps& kept, const KeptView& view, const Game& game) {
    // Keeps the remainder and division below from dividing by zero on a map without width.
    const uint64_t w = std::max<uint64_t>(game.map.w, 1);
    std::vector<KeptItem> items;
    // Runs parallel to items: a torch enters both lists or neither, so the callback's k finds the
    // right one. The pointers refer into game.torches, which must not be resized while they are in
    // use.
    std::vector<const Torch*> torches;
    for (const Torch& torch : game.torches) {
        if (!tile_shown(game.map, torch.wall)) continue;
        torches.push_back(&torch);
        // What the model is drawn from: where its tile lies on this map, its side and its stand.
        const MapPoint c = tile_center(torch.wall);
        items.push_back({chunk_index(torch.wall % w, torch.wall / w), kept_key(c.x, c.y, torch.dir, torch.stand)});
    }
    draw_kept_family(gfx, kept, PropFamily::Torches, view, items,
                     [&](Gfx& into, size_t k) { draw_torch_model(into, *torches[k]); });
}

void draw_kept_memorials_and_snares(Gfx& gfx, KeptProps& kept, const KeptView& view, const Game& game) {
    const uint64_t w = std::max<uint64_t>(game.map.w, 1);
    std::vector<KeptItem> items;
    // Three parallel lists, memorials first and then snares; every item adds one entry to each, or
    // the callback would draw the wrong thing.
    std::vector<const Memorial*> memorials;  // null for a snare
    std::vector<TileIndex> tiles;
    for (const Memorial& m : game.memorials) {
        if (!tile_shown(game.map, m.tile)) continue;
        memorials.push_back(&m);
        tiles.push_back(m.tile);
        const MapPoint c = tile_center(m.tile);
        // The name and level belong in the key because they decide the stone's shape and the
        // plaque's colour. Anything else draw_memorial comes to read must be added here.
        items.push_back({chunk_index(m.tile % w, m.tile / w), kept_key(c.x, c.y, m.name, m.level)});
    }
    for (TileIndex snare : game.snares) {
        if (!tile_shown(game.map, snare)) continue;
        memorials.push_back(nullptr);
        tiles.push_back(snare);
        const MapPoint c = tile_center(snare);
        // Nothing but its place alters a snare's model, so a constant takes the spot of the name
        // and level.
        items.push_back({chunk_index(snare % w, snare / w), kept_key(c.x, c.y, uint64_t{0x5e})});
    }
    draw_kept_family(gfx, kept, PropFamily::Memorials, view, items, [&](Gfx& into, size_t k) {
        if (memorials[k] != nullptr) {
            draw_memorial(into, *memorials[k]);
        } else {
            draw_snare(into, tiles[k]);
        }
    });
}

void draw_torch_flames(Gfx& gfx, const Game& game, float t, const Mat4* view) {
    // The index sets the flame's phase, so neighbouring torches do not flicker together. It counts
    // hidden torches too, so a flame does not jump when another one comes into view.
    for (size_t index = 0; index < game.torches.size(); ++index) {
        const Torch& torch = game.torches[index];
        if (!tile_shown(game.map, torch.wall)) continue;
        const MapPoint c = tile_center(torch.wall);
        const auto step = torch.stand ? std::array<float, 2>{0.0f, 0.0f} : torch_step(torch.dir);
        const float bx = c.x + 0.58f * step[0], bz = c.y + 0.58f * step[1];
        // Just above the model's top: the stand's embers end at 0.61 and the wall stick at 0.7.
        const float h0 = torch.stand ? 0.62f : 0.72f;
        // The flame rises at most 0.3 and its glow is at most 0.3 wide.
        if (!can_be_seen(view, reach_around(bx, bz, 0.4f, h0 - 0.4f, h0 + 0.8f))) continue;
        const float i = static_cast<float>(index);
        // Ranges from 0.5 to 1.1, so the flame rises at most 0.264 and the glow's radius is at
        // most 0.286. Larger factors would need a wider reach in the visibility test above.
        const float flicker = 0.8f + 0.2f * std::sin(2.1f * i + 13.0f * t) + 0.1f * std::sin(0.7f * i + 29.0f * t);
        const float p1 = 1.3f * i + 7.0f * t, p2 = 2.7f * i + 5.3f * t, p3 = 3.1f * i + 17.0f * t;
        // Six boxes from base (u = 0) to tip (u = 1). The sway is multiplied by u, so the base
        // stays fixed, and the edge shrinks from about 0.11 to 0.03.
        for (int k = 0; k <= 5; ++k) {
            const float u = static_cast<float>(k) / 5.0f;
            const Vec3 centre{bx + u * 0.035f * std::sin(2.5f * u + p1), h0 + 0.24f * u * flicker,
                              bz + u * 0.025f * std::cos(1.9f * u + p2)};
            const float edge = (0.11f - 0.08f * u) * (1.0f + 0.18f * std::sin(4.0f * u + p3));
            Tint4 colour;
            // Near white fades to yellow, then to orange. Both branches give green 0.86 and blue
            // 0.38 at u = 0.4, so there is no visible seam; change those numbers in pairs.
            if (u < 0.4f) {
                const float v = u / 0.4f;
                colour = {1.0f, 1.0f - 0.14f * v, 0.88f - 0.5f * v, 1.0f - 0.15f * u};
            } else {
                const float w = (u - 0.4f) / 0.6f;
                colour = {1.0f, 0.86f - 0.3f * w, 0.38f - 0.22f * w, 1.0f - 0.15f * u};
            }
            draw_box_3d(gfx, centre, {edge, edge, edge}, colour);
        }
        // A faint halo at 0.12 opacity, drawn after the flame's boxes that it surrounds.
        draw_sphere_3d(gfx, {bx, h0 + 0.1f, bz}, 0.26f * flicker, {1.0f, 0.78f, 0.4f, 0.12f});
    }
}

}  // namespace bm
