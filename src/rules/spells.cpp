// spells: the nine spells of the master's hand.
#include "rules/spells.h"

#include "base/numeric.h"
#include "base/rng.h"
#include "model/feedback.h"
#include "model/room_counts.h"
#include "model/stats.h"
#include "model/thread_state.h"
#include "rules/bridges.h"
#include "rules/deaths.h"
#include "rules/treasury.h"
#include "rules/unit_index.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace bm {

namespace {

constexpr uint8_t fail_sound = 28;
// Index into the talent levels, read by warlock_cost.
constexpr size_t warlock = 2;

// Indexed by the number of the Spell, so the order must follow that enum. cast_spell also uses the
// length as its range check.
constexpr std::array<float, spell_count> base_mana = {40, 70, 30, 40, 100, 50, 80, 90, 80};

void add_particle(Game& game, const Particle& p) {
    // A full list drops the new particle silently; that costs looks and nothing else.
    if (game.particles.size() < max_particles) game.particles.push_back(p);
}

float dist2(const Ent& e, float x, float y) {
    const float dx = e.x - x;
    const float dy = e.y - y;
    return dx * dx + dy * dy;
}

// The spells of the hand look after the creatures of the player's seat, whoever casts them.
bool own_creature(const Ent& e) { return e.alive && !e.held && !e.hero && e.side == player_side && !e.chained; }

// Monks are spared by the hand's curses.
bool enemy(const Ent& e) {
    if (!e.alive || e.held || e.captive != 0 || e.chained) return false;
    // The hero flag is looked at before the side, so a hero is a foe whatever side it carries.
    return e.hero ? e.kind != UnitKind::Monk : e.side != player_side;
}

std::optional<TileIndex> tile_in_map(const Game& game, int64_t x, int64_t y) {
    const MapSize size = map_size();
    if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= size.w || static_cast<uint64_t>(y) >= size.h) return std::nullopt;
    const TileIndex t = static_cast<TileIndex>(y) * size.w + static_cast<TileIndex>(x);
    // The map size and the tile array are checked separately, so the index is valid for
    // game.map.t.
    if (t >= game.map.t.size()) return std::nullopt;
    return t;
}

// Where a unit caught in a cave-in is thrown: the first walkable tile two steps away that the
// same cast does not bring down (`falling` holds the tiles of the cast in order).
std::optional<TileIndex> escape_tile(const Game& game, TilePoint p, const std::vector<TileIndex>& falling) {
    // Straight steps are tried before diagonal ones. From the rim of the 3x3 block two steps can
    // land on its opposite rim, hence the search through the falling tiles.
    constexpr std::array<std::array<int, 2>, 8> steps = {{{0, -2}, {2, 0}, {0, 2}, {-2, 0}, {2, -2}, {2, 2}, {-2, 2}, {-2, -2}}};
    for (const auto& s : steps) {
        const std::optional<TileIndex> t = tile_in_map(game, int64_t{p.x} + s[0], int64_t{p.y} + s[1]);
        if (t && is_walkable_tile(game.map.t[*t]) && std::find(falling.begin(), falling.end(), *t) == falling.end())
            return t;
    }
    return std::nullopt;
}

// The ground stays where a unit is thrown, so one cast strikes each unit once.
void collapse(Game& game, TileIndex t, const std::vector<TileIndex>& falling) {
    Tile& tile = game.map.t[t];
    tile.k = TileKind::Earth;
    tile.h = 6.0f;
    tile.g = 0;
    tile.o = Side::None;
    tile.m = false;
    tile.rf = false;
    const MapPoint c = tile_center(t);
    for (int i = 0; i < 4; ++i) {
        add_particle(game, Particle{c.x, c.y, 1.2f, 0.0f, 0.0f, 0.0f, 0.0f, 1.6f, {110, 80, 56, 255}, 0.08f, 3});
    }
    // Runs after the tile has turned to earth and looks for units still standing on it.
    for (size_t i = 0; i < game.ents.size(); ++i) {
        Ent& e = game.ents[i];
        if (!e.alive || e.held || tile_at(e.x, e.y) != t) continue;
        // The damage falls whether or not there is somewhere to be thrown.
        e.hp -= 60.0f;
        e.flash = 0.2f;
        if (const std::optional<TileIndex> out = escape_tile(game, tile_xy(t), falling)) {
            const MapPoint o = tile_center(*out);
            e.x = o.x;
            e.y = o.y;
            // Must follow the new coordinates, because it reports the unit's move from the entity
            // itself.
            note_unit_moved(game, e);
            // The old path was planned from the place the unit has just left.
            e.path.clear();
        }
        // Checked after the throw, so a unit that dies does so on its new tile.
        if (game.ents[i].hp <= 0.0f) kill_unit(game, i);
    }
}

bool cave_in(Game& game, float x, float y) {
    const int32_t tx = to_i32(x);
    const int32_t ty = to_i32(y);
    const MapSize size = map_size();
    std::vector<TileIndex> falling;
    // The 64-bit counters keep the block's edges from overflowing when the centre is at the limit
    // of int32_t.
    for (int64_t yy = int64_t{ty} - 1; yy <= int64_t{ty} + 1; ++yy) {
        for (int64_t xx = int64_t{tx} - 1; xx <= int64_t{tx} + 1; ++xx) {
            // The outer two rings of the map never fall in.
            if (xx < 2 || yy < 2 || static_cast<uint64_t>(xx) + 2 >= size.w || static_cast<uint64_t>(yy) + 2 >= size.h)
                continue;
            // On a map 20 wide, columns 2 to 17 get this far.
            const std::optional<TileIndex> t = tile_in_map(game, xx, yy);
            if (t && game.map.t[*t].k == TileKind::Floor) falling.push_back(*t);
        }
    }
    // Nothing has been changed yet, so the refused cast leaves the map as it was.
    if (falling.empty()) {
        show_hint(game, hint_slot::cavein_where, "hint.cavein_where");
        return false;
    }
    // The list is complete before the first tile falls; otherwise a unit could be thrown onto a
    // tile that falls later in the same cast and be struck again.
    for (const TileIndex t : falling) collapse(game, t, falling);
    // Once for the whole block, after its last tile has changed.
    recount_rooms(game);
    spawn_particles(game, 1, {x, y, 0.3f}, 4, {80, 80, 90, 255}, 0.3f, 0.5f, 1.6f, 0.2f);
    push_effect(game, 3, {112, 96, 80, 255}, x, y, x, y, 1.0f);
    queue_sound_at(game, 2, x, y);
    return true;
}

bool ward_own(Game& game, Spell spell, float x, float y) {
    bool any = false;
    for (Ent& e : game.ents) {
        // Every creature within 1.6 tiles is warded, Workers included. The timer is set to 30
        // rather than added to, so casting again renews it without stacking.
        if (!own_creature(e) || !(dist2(e, x, y) < 2.56f)) continue;
        (spell == Spell::Haste ? e.haste : e.shield) = 30.0f;
        any = true;
    }
    if (!any) {
        show_hint(game, hint_slot::spell_own, "hint.spell_own");
        return false;
    }
    const Rgba colour = spell == Spell::Haste ? Rgba{255, 230, 90, 255} : Rgba{180, 180, 170, 255};
    spell_sparks(game, 16, colour, x, y);
    return true;
}

bool gold_rain(Game& game, float x, float y) {
    const float amount = add_gold(game, 250.0f);
    // Any gold taken in counts as success, so a nearly full treasury still costs the full price.
    if (!(amount > 0.0f)) {
        show_hint(game, hint_slot::treasury_full_spell, "hint.treasury_full");
        return false;
    }
    for (int i = 0; i < 24; ++i) {
        // The draws stand in separate statements to fix their order; inside one argument list it
        // could differ between compilers.
        const float px = x + (rng_real(game.fx_rng) * 2.0f - 1.0f);
        const float py = y + (rng_real(game.fx_rng) * 2.0f - 1.0f);
        const float pz = 2.0f + rng_real(game.fx_rng);
        const float fall = 1.0f + rng_real(game.fx_rng);
        add_particle(game, Particle{px, py, pz, 0.0f, 0.0f, -fall, 0.0f, 2.0f, {255, 210, 60, 255}, 0.07f, 5});
    }
    queue_sound_at(game, 23, x, y);
    return true;
}

bool invisible(Game& game, float x, float y) {
    Ent* best = nullptr;
    float best_d = 0.0f;
    for (Ent& e : game.ents) {
        if (!own_creature(e) || e.kind == UnitKind::Worker) continue;
        const float d = dist2(e, x, y);
        // Keeps the nearest creature within 1.6 tiles. The strict comparison leaves a tie with the
        // one earlier in the list.
        if (!(d < 2.56f) || (best && !(d < best_d))) continue;
        best = &e;
        best_d = d;
    }
    if (!best) {
        show_hint(game, hint_slot::spell_own, "hint.spell_own");
        return false;
    }
    // best points into game.ents, which must not grow between the search and this use.
    best->invis = 25.0f;
    spell_sparks(game, 14, {200, 220, 255, 255}, best->x, best->y);
    return true;
}

bool plague(Game& game, float x, float y) {
    bool any = false;
    for (Ent& e : game.ents) {
        if (!enemy(e) || !(dist2(e, x, y) < 4.0f)) continue;
        // Sets the timer and takes no health here; a second cast restarts it at 12.
        e.plague = 12.0f;
        any = true;
    }
    if (!any) {
        show_hint(game, hint_slot::spell_foe, "hint.spell_foe");
        return false;
    }
    spell_sparks(game, 20, {140, 220, 60, 255}, x, y);
    return true;
}

// Hurts the enemies within sqrt(r2) of the point, listed first so that deaths on the way do not
// change who is struck.
void strike_enemies(Game& game, float x, float y, float r2, float damage, float stun, float slow) {
    std::vector<size_t> struck;
    for (size_t i = 0; i < game.ents.size(); ++i) {
        if (enemy(game.ents[i]) && dist2(game.ents[i], x, y) < r2) struck.push_back(i);
    }
    for (size_t i : struck) {
        Ent& e = game.ents[i];
        e.hp -= damage;
        // The longer time wins: a unit with 3.0 left keeps it under a quake's 2.0, and one with
        // 0.5 goes up to 2.0.
        if (stun > 0.0f) e.stun = std::max(e.stun, stun);
        if (slow > 0.0f) e.slow = std::max(e.slow, slow);
        e.flash = 0.15f;
        // The alive test keeps a unit that already died earlier in this loop from being killed
        // twice.
        if (e.hp <= 0.0f && e.alive) kill_unit(game, i);
    }
}

void quake(Game& game, float x, float y) {
    // Three tiles around the point, without a slow. Nobody has to be hit: the quake succeeds and
    // is paid for on empty ground too.
    strike_enemies(game, x, y, 9.0f, 40.0f, 2.0f, 0.0f);
    for (float life : {0.5f, 0.7f, 0.9f}) {
        add_particle(game, Particle{x, y, 0.05f, 0.0f, 0.0f, 0.0f, 0.0f, life, {200, 170, 130, 255}, 3.0f, 9});
    }
    for (int i = 0; i < 30; ++i) {
        // 6.28 is close to a full turn in radians, so the debris flies up from all around the
        // point.
        const float a = rng_real(game.fx_rng) * 6.28f;
        const float r = rng_real(game.fx_rng) * 3.0f;
        const float up = 1.5f + rng_real(game.fx_rng) * 1.5f;
        add_particle(game, Particle{x + r * std::cos(a), y + r * std::sin(a), 0.1f, 0.0f, 0.0f, up, 0.0f, 1.2f,
                                    {110, 90, 70, 255}, 0.06f, 3});
    }
    for (int i = 0; i < 8; ++i) {
        // Eight even steps of about 45 degrees on a ring of radius 2, with no random draw.
        const float a = static_cast<float>(i) * (6.28f / 8.0f);
        add_particle(game, Particle{x + 2.0f * std::cos(a), y + 2.0f * std::sin(a), 0.2f, 0.0f, 0.0f, 0.3f, 0.0f, 1.4f,
                                    {120, 105, 90, 255}, 0.3f, 1});
    }
    queue_sound_at(game, 30, x, y);
}

void freeze(Game& game, float x, float y) {
    // The lava is dealt with before the units are struck. Like the quake, this spell does not
    // report whether it hit anything.
    freeze_lava(game, x, y, 40.0f);
    strike_enemies(game, x, y, 6.25f, 20.0f, 0.0f, 4.0f);
    add_particle(game, Particle{x, y, 0.05f, 0.0f, 0.0f, 0.0f, 0.0f, 0.6f, {170, 230, 255, 255}, 2.5f, 9});
    spell_sparks(game, 24, {200, 240, 255, 255}, x, y);
    queue_sound_at(game, 31, x, y);
}

// The spell's effect; false when it found nothing to act on.
bool take_effect(Game& game, Spell spell, float x, float y) {
    // There is no default case, so compilers that check switches over enums can point out a new
    // Spell without an effect.
    switch (spell) {
        case Spell::Eye:
            game.reveals.push_back(Reveal{x, y, 20.0f});
            add_particle(game, Particle{x, y, 0.1f, 0.0f, 0.0f, 0.0f, 0.0f, 0.8f, {200, 120, 255, 255}, 8.0f, 9});
            spell_sparks(game, 20, {220, 160, 255, 255}, x, y);
            return true;
        case Spell::CaveIn: return cave_in(game, x, y);
        case Spell::Haste:
        case Spell::Stoneskin: return ward_own(game, spell, x, y);
        case Spell::GoldRain: return gold_rain(game, x, y);
        case Spell::Invisible: return invisible(game, x, y);
        case Spell::Plague: return plague(game, x, y);
        case Spell::Quake: quake(game, x, y); return true;
        case Spell::Freeze: freeze(game, x, y); return true;
    }
    // Reached with a number outside the enum, which then counts as a refused cast.
    return false;
}

}  // namespace

float warlock_cost(const Game& game, float base) {
    // Each rank takes 6 percent off: a base of 70 at rank 5 costs 70 * 70 / 100 = 49. The price
    // stays above zero up to rank 16.
    const int32_t rank = game.talents.lv[warlock];
    return base * static_cast<float>(100 - 6 * rank) / 100.0f;
}

float spell_cost(const Game& game, Spell spell) {
    // The table is read without a range check, so the spell must be a valid one; cast_spell tests
    // that first.
    return warlock_cost(game, base_mana[static_cast<size_t>(spell)]);
}

void cast_spell(Game& game, Spell spell, float x, float y) {
    // A point off the map (or not a number) lies on no tile: nothing to cast at.
    if (static_cast<size_t>(spell) >= base_mana.size() || !point_on_map(x, y)) return;
    const float cost = spell_cost(game, spell);
    // Mana equal to the cost is enough.
    if (cost > game.mana) {
        post_message(game, "msg.no_mana_cost", {std::to_string(sat_cast<int64_t>(cost))});
        queue_sound(game, fail_sound);
        return;
    }
    // The script hears of the cast before the spell looks for its targets, so a refused cast
    // still counts for its triggers.
    if (game.script) game.script->events.push_back(ScriptEvent{ScriptEventKind::Spell, std::string(spell_name(spell))});
    // The spell has already shown its hint when it refuses, so just the sound is added here.
    if (!take_effect(game, spell, x, y)) {
        queue_sound(game, fail_sound);
        return;
    }
    // Paid after the effect, so a refused cast is free and does not enter the statistics.
    game.mana -= cost;
    add_stat(game, StatKind::Spells, 1.0f);
}

void spell_sparks(Game& game, uint32_t count, Rgba colour, float x, float y) {
    for (uint32_t i = 0; i < count; ++i) {
        // Scatters the sparks within 0.4 of the point. Each spark takes four draws, so changing
        // count or their order shifts what later effects get from fx_rng.
        const float a = rng_real(game.fx_rng) * 6.28f;
        const float r = rng_real(game.fx_rng) * 0.4f;
        const float life = rng_real(game.fx_rng) + 0.6f;
        const float h = rng_real(game.fx_rng) * 0.5f;
        add_particle(game, Particle{x + r * std::cos(a), y + r * std::sin(a), 0.1f + h, 0.0f, 0.0f, life, 0.0f, 1.0f,
                                    colour, 0.04f, 4});
    }
}

}  // namespace bm
