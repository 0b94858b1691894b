// bridges: burning, worn and mended bridges, and lava cooled by frost.
#include "rules/bridges.h"

#include "base/numeric.h"
#include "base/rng.h"
#include "model/feedback.h"
#include "model/ground_side.h"
#include "model/stats.h"
#include "model/thread_state.h"
#include "rules/deaths.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bm {

namespace {

// At the limit the new particle is dropped and the older ones stay.
void add_particle(Game& game, const Particle& p) {
    if (game.particles.size() < max_particles) game.particles.push_back(p);
}

void add_effect(Game& game, const VisualEffect& e) {
    if (game.effects.size() < max_effects) game.effects.push_back(e);
}

// The size test lets callers index game.map.t with the result without checking it again.
std::optional<TileIndex> neighbour(const Game& game, TileIndex tile, int d) {
    const std::optional<TileIndex> n = neighbour_tile(tile, static_cast<size_t>(d));
    if (!n || *n >= game.map.t.size()) return std::nullopt;
    return n;
}

// A LavaBridge, and a drawbridge over lava, are built to stand the heat.
bool flammable(const Tile& t) {
    return t.k == TileKind::Bridge || (t.k == TileKind::Drawbridge && (t.rs & rs_over_lava_bit) == 0);
}

bool listed(const std::vector<TileTimer>& list, TileIndex tile) {
    return std::any_of(list.begin(), list.end(), [tile](const TileTimer& b) { return b.tile == tile; });
}

// Rain needs one of two shown weathers and a level above 0.4. A tile beyond the end of the sky
// list counts as sheltered.
bool rained_on(const Game& game, TileIndex tile) {
    const Weather& w = game.weather;
    const bool wet = (w.shown == 1 || w.shown == 3) && w.level > 0.4f;
    return wet && tile < game.map.sky.size() && game.map.sky[tile];
}

// The pointer leads into the wear list, so it must not be kept across a change to that list.
const TileTimer* first_wear(const Game& game, TileIndex tile) {
    for (const TileTimer& w : game.bridgework.wear) {
        if (w.tile == tile) return &w;
    }
    return nullptr;
}

// A random point of the tile from two visual draws.
MapPoint point_in_tile(Game& game, TileIndex tile) {
    const TilePoint p = tile_xy(tile);
    // Two statements fix the order of the draws, x before y; as arguments of one function call
    // their order would be unspecified.
    const float x = static_cast<float>(p.x) + rng_real(game.fx_rng);
    const float y = static_cast<float>(p.y) + rng_real(game.fx_rng);
    return {x, y};
}

// A fire's timer counts up from 0, unlike the timers of cooled lava, which count down.
void start_fire(Game& game, TileIndex tile) { game.bridgework.burning.push_back(TileTimer{tile, 0.0f}); }

// One step of one fire; false when the entry at `i` was removed.
bool burn_step(Game& game, size_t i) {
    auto& burning = game.bridgework.burning;
    const TileIndex tile = burning[i].tile;
    // The bridge may have been sold, torn or replaced since it caught fire. The entry is
    // overwritten by the last one, so index i then holds another fire or lies past the end, and
    // the caller must not advance.
    if (tile >= game.map.t.size() || !flammable(game.map.t[tile])) {
        burning[i] = burning.back();
        burning.pop_back();
        return false;
    }
    // Both ages are kept so that the spread test below can tell when a whole second has been
    // crossed.
    const float before = burning[i].t;
    const float now = before + 0.02f;
    burning[i].t = now;

    const MapPoint c = tile_center(tile);
    // Sparks and smoke draw from fx_rng while the spread draws from game.rng, so a change to the
    // visuals does not shift which neighbours catch fire.
    if (rng_real(game.fx_rng) < 0.28f) {
        const float ox = 0.9f * (rng_real(game.fx_rng) - 0.5f);
        const float oy = 0.9f * (rng_real(game.fx_rng) - 0.5f);
        const float vx = -0.2f + 0.4f * rng_real(game.fx_rng);
        const float vy = -0.2f + 0.4f * rng_real(game.fx_rng);
        const float vz = 0.9f + 0.8f * rng_real(game.fx_rng);
        const uint8_t g = static_cast<uint8_t>(to_i32(120.0f + 80.0f * rng_real(game.fx_rng)));
        add_particle(game, Particle{c.x + ox, c.y + oy, 0.15f, vx, vy, vz, 0.0f, 0.7f, {255, g, 30, 255}, 0.08f, 0});
    }
    if (rng_real(game.fx_rng) < 0.06f) {
        const MapPoint s = point_in_tile(game, tile);
        add_particle(game, Particle{s.x, s.y, 0.5f, 0.0f, 0.0f, 0.6f, 0.0f, 2.2f, {40, 34, 30, 255}, 0.18f, 1});
    }

    for (size_t u = 0; u < game.ents.size(); ++u) {
        Ent& e = game.ents[u];
        if (!e.alive || e.held || is_flyer(e.kind) || tile_at(e.x, e.y) != tile) continue;
        // At 0.02 s a step this is 6 hp a second, or about 36 hp for a walker who stays until the
        // bridge falls.
        e.hp -= 0.12f;
        if (e.hp <= 0.0f) kill_unit(game, u);
    }

    // True on the one step in which the age passes a whole second, and not before 1.5 s, so the
    // fire tries to spread at about 2, 3, 4, 5 and 6 seconds. With a chance of 0.35 each time, a
    // flammable neighbour catches from this fire in about 88 of 100 cases.
    if (now > 1.5f && floor_i32(now) != floor_i32(before)) {
        for (int d = 0; d < 4; ++d) {
            const std::optional<TileIndex> n = neighbour(game, tile, d);
            // A tile has at most one fire; without the listed test a second entry would burn the
            // walkers twice as fast.
            if (!n || !flammable(game.map.t[*n]) || listed(burning, *n)) continue;
            // This appends to the list being walked and may move its elements, which is why the
            // code works with the index i and holds no reference to an entry.
            if (rng_real(game.rng) < 0.35f) start_fire(game, *n);
        }
    }

    // The entry goes before bridge_torn is called, because that function erases the tile's fires
    // itself and index i could then point at a different one.
    if (now >= 6.0f) {
        burning[i] = burning.back();
        burning.pop_back();
        count_viewer_stat(game, StatKind::Burnt);
        bridge_torn(game, tile, BridgeFall::Burnt);
        return false;
    }
    return true;
}

}  // namespace

bool is_bridge_like(TileKind k) {
    return k == TileKind::Bridge || k == TileKind::LavaBridge || k == TileKind::Drawbridge;
}

void ignite_bridge_at(Game& game, float x, float y) {
    // A NaN or infinite coordinate has no tile.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const int32_t tx = floor_i32(x);
    const int32_t ty = floor_i32(y);
    const MapSize size = map_size();
    if (tx < 0 || ty < 0 || static_cast<uint64_t>(tx) >= size.w || static_cast<uint64_t>(ty) >= size.h) return;
    // Tiles are stored row by row: on a map 64 wide, the point (3.7, 2.2) gives 2 * 64 + 3 = 131.
    const TileIndex tile = static_cast<TileIndex>(ty) * size.w + static_cast<TileIndex>(tx);
    if (tile >= game.map.t.size() || !flammable(game.map.t[tile])) return;
    if (listed(game.bridgework.burning, tile) || rained_on(game, tile)) return;
    start_fire(game, tile);
    const MapPoint c = tile_center(tile);
    spawn_particles(game, 1, {c.x, c.y, 0.3f}, 4, {80, 80, 90, 255}, 0.3f, 0.5f, 1.6f, 0.2f);
    add_effect(game, VisualEffect{c.x, c.y, 0.0f, 0.0f, 0.0f, 0.5f, {255, 128, 32, 255}, 0.4f, 0.45f, 1.0f, 3, 0});
    // The message and hint are given when the bridge belongs to the acting side; a fire on another
    // side's bridge shows just its smoke and glow.
    if (game.map.t[tile].o == game.cur_owner) {
        post_message(game, "msg.bridge_fire");
        show_hint(game, hint_slot::bridge_fire, "hint.bridge_fire");
    }
}

void bridge_torn(Game& game, TileIndex tile, BridgeFall cause) {
    if (tile >= game.map.t.size() || !is_bridge_like(game.map.t[tile].k)) return;
    Tile& t = game.map.t[tile];
    // What lies beneath and who owned the bridge must be read now, since the next lines overwrite
    // the kind, the owner and the rs bits.
    const bool lava = t.k == TileKind::LavaBridge || (t.k == TileKind::Drawbridge && (t.rs & rs_over_lava_bit) != 0);
    const Side owner = t.o;
    t.k = lava ? TileKind::Lava : TileKind::Water;
    t.o = Side::None;
    t.r = 0;
    t.rs = 0;
    // Old wear left in the list would count against a bridge built here later.
    std::erase_if(game.bridgework.wear, [tile](const TileTimer& w) { return w.tile == tile; });
    std::erase_if(game.bridgework.burning, [tile](const TileTimer& w) { return w.tile == tile; });
    // The tile has its new kind before the units are cleared, the same order as in
    // update_cooled_lava.
    clear_units_from_tile(game, tile);

    const MapPoint c = tile_center(tile);
    spawn_particles(game, 3, {c.x, c.y, 0.5f}, 4, {110, 80, 56, 255}, 1.2f, 1.5f, 1.4f, 0.06f);
    add_effect(game, VisualEffect{c.x, c.y, 0.0f, 0.0f, 0.0f, 0.6f, {122, 90, 58, 255}, 0.4f, 0.45f, 1.0f, 6, 0});
    for (int i = 0; i < 6; ++i) {
        const float vx = 2.0f * rng_real(game.fx_rng) - 1.0f;
        const float vy = 2.0f * rng_real(game.fx_rng) - 1.0f;
        const float vz = 0.6f + rng_real(game.fx_rng);
        add_particle(game, Particle{c.x, c.y, 0.2f, vx, vy, vz, 0.0f, 1.2f, {90, 62, 34, 255}, 0.08f, 3});
    }
    queue_sound_at(game, 2, c.x, c.y);
    // Its owner hears of it whoever acts: heroes tear bridges down under any master's turn.
    if (owner == Side::None) return;
    const SideIndex side = side_of_owner(owner);
    switch (cause) {
        case BridgeFall::Torn: post_message_for_side(game, side, "msg.bridge_torn"); break;
        case BridgeFall::Burnt: post_message_for_side(game, side, "msg.bridge_burnt"); break;
    }
}

void wear_bridge(Game& game, TileIndex tile, float amount) {
    if (tile >= game.map.t.size() || !is_bridge_like(game.map.t[tile].k)) return;
    auto& wear = game.bridgework.wear;
    auto entry = std::find_if(wear.begin(), wear.end(), [tile](const TileTimer& w) { return w.tile == tile; });
    // The sum is kept in a local because bridge_torn erases the wear entry. Three blows of 0.4
    // give 0.4, 0.8 and 1.2, so the bridge falls at the third.
    float total = amount;
    if (entry == wear.end()) {
        wear.push_back(TileTimer{tile, amount});
    } else {
        entry->t += amount;
        total = entry->t;
    }
    if (total >= 1.0f) bridge_torn(game, tile, BridgeFall::Torn);
}

bool mend_bridge_wear(Game& game, TileIndex tile, float work) {
    auto& wear = game.bridgework.wear;
    for (size_t i = 0; i < wear.size(); ++i) {
        if (wear[i].tile != tile) continue;
        // With a wear of 0.5, work of 1 leaves 0.25 and returns true; the same work again reaches
        // 0, removes the entry and returns false. A tile without wear also gives false.
        wear[i].t -= 0.25f * work;
        if (wear[i].t > 0.0f) return true;
        wear[i] = wear.back();
        wear.pop_back();
        return false;
    }
    return false;
}

std::optional<TileIndex> bridge_needs_mending(const Game& game, TileIndex tile) {
    // With no wear anywhere there is nothing to look up, so the common case ends here.
    if (game.bridgework.wear.empty() || tile >= game.map.t.size()) return std::nullopt;
    // Slot 0 holds the tile itself, so it is preferred to its neighbours, which follow in
    // direction order.
    std::array<std::optional<TileIndex>, 5> candidates{tile};
    for (int d = 0; d < 4; ++d) candidates[static_cast<size_t>(d) + 1] = neighbour(game, tile, d);
    for (const std::optional<TileIndex>& n : candidates) {
        if (!n) continue;
        const Tile& t = game.map.t[*n];
        if (!is_bridge_like(t.k) || t.o != game.cur_owner) continue;
        const TileTimer* wear = first_wear(game, *n);
        // A burning bridge is passed over, and the search goes on to the next candidate.
        if (wear && wear->t > 0.0f && !listed(game.bridgework.burning, *n)) return n;
    }
    return std::nullopt;
}

void freeze_lava(Game& game, float x, float y, float seconds) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const int32_t fx = floor_i32(x);
    const int32_t fy = floor_i32(y);
    const MapSize size = map_size();
    // The 64-bit counters keep the additions from overflowing when the point lies near the int32
    // limits. Three tiles each way are enough to reach any tile centre within 2.5 tiles of the
    // point.
    for (int64_t ty = int64_t{fy} - 3; ty <= int64_t{fy} + 3; ++ty) {
        for (int64_t tx = int64_t{fx} - 3; tx <= int64_t{fx} + 3; ++tx) {
            if (tx < 0 || ty < 0 || static_cast<uint64_t>(tx) >= size.w || static_cast<uint64_t>(ty) >= size.h) continue;
            const TileIndex tile = static_cast<TileIndex>(ty) * size.w + static_cast<TileIndex>(tx);
            if (tile >= game.map.t.size()) continue;
            const float cx = static_cast<float>(tx) + 0.5f - x;
            const float cy = static_cast<float>(ty) + 0.5f - y;
            // 6.25 is 2.5 squared. From (10.5, 10.5) the centre (12.5, 11.5) gives 4 + 1 = 5 and
            // freezes, while (12.5, 12.5) gives 8 and does not.
            if (!(cx * cx + cy * cy <= 6.25f)) continue;
            Tile& t = game.map.t[tile];
            if (t.k == TileKind::Lava) {
                t.k = TileKind::Obsidian;
                t.o = Side::None;
                // This entry is what lets update_cooled_lava turn the tile back; obsidian without
                // one stays as it is.
                game.bridgework.cooled.push_back(TileTimer{tile, seconds});
                for (int i = 0; i < 3; ++i) {
                    const MapPoint s = point_in_tile(game, tile);
                    add_particle(game, Particle{s.x, s.y, 0.1f, 0.0f, 0.0f, 0.5f, 0.0f, 1.6f, {200, 210, 220, 255}, 0.16f, 1});
                }
                continue;
            }
            if (t.k != TileKind::Obsidian) continue;
            for (TileTimer& c : game.bridgework.cooled) {
                if (c.tile != tile) continue;
                // With 4 seconds left, a frost of 10 sets 10; with 12 left, the 12 stays.
                c.t = std::max(c.t, seconds);
                break;
            }
        }
    }
}

void update_cooled_lava(Game& game) {
    auto& cooled = game.bridgework.cooled;
    size_t i = 0;
    // The index advances when the entry stays. After a removal the last entry has moved into slot
    // i and still needs its step.
    while (i < cooled.size()) {
        // Copied out because the removal below overwrites slot i while the tile is still needed.
        const TileIndex tile = cooled[i].tile;
        // Something else has changed the tile meanwhile, so the timer is dropped and the tile left
        // alone.
        if (tile >= game.map.t.size() || game.map.t[tile].k != TileKind::Obsidian) {
            cooled[i] = cooled.back();
            cooled.pop_back();
            continue;
        }
        cooled[i].t -= 0.02f;
        // Wisps rise during the last five seconds, which shows that the ground is about to melt.
        if (cooled[i].t < 5.0f && rng_real(game.fx_rng) < 0.08f) {
            const MapPoint s = point_in_tile(game, tile);
            add_particle(game, Particle{s.x, s.y, 0.05f, 0.0f, 0.0f, 0.4f, 0.0f, 1.4f, {150, 150, 160, 255}, 0.14f, 1});
        }
        if (cooled[i].t <= 0.0f) {
            cooled[i] = cooled.back();
            cooled.pop_back();
            game.map.t[tile].k = TileKind::Lava;
            clear_units_from_tile(game, tile);
            continue;
        }
        ++i;
    }
}

void update_burning_bridges(Game& game) {
    size_t i = 0;
    // The size is read anew each time round, since a step may remove fires or add some at the end;
    // a fire added during the pass gets its first step in the same pass.
    while (i < game.bridgework.burning.size()) {
        if (burn_step(game, i)) ++i;
    }
}

}  // namespace bm
