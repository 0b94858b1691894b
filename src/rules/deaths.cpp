// deaths: how units die: killed with rewards, tamed or taken prisoner instead, lost in lava and
// water, or cleared from a changed tile.
#include "rules/deaths.h"

#include "model/work_ledger.h"

#include "base/numeric.h"
#include "model/feedback.h"
#include "model/master_swap.h"
#include "model/names.h"
#include "model/stats.h"
#include "model/thread_state.h"
#include "model/unit_kinds.h"
#include "rules/combat.h"
#include "rules/creature_traits.h"
#include "rules/treasury.h"
#include "rules/wood_graves.h"
#include "rules/unit_index.h"

#include <algorithm>
#include <array>
#include <string>

namespace bm {

namespace {

constexpr size_t prison_room = 9;
constexpr size_t torture_room = 5;

bool deadly(const Tile& t) {
    return t.k == TileKind::Lava || t.k == TileKind::LavaBridge || t.k == TileKind::Obsidian ||
           (t.k == TileKind::Drawbridge && (t.rs & rs_over_lava_bit) != 0);
}

std::optional<TileIndex> walkable_neighbour(const Game& game, TileIndex tile) {
    for (size_t d = 0; d < step_dirs.size(); ++d) {
        const std::optional<TileIndex> n = neighbour_tile(tile, d);
        if (n && *n < game.map.t.size() && is_walkable_tile(game.map.t[*n])) return n;
    }
    return std::nullopt;
}

// The unit lets go of the tiles it reserved or sleeps on and of the prisoner it carries.
void free_claims(Game& game, const Ent& unit) {
    clear_tile_claims(game, unit);
    for (Ent& e : game.ents) {
        if (e.captive == 2 && e.carrier == unit.id) {
            e.captive = 1;
            e.carrier = 0;
            note_unit_changed(e);
        }
    }
}

// Whether the acting master has a cell left for one more captive.
bool prison_has_room(const Game& game) {
    const uint64_t cells = game.counts[prison_room] + game.counts[torture_room] / 2;
    const auto captives = static_cast<uint64_t>(std::count_if(
        game.ents.begin(), game.ents.end(), [](const Ent& e) { return e.hero && e.alive && e.captive != 0; }));
    return cells > captives;
}

std::string boss_ref(uint8_t boss) {
    static constexpr std::array<const char*, 4> names = {"aldric", "seraphine", "halvard", "rothgar"};
    return std::string("@boss.") + names[(boss - 1u) % 4u];
}

std::string whole(float gold) { return std::to_string(to_i64(static_cast<double>(gold))); }

void glitter(Game& game, uint8_t preset, Rgba colour, float life, float x, float y) {
    add_effect(game, EffectShape{preset, 0, life, 0.4f, 0.45f, 1.0f}, colour, x, y, x, y);
}

// A boss pays its reward and a rune plan once; what follows is decided by the next steps.
void boss_falls(Game& game, Ent& unit) {
    const uint8_t boss = unit.boss;
    unit.boss = 0;
    count_viewer_stat(game, StatKind::Bosses);
    const float paid = add_gold(game, 600.0f);
    game.rune_free += 1;
    glitter(game, 7, Rgba{255, 224, 64, 255}, 1.2f, unit.x, unit.y);
    queue_sound(game, 25);
    post_message(game, "msg.boss_slain", {boss_ref(boss), whole(paid)});
}

void tame(Game& game, Ent& unit) {
    unit.side = game.cur_side;
    unit.home.reset();
    unit.guard = false;
    unit.settled = false;
    unit.hp = 0.4f * unit.max_hp;
    unit.happy = 0.6f;
    unit.hunger = 0.5f;
    unit.energy = 0.5f;
    unit.job = job_none();
    unit.path.clear();
    unit.bed.reset();
    note_unit_changed(unit);
    glitter(game, 7, Rgba{255, 192, 64, 255}, 1.0f, unit.x, unit.y);
    queue_sound_at(game, 33, unit.x, unit.y);
    post_message(game, "msg.beast_tamed", {kind_ref(unit.kind)});
}

void capture(Game& game, size_t index) {
    free_claims(game, game.ents[index]);
    Ent& unit = game.ents[index];
    unit.captive = 1;
    unit.hp = 1.0f;
    unit.carrier = 0;
    unit.torture_t = 0.0f;
    unit.job = job_none();
    unit.path.clear();
    unit.guard = false;
    unit.home.reset();
    unit.patrol.clear();
    note_unit_changed(unit);
    const float paid = add_gold(game, static_cast<float>(unit_kind_info(unit.kind).bounty));
    count_viewer_stat(game, StatKind::Heroes);
    count_viewer_stat(game, StatKind::Captured);
    const Ent& u = game.ents[index];
    glitter(game, 5, Rgba{255, 208, 48, 255}, 1.0f, u.x, u.y);
    queue_sound_at(game, 32, u.x, u.y);
    post_message(game, "msg.hero_captured", {kind_ref(u.kind), whole(paid)});
}

// The side that lost the unit hears of it whoever struck the blow: a blow in a rival creature's
// turn, or a hero's under whichever master came before, tells the player of its own dead as the
// player's own turns do.
void tell_loss(Game& game, const Ent& unit, bool stone) {
    if (unit.side != game.cur_side) queue_sound_for_side(game, unit.side, 9, MapPoint{unit.x, unit.y});
    if (!stone) post_message_for_side(game, unit.side, "msg.creature_died", {unit_ref(unit)});
}

// `rewarded`: the acting side made the kill and takes its loot; a death nobody is paid for is
// told to its owner alone.
void die(Game& game, size_t index, bool rewarded) {
    game.ents[index].alive = false;
    note_unit_changed(game.ents[index]);
    free_claims(game, game.ents[index]);
    // Nothing below adds a unit, so the slot stays where it is: no copy of its path is made.
    const Ent& unit = game.ents[index];
    const bool stone = record_fallen(game, unit);
    glitter(game, 3, Rgba{112, 80, 80, 255}, 0.7f, unit.x, unit.y);
    if (unit.kind != UnitKind::Worker && unit.kind != UnitKind::Revenant) dig_grave(game, unit.x, unit.y);
    const UnitKindInfo& info = unit_kind_info(unit.kind);
    if (!rewarded) {
        queue_sound_at(game, unit.hero || unit.side == neutral_side ? 10 : 9, unit.x, unit.y);
        if (!unit.hero && unit.side != neutral_side) {
            if (unit.side == game.viewer_side) count_viewer_stat(game, StatKind::Lost);
            tell_loss(game, unit, stone);
        }
        return;
    }
    if (unit.hero) {
        count_viewer_stat(game, StatKind::Heroes);
        float reward = static_cast<float>(info.bounty);
        if (unit.kind == UnitKind::Thief && unit.carry > 0) reward += static_cast<float>(unit.carry);
        add_talent_xp(game, reward / 2.0f);
        const float paid = add_gold(game, reward);
        glitter(game, 5, Rgba{255, 208, 48, 255}, 1.0f, unit.x, unit.y);
        queue_sound_at(game, 10, unit.x, unit.y);
        post_message(game, "msg.hero_slain", {kind_ref(unit.kind), whole(paid)});
        return;
    }
    if (unit.side == neutral_side) {
        const float paid = add_gold(game, static_cast<float>(info.bounty) / 2.0f);
        queue_sound_at(game, 10, unit.x, unit.y);
        post_message(game, "msg.dwarf_slain", {whole(paid)});
        return;
    }
    if (unit.side == game.viewer_side) count_viewer_stat(game, StatKind::Lost);
    if (unit.side == player_side || unit.side == hero_side) {
        queue_sound_at(game, 9, unit.x, unit.y);
        tell_loss(game, unit, stone);
        return;
    }
    // The loot is the striker's news; the loss, its owner's.
    const float paid = add_gold(game, static_cast<float>(info.wage) / 2.0f);
    queue_sound_at(game, 10, unit.x, unit.y);
    post_message(game, "msg.rival_unit_slain", {kind_ref(unit.kind), whole(paid)});
    if (unit.side != game.cur_side) tell_loss(game, unit, stone);
}

// Off the map counts as water.
uint8_t liquid_bane(const Game& game, const Ent& unit) {
    const MapSize size = map_size();
    const int32_t x = to_i32(unit.x);
    const int32_t y = to_i32(unit.y);
    if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= size.w || static_cast<uint64_t>(y) >= size.h) return bane_water;
    const TileIndex t = static_cast<TileIndex>(y) * size.w + static_cast<TileIndex>(x);
    return t < game.map.t.size() && deadly(game.map.t[t]) ? bane_lava : bane_water;
}

}  // namespace

void kill_unit(Game& game, size_t index) {
    Ent& unit = game.ents[index];
    if (unit.boss != 0) boss_falls(game, unit);
    const bool beast = unit.kind == UnitKind::CaveBear || unit.kind == UnitKind::Beetle;
    if (beast && unit.side == neutral_side && prison_has_room(game)) {
        tame(game, unit);
        return;
    }
    if (unit.hero && unit.captive == 0 && prison_has_room(game)) {
        capture(game, index);
        return;
    }
    die(game, index, true);
}

void kill_unit_by(Game& game, size_t index, SideIndex by) {
    if (by == game.cur_side) {
        kill_unit(game, index);
        return;
    }
    const bool in_match = std::find(game.out_sides.begin(), game.out_sides.end(), by) == game.out_sides.end();
    if (!in_match || !has_master(game, by)) {
        // Heroes, beasts and dwarves take no loot, and no master is paid for their kills.
        game.ents[index].boss = 0;
        die(game, index, false);
        return;
    }
    // The kill's loot, tame or capture is the killer's: the death is dealt under its master.
    const SideIndex acting = game.cur_side;
    switch_master(game, by);
    kill_unit(game, index);
    switch_master(game, acting);
}

void burn_unit(Game& game, size_t index) {
    if (!game.ents[index].alive) return;
    game.ents[index].alive = false;
    game.ents[index].held = false;
    note_unit_changed(game.ents[index]);
    free_claims(game, game.ents[index]);
    Ent& unit = game.ents[index];
    std::erase(game.hand, unit.id);
    // A creature or imp of the viewer's that burns or drowns is as lost as one slain, though it
    // leaves no grave, reward or experience. A hero counts as fallen in only when it falls in,
    // not when it steps aside.
    if (unit.hero) {
        tally_viewer_stat(game, StatKind::Drowned);
    } else {
        unit.bane = liquid_bane(game, unit);
        record_fallen(game, unit);
        if (unit.side == game.viewer_side) tally_viewer_stat(game, StatKind::Lost);
    }
    glitter(game, 3, Rgba{255, 96, 32, 255}, 1.0f, unit.x, unit.y);
    add_effect(game, EffectShape{2, 0, 0.5f, 0.4f, 0.45f, 1.0f}, Rgba{255, 160, 48, 255}, unit.x, unit.y, unit.x,
               unit.y);
    queue_sound_at(game, 9, unit.x, unit.y);
    if (unit.hero) {
        const float paid = add_gold(game, static_cast<float>(unit_kind_info(unit.kind).bounty));
        post_message(game, "msg.hero_burned", {kind_ref(unit.kind), whole(paid)});
        return;
    }
    // "Your ... perished" is its owner's news alone, whoever's bridge, spell or hand it was.
    if (unit.side != game.cur_side) queue_sound_for_side(game, unit.side, 9, MapPoint{unit.x, unit.y});
    post_message_for_side(game, unit.side, "msg.creature_burned", {kind_ref(unit.kind)});
}

void clear_units_from_tile(Game& game, TileIndex tile) {
    if (tile >= game.map.t.size()) return;
    for (size_t i = 0; i < game.ents.size(); ++i) {
        Ent& unit = game.ents[i];
        if (!unit.alive || unit.held || is_flyer(unit.kind) || tile_at(unit.x, unit.y) != tile) continue;
        const std::optional<TileIndex> step = deadly(game.map.t[tile]) ? std::nullopt : walkable_neighbour(game, tile);
        if (!step) {
            burn_unit(game, i);
            continue;
        }
        const MapPoint c = tile_center(*step);
        unit.x = c.x;
        unit.y = c.y;
        note_unit_moved(game, unit);
        unit.path.clear();
    }
}

}  // namespace bm
