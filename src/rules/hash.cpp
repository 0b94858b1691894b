// hash: the match's check value that co-op peers compare, and the demo director's camp strength.
#include "rules/hash.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "model/unit_kinds.h"

namespace bm {
namespace {

// Folds the whole match state into one 64-bit number, and separately measures the fighting
// strength of one camp. The hash runs through a single Fold whose running value depends on every
// value and on the order they arrive: match counters, map tiles, units, a summary of each side,
// rivals, then the side lists. The acting master's figures lie directly in Game and the others' in
// game.masters, so both are copied into the same summary and sorted by side before folding.
// Reordering or adding a fold changes the result, so all peers must run the same sequence.
constexpr uint64_t fnv_offset = 0xcbf29ce484222325ull;
constexpr uint64_t fnv_prime = 0x100000001b3ull;

struct Fold {
    uint64_t h = fnv_offset;

    void u(uint64_t v) { h = (h ^ v) * fnv_prime; }
    // Folds the exact bit pattern, so two floats that differ only in the last bit, or 0.0 and
    // -0.0, give different hashes.
    void f(float v) { u(std::bit_cast<uint32_t>(v)); }
    // A negative number folds as its 32-bit pattern: -1 becomes 0xffffffff, not 64 set bits.
    void i(int32_t v) { u(std::bit_cast<uint32_t>(v)); }
    void b(bool v) { u(v ? 1 : 0); }
    // An absent optional value: complement, then multiply, with no XOR.
    void absent() { h = ~h * fnv_prime; }
    void text(const std::string& s) {
        // Reading the bytes as unsigned keeps those above 127 from being sign-extended on
        // platforms where char is signed.
        for (unsigned char c : s) u(c);
    }
};

struct SideSummary {
    SideIndex side = 0;
    float gold = 0.0f;
    float mana = 0.0f;
    float core_hp = 0.0f;
    float payday = 0.0f;
    uint64_t hand = 0;
    uint64_t room_tiles = 0;
    float reserve = 0.0f;
    uint64_t springs = 0;
    TilePoint core;
};

template <typename Counts>
uint64_t sum_counts(const Counts& counts) {
    uint64_t s = 0;
    for (uint64_t n : counts) s += n;
    return s;
}

void fold_unit(Fold& f, const Ent& e) {
    f.u(e.id);
    f.u(static_cast<uint8_t>(e.kind));
    f.u(e.side);
    f.b(e.hero);
    f.b(e.alive);
    f.b(e.held);
    f.u(e.level);
    f.f(e.x);
    f.f(e.y);
    f.f(e.hp);
    f.f(e.max_hp);
    f.f(e.xp);
    f.text(job_text(e.job));
    f.f(e.timer);
    f.f(e.cd);
    f.f(e.think);
    f.f(e.repath);
    f.i(e.carry);
    f.u(e.carry_res);
    f.f(e.hunger);
    f.f(e.energy);
    f.f(e.happy);
    // The mask keeps a present bed within 32 bits. The absent case equals folding 64 set bits, so
    // no bed number can be mistaken for it.
    if (e.bed)
        f.u(*e.bed & 0xffffffffull);
    else
        f.absent();
    f.b(e.moving);
    f.b(e.working);
    f.f(e.slow);
    f.u(e.captive);
    f.u(e.carrier);
    f.f(e.torture_t);
    f.f(e.skill_cd);
    if (e.waypoint) {
        f.i(e.waypoint->x);
        f.i(e.waypoint->y);
    } else {
        f.absent();
    }
    f.f(e.boost);
    f.f(e.stun);
    f.f(e.haste);
    f.f(e.shield);
    f.f(e.invis);
    f.f(e.plague);
    f.f(e.ab_cd);
    f.f(e.mood_t);
    f.b(e.guard);
    // Only the path's length counts here, not the tiles on it.
    f.u(e.path.size());
}

}  // namespace

uint64_t game_state_hash(const Game& game) {
    Fold f;
    f.u(game.tick);
    // Only whether the state is zero is folded; two different non-zero states look the same here.
    f.b(game.state != 0);
    f.u(game.next_id);
    f.u(game.rng.state);
    f.u(game.wave);
    f.f(game.time);
    f.f(game.gate_hp);
    f.f(game.last_wave_value);
    f.u(game.towers.size());
    f.u(game.traps.size());
    f.u(game.rollers.size());
    f.u(game.graves.size());

    for (const Tile& t : game.map.t) {
        f.u(static_cast<uint8_t>(t.k));
        f.u(static_cast<uint8_t>(t.o));
        f.b(t.m);
        f.b(t.rf);
        f.u(t.rs);
        f.u(t.v);
        f.f(t.h);
        f.i(t.g);
        f.u(t.r);
        f.u(t.b);
        f.f(t.f);
    }
    for (const Ent& e : game.ents) fold_unit(f, e);

    std::vector<SideSummary> sides;
    sides.push_back(SideSummary{game.cur_side, game.gold, game.mana, game.core_hp, game.payday, game.hand.size(),
                                sum_counts(game.counts), game.reserve, game.springs, game.map.core});
    for (const MasterState& m : game.masters)
        sides.push_back(SideSummary{m.side, m.gold, m.mana, m.core_hp, m.payday, m.hand.size(), sum_counts(m.counts),
                                    m.reserve, m.springs, m.core});
    std::stable_sort(sides.begin(), sides.end(),
                     [](const SideSummary& a, const SideSummary& b) { return a.side < b.side; });
    for (const SideSummary& s : sides) {
        f.u(s.side);
        f.f(s.gold);
        f.f(s.mana);
        f.f(s.core_hp);
        f.f(s.payday);
        f.u(s.hand);
        f.u(s.room_tiles);
        f.f(s.reserve);
        f.u(s.springs);
        f.i(s.core.x);
        f.i(s.core.y);
    }

    for (const Rival& r : game.rivals) {
        f.i(r.core.x);
        f.i(r.core.y);
        f.u(r.side);
        f.b(r.alive);
        f.u(static_cast<uint64_t>(static_cast<int64_t>(r.radius)));
        f.u(r.difficulty);
        f.f(r.hp);
        f.f(r.grow_t);
        f.f(r.spawn_t);
        f.f(r.attack_t);
        f.f(r.power);
    }
    for (SideIndex p : game.participants) f.u(p);
    // The offset keeps the two lists apart: side 2 folds as 2 while it takes part and as 102 once
    // it is listed as out.
    for (SideIndex s : game.out_sides) f.u(uint64_t{s} + 100);
    return f.h;
}

JsonValue write_rect_value(const TileRect& rect) {
    JsonValue v = json_object();
    json_set(v, "x0", json_i64(rect.x0));
    json_set(v, "y0", json_i64(rect.y0));
    json_set(v, "x1", json_i64(rect.x1));
    json_set(v, "y1", json_i64(rect.y1));
    return v;
}

CampStrength camp_strength(const std::vector<Ent>& units, bool hero) {
    uint64_t count = 0;
    float hp = 0.0f, damage = 0.0f;
    for (const Ent& e : units) {
        // Dead units, prisoners and the other camp add neither to the count nor to the sums.
        if (!e.alive || e.hero != hero || e.captive != 0) continue;
        const UnitKindInfo& info = unit_kind_info(e.kind);
        float level = static_cast<float>(e.level) - 1.0f;
        // Level 1 has the table's plain values; level 3 has 1.30 times the hit points and 1.24
        // times the damage.
        hp += info.hp * (1.0f + 0.15f * level);
        // Dividing by the cooldown turns damage per blow into damage per second.
        damage += info.damage * (1.0f + 0.12f * level) / info.cooldown;
        ++count;
    }
    if (count == 0) return {};
    // The root makes strength grow in line with numbers: twice the same units double both sums,
    // and the root of four is two.
    return {count, std::sqrt(hp * damage)};
}

}  // namespace bm
