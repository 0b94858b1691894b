// rooms: building rooms and bridges, and the Heal and Summon spells of the hand.
#include "rules/rooms.h"

#include "rules/spells.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "model/feedback.h"
#include "model/stats.h"
#include "model/units.h"
#include "rules/commands.h"
#include "rules/economy.h"
#include "rules/spells.h"

namespace bm {
namespace {

// Turns dragged rectangles into rooms and bridges and casts two spells at a point, working
// directly on the tiles, stocks and units of the Game. Building checks the price tile by tile, so
// a drag can end half built, while a spell is refused whole before any mana is spent. Changes
// apply to the acting side's ground, and outcomes go out as effects, sounds, messages and hints. A
// room number is an index shared by the kind and price tables, so both must keep the same order.
constexpr std::array<TileKind, room_count> room_kinds = {
    TileKind::Treasury, TileKind::Lair,   TileKind::Farm,      TileKind::Training, TileKind::Library,
    TileKind::Torture,  TileKind::Temple, TileKind::Aerie,     TileKind::Forge,    TileKind::Prison,
    TileKind::Graveyard, TileKind::GuardPost, TileKind::Arena, TileKind::Altar,
};
// Prices run parallel to room_kinds: index 0 is Treasury at 60, index 13 is Altar at 250. A
// missing entry would still compile and leave a price of 0.
constexpr std::array<float, room_count> room_costs = {60, 80, 100, 140, 160, 200, 180, 120, 150, 160, 140, 90, 180, 250};

constexpr Rgba build_colour = {255, 208, 64, 255};
constexpr Rgba heal_colour = {128, 255, 96, 255};
constexpr Rgba summon_colour = {204, 102, 255, 255};

// The dust and the flash of a freshly built tile.
void mark_built(Game& game, size_t tile, bool first) {
    auto [cx, cy] = tile_center(tile);
    push_effect(game, 8, build_colour, cx, cy, 0.0f, 0.0f, 0.5f);
    // Only the first tile of a drag makes the sound, so a large room does not queue one for each
    // tile.
    if (first) queue_sound_at(game, 5, cx, cy);
}

// A drawbridge counts only while the lowest bit of rs is clear. build_bridge writes 0 or 4, both
// with that bit clear, so a fresh drawbridge can carry the next one.
bool standable(const Tile& t) {
    return is_open_kind(t.k) || t.k == TileKind::Door || (t.k == TileKind::Drawbridge && (t.rs & 1) == 0);
}

}  // namespace

// Neither lookup checks its index, so callers must pass a room below room_count.
TileKind room_tile_kind(size_t room) { return room_kinds[room]; }
float room_base_cost(size_t room) { return room_costs[room]; }

float room_tile_cost(const Game& game, size_t room) {
    // Each talent level takes a tenth off the base price, and the result is rounded to whole gold:
    // a Farm at level 2 costs 0.8 * 100 = 80.
    float f = 1.0f - 0.1f * static_cast<float>(game.talents.lv[0]);
    return static_cast<float>(round_i32(f * room_costs[room]));
}

void build_room(Game& game, size_t room, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (room >= room_count) return;
    const float cost = room_tile_cost(game, room);
    bool short_of_gold = false;
    uint32_t built = 0;
    TileRect r = clamp_rect_to_map(x0, y0, x1, y1, game.map);
    for (int32_t y = r.y0; y <= r.y1; ++y) {
        for (int32_t x = r.x0; x <= r.x1; ++x) {
            size_t i = static_cast<size_t>(y) * game.map.w + static_cast<size_t>(x);
            Tile& t = game.map.t[i];
            // Only plain floor of the acting owner is built on, so dragging over existing rooms
            // neither changes nor charges them.
            if (t.k != TileKind::Floor || t.o != game.cur_owner) continue;
            // The price is the same for each tile, so once gold falls short no later tile
            // succeeds. With 250 gold, a Treasury drag at 60 builds four tiles in row order and
            // leaves 10.
            if (cost > game.gold) {
                short_of_gold = true;
                continue;
            }
            game.gold -= cost;
            t.k = room_kinds[room];
            t.f = 0.0f;
            t.b = 0;
            mark_built(game, i, built == 0);
            ++built;
        }
    }
    // A shortage is reported even when some tiles were built; the hint is for a drag that met no
    // suitable floor at all.
    if (short_of_gold) {
        post_message(game, "msg.no_gold", {});
        queue_sound(game, 28);
    } else if (built == 0) {
        show_hint(game, hint_slot::build_where, "hint.build_where");
    }
    add_stat(game, StatKind::Rooms, static_cast<float>(built));
    // Runs once after the whole drag, when the tile kinds are final.
    recount_rooms(game);
}

// Bridges grow outward from owned ground in passes. A river three tiles wide, reached from one
// bank, takes three building passes and a fourth that finds nothing; each column costs 30 gold and
// 6 wood with plain bridges.
void build_bridge(Game& game, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool drawbridge) {
    const float wood_per_water = drawbridge ? 4.0f : 2.0f;
    TileRect r = clamp_rect_to_map(x0, y0, x1, y1, game.map);
    // Signed 64-bit sizes let a neighbour at -1 be compared with the map edges without wrapping.
    const int64_t w = static_cast<int64_t>(game.map.w), h = static_cast<int64_t>(game.map.h);
    bool short_of_gold = false, short_of_wood = false, any_liquid = false;
    uint32_t built_total = 0;
    while (true) {
        // One ring of water per pass: the bridges built now are the bank of the next pass.
        std::vector<size_t> candidates;
        for (int32_t y = r.y0; y <= r.y1; ++y) {
            for (int32_t x = r.x0; x <= r.x1; ++x) {
                const Tile& t = game.map.t[static_cast<size_t>(y) * game.map.w + static_cast<size_t>(x)];
                if (t.k != TileKind::Water && t.k != TileKind::Lava) continue;
                any_liquid = true;
                for (const StepDir d : orthogonal_dirs) {
                    int64_t nx = x + d.dx, ny = y + d.dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const Tile& n = game.map.t[static_cast<size_t>(ny * w + nx)];
                    if (n.o == game.cur_owner && standable(n)) {
                        candidates.push_back(static_cast<size_t>(y) * game.map.w + static_cast<size_t>(x));
                        // One bank is enough. Without the break, a tile with two banks would be
                        // listed twice, and its second visit would take the new bridge for lava
                        // and charge again.
                        break;
                    }
                }
            }
        }
        uint32_t built = 0;
        for (size_t i : candidates) {
            Tile& t = game.map.t[i];
            // Must be read before t.k is overwritten, since price, wood and the new kind depend on
            // it.
            bool water = t.k == TileKind::Water;
            float gold = drawbridge ? (water ? 120.0f : 150.0f) : (water ? 10.0f : 75.0f);
            float wood = water ? wood_per_water : 0.0f;
            if (gold > game.gold) {
                short_of_gold = true;
                // Carries on because a cheaper tile may follow: 50 gold cannot pay 75 for lava but
                // still covers water at 10.
                continue;
            }
            // The small tolerance keeps float rounding from refusing a stock that is just under
            // the price. Lava needs no wood, so it passes here.
            if (game.wood + 0.001f < wood) {
                short_of_wood = true;
                continue;
            }
            game.gold -= gold;
            game.wood -= wood;
            if (drawbridge) {
                t.k = TileKind::Drawbridge;
                // Bridge and LavaBridge tell the liquid apart by kind; a drawbridge has one kind,
                // so rs keeps 4 for lava and 0 for water.
                t.rs = water ? 0 : 4;
            } else {
                t.k = water ? TileKind::Bridge : TileKind::LavaBridge;
                t.rs = 0;
            }
            // The next pass accepts only banks of the acting owner, so without this the bridge
            // could not extend itself.
            t.o = game.cur_owner;
            mark_built(game, i, built_total == 0);
            ++built;
            ++built_total;
        }
        // A pass without progress adds no bank, so another would find the same candidates and the
        // same shortages.
        if (built == 0) break;
    }
    if (short_of_gold) {
        post_message(game, "msg.no_gold", {});
        queue_sound(game, 28);
    } else if (short_of_wood) {
        post_message(game, "msg.no_wood", {});
        queue_sound(game, 28);
    } else if (built_total == 0) {
        // Water in the drag that could not be bridged: it must start from own ground.
        // No water at all: the drag missed the river.
        show_hint(game, hint_slot::bridge_where, any_liquid ? "hint.bridge_where" : "hint.bridge_river");
    }
}

void cast_heal(Game& game, float x, float y) {
    if (!point_on_map(x, y)) return;
    const float cost = warlock_cost(game, 60.0f);
    if (game.mana < cost) {
        post_message(game, "msg.no_mana_heal", {});
        queue_sound(game, 28);
        return;
    }
    game.mana -= cost;
    add_stat(game, StatKind::Spells, 1.0f);
    queue_sound_at(game, 12, x, y);
    std::vector<std::pair<float, float>> healed;
    for (Ent& e : game.ents) {
        if (!e.alive || e.held || e.hero) continue;
        float dx = e.x - x, dy = e.y - y;
        // Reaches about 2.55 tiles, the root of 6.5. There is no test of side, so units of other
        // sides are healed too.
        if (!(dx * dx + dy * dy < 6.5f)) continue;
        // Restores half the maximum, capped at full: 30 of 100 becomes 80, and 70 becomes 100.
        e.hp = std::min(e.hp + 0.5f * e.max_hp, e.max_hp);
        healed.push_back({e.x, e.y});
    }
    push_effect(game, 7, heal_colour, x, y, 0.0f, 0.0f, 0.6f);
    for (auto [ux, uy] : healed) push_effect(game, 4, heal_colour, ux, uy, 0.0f, 0.0f, 0.9f);
}

void cast_summon(Game& game, float x, float y) {
    // The tile under the point, truncated; a point off the map or not a number is refused.
    int32_t tx = to_i32(x), ty = to_i32(y);
    bool on_map = std::isfinite(x) && std::isfinite(y) && tx >= 0 && ty >= 0 &&
                  static_cast<uint64_t>(tx) < game.map.w && static_cast<uint64_t>(ty) < game.map.h;
    const Tile* t = on_map ? &game.map.t[static_cast<size_t>(ty) * game.map.w + static_cast<size_t>(tx)] : nullptr;
    if (!t || !standable(*t) || t->o != game.cur_owner) {
        // A refusal, told every time and whether hints are on or off, as a shortage of mana is.
        post_message(game, "hint.summon_where");
        queue_sound(game, 28);
        return;
    }
    int64_t workers = 0;
    for (const Ent& e : game.ents)
        if (e.alive && !e.hero && e.side == game.cur_side && e.kind == UnitKind::Worker && !e.chained) ++workers;
    // The first four unchained workers do not raise the price; each further one adds 20, so seven
    // workers make it 80 + 3 * 20 = 140.
    float cost = 80.0f + 20.0f * static_cast<float>(std::max<int64_t>(0, workers - 4));
    if (game.mana < cost) {
        post_message(game, "msg.no_mana_cost", {std::to_string(sat_cast<int64_t>(cost))});
        queue_sound(game, 28);
        return;
    }
    game.mana -= cost;
    queue_sound_at(game, 13, x, y);
    spawn_unit(game, UnitKind::Worker, false, 1, x, y);
    push_effect(game, 7, summon_colour, x, y, 0.0f, 0.0f, 0.6f);
}

}  // namespace bm
