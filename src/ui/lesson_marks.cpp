// lesson_marks: zone marks over the map and the places open lessons wait for.
#include "ui/lesson_marks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <variant>

#include "model/game.h"
#include "scene/chunk_mesh.h"

namespace bm {
// Turns script zones into coloured lines and discs in world space, and picks the zones that open
// dig lessons still wait for. lesson_zone_shapes walks the script's triggers, finds each one's
// zone by name and hands a renamed copy to zone_mark_shapes, which takes its colour from
// zone_colour and its opacity from zone_pulse. Nothing is kept between calls: the shapes are built
// anew from the game and the time given.
std::array<float, 3> zone_colour(std::string_view name) {
    uint64_t h = 0x811c9dc5u;
    for (unsigned char c : name) h = (h ^ c) * 0x100000001b3ull;
    // Each channel has a floor: red spans 80-255, green 90-255 and blue 120-255, so no name gives
    // a colour near black.
    return {static_cast<float>(h % 176 + 80) / 255.0f, static_cast<float>((h >> 8) % 166 + 90) / 255.0f,
            static_cast<float>((h >> 16) % 136 + 120) / 255.0f};
}

// Swings between 0.23 and 0.47, once in about 2.5 seconds.
float zone_pulse(double t) { return 0.35f + 0.12f * static_cast<float>(std::sin(2.5 * t)); }

std::vector<WorldShape> zone_mark_shapes(const ZoneDoc& zone, float alpha, const Game& game) {
    std::vector<WorldShape> out;
    const std::array<float, 3> rgb = zone_colour(zone.name);
    const std::array<float, 4> c = {rgb[0], rgb[1], rgb[2], alpha};
    const std::string& shape = zone.shape;
    if (shape == "line" || shape == "path") {
        if (zone.from && zone.to) {
            const float width = zone.width ? std::max(*zone.width, 0.2f) * 0.05f : 0.05f;
            out.push_back(world_line({zone.from->x + 0.5f, 0.05f, zone.from->y + 0.5f}, {zone.to->x + 0.5f, 0.05f, zone.to->y + 0.5f}, c, width));
        }
    } else if (shape == "rect" || shape == "square" || shape == "rectangle") {
        if (zone.from && zone.to) {
            const float x0 = zone.from->x + 0.5f, z0 = zone.from->y + 0.5f;
            const float x1 = zone.to->x + 0.5f, z1 = zone.to->y + 0.5f;
            const Vec3 corners[4] = {{x0, 0.05f, z0}, {x1, 0.05f, z0}, {x1, 0.05f, z1}, {x0, 0.05f, z1}};
            for (int i = 0; i < 4; ++i) out.push_back(world_line(corners[i], corners[(i + 1) % 4], c, 0.05f));
        }
    } else if (shape == "tiles") {
        if (zone.tiles)
            for (size_t i = 0; i < zone.tiles->size() && i < 200; ++i) {
                const TilePoint& p = (*zone.tiles)[i];
                out.push_back(world_disc({static_cast<float>(p.x) + 0.5f, 0.045f, static_cast<float>(p.y) + 0.5f}, c, 12, 0.45f));
            }
    } else {
        // Any shape name not matched above also ends here as a disc.
        const Vec3 centre = zone.at ? Vec3{zone.at->x + 0.5f, 0.04f, zone.at->y + 0.5f}
                                    : Vec3{static_cast<float>(game.map.core.x) + 2.0f, 0.04f, static_cast<float>(game.map.core.y) + 2.0f};
        out.push_back(world_disc(centre, c, 48, zone.radius ? *zone.radius : 2.0f));
    }
    return out;
}

namespace {

// The numbered parts of one place ("tunnel 1", "tunnel 2", ...) are marked in the colour of the
// place itself, so that a lesson counting its tiles one by one still shows one place.
std::string_view place_of(std::string_view zone) {
    // "tunnel 12" becomes "tunnel"; "tunnel", "tunnel 1a" and a name that ends in a space or has
    // nothing before it stay whole. The result views the caller's text, so that text must outlive
    // it.
    const size_t space = zone.find_last_of(' ');
    if (space == std::string_view::npos || space == 0 || space + 1 == zone.size()) return zone;
    for (size_t i = space + 1; i < zone.size(); ++i)
        if (zone[i] < '0' || zone[i] > '9') return zone;
    return zone.substr(0, space);
}

}  // namespace

std::vector<WorldShape> lesson_zone_shapes(const Game& game, double t) {
    std::vector<WorldShape> out;
    if (!game.script) return out;
    const ScriptState& state = *game.script;
    std::vector<const ZoneDoc*> drawn;
    for (size_t i = 0; i < state.scripts.triggers.size(); ++i) {
        const TriggerDoc& trigger = state.scripts.triggers[i];
        const auto* dig = std::get_if<trigger::ZoneDug>(&trigger.kind.t);
        // The enabled and done lists run parallel to the triggers: one without an enabled entry
        // counts as closed, one without a done entry as not fired.
        if (!dig || i >= state.enabled.size() || !state.enabled[i]) continue;
        if (trigger.once && i < state.done.size() && state.done[i]) continue;
        const auto zone = std::find_if(state.zones.begin(), state.zones.end(), [&](const ZoneDoc& z) { return z.name == dig->zone; });
        // Compared by address, so two triggers on one zone mark it once, while "tunnel 1" and
        // "tunnel 2" are both drawn.
        if (zone == state.zones.end() || std::find(drawn.begin(), drawn.end(), &*zone) != drawn.end()) continue;
        drawn.push_back(&*zone);
        ZoneDoc marked = *zone;
        // The colour comes from the name, so only the copy is renamed.
        marked.name = std::string(place_of(zone->name));
        for (WorldShape s : zone_mark_shapes(marked, zone_pulse(t), game)) {
            // The earth to dig stands as a block whose top hides the floor: a tile's mark lies on
            // that top, over the bumps of its rock, so that the player sees it.
            if (s.disc && s.a.x >= 0.0f && s.a.z >= 0.0f) {
                // World z is the map's row. The signs are tested first because converting a
                // negative float to unsigned is undefined.
                const uint64_t x = static_cast<uint64_t>(s.a.x), y = static_cast<uint64_t>(s.a.z);
                if (x < game.map.w && y < game.map.h && y * game.map.w + x < game.map.t.size() &&
                    is_solid_kind(game.map.t[y * game.map.w + x].k))
                    s.a.y = wall_height + 0.12f;
            }
            out.push_back(s);
        }
    }
    return out;
}

}  // namespace bm
