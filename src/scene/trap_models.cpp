// trap_models: the solid trap boxes (waiting or carried) and the installed bodies of every trap
// kind and door in the 3D view.
#include "scene/trap_models.h"

#include <algorithm>
#include <cmath>

#include "scene/immediate_shapes.h"
#include "scene/picking.h"

namespace bm {

namespace {

// Draws the solid part of each trap according to its stage. draw_trap_models walks the traps,
// finds where each one stands, tests that spot against the view and then draws a box for stages 1
// and 2 or the installed body for stage 3. draw_installed picks the body by kind and leaves the
// remaining kinds to draw_door. The way a door lies comes from door_spans_z, which the glow stage
// also asks, so leaf and runes agree. Movement is worked out from the trap's own fields and the
// time passed in, and the game state is only read.
Tint4 bytes(float r, float g, float b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

// Clamped into 0 ... 1, NaN as 0.
float unit_clamp(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }

// The column is signed so that -1, the left neighbour of column 0, is caught before the cast.
// Without the width test, column w would read the first tile of the next row.
bool neighbour_open(const Map& map, int64_t column, uint64_t row) {
    if (column < 0 || static_cast<uint64_t>(column) >= map.w || row >= map.h) return false;
    const uint64_t index = row * map.w + static_cast<uint64_t>(column);
    return index < map.t.size() && !is_solid_kind(map.t[index].k);
}

// The trap box at (x, z); `raised` lifts it onto a carrier's shoulders.
void draw_trap_box(Gfx& gfx, float x, float z, bool raised) {
    const float lift = raised ? 0.42f : 0.0f;
    const Tint4 band = bytes(70, 70, 76);
    draw_box_3d(gfx, {x, 0.14f + lift, z}, {0.34f, 0.28f, 0.34f}, bytes(120, 82, 46));
    draw_box_3d(gfx, {x, 0.04f + lift, z}, {0.36f, 0.035f, 0.36f}, band);
    draw_box_3d(gfx, {x, 0.24f + lift, z}, {0.36f, 0.035f, 0.36f}, band);
    draw_box_3d(gfx, {x, 0.29f + lift, z}, {0.1f, 0.02f, 0.1f}, bytes(200, 60, 40));
}

void draw_door(Gfx& gfx, const Game& game, const Trap& trap, float x, float z, float t) {
    // a and b are switches of which exactly one is 1, so each size below holds both layouts. The
    // leaf's 0.76 * a + 0.1 * b is 0.76 wide in x when the door spans x and 0.1 when it spans z.
    const bool along_z = door_spans_z(game.map, trap.tile);
    const float a = along_z ? 0.0f : 1.0f;
    const float b = along_z ? 1.0f : 0.0f;
    // While fired is below 0.2 the leaf shakes by up to 0.02, and the factors b and a below push
    // it across its thin side, not along the frame.
    const float rattle = trap.fired < 0.2f ? 0.02f * std::sin(60.0f * t) : 0.0f;
    const Tint4 frame = bytes(40, 32, 36);
    for (float s : {-1.0f, 1.0f})
        draw_box_3d(gfx, {x + s * 0.44f * a, 0.6f, z + s * 0.44f * b}, {0.12f * a + 0.3f * b, 1.2f, 0.3f * a + 0.12f * b},
                    frame);
    draw_box_3d(gfx, {x, 1.22f, z}, {1.0f * a + 0.32f * b, 0.14f, 0.32f * a + 1.0f * b}, frame);
    // Magic door colours, kept for any kind that is neither wood nor iron.
    Tint4 leaf = bytes(70, 36, 100);
    Tint4 trim = bytes(30, 20, 40);
    if (trap.kind == TrapKind::WoodDoor) {
        leaf = bytes(120, 80, 44);
        trim = bytes(70, 68, 74);
    } else if (trap.kind == TrapKind::IronDoor) {
        leaf = bytes(96, 98, 108);
        trim = bytes(150, 150, 160);
    }
    draw_box_3d(gfx, {x + rattle * b, 0.56f, z + rattle * a}, {0.76f * a + 0.1f * b, 1.1f, 0.1f * a + 0.76f * b}, leaf);
    // The bands are 0.02 larger than the leaf both ways, so they stand proud of it instead of
    // sharing its faces.
    for (float y : {0.25f, 0.85f}) draw_box_3d(gfx, {x, y, z}, {0.78f * a + 0.12f * b, 0.06f, 0.12f * a + 0.78f * b}, trim);
    if (trap.locked) {
        // The locking bar is wider than leaf and bands, and its lock sits on the positive side
        // only.
        draw_box_3d(gfx, {x, 0.6f, z}, {0.86f * a + 0.16f * b, 0.08f, 0.16f * a + 0.86f * b}, bytes(60, 60, 66));
        draw_box_3d(gfx, {x + 0.09f * b, 0.6f, z + 0.09f * a}, {0.1f, 0.12f, 0.1f}, bytes(230, 190, 70));
    }
}

void draw_installed(Gfx& gfx, const Game& game, const Trap& trap, float t) {
    const MapPoint c = tile_center(trap.tile);
    const float x = c.x, z = c.y;
    // Falls from 1 when fired is 0 to 0 at 0.6 and stays there. At fired 0.15 it is 0.75, which
    // puts the spike tips below at 0.09 + 0.225 = 0.315.
    const float spring = unit_clamp(1.0f - trap.fired / 0.6f);
    switch (trap.kind) {
    case TrapKind::Spikes: {
        draw_box_3d(gfx, {x, 0.02f, z}, {0.8f, 0.04f, 0.8f}, bytes(70, 70, 78));
        const Tint4 steel = bytes(200, 200, 212);
        for (float bz : {-0.24f, 0.0f, 0.24f})
            for (float ax : {-0.24f, 0.0f, 0.24f})
                draw_thick_line_3d(gfx, {x + ax, 0.03f, z + bz}, {x + ax, 0.09f + 0.3f * spring, z + bz}, steel, 0.05f);
        break;
    }
    case TrapKind::Poison:
        draw_box_3d(gfx, {x, 0.03f, z}, {0.6f, 0.06f, 0.6f}, bytes(70, 70, 78));
        for (float dx : {-0.16f, 0.0f, 0.16f}) draw_box_3d(gfx, {x + dx, 0.065f, z}, {0.06f, 0.02f, 0.5f}, bytes(30, 40, 26));
        break;
    case TrapKind::Fire: {
        // (ca, sa) points along the aim and (sa, -ca) to its side. The muzzle sits forward, while
        // the two horns start on either side, spread outwards and lean back by 0.08, so the whole
        // head turns with the aim.
        const float ca = std::cos(trap.aim), sa = std::sin(trap.aim);
        draw_box_3d(gfx, {x, 0.15f, z}, {0.36f, 0.3f, 0.36f}, bytes(50, 40, 44));
        draw_box_3d(gfx, {x, 0.4f, z}, {0.3f, 0.22f, 0.3f}, bytes(70, 56, 52));
        draw_box_3d(gfx, {x + 0.16f * ca, 0.38f, z + 0.16f * sa}, {0.14f, 0.1f, 0.14f}, bytes(30, 20, 20));
        const Tint4 bone = bytes(214, 204, 178);
        draw_thick_line_3d(gfx, {x + 0.12f * sa, 0.5f, z - 0.12f * ca},
                           {x + 0.2f * sa - 0.08f * ca, 0.68f, z - 0.2f * ca - 0.08f * sa}, bone, 0.04f);
        draw_thick_line_3d(gfx, {x - 0.12f * sa, 0.5f, z + 0.12f * ca},
                           {x - 0.2f * sa - 0.08f * ca, 0.68f, z + 0.2f * ca - 0.08f * sa}, bone, 0.04f);
        break;
    }
    case TrapKind::Roller:
        // The boulder waits in its cradle until it rolls, and is back once reloaded.
        if (trap.fired > 18.0f || trap.cd <= 0.0f) draw_sphere_3d(gfx, {x, 0.3f, z}, 0.3f, bytes(120, 112, 104));
        draw_box_3d(gfx, {x, 0.03f, z}, {0.8f, 0.06f, 0.8f}, bytes(60, 56, 52));
        break;
    case TrapKind::Alarm: {
        const Tint4 wood = bytes(90, 64, 40);
        // The bell swings at full width while fired is below 3 and hangs still after that.
        const float swing = std::max(spring, trap.fired < 3.0f ? 1.0f : 0.0f);
        draw_box_3d(gfx, {x, 0.35f, z}, {0.06f, 0.7f, 0.06f}, wood);
        draw_box_3d(gfx, {x, 0.7f, z}, {0.34f, 0.05f, 0.06f}, wood);
        draw_box_3d(gfx, {x + swing * 0.06f * std::sin(18.0f * t), 0.58f, z}, {0.18f, 0.18f, 0.18f}, bytes(220, 180, 70));
        break;
    }
    case TrapKind::Mine: draw_box_3d(gfx, {x, 0.015f, z}, {0.4f, 0.03f, 0.4f}, bytes(50, 54, 66)); break;
    case TrapKind::Frost: draw_box_3d(gfx, {x, 0.06f, z}, {0.4f, 0.12f, 0.4f}, bytes(80, 90, 110)); break;
    default: draw_door(gfx, game, trap, x, z, t); break;  // the doors, and any kind above them
    }
}

}  // namespace

bool door_spans_z(const Map& map, TileIndex tile) {
    // Guards the division and remainder below against a map without columns.
    if (map.w == 0) return false;
    const uint64_t column = tile % map.w, row = tile / map.w;
    const int64_t col = static_cast<int64_t>(column);
    // Both sides must be open; one solid neighbour is enough to make the door span x.
    return neighbour_open(map, col - 1, row) && neighbour_open(map, col + 1, row);
}

void draw_trap_models(Gfx& gfx, const Game& game, float time, const Mat4* view) {
    // A box is 0.36 wide and at most 0.6 high (carried); a door leaf a tile wide and 1.3 high.
    const auto seen = [view](float x, float z) { return can_be_seen(view, reach_around(x, z, 0.8f, -0.2f, 1.6f)); };
    for (const Trap& trap : game.traps) {
        switch (trap.stage) {
        case 1: {
            const MapPoint c = tile_center(trap.crate_tile);
            // Boxes waiting on one tile are spread along its diagonal by id: remainders 0, 1 and 2
            // give -0.2, 0 and 0.2, added to x and taken from z.
            const float d = 0.2f * static_cast<float>(trap.id % 3) - 0.2f;
            if (seen(c.x + d, c.y - d)) draw_trap_box(gfx, c.x + d, c.y - d, false);
            break;
        }
        case 2: {
            // The carrier field holds the id plus one, so carrier 7 means id 6 and 0 matches
            // nobody. The sum is taken in 64 bits so that a large id does not wrap round to 0.
            const auto carrier = std::find_if(game.ents.begin(), game.ents.end(), [&](const Ent& e) {
                return uint64_t{e.id} + 1 == uint64_t{trap.carrier};
            });
            // If the carrier is no longer among the units, the box is not drawn. It follows the
            // drawn position, so it moves smoothly with the figure.
            if (carrier != game.ents.end() && seen(carrier->draw_x, carrier->draw_y))
                draw_trap_box(gfx, carrier->draw_x, carrier->draw_y, true);
            break;
        }
        case 3: {
            const MapPoint c = tile_center(trap.tile);
            if (seen(c.x, c.y)) draw_installed(gfx, game, trap, time);
            break;
        }
        default: break;  // being made (shown by its frame in the glow stage) or unknown
        }
    }
}

}  // namespace bm
