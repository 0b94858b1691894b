// lights: the twelve light sources of the match, their sort and the lit material's uniforms.
#include "scene/lights.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "model/thread_state.h"
#include "scene/picking.h"
#include "scene/scene_cache.h"

namespace bm {

namespace {

struct Rgb {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

constexpr float pi = 3.14159265f;

// Biases lower the key of lights that must win over torches and lava at the same distance.
constexpr float core_bias = -100.0f;
// A lower key wins, so a portal 30 tiles from the goal gets 30 - 20 = 10: it beats a torch at 11
// tiles, whose bias is 0, and loses to one at 9.
constexpr float portal_bias = -20.0f;
constexpr float gate_bias = -50.0f;
constexpr float rival_bias = -50.0f;
constexpr float burning_bias = -5.0f;
constexpr float entry_bias = -30.0f;
constexpr float tower_bias = -10.0f;
constexpr float trap_bias = -5.0f;
constexpr float missile_bias = -120.0f;
constexpr float flash_bias = -200.0f;
constexpr float glow_effect_bias = -130.0f;
constexpr float particle_bias = -180.0f;

// Portal light by the owner of the portal's top-left tile: colour and intensity.
struct PortalLight {
    Rgb colour;
    float intensity = 0.0f;
};
// Indexed by the numeric value of the tile's owner, so the rows must stay in the order of the
// sides.
constexpr PortalLight portal_lights[side_count] = {
    {{0.6f, 0.55f, 0.7f}, 0.35f},  {{0.9f, 0.21f, 0.31f}, 1.0f}, {{0.6f, 0.55f, 0.7f}, 0.35f},
    {{0.34f, 0.81f, 0.47f}, 1.0f}, {{0.38f, 0.49f, 0.95f}, 1.0f}, {{0.9f, 0.73f, 0.35f}, 1.0f},
};

struct TrapLight {
    // The radius at rest; add_traps widens it by up to 1 while a shot fades.
    float reach = 0.0f;
    Rgb colour;
};
// Kinds Spikes .. Frost; doors give no light.
constexpr TrapLight trap_lights[7] = {
    {2.5f, {1.0f, 0.85f, 0.6f}}, {2.5f, {0.35f, 1.0f, 0.3f}}, {3.0f, {1.0f, 0.5f, 0.12f}},
    {2.5f, {1.0f, 0.85f, 0.6f}}, {3.0f, {1.0f, 0.15f, 0.1f}}, {2.5f, {0.7f, 0.4f, 1.0f}},
    {3.0f, {0.5f, 0.85f, 1.0f}},
};

// Missile colours by sub-kind 3 .. 8.
constexpr Rgb missile_colours[6] = {
    {1.0f, 0.55f, 0.15f}, {0.75f, 0.3f, 1.0f}, {1.0f, 0.92f, 0.6f},
    {1.0f, 0.7f, 0.4f},   {0.4f, 0.8f, 1.0f},  {1.0f, 0.4f, 0.9f},
};

// Maps bytes 0 .. 255 to 0 .. 1 (51 becomes 0.2) and drops the fourth byte, as a light has no
// alpha.
Rgb byte_colour(const Rgba& c) {
    return {static_cast<float>(c[0]) / 255.0f, static_cast<float>(c[1]) / 255.0f, static_cast<float>(c[2]) / 255.0f};
}

// age / life clamped to 0..1; a life that is not above 0 counts as over.
float life_fraction(float age, float life) {
    // Written as a negated test so that a NaN life counts as over too, and nothing is divided by
    // 0.
    if (!(life > 0.0f)) return 1.0f;
    return clamp_value(age / life, 0.0f, 1.0f);
}

// The one place where a light's sort key is made. It holds a reference to the caller's vector,
// which must outlive it, and the goal that distances are measured from.
class LightList {
public:
    LightList(std::vector<LightSource>& lights, float gx, float gz) : lights_(lights), gx_(gx), gz_(gz) {}

    // Height takes no part in the key. With the goal at (10, 10), a missile light at (13, 14) is 5
    // away and gets 5 - 120 = -115, ahead of an unbiased light on the goal itself.
    void add(float x, float y, float z, float radius, float bias, Rgb colour, float intensity) {
        float dx = x - gx_, dz = z - gz_;
        float key = std::sqrt(dx * dx + dz * dz) + bias;
        lights_.push_back({x, y, z, radius, key, colour.r, colour.g, colour.b, intensity});
    }

private:
    std::vector<LightSource>& lights_;
    float gx_;
    float gz_;
};

// Turns row-major tile indices into coordinates. Ask holds() before column(), row() or any look
// into the tile list: it is false for every index when the width is 0, which keeps the division by
// w from being reached.
struct Grid {
    uint64_t w = 0;
    uint64_t h = 0;
    uint64_t tiles = 0;  // tiles that both the size and the list hold

    bool holds(TileIndex i) const { return i < tiles; }
    // With w = 64, tile 130 lies in column 2 of row 2.
    float column(TileIndex i) const { return static_cast<float>(i % w); }
    float row(TileIndex i) const { return static_cast<float>(i / w); }
};

void add_torches(LightList& out, const Game& game, const Grid& grid, float t) {
    for (size_t k = 0; k < game.torches.size(); ++k) {
        const Torch& torch = game.torches[k];
        // A direction above 3 would read past the four steps of orthogonal_dirs; the test comes
        // before the stand case, so it drops standing torches as well.
        if (!grid.holds(torch.wall) || torch.dir > 3) continue;
        float col = grid.column(torch.wall), row = grid.row(torch.wall);
        float fk = static_cast<float>(k);
        // The torch's place in the list sets its phase, so neighbours flicker out of step, and
        // removing one shifts the flicker of those after it. The result stays within 1.05 .. 1.5.
        float intensity = 1.5f * (0.85f + 0.1f * std::sin(1.7f * fk + 9.0f * t) + 0.05f * std::sin(fk + 23.0f * t));
        Rgb colour{1.0f, 0.62f, 0.28f};
        if (torch.stand) {
            out.add(col + 0.5f, 0.75f, row + 0.5f, 5.5f, 0.0f, colour, intensity);
            continue;
        }
        // For a step of one tile, 0.58 from the wall tile's centre is 0.08 past its edge, so the
        // light hangs in front of the wall and not inside it.
        const StepDir step = orthogonal_dirs[torch.dir];
        out.add(col + 0.5f + 0.58f * step.dx, 0.85f, row + 0.5f + 0.58f * step.dy, 5.5f, 0.0f, colour, intensity);
    }
}

void add_core(LightList& out, const Game& game, float t) {
    // Adding 1.5 to a top-left tile gives the middle of a 3 x 3 block; the portals, the gate and
    // the rival cores are placed the same way.
    float x = static_cast<float>(game.map.core.x) + 1.5f, z = static_cast<float>(game.map.core.y) + 1.5f;
    float health = clamp_value(game.core_hp / 2000.0f, 0.0f, 1.0f);
    // The pulse grows as health falls: at full health it swings by 0.1 around 1.1, at none by 0.3.
    out.add(x, 1.6f, z, 7.0f, core_bias, {1.0f, 0.25f, 0.2f}, 1.1f + 0.2f * std::sin(3.0f * t) * (1.5f - health));
}

void add_portals(LightList& out, const Game& game, const Grid& grid) {
    for (const TilePoint& portal : game.map.portals) {
        // Signs are tested before the casts to unsigned, where -1 would become a huge number. A
        // column at or past the width must be refused here, since its index would land in a later
        // row; a row too far down is caught by holds() below.
        if (portal.x < 0 || portal.y < 0 || static_cast<uint64_t>(portal.x) >= grid.w) continue;
        TileIndex i = static_cast<TileIndex>(portal.y) * grid.w + static_cast<TileIndex>(portal.x);
        if (!grid.holds(i)) continue;
        size_t owner = static_cast<size_t>(game.map.t[i].o);
        if (owner >= side_count) continue;
        const PortalLight& light = portal_lights[owner];
        out.add(static_cast<float>(portal.x) + 1.5f, 0.8f, static_cast<float>(portal.y) + 1.5f, 6.0f, portal_bias,
                light.colour, light.intensity);
    }
}

void add_gate_and_rivals(LightList& out, const Game& game) {
    if (game.gate_hp > 0.0f)
        out.add(static_cast<float>(game.map.gate.x) + 1.5f, 1.2f, static_cast<float>(game.map.gate.y) + 1.5f, 7.0f,
                gate_bias, {0.75f, 0.85f, 1.0f}, 1.0f);
    for (const Rival& rival : game.rivals) {
        if (!rival.alive) continue;
        // Red stands for any side other than 2, 3 and 4.
        Rgb colour{1.0f, 0.2f, 0.2f};
        if (rival.side == 2) colour = {0.3f, 0.95f, 0.4f};
        if (rival.side == 3) colour = {0.35f, 0.55f, 1.0f};
        if (rival.side == 4) colour = {1.0f, 0.85f, 0.25f};
        out.add(static_cast<float>(rival.core.x) + 1.5f, 1.4f, static_cast<float>(rival.core.y) + 1.5f, 7.0f,
                rival_bias, colour, 1.1f);
    }
}

// One light for each 3 x 3 block of lava inside a window around the goal that grows with the
// zoom. Bounds are kept in 64 bits so that no zoom or goal can overflow them.
void add_lava(LightList& out, const Game& game, const Cam& cam, const Grid& grid, float t) {
    // A zoom of 20 reaches about 18 tiles each way from the goal.
    int64_t reach = to_i32(0.9f * cam.zoom);
    int64_t gc = to_i32(cam.tx), gr = to_i32(cam.tz);
    // Capped before the cast, so that a huge size cannot turn negative in the signed arithmetic
    // below.
    int64_t w = static_cast<int64_t>(std::min<uint64_t>(grid.w, INT32_MAX));
    int64_t h = static_cast<int64_t>(std::min<uint64_t>(grid.h, INT32_MAX));
    // Rounds up to a multiple of 3: 6 stays 6, 7 becomes 9. It needs v >= 0, which the callers
    // ensure with max. Since the grid is tied to the map and not to the goal, the lights keep
    // their tiles while the camera moves.
    auto first_third = [](int64_t v) { return (v + 2) / 3 * 3; };
    int64_t row_end = std::min(gr + reach, h), col_end = std::min(gc + reach, w);
    for (int64_t row = first_third(std::max<int64_t>(gr - reach, 0)); row < row_end; row += 3) {
        for (int64_t col = first_third(std::max<int64_t>(gc - reach, 0)); col < col_end; col += 3) {
            TileIndex i = static_cast<TileIndex>(row) * grid.w + static_cast<TileIndex>(col);
            // Only the tile at the multiples of 3 is looked at: it stands for its whole block.
            if (!grid.holds(i) || game.map.t[i].k != TileKind::Lava) continue;
            float fc = static_cast<float>(col), fr = static_cast<float>(row);
            out.add(fc + 0.5f, 0.3f, fr + 0.5f, 5.5f, 0.0f, {1.0f, 0.45f, 0.12f},
                    1.7f * (0.8f + 0.2f * std::sin(3.0f * fr + 7.0f * fc + 2.0f * t)));
        }
    }
}

void add_burning_and_entries(LightList& out, const Game& game, const Grid& grid, float t) {
    for (const TileTimer& burning : game.bridgework.burning) {
        // holds() goes first, so that tile_shown is asked only about tiles that exist; towers and
        // traps keep the same order.
        if (!grid.holds(burning.tile) || !tile_shown(game.map, burning.tile)) continue;
        float fi = static_cast<float>(burning.tile);
        out.add(grid.column(burning.tile) + 0.5f, 0.6f, grid.row(burning.tile) + 0.5f, 4.5f, burning_bias,
                {1.0f, 0.5f, 0.15f}, 1.6f * (0.8f + 0.2f * std::sin(fi + 11.0f * t)));
    }
    // The phase depends on time alone, so all entries pulse together, between 0.6 and 1.6.
    for (const TilePoint& entry : game.planned_entries)
        out.add(static_cast<float>(entry.x) + 0.5f, 1.2f, static_cast<float>(entry.y) + 0.5f, 5.0f, entry_bias,
                {1.0f, 0.12f, 0.08f}, 0.6f + (0.5f + 0.5f * std::sin(4.0f * t)));
}

void add_towers(LightList& out, const Game& game, const Grid& grid, float t) {
    for (const Tower& tower : game.towers) {
        // The switch below has no default, so other kinds must be turned away here, or they would
        // get a light at height 0.4.
        if (!is_tower_kind(tower.kind) || !grid.holds(tower.tile) || !tile_shown(game.map, tower.tile)) continue;
        // Levels count from 1, so level 1 adds no height. A level 3 Arrow tower has step 2 and
        // height 1.6, and its light sits at 2.0.
        float step = static_cast<float>(tower.level) - 1.0f;
        // The hero's colour and strength hold for Arrow and Cannon; Magic and Rune overwrite both
        // in the switch.
        Rgb colour = tower.hero ? Rgb{0.85f, 0.9f, 1.0f} : Rgb{1.0f, 0.3f, 0.12f};
        float f = tower.hero ? 0.8f : 0.85f;
        float height = 0.0f, radius = 4.0f;
        switch (tower.kind) {
            case TowerKind::Arrow:
                height = 1.0f + 0.3f * step;
                break;
            case TowerKind::Cannon:
                height = 0.6f + 0.15f * step;
                break;
            case TowerKind::Magic:
                height = 1.2f + 0.3f * step;
                radius = 4.5f;
                colour = {0.75f, 0.4f, 1.0f};
                f = 0.9f;
                break;
            case TowerKind::Rune:
                height = 1.4f + 0.25f * step;
                radius = 5.0f;
                colour = {0.4f, 0.8f, 1.0f};
                f = 1.0f;
                break;
        }
        // A shot's flash comes on top of the steady glow, which wavers by a tenth of f around 0.9
        // f, in a phase set by the tower's id.
        float intensity = 3.0f * tower.flash + f * (0.9f + 0.1f * std::sin(static_cast<float>(tower.id) + 2.0f * t));
        out.add(grid.column(tower.tile) + 0.5f, height + 0.4f, grid.row(tower.tile) + 0.5f, radius, tower_bias,
                colour, intensity);
    }
}

void add_traps(LightList& out, const Game& game, const Grid& grid, float t) {
    for (const Trap& trap : game.traps) {
        // Used as an index into trap_lights, so the limit of 7 in the next test must match the
        // table's length.
        size_t kind = static_cast<size_t>(trap.kind);
        if (trap.stage != 3 || kind >= 7 || !grid.holds(trap.tile) || !tile_shown(game.map, trap.tile)) continue;
        // Another side's trap stays dark until it gives itself away.
        if (game.map.t[trap.tile].o != game.cur_owner && !trap.sprung) continue;
        // Falls from 1 to 0 as `fired` goes from 0 to 0.8: 0.4 gives 0.5. The clamp holds it at 0
        // afterwards.
        float fade = clamp_value(trap.fired / -0.8f + 1.0f, 0.0f, 1.0f);
        float base = 0.0f;
        switch (trap.kind) {
            case TrapKind::Poison: base = 0.55f; break;
            case TrapKind::Fire: base = 0.6f; break;
            // Pulses between 0.35 and 0.7, even when the trap has not fired.
            case TrapKind::Alarm: base = 0.35f + 0.35f * (0.5f + 0.5f * std::sin(4.0f * t)); break;
            case TrapKind::Mine: base = 0.5f; break;
            case TrapKind::Frost: base = 0.65f; break;
            // With no glow of their own, Spikes and Roller are lit only while the fade lasts;
            // after that the test below skips them.
            case TrapKind::Spikes:
            case TrapKind::Roller:
            case TrapKind::WoodDoor:
            case TrapKind::IronDoor:
            case TrapKind::MagicDoor:
                break;
        }
        if (fade + base <= 0.0f) continue;
        const TrapLight& light = trap_lights[kind];
        // The fade widens and brightens the light together: a Frost trap goes from radius 4 and
        // 3.15 at the moment it fires to radius 3 and 0.65 at rest.
        out.add(grid.column(trap.tile) + 0.5f, 0.35f, grid.row(trap.tile) + 0.5f, fade + light.reach, trap_bias,
                light.colour, 2.5f * fade + base);
    }
}

void add_effects(LightList& out, const Game& game) {
    for (const VisualEffect& effect : game.effects) {
        float s = life_fraction(effect.age, effect.life);
        float p = 1.0f - s;
        switch (effect.kind) {
            case 0: {
                // Styles 3 .. 8 map to entries 0 .. 5 of missile_colours, so this range check
                // guards the index. A missile at the end of its life gives no light.
                if (effect.style < 3 || effect.style > 8 || !(p > 0.0f)) break;
                // Effects keep the floor plane in x and y and height in z, while lights have
                // height in y; hence the swapped arguments here and for particles.
                float dx = effect.x1 - effect.x0, dy = effect.y1 - effect.y0;
                // The peak of the arc is 12 % of the flight's floor length: a style 3 missile
                // flying 10 tiles rises 1.2 above the straight line halfway, and by nothing at
                // either end.
                float arc = effect.style == 3 ? 0.12f * std::sqrt(dx * dx + dy * dy) : 0.0f;
                float h = effect.z0 + s * (effect.z1 - effect.z0) + std::sin(pi * s) * arc;
                out.add(effect.x0 + s * dx, h, effect.y0 + s * dy, effect.scale + 3.0f, missile_bias,
                        missile_colours[effect.style - 3], 1.4f);
                break;
            }
            case 1:
                out.add(effect.x0, 2.0f, effect.y0, 8.0f, flash_bias, {1.0f, 1.0f, 0.85f}, 3.0f * p);
                break;
            case 4:
                out.add(effect.x0, 0.8f, effect.y0, 4.0f, glow_effect_bias, {0.5f, 1.0f, 0.55f}, 1.6f * p);
                break;
            case 7:
                out.add(effect.x0, 0.9f, effect.y0, 5.0f, glow_effect_bias, byte_colour(effect.colour), 2.0f * p);
                break;
            default:
                break;
        }
    }
}

void add_particles(LightList& out, const Game& game) {
    for (const Particle& particle : game.particles) {
        if (particle.kind != 8) continue;
        float left = 1.0f - life_fraction(particle.age, particle.life);
        // Fades as the power 1.5 of the life left, faster than linear at first: with a quarter
        // left the intensity is 3.5 * 0.125, about 0.44.
        out.add(particle.x, particle.z + 0.4f, particle.y, 4.0f * particle.size + 3.0f, particle_bias,
                byte_colour(particle.colour), 3.5f * left * std::sqrt(left));
    }
}

}  // namespace

std::vector<LightSource> gather_lights(const Game& game, const Cam& cam, float t) {
    MapSize size = map_size();
    // Takes the smaller of the two counts, so that neither a short tile list nor a small map size
    // can be overrun by an index that passes holds().
    Grid grid{size.w, size.h, std::min<uint64_t>(size.w * size.h, game.map.t.size())};
    std::vector<LightSource> lights;
    lights.reserve(game.torches.size() + game.effects.size() + game.particles.size() + 64);
    LightList out(lights, cam.tx, cam.tz);
    // The order of these calls decides between lights with equal keys, since the later sort is
    // stable.
    add_torches(out, game, grid, t);
    add_core(out, game, t);
    add_portals(out, game, grid);
    add_gate_and_rivals(out, game);
    add_lava(out, game, cam, grid, t);
    add_burning_and_entries(out, game, grid, t);
    add_towers(out, game, grid, t);
    add_traps(out, game, grid, t);
    add_effects(out, game);
    add_particles(out, game);
    return lights;
}

// Takes the vector by value because it sorts it in place; set_scene_lights hands over a temporary,
// so nothing is copied there.
LightUniforms light_uniforms(std::vector<LightSource> lights, uint64_t max_lights, double time) {
    std::stable_sort(lights.begin(), lights.end(),
                     [](const LightSource& a, const LightSource& b) { return a.key < b.key; });
    uint64_t n = std::min<uint64_t>({lights.size(), max_lights, static_cast<uint64_t>(max_scene_lights)});
    LightUniforms u;
    for (uint64_t i = 0; i < n; ++i) {
        const LightSource& l = lights[i];
        u.positions[i] = {l.x, l.y, l.z, l.radius};
        u.colours[i] = {l.r, l.g, l.b, l.intensity};
    }
    u.count = static_cast<float>(n);
    // The remainder is taken before narrowing: at 100000 seconds a float moves in steps of about
    // 0.008, which would make the animation jerk.
    u.time = static_cast<float>(std::fmod(time, 1000.0));
    return u;
}

void upload_light_uniforms(Gfx& gfx, MaterialId lit, const LightUniforms& uniforms) {
    // The whole array goes out, zeros included, so no entry of an earlier frame survives past the
    // count.
    gfx.set_uniform_vec4_array(lit, "LightPos", uniforms.positions);
    gfx.set_uniform_vec4_array(lit, "LightCol", uniforms.colours);
    gfx.set_uniform_float(lit, "LightCount", uniforms.count);
    gfx.set_uniform_float(lit, "Time", uniforms.time);
    gfx.set_uniform_vec2(lit, "AtlasSize", uniforms.atlas_size);
}

LightUniforms set_scene_lights(Gfx& gfx, MaterialId lit, const Game& game, const Cam& cam, uint64_t max_lights,
                               double time) {
    float t = static_cast<float>(time);
    LightUniforms uniforms = light_uniforms(gather_lights(game, cam, t), max_lights, time);
    upload_light_uniforms(gfx, lit, uniforms);
    return uniforms;
}

uint32_t light_mask_reaching(const LightUniforms& all, const WorldBox& box) {
    static_assert(max_scene_lights <= 32);
    const size_t count = static_cast<size_t>(std::clamp(all.count, 0.0f, static_cast<float>(max_scene_lights)));
    uint32_t mask = 0;
    for (size_t i = 0; i < count; ++i) {
        const Vec4& p = all.positions[i];
        // The nearest point of the box; a light is kept unless it surely ends before it. A reach
        // that is not above 0 lights everything (the shader's fall-off never reaches 0), and a
        // non-finite position or reach is kept as well.
        const float dx = std::max({box.low.x - p.x, 0.0f, p.x - box.high.x});
        // Zero when the light is level with the box, otherwise the gap to the nearer face: a light
        // at height 3 over a box from 0 to 1 gives 2.
        const float dy = std::max({box.low.y - p.y, 0.0f, p.y - box.high.y});
        const float dz = std::max({box.low.z - p.z, 0.0f, p.z - box.high.z});
        // A little slack, so that rounding cannot drop a light that just touches the box: a radius
        // of 5 is tested as 5.015.
        const float reach = p.w * 1.001f + 0.01f;
        if (p.w > 0.0f && dx * dx + dy * dy + dz * dz > reach * reach) continue;
        mask |= uint32_t{1} << i;
    }
    return mask;
}

// Packs the chosen lights to the front: mask 101 in binary moves lights 0 and 2 to entries 0 and
// 1. Bits at or above the count are ignored, and the entries left over stay zero.
LightUniforms lights_in_mask(const LightUniforms& all, uint32_t mask) {
    LightUniforms out;
    out.time = all.time;
    out.atlas_size = all.atlas_size;
    const size_t count = static_cast<size_t>(std::clamp(all.count, 0.0f, static_cast<float>(max_scene_lights)));
    size_t n = 0;
    for (size_t i = 0; i < count; ++i) {
        if ((mask >> i & 1u) == 0) continue;
        out.positions[n] = all.positions[i];
        out.colours[n] = all.colours[i];
        ++n;
    }
    out.count = static_cast<float>(n);
    return out;
}

LightUniforms lights_reaching(const LightUniforms& all, const WorldBox& box) {
    return lights_in_mask(all, light_mask_reaching(all, box));
}

void upload_light_list(Gfx& gfx, MaterialId lit, const LightUniforms& uniforms) {
    // The count is not clamped here, so it must lie within 0 .. max_scene_lights, as
    // light_uniforms and lights_in_mask leave it.
    const size_t n = static_cast<size_t>(uniforms.count);
    // With no lights the arrays keep their old entries, and the count of 0 written below is what
    // rules them out.
    if (n > 0) {
        gfx.set_uniform_vec4_array(lit, "LightPos", std::span<const Vec4>(uniforms.positions.data(), n));
        gfx.set_uniform_vec4_array(lit, "LightCol", std::span<const Vec4>(uniforms.colours.data(), n));
    }
    gfx.set_uniform_float(lit, "LightCount", uniforms.count);
}

LightUniforms pad_lights(const LightUniforms& uniforms, size_t n) {
    LightUniforms out = uniforms;
    const size_t count = static_cast<size_t>(std::clamp(uniforms.count, 0.0f, static_cast<float>(max_scene_lights)));
    // With a count of 5 and n = 8 this fills entries 5, 6 and 7; an n at or below the count
    // changes nothing.
    for (size_t i = count; i < std::min<size_t>(n, max_scene_lights); ++i) {
        // The reach is 1 and not 0, because a reach that is not above 0 counts as lighting
        // everything.
        out.positions[i] = {-1.0e6f, -1.0e6f, -1.0e6f, 1.0f};
        out.colours[i] = {0.0f, 0.0f, 0.0f, 0.0f};
    }
    return out;
}

void upload_light_step(Gfx& gfx, MaterialId lit, const LightUniforms& uniforms, size_t n) {
    const LightUniforms padded = pad_lights(uniforms, n);
    // Limited to the array's length, since the spans below are cut with n.
    n = std::min<size_t>(n, max_scene_lights);
    if (n > 0) {
        gfx.set_uniform_vec4_array(lit, "LightPos", std::span<const Vec4>(padded.positions.data(), n));
        gfx.set_uniform_vec4_array(lit, "LightCol", std::span<const Vec4>(padded.colours.data(), n));
    }
    // The true count is sent, not n: the padding is not counted as lights.
    gfx.set_uniform_float(lit, "LightCount", uniforms.count);
}

Status build_light_steps(Gfx& gfx, SceneCache& cache, LightStepSet set) {
    // Once the full set is built, any later call is free, also one for the coarse set.
    if (cache.all_light_steps) return ok_status();
    // k is a position in a list of steps, and the same positions are picked from the solid and the
    // figure list.
    const auto in_set = [set](size_t k) {
        return set == LightStepSet::All ||
               std::find(coarse_light_steps.begin(), coarse_light_steps.end(), k) != coarse_light_steps.end();
    };
    std::vector<MaterialId> steps;
    for (const auto* list : {&cache.lit_solid_steps, &cache.lit_figure_steps})
        for (size_t k = 0; k < list->size(); ++k)
            if (in_set(k)) steps.push_back((*list)[k]);
    // Added outside the filter, so both sets include it.
    steps.push_back(cache.figure_depth);
    // Stops at the first failure, before the flag below is set, so a later call goes through the
    // list again.
    for (MaterialId material : steps)
        if (Status built = gfx.build_material(material); !built) return Error{"lit material: " + built.error()};
    // Not set after the coarse set, as the remaining steps would then never be built by a later
    // call for all of them.
    if (set == LightStepSet::All) cache.all_light_steps = true;
    return ok_status();
}

}  // namespace bm
