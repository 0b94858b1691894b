// script_triggers: what the interpreter notices between two runs and which triggers it fires.
#include "rules/script_triggers.h"

#include "rules/script_eval.h"
#include "rules/script_zones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace bm {

namespace {

// Finds out which triggers fire by comparing the game with what the script state remembers from
// the last run. detect_firings gathers the general changes once, then checks the triggers in list
// order, some against those changes and others against memory of their own: unit ids in a zone,
// sides of a line, or a last measure. snapshot_units renews the general memory and must run after
// detection, and once with `init` before the first detection to give the measures their starting
// values. Firings are only reported here; the runner decides whether they start threads.
constexpr double min_timer = 0.1;

// The position in this list is the room's index in game.counts, so the two orders must agree.
constexpr std::array<std::string_view, 14> room_names = {
    "Treasury", "Lair", "Farm", "Training", "Library", "Torture", "Temple",
    "Aerie", "Forge", "Prison", "Graveyard", "GuardPost", "Arena", "Altar",
};

// A unit that becomes held or captive stops counting, so for ZoneLeave it has left the zone.
bool counted(const Ent& e, const UnitFilter& f) { return e.alive && !e.held && e.captive == 0 && unit_passes(e, f); }

uint64_t known_count(const Game& game) {
    return static_cast<uint64_t>(std::count(game.known.begin(), game.known.end(), true));
}

EventInfo unit_event(const Ent& e) { return EventInfo{e.kind, MapPoint{e.x, e.y}}; }

// What changed since the last run, found once for all triggers.
struct Changes {
    // Points into state.alive, so it is valid only until snapshot_units refills that vector.
    std::vector<const Seen*> dead;
    // One entry for each tower gone, true for a hero's tower.
    std::vector<bool> fallen_hero;
    std::vector<size_t> grown;
    bool research = false;
    std::unordered_map<uint32_t, size_t> first_index;  // id -> first unit with it
};

Changes find_changes(const Game& game, const ScriptState& state) {
    Changes c;
    std::unordered_set<uint32_t> free_alive;
    for (size_t i = 0; i < game.ents.size(); ++i) {
        const Ent& e = game.ents[i];
        c.first_index.emplace(e.id, i);
        // The same test as in snapshot_units: a unit seen last time that is now dead, removed or
        // captive is absent here and counts as dead.
        if (e.alive && e.captive == 0) free_alive.insert(e.id);
    }
    for (const Seen& s : state.alive) {
        if (!free_alive.contains(s.id)) c.dead.push_back(&s);
    }
    std::unordered_set<uint32_t> towers;
    for (const Tower& t : game.towers) towers.insert(t.id);
    for (const SeenTower& t : state.towers) {
        if (!towers.contains(t.id)) c.fallen_hero.push_back(t.hero);
    }
    for (size_t r = 0; r < game.counts.size(); ++r) {
        const uint64_t before = r < state.rooms.size() ? state.rooms[r] : 0;
        // One entry per room kind, however much it grew: a count going from 4 to 9 is listed once,
        // a falling one not at all.
        if (game.counts[r] > before) c.grown.push_back(r);
    }
    c.research = known_count(game) > state.known;
    return c;
}

// Compares the ids now in the zone with those stored by the last run: with 4 and 7 before and 7
// and 9 now, enter fires for 9 and leave fires for 4.
void zone_enter_leave(const Game& game, ScriptState& state, uint64_t i, const ZoneDoc& zone, int32_t side,
                      const std::string& kind, bool enter, const Changes& c, std::vector<Firing>& out) {
    if (i >= state.inside.size()) return;
    const UnitFilter f = make_unit_filter(side, kind);
    std::vector<uint32_t> now;
    std::vector<size_t> now_index;
    for (size_t u = 0; u < game.ents.size(); ++u) {
        const Ent& e = game.ents[u];
        if (counted(e, f) && zone_contains(zone, e.x, e.y)) {
            now.push_back(e.id);
            now_index.push_back(u);
        }
    }
    std::vector<uint32_t> before = state.inside[i];
    std::sort(before.begin(), before.end());
    if (enter) {
        for (size_t k = 0; k < now.size(); ++k) {
            if (!std::binary_search(before.begin(), before.end(), now[k]))
                out.push_back(Firing{i, unit_event(game.ents[now_index[k]])});
        }
    } else {
        std::vector<uint32_t> sorted_now = now;
        std::sort(sorted_now.begin(), sorted_now.end());
        for (uint32_t id : state.inside[i]) {
            if (std::binary_search(sorted_now.begin(), sorted_now.end(), id)) continue;
            const auto it = c.first_index.find(id);
            // When the unit's record is gone, the firing carries neither kind nor position.
            out.push_back(Firing{i, it == c.first_index.end() ? EventInfo{} : unit_event(game.ents[it->second])});
        }
    }
    state.inside[i] = std::move(now);
}

void line_cross(const Game& game, ScriptState& state, uint64_t i, const ZoneDoc& zone, int32_t side,
                const std::string& kind, std::vector<Firing>& out) {
    if (i >= state.sides.size()) return;
    std::vector<LineSide> now;
    if (zone.from && zone.to) {
        const double ax = static_cast<double>(zone.from->x) + 0.5;
        const double ay = static_cast<double>(zone.from->y) + 0.5;
        const double dx = static_cast<double>(zone.to->x) + 0.5 - ax;
        const double dy = static_cast<double>(zone.to->y) + 0.5 - ay;
        const double len = dx * dx + dy * dy;
        // A line whose ends coincide has no direction, and the projection below would divide by
        // zero.
        if (len != 0.0) {
            std::unordered_map<uint32_t, int8_t> before;
            for (const LineSide& p : state.sides[i]) before.emplace(p.id, p.side);
            const UnitFilter f = make_unit_filter(side, kind);
            for (const Ent& e : game.ents) {
                if (!counted(e, f)) continue;
                const double vx = e.x - ax;
                const double vy = e.y - ay;
                const double t = (vx * dx + vy * dy) / len;
                // `t` is the place along the line, 0 at `from` and 1 at `to`. Units more than 5
                // percent past an end are not recorded, so walking round an end does not count as
                // crossing.
                if (!(t >= -0.05 && t <= 1.05)) continue;
                // The cross product tells the side: for a line from (0, 0) to (10, 0), a unit at y
                // = -1 gives 10, so -1, and one at y = 1 gives -10, so 1. A unit exactly on the
                // line counts as -1.
                const int8_t sign = vx * dy - vy * dx >= 0.0 ? -1 : 1;
                const auto it = before.find(e.id);
                // A unit with no side from the last run cannot have crossed yet; its side is
                // stored for the next one.
                if (it != before.end() && it->second == -sign) out.push_back(Firing{i, unit_event(e)});
                now.push_back(LineSide{e.id, sign});
            }
        }
    }
    state.sides[i] = std::move(now);
}

}  // namespace

void snapshot_units(const Game& game, ScriptState& state, bool init) {
    state.alive.clear();
    for (const Ent& e : game.ents) {
        if (!e.alive || e.captive != 0) continue;
        // Kind, side and position are kept so that a UnitDies trigger can still test and report
        // them once the unit's record is gone.
        state.alive.push_back(Seen{e.id, e.kind, static_cast<uint8_t>(e.hero ? 1 : e.side), e.x, e.y});
    }
    state.towers.clear();
    for (const Tower& t : game.towers) state.towers.push_back(SeenTower{t.id, t.hero});
    state.rooms.assign(game.counts.begin(), game.counts.end());
    state.known = known_count(game);
    if (!init) return;
    const auto& triggers = state.scripts.triggers;
    for (uint64_t i = 0; i < triggers.size() && i < state.last.size(); ++i) {
        // A timer stores its due time on the match clock, so 30 seconds means game time 30. The
        // others store their present measure, so a condition that already holds at the start must
        // first fail before it can fire.
        if (const auto* timer = std::get_if<trigger::Timer>(&triggers[i].kind.t))
            state.last[i] = std::max(timer->secs, min_timer);
        else
            state.last[i] = count_in_zone(game, state, i);
    }
}

// Measures a trigger as one number: a tile count for ZoneClaimed and ZoneDug, 1.0 or 0.0 for the
// two conditions, 0.0 for the rest. The first snapshot and detection both use it, which keeps
// their values comparable.
double count_in_zone(const Game& game, ScriptState& state, uint64_t i) {
    if (i >= state.scripts.triggers.size()) return 0.0;
    const TriggerKind& kind = state.scripts.triggers[i].kind;
    if (const auto* t = std::get_if<trigger::ZoneClaimed>(&kind.t)) {
        const ZoneDoc* zone = find_zone(state.zones, t->zone);
        if (!zone) return 0.0;
        uint64_t n = 0;
        for (TileIndex idx : zone_tiles(*zone)) {
            if (idx < game.map.t.size() && game.map.t[idx].o == Side::Player) ++n;
        }
        return static_cast<double>(n);
    }
    if (const auto* t = std::get_if<trigger::ZoneDug>(&kind.t)) {
        const ZoneDoc* zone = find_zone(state.zones, t->zone);
        if (!zone) return 0.0;
        uint64_t n = 0;
        for (TileIndex idx : zone_tiles(*zone)) {
            // Counts the tiles still solid, so the number falls as the zone is dug.
            if (idx < game.map.t.size() && is_solid_kind(game.map.t[idx].k)) ++n;
        }
        return static_cast<double>(n);
    }
    if (const auto* t = std::get_if<trigger::ZoneCount>(&kind.t)) {
        uint64_t n = 0;
        // With an unknown zone the count stays 0 and is still compared, so "<= 3" holds.
        if (const ZoneDoc* zone = find_zone(state.zones, t->zone)) {
            const UnitFilter f = make_unit_filter(t->side, t->kind);
            for (const Ent& e : game.ents) {
                if (counted(e, f) && zone_contains(*zone, e.x, e.y)) ++n;
            }
        }
        return script_compare(static_cast<double>(n), t->op, t->n) ? 1.0 : 0.0;
    }
    if (const auto* t = std::get_if<trigger::Value>(&kind.t)) {
        double x = 0.0;
        if (t->what == "var") {
            const auto it = state.vars.find(t->var);
            x = it == state.vars.end() ? 0.0 : it->second;
        } else if (t->what == "mana") {
            x = game.mana;
        } else if (t->what == "heroes") {
            uint64_t n = 0;
            for (const Ent& e : game.ents) {
                if (e.hero && e.alive && e.captive == 0) ++n;
            }
            x = static_cast<double>(n);
        } else if (t->what == "creatures") {
            x = static_cast<double>(count_own_creatures(game.ents));
        } else {
            // Any other word reads the gold.
            x = game.gold;
        }
        return script_compare(x, t->op, t->n) ? 1.0 : 0.0;
    }
    return 0.0;
}

std::vector<Firing> detect_firings(const Game& game, ScriptState& state) {
    std::vector<Firing> out;
    const Changes c = find_changes(game, state);
    const auto& triggers = state.scripts.triggers;
    // Disabled triggers are checked too, which keeps their memory current: units that entered a
    // zone meanwhile do not fire when the trigger is switched on. The runner drops the firings of
    // disabled triggers.
    for (uint64_t i = 0; i < triggers.size(); ++i) {
        const TriggerKind& kind = triggers[i].kind;
        std::visit(
            [&](const auto& t) {
                using T = std::decay_t<decltype(t)>;
                if constexpr (std::is_same_v<T, trigger::ZoneEnter> || std::is_same_v<T, trigger::ZoneLeave>) {
                    const ZoneDoc* zone = find_zone(state.zones, t.zone);
                    if (zone)
                        zone_enter_leave(game, state, i, *zone, t.side, t.kind,
                                         std::is_same_v<T, trigger::ZoneEnter>, c, out);
                } else if constexpr (std::is_same_v<T, trigger::LineCross>) {
                    const ZoneDoc* zone = find_zone(state.zones, t.zone);
                    if (zone) line_cross(game, state, i, *zone, t.side, t.kind, out);
                } else if constexpr (std::is_same_v<T, trigger::ZoneClaimed> || std::is_same_v<T, trigger::ZoneDug> ||
                                     std::is_same_v<T, trigger::ZoneCount> || std::is_same_v<T, trigger::Value>) {
                    if (i >= state.last.size()) return;
                    const double m = count_in_zone(game, state, i);
                    const double last = state.last[i];
                    bool fire = false;
                    // A rise in claimed tiles or a drop in solid ones fires once per run, however
                    // many tiles changed. The conditions fire only on turning true, not while they
                    // stay true.
                    if constexpr (std::is_same_v<T, trigger::ZoneClaimed>) fire = m > last;
                    else if constexpr (std::is_same_v<T, trigger::ZoneDug>) fire = m < last;
                    else fire = m > 0.5 && !(last > 0.5);
                    if (fire) out.push_back(Firing{i, {}});
                    // Stored whether or not it fired, so claimed counts of 5, 3 and 4 fire at the
                    // step from 3 to 4.
                    state.last[i] = m;
                } else if constexpr (std::is_same_v<T, trigger::Timer>) {
                    if (i >= state.last.size()) return;
                    if (static_cast<double>(game.time) >= state.last[i]) {
                        out.push_back(Firing{i, {}});
                        // The next due time is counted from the old one, so a 10-second timer
                        // noticed at 10.2 is next due at 20. A one-time timer gets infinity, which
                        // the clock does not reach.
                        state.last[i] = t.every ? state.last[i] + std::max(t.secs, min_timer)
                                                : std::numeric_limits<double>::infinity();
                    }
                } else if constexpr (std::is_same_v<T, trigger::UnitDies>) {
                    const uint8_t want = t.kind.empty() ? no_unit_kind : unit_kind_from_script_name(t.kind);
                    for (const Seen* s : c.dead) {
                        // The conditions that are set must all hold; a name matches when any of
                        // its entries has the dead unit's id.
                        if (!t.name.empty() &&
                            std::none_of(state.names.begin(), state.names.end(),
                                         [&](const SpawnedName& n) { return n.name == t.name && n.id == s->id; }))
                            continue;
                        if (t.side >= 0 && static_cast<int32_t>(s->side) != t.side) continue;
                        if (!t.kind.empty() && want != static_cast<uint8_t>(s->kind)) continue;
                        // The position is the one from the last snapshot, not the exact place of
                        // death.
                        out.push_back(Firing{i, EventInfo{s->kind, MapPoint{s->x, s->y}}});
                    }
                } else if constexpr (std::is_same_v<T, trigger::TowerFalls>) {
                    for (bool hero : c.fallen_hero) {
                        // Side 1 asks for a hero's tower, any other side from 0 up for one that is
                        // not.
                        if (t.side < 0 || (t.side == 1) == hero) out.push_back(Firing{i, {}});
                    }
                } else if constexpr (std::is_same_v<T, trigger::RoomBuilt>) {
                    for (size_t r : c.grown) {
                        if (t.room.empty() || (r < room_names.size() && t.room == room_names[r]))
                            out.push_back(Firing{i, {}});
                    }
                } else if constexpr (std::is_same_v<T, trigger::SpellCast>) {
                    // Events gather between runs, and each matching one gives its own firing.
                    for (const ScriptEvent& e : state.events) {
                        if (e.kind == ScriptEventKind::Spell && (t.spell.empty() || t.spell == e.spell))
                            out.push_back(Firing{i, {}});
                    }
                } else if constexpr (std::is_same_v<T, trigger::Slap>) {
                    for (const ScriptEvent& e : state.events) {
                        if (e.kind == ScriptEventKind::Slap) out.push_back(Firing{i, {}});
                    }
                } else {
                    // Fires once per run when the number of known entries has risen, however many
                    // were added.
                    if (c.research) out.push_back(Firing{i, {}});
                }
            },
            kind.t);
    }
    return out;
}

}  // namespace bm
