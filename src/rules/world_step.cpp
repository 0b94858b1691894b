// world_step: one step of everything in the world that is not one master's economy.
#include "rules/world_step.h"

#include "base/numeric.h"
#include "base/rng.h"
#include "model/feedback.h"
#include "model/master_swap.h"
#include "model/names.h"
#include "model/stats.h"
#include "model/tower_deaths.h"
#include "model/unit_kinds.h"
#include "model/units.h"
#include "rules/bridges.h"
#include "rules/cores.h"
#include "rules/creature_traits.h"
#include "rules/deaths.h"
#include "rules/drawbridges.h"
#include "rules/events.h"
#include "rules/gate.h"
#include "rules/match_end.h"
#include "rules/power.h"
#include "rules/rival_ai.h"
#include "rules/towers.h"
#include "rules/traders.h"
#include "rules/units.h"
#include "rules/waves.h"
#include "rules/weather.h"
#include "world/fog.h"
#include "world/masters.h"
#include "world/paths.h"
#include "world/wilds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace bm {
namespace {

// Advances the shared world by one fixed tick of 0.02 seconds, so the timers here are stepped 50
// times per second of play. The Game keeps one acting master's economy inline and the others in a
// waiting list, and swap_in exchanges them. A phase may leave another side acting, so world_step
// brings the lowest side back between phases. Local helpers handle snares, graves, rivals, dwarf
// caves and mushrooms by editing the Game's lists in place, while waves, units, weather and
// bridges come from other modules. The viewer's side is made acting last, for the match end and
// the fog.
constexpr float step_seconds = 0.02f;

// After this call the inline fields, such as gold and core_hp, are those of `side`. Asking for the
// side that already acts costs nothing, so callers repeat the call freely.
void swap_in(Game& game, SideIndex side) {
    if (side != game.cur_side) switch_master(game, side);
}

bool listed(const std::vector<SideIndex>& list, SideIndex s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// Only a living, free walker of side 0, 2, 3 or 4 sets a snare off; heroes, flyers, captives and
// held or chained units pass over it. The position is compared last, after the cheap flags.
bool snared(const Ent& e, TileIndex tile) {
    if (!e.alive || e.held || e.hero || e.chained || e.captive != 0 || is_flyer(e.kind)) return false;
    if (e.side != 0 && e.side != 2 && e.side != 3 && e.side != 4) return false;
    return tile_at(e.x, e.y) == tile;
}

void spring_snare(Game& game, size_t index) {
    Ent& e = game.ents[index];
    // The stun is raised to 3 seconds, not added to: a unit with 5 seconds left keeps 5, one with
    // 1 second left gets 3.
    e.stun = std::max(e.stun, 3.0f);
    e.hp -= 25.0f;
    e.bane = bane_snare;
    e.flash = 0.2f;
    const Rgba red{255, 64, 64, 255};
    // The effect's preset gives the burst of red sparks.
    push_effect(game, 2, red, e.x, e.y, e.x, e.y, 0.3f);
    queue_sound_at(game, 44, e.x, e.y);
    if (e.side == game.viewer_side) {
        notify_viewer(game, "msg.snare_caught", {kind_ref(e.kind)}, no_sound);
    }
    // The death comes last, because the effect, sound and notice above still read the unit's
    // position, kind and side. A unit with 20 hp drops to -5 and dies here.
    if (game.ents[index].hp <= 0.0f) kill_unit(game, index);
}

// Fills the gap with the last entry, so the order of the list is not kept and slot i holds an
// unexamined snare afterwards. A loop must look at slot i again before moving on.
void remove_snare(Game& game, size_t i) {
    game.snares[i] = game.snares.back();
    game.snares.pop_back();
}

void step_snares(Game& game) {
    for (size_t i = 0; i < game.snares.size();) {
        const TileIndex tile = game.snares[i];
        // The ground under a snare can change after it was laid. One whose tile is no longer
        // walkable vanishes without springing.
        if (tile >= game.map.t.size() || !is_walkable_tile(game.map.t[tile])) {
            remove_snare(game, i);
            continue;
        }
        // The first matching unit in list order is caught, and it alone; others on the same tile
        // go free because the snare is used up.
        std::optional<size_t> caught;
        for (size_t u = 0; u < game.ents.size(); ++u) {
            if (snared(game.ents[u], tile)) {
                caught = u;
                break;
            }
        }
        if (!caught) {
            ++i;
            continue;
        }
        // `caught` indexes the unit list, which this removal does not touch, so it still names the
        // same unit on the next line.
        remove_snare(game, i);
        spring_snare(game, *caught);
    }
}

void count_down_reveals(Game& game) {
    for (Reveal& r : game.reveals) r.t -= step_seconds;
    std::erase_if(game.reveals, [](const Reveal& r) { return r.t <= 0.0f; });
}

void raise_revenant(Game& game, TileIndex tile) {
    // The level comes from the match's own generator and is 1 to 3: a draw of 7 gives 7 % 3 + 1 =
    // 2. The particles below draw from fx_rng instead, so their number, which depends on the room
    // left under max_particles, does not shift later draws of the match.
    const uint32_t level = rng_next(game.rng) % 3 + 1;
    const MapPoint c = tile_center(tile);
    spawn_unit(game, UnitKind::Revenant, false, level, c.x, c.y);
    // Relies on spawn_unit having put the new unit at the end of the list.
    game.ents.back().happy = 0.8f;
    for (int k = 0; k < 12 && game.particles.size() < max_particles; ++k) {
        const float a = rng_real(game.fx_rng) * 6.28f;
        game.particles.push_back(Particle{c.x + 0.3f * std::cos(a), c.y + 0.3f * std::sin(a), 0.1f, 0.0f, 0.0f, 0.8f,
                                          0.0f, 1.2f, {150, 255, 170, 255}, 0.06f, 4});
    }
    queue_sound_at(game, 13, c.x, c.y);
    post_message(game, "msg.revenant_rises");
}

// A grave gives one roll at 50 % once it is 75 seconds old and is gone after 240 seconds.
void age_graves(Game& game) {
    // Rising tiles are only collected during the loop. The graves are erased next and the units
    // spawned last, so no revenant appears while its grave is still listed.
    std::vector<TileIndex> rising;
    for (Grave& g : game.graves) {
        g.t += step_seconds;
        if (g.t > 75.0f && !g.tried) {
            // Marks the roll as spent. Without it a grave would roll again at every step past 75
            // seconds and would almost surely rise.
            g.tried = true;
            if (rng_real(game.rng) < 0.5f) rising.push_back(g.tile);
        }
    }
    std::erase_if(game.graves, [&](const Grave& g) {
        // Besides risen and expired graves, this drops those whose tile has stopped being a
        // Graveyard.
        return std::find(rising.begin(), rising.end(), g.tile) != rising.end() || g.t >= 240.0f ||
               g.tile >= game.map.t.size() || game.map.t[g.tile].k != TileKind::Graveyard;
    });
    for (TileIndex tile : rising) raise_revenant(game, tile);
}

// Reads a side's gold without switching masters. A side that is neither acting nor waiting counts
// as having 0.
float gold_of(const Game& game, SideIndex s) {
    if (s == game.cur_side) return game.gold;
    const MasterState* m = waiting_master(game, s);
    return m != nullptr ? m->gold : 0.0f;
}

// A fellow player's gift tops up every master in play that runs short of gold.
void give_gold_gifts(Game& game, SideIndex giver, SideIndex lowest) {
    std::vector<SideIndex> sides = master_sides(game);
    // std::unique removes only neighbouring repeats, so a side is visited once only if its entries
    // stand together in the list.
    sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
    for (SideIndex s : sides) {
        if (listed(game.out_sides, s) || gold_of(game, s) >= 300.0f) continue;
        // The switch must come before the sums below, since room_level, counts and gold are then
        // the receiver's own.
        swap_in(game, s);
        const float f = game.room_level.empty()
                            ? 1.0f
                            : 1.0f + 0.25f * static_cast<float>(std::max(static_cast<int32_t>(game.room_level[0]) - 1, 0));
        // With counts[0] at 4 and room level 3, f is 1.5 and the cap is 4 * 500 * 1.5 + 2000 =
        // 5000. A master holding 250 gold is 4750 short, so the gift is held to 400.
        const float cap = static_cast<float>(game.counts[0]) * 500.0f * f + 2000.0f;
        const float gift = std::min(std::max(cap - game.gold, 0.0f), 400.0f);
        game.gold += gift;
        if (gift > 0.0f) {
            game.incoming.push_back(GoldDeposit{gift, 0, std::nullopt});
            add_stat(game, StatKind::Gold, gift);
        }
        const int32_t whole = to_i32(gift);
        if (whole >= 1) {
            post_message(game, "msg.gold_received", {std::to_string(whole), "@net.side" + std::to_string(giver)});
            queue_sound(game, 23);
        }
    }
    swap_in(game, lowest);
}

void step_rivals(Game& game, SideIndex lowest) {
    // The count is taken once, so a rival appended during the loop waits for the next step.
    // Entries are reached by index because a reference would not survive the vector growing.
    const size_t count = game.rivals.size();
    for (size_t i = 0; i < count; ++i) {
        if (!game.rivals[i].alive) continue;
        const SideIndex s = game.rivals[i].side;
        // A living rival with no master state yet is given one at its core, without workers,
        // before its health is read.
        if (s != game.cur_side && waiting_master(game, s) == nullptr) {
            add_master_at(game, s, game.rivals[i].core.x, game.rivals[i].core.y, game.rivals[i].difficulty,
                          WithWorkers::No);
        }
        // If there is still no waiting master the health reads as 0, and the rival is put out just
        // below.
        const float hp = s == game.cur_side ? game.core_hp
                                            : (waiting_master(game, s) != nullptr ? waiting_master(game, s)->core_hp : 0.0f);
        if (hp <= 0.0f) {
            put_side_out(game, s);
            core_destroyed(game, i);
            swap_in(game, lowest);
            continue;
        }
        game.rivals[i].hp = hp / 2000.0f * 2000.0f;
        if (game.all_allied && listed(game.participants, s)) {
            // The gift clock runs only while all are allied and the side is a participant; it
            // fires and restarts at 60 seconds.
            game.rivals[i].gift_t -= step_seconds;
            if (game.rivals[i].gift_t <= 0.0f) {
                game.rivals[i].gift_t = 60.0f;
                give_gold_gifts(game, s, lowest);
            }
        }
        // The rival's own master must be acting while its AI runs, and the lowest side is put back
        // before the next rival is looked at.
        swap_in(game, s);
        rival_ai_step(game, i);
        swap_in(game, lowest);
    }
}

// Cave dwarves grow a level at a time while their group is weaker than half the acting army.
void review_dwarf_caves(Game& game) {
    game.dwarf_t -= step_seconds;
    // With no caves the timer keeps falling and is not reset, so a cave that appears later is
    // reviewed at the next step.
    if (game.dwarf_t > 0.0f || game.dwarf_caves.empty()) return;
    game.dwarf_t = 30.0f;
    const float target = 0.5f * army_power(game);
    for (const DwarfCave& cave : game.dwarf_caves) {
        const MapPoint centre{static_cast<float>(cave.at.x) + 0.5f, static_cast<float>(cave.at.y) + 0.5f};
        static thread_local ArmyList group;  // reused: a step allocates nothing once it has grown
        group.clear();
        std::optional<size_t> weakest;
        for (size_t i = 0; i < game.ents.size(); ++i) {
            const Ent& e = game.ents[i];
            // A dwarf belongs to a cave when its home is exactly the centre of the cave's tile,
            // (3.5, 7.5) for a cave at (3, 7).
            if (!e.alive || e.hero || e.side != neutral_side || !e.home || !(*e.home == centre)) continue;
            group.push_back(ArmyMember{e.kind, e.level});
            // Attacking dwarves and those at level 10 count towards the group's strength but are
            // not picked to grow.
            if (e.level >= 10 || e.job.kind == JobKind::Attack) continue;
            if (!weakest || e.level < game.ents[*weakest].level) weakest = i;
        }
        if (group.empty() || !(list_power(group) < target) || !weakest) continue;
        Ent& d = game.ents[*weakest];
        d.level += 1;
        const float grown = max_hp_at_level(d.kind, d.level);
        // Health rises by the same amount as its maximum, so wounds stay: 30 of 50 growing to a
        // maximum of 60 becomes 40 of 60.
        d.hp += grown - d.max_hp;
        d.max_hp = grown;
    }
}

void remove_at(std::vector<TileIndex>& list, size_t i) {
    list[i] = list.back();
    list.pop_back();
}

void regrow_mushrooms(Game& game) {
    std::vector<TileIndex>& growing = game.woodwork.growing;
    for (size_t i = 0; i < growing.size();) {
        if (growing[i] >= game.map.t.size() || game.map.t[growing[i]].k != TileKind::Mushroom) {
            remove_at(growing, i);
            continue;
        }
        Tile& t = game.map.t[growing[i]];
        // From 1 to 0 at this rate takes about 15,000 steps, or 300 seconds. A finished mushroom
        // leaves the list, so later steps skip it.
        t.f = std::max(t.f - 6.6666667e-5f, 0.0f);
        if (t.f <= 0.0f) {
            remove_at(growing, i);
            continue;
        }
        ++i;
    }
    std::vector<TileTimer>& regrow = game.woodwork.regrow;
    for (size_t i = 0; i < regrow.size();) {
        regrow[i].t -= step_seconds;
        if (regrow[i].t > 0.0f) {
            ++i;
            continue;
        }
        const TileIndex tile = regrow[i].tile;
        if (tile < game.map.t.size()) {
            const TilePoint p = tile_xy(tile);
            const bool occupied = std::any_of(game.ents.begin(), game.ents.end(),
                                              [tile](const Ent& e) { return e.alive && tile_at(e.x, e.y) == tile; });
            Tile& t = game.map.t[tile];
            if (is_wood_spot(game.map.t, p.x, p.y) && !occupied) {
                // This reads the old tile kind, so it must come before the kind is set to
                // Mushroom. A grove gives 1, and other ground keeps just its lowest bit.
                t.rs = t.k == TileKind::Grove ? 1 : (t.rs & 1);
                t.k = TileKind::Mushroom;
                t.o = Side::None;
                t.h = 4.0f;
                t.m = false;
                t.f = 1.0f;
                // The tile may still be listed from an earlier growth; a second entry would make
                // it grow at double speed.
                if (std::find(growing.begin(), growing.end(), tile) == growing.end()) growing.push_back(tile);
            } else if ((t.k == TileKind::Floor && t.o == Side::None) || t.k == TileKind::Grove) {
                // The spot may still become usable, for instance when a unit steps off it, so the
                // entry tries again in about 30 seconds. On any other kind of tile it falls
                // through and is dropped.
                regrow[i].t += 30.0f;
                ++i;
                continue;
            }
        }
        regrow[i] = regrow.back();
        regrow.pop_back();
    }
}

SideIndex lowest_side(const Game& game) {
    SideIndex lowest = game.cur_side;
    for (const MasterState& m : game.masters) lowest = std::min(lowest, m.side);
    return lowest;
}

}  // namespace

void world_step(Game& game) {
    // Fixed once for the whole step, so each phase starts from the same side even if the list of
    // masters changes meanwhile.
    const SideIndex lowest = lowest_side(game);
    swap_in(game, lowest);
    if (waves_run(game)) {
        // A wave's entries are each tried against the Gate with a search of their own.
        open_shared_ways(game);
        hero_waves_step(game);
        // Closes what open_shared_ways opened, before units move and the searches shared by the
        // wave could go stale.
        close_shared_ways();
    }
    regenerate_gate(game);
    forget_departed_killers(game);
    update_units(game, true);
    swap_in(game, lowest);
    step_snares(game);
    update_towers(game);
    count_down_reveals(game);
    age_graves(game);
    step_rivals(game, lowest);
    swap_in(game, lowest);
    review_dwarf_caves(game);
    if (!game.map.sky.empty()) weather_step(game);
    swap_in(game, lowest);
    drawbridge_watch(game);
    update_cooled_lava(game);
    update_burning_bridges(game);
    swap_in(game, lowest);
    regrow_mushrooms(game);
    events_step(game);
    swap_in(game, lowest);
    if (game.session_mode == 2 && !is_title_demo(game) && game.state == 0) trader_step(game);
    swap_in(game, lowest);
    if (game.session_mode != 2) masters_out(game);
    // From here on the viewer's master is inline, and it stays so when the step returns.
    swap_in(game, game.viewer_side);
    end_of_match(game);
    update_fog(game, step_seconds);
}

}  // namespace bm
