// economy: the acting master's step: rooms, mana, portal arrivals, paydays and upkeep.
#include "rules/economy.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "model/map_ledger.h"
#include "base/rng.h"
#include "model/feedback.h"
#include "model/names.h"
#include "model/unit_kinds.h"
#include "model/units.h"
#include "rules/mark_orders.h"
#include "rules/research.h"
#include "rules/wages.h"

namespace bm {
namespace {

// Advances the acting master's economy by one 0.02 s step, with `update_master` fixing the order
// of the parts. For arrivals, the master's portals are collected, a timer runs out, one chain of
// checks either gives a refusal or fills a weighted list, and a draw from that list picks the
// newcomer. The query functions run the same checks without changing the game, so what they report
// agrees with what the portals do. Wages, wall corners, torches and memorials are handled by
// separate passes over the units, walls and lists in `game`.
struct Candidate {
    UnitKind kind;
    uint32_t weight;
};

// Units of every side are searched, so a rival's living Wyrm or Chainbreaker also keeps another
// from arriving.
bool any_living_non_hero(const Game& game, UnitKind kind) {
    for (const Ent& e : game.ents)
        if (e.alive && !e.hero && e.kind == kind) return true;
    return false;
}

// Working lists of the portal arrivals, kept per thread so that a step allocates nothing.
struct ArrivalScratch {
    std::vector<TilePoint> own;
    std::vector<Candidate> list;
};

ArrivalScratch& arrival_scratch() {
    static thread_local ArrivalScratch scratch;
    return scratch;
}

// Any master passes, not just the acting one, so upkeep leaves a rival's torches and memorials
// standing.
bool is_master_owner(Side o) { return o != Side::None && o != Side::Hero; }

// Working lists of the wall-corner reinforcement, kept per thread.
struct CornerScratch {
    std::vector<size_t> beside;  // two for each wall at most, before duplicates go
    std::vector<size_t> found;
};

CornerScratch& corner_scratch() {
    static thread_local CornerScratch scratch;
    return scratch;
}

std::string whole_text(float v) { return std::to_string(sat_cast<int64_t>(v)); }

// The acting master's portals (their top-left tiles), in list order.
void collect_own_portals(const Game& game, std::vector<TilePoint>& own) {
    own.clear();
    for (const auto& p : game.map.portals) {
        auto [px, py] = p;
        if (px < 0 || py < 0 || static_cast<uint64_t>(px) >= game.map.w || static_cast<uint64_t>(py) >= game.map.h)
            continue;
        // The top-left tile alone decides whose portal it is.
        if (game.map.t[static_cast<size_t>(py) * game.map.w + static_cast<size_t>(px)].o == game.cur_owner)
            own.push_back({px, py});
    }
}

// Few places left slow the portals down, many speed them up.
float room_factor(const RoomLeft& left) {
    // The 2 keeps the divisor above zero when nothing is left. Six places give 8 / 8 = 1, two give
    // 2, none gives 4 cut to 3, and forty give 0.19 raised to 0.35.
    float factor = 8.0f / static_cast<float>(left.lair + left.aerie + 2);
    return std::min(std::max(factor, 0.35f), 3.0f);
}

struct Refusal {
    uint8_t slot = 0;
    // Holds only string literals, so `arrival_refusal_key` can return a view of it after the
    // Refusal itself is gone.
    const char* key = "";
};

// The checks of an arrival, in the order the portal makes them: the hint of the first that
// fails, or nothing with the kinds that may come, and their weights, in `list`.
std::optional<Refusal> arrival_refusal(const Game& game, const RoomLeft& left, std::vector<Candidate>& list) {
    const auto& c = game.counts;
    if (c[1] == 0 && c[7] == 0) return Refusal{hint_slot::portal_no_lair, "hint.portal_no_lair"};
    if (c[2] == 0) return Refusal{hint_slot::no_farm, "hint.no_farm"};
    uint64_t own_creatures = 0;
    bool veteran = false;
    for (const Ent& e : game.ents) {
        if (!is_own_creature(game, e)) continue;
        ++own_creatures;
        if (e.level >= 5) veteran = true;
    }
    if (own_creatures >= 100) return Refusal{hint_slot::creature_max, "hint.creature_max"};
    if (left.lair == 0 && left.aerie == 0) return Refusal{hint_slot::lair_full, "hint.lair_full"};

    uint64_t room_tiles = 0;
    for (uint64_t n : c) room_tiles += n;
    // The earlier refusals return before this, leaving the last call's entries in place, so `list`
    // means something only when no refusal comes back.
    list.clear();
    // A kind is listed only while its own sort of place is free: flyers by `left.aerie`, the rest
    // by `left.lair`.
    if (left.aerie > 0) {
        if (c[7] >= 4) list.push_back({UnitKind::Bat, 4});
        if (c[7] >= 6 && c[5] >= 4) list.push_back({UnitKind::Gargoyle, 2});
        if (c[7] >= 6 && c[4] >= 6) list.push_back({UnitKind::Owl, 2});
        if (c[7] >= 16 && c[0] >= 16 && !any_living_non_hero(game, UnitKind::Wyrm))
            list.push_back({UnitKind::Wyrm, 1});
    }
    if (left.lair > 0) {
        list.push_back({UnitKind::Kobold, 4});
        if (c[2] >= 6) list.push_back({UnitKind::Spider, 3});
        if (c[4] >= 6) list.push_back({UnitKind::Mage, 3});
        if (c[3] >= 9) list.push_back({UnitKind::Ogre, 2});
        if (c[5] >= 6) list.push_back({UnitKind::Jailer, 2});
        if (c[6] >= 6) list.push_back({UnitKind::Priestess, 2});
        if (c[8] >= 6) list.push_back({UnitKind::Cogling, 3});
        if (veteran && room_tiles >= 40 && !any_living_non_hero(game, UnitKind::Chainbreaker) &&
            game.gold >= 4000.0f)
            list.push_back({UnitKind::Chainbreaker, 1});
    }
    // Kobold needs no further room, so the list can be empty only when the aerie alone has places
    // and `c[7]` is below 4.
    if (list.empty()) return Refusal{hint_slot::lair_full, "hint.lair_full"};
    return std::nullopt;
}

}  // namespace

void regenerate_mana_and_core(Game& game) {
    // One spring and talent level 2 give 1.3 * 1.6 * 0.02 = 0.0416 mana a step, up to a cap of 400
    // + 150 = 550.
    float springs = static_cast<float>(game.springs);
    float gain = (1.0f + 0.15f * static_cast<float>(game.talents.lv[2])) * (1.0f + 0.6f * springs) * 0.02f;
    // The cap applies every step, so mana above it after losing springs drops at once.
    game.mana = std::min(game.mana + gain, 400.0f + 150.0f * springs);
    game.core_hp = std::min(game.core_hp + 0.01f, 2000.0f);
}

void portal_arrivals(Game& game) {
    ArrivalScratch& scratch = arrival_scratch();
    std::vector<TilePoint>& own = scratch.own;
    collect_own_portals(game, own);
    // Without a portal the timer stands still and no random number is drawn.
    if (own.empty()) return;
    game.portal_timer -= 0.02f;
    if (game.portal_timer > 0.0f) return;

    float r = rng_real(game.rng);
    // With r = 0.5 the base is 27 s; four portals halve it to 13.5 s, and a room factor of 2
    // brings it back to 27 s.
    float period = (20.0f + 14.0f * r) / std::sqrt(static_cast<float>(own.size()));
    RoomLeft left = creature_room_left(game);
    // Set before the checks: a refused arrival waits a whole new period.
    game.portal_timer = room_factor(left) * period;

    std::vector<Candidate>& list = scratch.list;
    if (const std::optional<Refusal> refused = arrival_refusal(game, left, list))
        return show_hint(game, refused->slot, refused->key);

    uint32_t total = 0;
    for (const Candidate& k : list) total += k.weight;
    // Each weight is a stretch of 0 to `total` - 1. With Kobold 4 and Spider 3, t = 5 passes
    // Kobold, becomes 1, and falls within Spider's 3. The list is not empty after a passed check,
    // so `total` is above zero.
    uint32_t t = rng_next(game.rng) % total;
    UnitKind kind = list.back().kind;
    for (const Candidate& k : list) {
        if (k.weight > t) {
            kind = k.kind;
            break;
        }
        t -= k.weight;
    }
    auto [px, py] = own[rng_next(game.rng) % own.size()];
    float x = static_cast<float>(px) + 1.5f, y = static_cast<float>(py) + 1.5f;
    uint32_t id = spawn_unit(game, kind, false, 1, x, y);
    // The unit is looked up by id after the spawn, because adding to the list may move its
    // entries; a pointer taken earlier could dangle.
    if (std::optional<size_t> k = unit_index(game, id)) {
        Ent* e = &game.ents[*k];
        e->settled = false;
        e->job = job_of(JobKind::Register);
        e->timer = 2.0f;
    }
    push_effect(game, 3, Rgba{255, 68, 204, 255}, x, y, 0.0f, 0.0f, 0.6f);
    queue_sound_at(game, 14, x, y);
    post_message(game, "msg.creature_arrived", {kind_ref(kind)});
}

// The factor `portal_arrivals` applies to its drawn base of 20 s and up, or nothing when no portal
// is owned or an arrival would be refused. It uses lists of its own, leaving the step's scratch
// lists alone.
std::optional<float> arrival_period_factor(const Game& game) {
    std::vector<TilePoint> own;
    collect_own_portals(game, own);
    if (own.empty()) return std::nullopt;
    const RoomLeft left = creature_room_left(game);
    std::vector<Candidate> list;
    if (arrival_refusal(game, left, list)) return std::nullopt;
    return room_factor(left) / std::sqrt(static_cast<float>(own.size()));
}

// The missing portal is tested here because `arrival_refusal` does not look at portals.
std::optional<std::string_view> arrival_refusal_key(const Game& game) {
    std::vector<TilePoint> own;
    collect_own_portals(game, own);
    if (own.empty()) return "lair.no_portal";
    std::vector<Candidate> list;
    if (const std::optional<Refusal> refused = arrival_refusal(game, creature_room_left(game), list)) return refused->key;
    return std::nullopt;
}

// Gives the kinds in list order without weights, and empty on a refusal. Portals are not
// consulted, so kinds can be listed for a master who owns none.
std::vector<UnitKind> arrival_kinds(const Game& game) {
    std::vector<Candidate> list;
    if (arrival_refusal(game, creature_room_left(game), list)) return {};
    std::vector<UnitKind> kinds;
    for (const Candidate& c : list) kinds.push_back(c.kind);
    return kinds;
}

void payday_warning(Game& game) {
    game.payday -= 0.02f;
    if (game.payday > 20.0f || game.payday_warned) return;
    // Set even when the payroll is below 1 and nothing is posted, so the payroll is worked out
    // once per payday period; `payday` clears it.
    game.payday_warned = true;
    float total = payroll(game);
    if (total >= 1.0f) {
        post_message(game, "msg.payday_soon", {whole_text(std::ceil(game.payday)), whole_text(std::ceil(total))});
        queue_sound(game, 24);
        if (total > game.gold) show_hint(game, hint_slot::payday_short, "hint.payday_short");
    }
}

void payday(Game& game) {
    if (game.payday > 0.0f) return;
    game.payday = 150.0f;
    game.payday_warned = false;
    // The training bill is settled at once with the gold at hand, and the rest is dropped: a bill
    // of 300 with 120 gold takes 120 and leaves no debt. The lower bound of 0 keeps negative gold
    // from becoming a negative payment.
    float pay = std::max(std::min(game.training_bill, game.gold), 0.0f);
    game.gold -= pay;
    game.training_bill = 0.0f;
    // Wages are only assigned here; each creature walks to the treasury to fetch its own.
    uint32_t count = 0;
    float total = pay;
    for (Ent& e : game.ents) {
        if (!is_own_creature(game, e)) continue;
        float r = rng_real(game.rng);
        float wage = creature_wage(game, e);
        // Added, not assigned, so wages still uncollected from an earlier payday carry over.
        e.pay_due += wage;
        e.pay_t = 55.0f * r;
        ++count;
        total += wage;
    }
    if (count > 0 || pay > 0.0f) {
        queue_sound(game, 23);
        post_message(game, "msg.payday_walk", {std::to_string(count), whole_text(total)});
    }
}

void reinforce_wall_corners(Game& game) {
    // Once every two seconds of game time.
    if (floor_i32(game.time / 2.0f) == floor_i32((game.time - 0.02f) / 2.0f)) return;
    const int64_t w = static_cast<int64_t>(game.map.w), h = static_cast<int64_t>(game.map.h);
    auto at = [&](int64_t x, int64_t y) -> Tile& { return game.map.t[static_cast<size_t>(y * w + x)]; };
    static constexpr int corners[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    // Every corner needs a reinforced wall to the east or west, so only the tiles beside the
    // walls are looked at, in index order as a walk over the map would meet them.
    CornerScratch& scratch = corner_scratch();
    std::vector<size_t>& beside = scratch.beside;
    std::vector<size_t>& found = scratch.found;
    beside.clear();
    found.clear();
    for (TileIndex wall : update_map_ledger(game.map).reinforced_walls) {
        const int64_t x = static_cast<int64_t>(wall) % w, y = static_cast<int64_t>(wall) / w;
        // These edge tests keep each candidate at least one tile inside the map, which `at` relies
        // on, since it reads neighbours and diagonals without a bounds check.
        if (y < 1 || y + 1 >= h) continue;
        if (x - 1 >= 1) beside.push_back(wall - 1);
        if (x + 1 + 1 < w) beside.push_back(wall + 1);
    }
    // A tile between two walls is pushed twice. Sorting puts the copies side by side for
    // `std::unique` and sets the index order.
    std::sort(beside.begin(), beside.end());
    beside.erase(std::unique(beside.begin(), beside.end()), beside.end());
    for (size_t i : beside) {
        const int64_t x = static_cast<int64_t>(i) % w, y = static_cast<int64_t>(i) / w;
        const Tile& t = at(x, y);
        if (t.k != TileKind::Earth || t.rf || t.m || t.o == Side::Hero) continue;
        for (const auto& d : corners) {
            int64_t dx = d[0], dy = d[1];
            // For a tile at (5, 5) and the direction (1, 1), the walls must be at (6, 5) and (5,
            // 6), and the walkable tile of the acting master at (6, 6).
            if (!is_reinforced_wall(at(x + dx, y)) || !is_reinforced_wall(at(x, y + dy))) continue;
            if (!walkable_at(game.map.t, static_cast<int32_t>(x + dx), static_cast<int32_t>(y + dy))) continue;
            if (at(x + dx, y + dy).o != game.cur_owner) continue;
            found.push_back(i);
            break;
        }
    }
    // Changing tiles only now keeps a corner reinforced in this pass from serving as the wall of
    // another corner in the same pass.
    for (size_t i : found) {
        Tile& t = game.map.t[i];
        t.rf = true;
        t.h = std::max(t.h, 12.0f);
        auto [cx, cy] = tile_center(i);
        push_effect(game, 8, Rgba{224, 64, 64, 255}, cx, cy, 0.0f, 0.0f, 0.5f);
    }
}

void torch_and_memorial_upkeep(Game& game) {
    auto torch_floor = [](TileKind k) {
        for (TileKind f : {TileKind::Floor, TileKind::Training, TileKind::Library, TileKind::Torture,
                           TileKind::Temple, TileKind::Prison, TileKind::Graveyard, TileKind::GuardPost,
                           TileKind::Arena, TileKind::Altar})
            if (k == f) return true;
        return false;
    };
    auto tile = [&](uint64_t i) -> const Tile* { return i < game.map.t.size() ? &game.map.t[i] : nullptr; };
    std::erase_if(game.torches, [&](const Torch& torch) {
        // Only standing torches depend on the floor; for them `wall` holds the index of the tile
        // they stand on. An index off the map counts as lost floor and removes the torch.
        if (!torch.stand) return false;
        const Tile* t = tile(torch.wall);
        return !(t && torch_floor(t->k) && is_master_owner(t->o));
    });
    std::erase_if(game.memorials, [&](const Memorial& m) {
        const Tile* t = tile(m.tile);
        return !(t && t->k == TileKind::Floor && is_master_owner(t->o));
    });
}

// The scratch lists belong to the calling thread, so this helps only when called on the thread
// that runs the steps. A tile is at most one wall with two neighbours, hence 2 * tiles.
void reserve_economy_lists(const Game& game) {
    const size_t tiles = game.map.t.size();
    CornerScratch& corners = corner_scratch();
    corners.beside.reserve(2 * tiles);
    corners.found.reserve(tiles);
    ArrivalScratch& arrivals = arrival_scratch();
    arrivals.own.reserve(game.map.portals.size());
    // One candidate per kind a portal can send.
    arrivals.list.reserve(size_t{unit_kind_count});
}

// `payday_warning` is what counts the payday clock down, so it must come before `payday`, which
// only tests it; swapped, the wages would fall due a step later.
void update_master(Game& game, const RoomCensus& census) {
    apply_room_census(game, census);
    regenerate_mana_and_core(game);
    portal_arrivals(game);
    payday_warning(game);
    payday(game);
    reinforce_wall_corners(game);
    torch_and_memorial_upkeep(game);
    forge_step(game);
    trap_upkeep(game);
    research_step(game);
    update_mark_orders(game);
}

}  // namespace bm
