// script_statements: what a mission-script statement does to the match, and script texts in the
// message log.
#include "rules/script_statements.h"

#include "base/numeric.h"
#include "model/feedback.h"
#include "model/room_counts.h"
#include "model/stats.h"
#include "model/thread_state.h"
#include "rules/deaths.h"
#include "rules/script_eval.h"
#include "rules/script_zones.h"
#include "rules/tile_changes.h"
#include "rules/treasury.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bm {

namespace {

// Carries out the script statements that act on the match: texts, spawns, waves, resources,
// variables, terrain, deaths and the match result. run_statement picks the action by the
// statement's type and hands the longer ones to helpers. Amounts are expressions, evaluated when
// the statement runs with the unit kind of the thread's event, and then clamped or converted. A
// statement that needs a zone and finds none under its name leaves the match as it is. Results
// reach later statements through the game and through the variables, names and trigger flags in
// the script state.
constexpr size_t max_script_log = 60;
constexpr uint8_t sound_hint = 31;
constexpr uint8_t sound_won = 25;
constexpr uint8_t sound_lost = 26;
constexpr int32_t terrain_gold = 800;
// Seconds given to weather without an end, about 31 years.
constexpr float endless_weather = 1000000000.0f;
// A hostile script could otherwise fill memory with units: it spawns nothing beyond this many.
constexpr size_t script_unit_ceiling = 4096;

uint8_t event_kind_of(const EventInfo& ev) { return ev.kind ? static_cast<uint8_t>(*ev.kind) : no_unit_kind; }

std::string number_text(double v) {
    if (v - std::trunc(v) == 0.0) return std::to_string(to_i64(v));
    // Working in whole tenths makes the carry come out right: 2.96 becomes 30 and prints as 3.0,
    // and -2.5 becomes -25 and prints as -2.5.
    const int64_t tenths = to_i64(std::round(v * 10.0));
    // Negated as unsigned, because the lowest int64_t has no positive counterpart.
    const uint64_t mag = tenths < 0 ? 0 - static_cast<uint64_t>(tenths) : static_cast<uint64_t>(tenths);
    std::string out = tenths < 0 ? "-" : "";
    out += std::to_string(mag / 10);
    out += '.';
    out += static_cast<char>('0' + mag % 10);
    return out;
}

void run_spawn(Game& game, ScriptState& state, const block::Spawn& s, const EventInfo& ev) {
    const uint8_t ek = event_kind_of(ev);
    // Both are evaluated before the early returns, so a Random in them advances the rng even when
    // nothing is spawned.
    const double count = eval_val(game, state, s.count, ek);
    const double level = eval_val(game, state, s.level, ek);
    // A count of 0 or less still spawns one unit, and 50 becomes 20.
    const int32_t n = std::clamp(round_i32(count), 1, 20);
    const uint32_t lvl = static_cast<uint32_t>(std::clamp(round_i32(level), 1, 10));
    const uint8_t kind = unit_kind_from_script_name(s.kind);
    if (kind == no_unit_kind) return;
    if (game.ents.size() >= script_unit_ceiling) return;
    std::vector<MapPoint> points;
    if (const auto* z = std::get_if<place::Zone>(&s.place.p)) {
        const ZoneDoc* zone = find_zone(state.zones, z->zone);
        if (!zone) return;
        const std::vector<TileIndex> tiles =
            filter_standable_tiles(zone_tiles(*zone), game.map.t, static_cast<UnitKind>(kind));
        points = pick_zone_tiles(tiles, state.rng.state, 0, static_cast<uint64_t>(n));
    } else if (std::holds_alternative<place::Event>(s.place.p)) {
        // A thread whose event has no position spawns nothing here.
        if (!ev.pos) return;
        points.assign(static_cast<size_t>(n), *ev.pos);
    } else {
        const double cx = static_cast<double>(game.map.core.x) + 1.5;
        const double cy = static_cast<double>(game.map.core.y) + 1.5;
        for (int32_t i = 0; i < n; ++i) {
            // The units stand round the core on a circle of radius 3, 1.1 radians apart: unit 0 is
            // at (cx + 3, cy), and unit 6, at 6.6 radians, lies about 0.3 radians past it instead
            // of on top of it.
            const double a = 1.1 * i;
            points.push_back(MapPoint{static_cast<float>(cx + 3.0 * std::cos(a)), static_cast<float>(cy + 3.0 * std::sin(a))});
        }
    }
    const MapSize size = map_size();
    for (size_t i = 0; i < points.size(); ++i) {
        const int64_t tx = to_i32(points[i].x);
        const int64_t ty = to_i32(points[i].y);
        // The sign is tested first, since a negative value cast to uint64_t would be huge. A point
        // off the map is skipped, so fewer than n units may appear.
        if (tx < 0 || ty < 0 || static_cast<uint64_t>(tx) >= size.w || static_cast<uint64_t>(ty) >= size.h) continue;
        // Units 0, 1 and 2 shift by 0, 0.15 and 0.3, then the pattern repeats; this parts
        // neighbours that share the event's point.
        const float x = points[i].x + 0.15f * static_cast<float>(i % 3);
        const auto id = script_spawn_at(game, static_cast<uint32_t>(s.side), kind, lvl, x, points[i].y);
        // Several units may share one name; each gets its own entry, which UnitDies triggers look
        // up by id.
        if (id && !s.name.empty()) state.names.push_back(SpawnedName{s.name, *id});
    }
}

// Creates no units itself: it turns the mission's waves on, makes room under the wave limit and
// sets the wave timer to zero.
void run_wave(Game& game, ScriptState& state, const block::Wave& w, const EventInfo& ev) {
    const double count = eval_val(game, state, w.count, event_kind_of(ev));
    const uint32_t n = static_cast<uint32_t>(std::clamp(round_i32(count), 1, 20));
    if (game.mission) {
        game.mission->waves = true;
        if (game.mission->wave_limit != 0) {
            // At wave 3, n = 2 asks for 5, so a limit of 4 rises to 5 and one of 10 stays. The sum
            // is made in 64 bits and capped, because a 32-bit sum could wrap to a small limit.
            const uint64_t want = static_cast<uint64_t>(game.wave) + n;
            const uint32_t sum = static_cast<uint32_t>(std::min<uint64_t>(want, std::numeric_limits<uint32_t>::max()));
            game.mission->wave_limit = std::max(game.mission->wave_limit, sum);
        }
    }
    game.wave_timer = 0.0f;
}

std::optional<MapPoint> zone_centre(const ZoneDoc& zone) {
    // A tile covers one unit, so a rect from x 2 to x 5 spans 2 to 6, and its centre is 3.5 + 0.5
    // = 4.
    if ((zone.shape == "rect" || zone.shape == "line") && zone.from && zone.to)
        return MapPoint{(zone.from->x + zone.to->x) * 0.5f + 0.5f, (zone.from->y + zone.to->y) * 0.5f + 0.5f};
    if (zone.at) return MapPoint{zone.at->x + 0.5f, zone.at->y + 0.5f};
    const std::vector<TileIndex> tiles = zone_tiles(zone);
    if (tiles.empty()) return MapPoint{};
    const uint64_t w = std::max<uint64_t>(map_size().w, 1);
    double sx = 0.0;
    double sy = 0.0;
    for (TileIndex t : tiles) {
        // Other shapes use the mean of their tile centres. An index is y * w + x, so the remainder
        // gives x and the quotient y.
        sx += static_cast<double>(t % w) + 0.5;
        sy += static_cast<double>(t / w) + 0.5;
    }
    const double n = static_cast<double>(tiles.size());
    return MapPoint{static_cast<float>(sx / n), static_cast<float>(sy / n)};
}

void run_terrain(Game& game, ScriptState& state, const block::Terrain& t) {
    const ZoneDoc* zone = find_zone(state.zones, t.zone);
    if (!zone) return;
    // A name not in this list leaves `kind` empty; the zone's solid tiles are then dug out instead
    // of replaced.
    std::optional<TileKind> kind;
    if (t.kind == "rock") kind = TileKind::Rock;
    else if (t.kind == "lava") kind = TileKind::Lava;
    else if (t.kind == "gold") kind = TileKind::Gold;
    else if (t.kind == "earth") kind = TileKind::Earth;
    else if (t.kind == "water") kind = TileKind::Water;
    else if (t.kind == "grove") kind = TileKind::Grove;
    for (TileIndex idx : zone_tiles(*zone)) {
        if (idx >= game.map.t.size()) continue;
        Tile& tile = game.map.t[idx];
        // Tiles of these kinds keep their place even when the zone covers them.
        if (tile.k == TileKind::Core || tile.k == TileKind::Portal || tile.k == TileKind::Gate ||
            tile.k == TileKind::Tower)
            continue;
        if (!kind) {
            if (is_solid_kind(tile.k)) dig_out_tile(game, idx);
            continue;
        }
        std::erase_if(game.torches, [idx](const Torch& torch) { return torch.wall == idx; });
        // A trap or door left on a tile that is no longer floor would stand in the wall.
        std::erase_if(game.traps, [idx](const Trap& trap) { return trap.tile == idx; });
        tile.k = *kind;
        tile.o = Side::None;
        tile.m = false;
        tile.rf = false;
        if (*kind == TileKind::Gold) tile.g = terrain_gold;
        // Reads the new kind, so it must come after tile.k is set.
        if (!is_walkable_tile(tile)) clear_units_from_tile(game, idx);
    }
    recount_rooms(game);
}

void run_kill(Game& game, ScriptState& state, const block::Kill& k) {
    const ZoneDoc* zone = find_zone(state.zones, k.zone);
    if (!zone) return;
    for (size_t i = 0; i < game.ents.size(); ++i) {
        Ent& e = game.ents[i];
        if (!e.alive || e.held) continue;
        if (k.side >= 0 && (e.hero ? 1 : static_cast<int32_t>(e.side)) != k.side) continue;
        if (!zone_contains(*zone, e.x, e.y)) continue;
        // The unit is only marked dead and keeps its record; the next run misses it among the
        // living and can fire UnitDies triggers.
        e.alive = false;
        const float x = e.x;
        const float y = e.y;
        spawn_particles(game, 1, {x, y, 0.3f}, 4, {80, 80, 90, 255}, 0.3f, 0.5f, 1.6f, 0.2f);
        // When the effect list is full, the unit still dies, only without this effect.
        if (game.effects.size() < max_effects)
            game.effects.push_back(VisualEffect{x, y, x, y, 0.0f, 0.7f, {112, 80, 80, 255}, 0.4f, 0.45f, 1.0f, 3, 0});
    }
}

}  // namespace

std::string fill_script_vars(std::string_view text, const std::map<std::string, double>& vars) {
    std::string out(text);
    for (const auto& [name, value] : vars) {
        const std::string holder = "{" + name + "}";
        if (out.find(holder) == std::string::npos) continue;
        const std::string repl = number_text(value);
        std::string next;
        size_t pos = 0;
        // Copies the text between holders and goes on after each one, so "{n} of {n}" with n = 2
        // becomes "2 of 2" in one pass. The rest after the last holder is added below.
        for (size_t at = out.find(holder); at != std::string::npos; at = out.find(holder, pos)) {
            next.append(out, pos, at - pos);
            next += repl;
            pos = at + holder.size();
        }
        next.append(out, pos, std::string::npos);
        out = std::move(next);
    }
    return out;
}

void append_script_log(ScriptState& state, float time, std::string text) {
    state.log.push_back(ScriptLogEntry{time, std::move(text)});
    while (state.log.size() > max_script_log) state.log.erase(state.log.begin());
}

void run_statement(Game& game, ScriptState& state, const Block& block, const EventInfo& ev) {
    const uint8_t ek = event_kind_of(ev);
    std::visit(
        [&](const auto& b) {
            using T = std::decay_t<decltype(b)>;
            if constexpr (std::is_same_v<T, block::Message>) {
                append_log(game, "msg.script", {fill_script_vars(b.text, state.vars)});
            } else if constexpr (std::is_same_v<T, block::Objective>) {
                std::string text = fill_script_vars(b.text, state.vars);
                append_log(game, "msg.script_objective", {text});
                // The variables were filled in above, so later changes to them do not alter the
                // objective's text.
                game.objective = std::move(text);
            } else if constexpr (std::is_same_v<T, block::Hint>) {
                append_log(game, "msg.script_hint", {fill_script_vars(b.text, state.vars)});
                queue_sound(game, sound_hint);
            } else if constexpr (std::is_same_v<T, block::Spawn>) {
                run_spawn(game, state, b, ev);
            } else if constexpr (std::is_same_v<T, block::Wave>) {
                run_wave(game, state, b, ev);
            } else if constexpr (std::is_same_v<T, block::Gold>) {
                const float a = static_cast<float>(eval_val(game, state, b.amount, ek));
                // A gain goes through add_gold; a loss is taken directly and stops at zero, so 50
                // gold and an amount of -80 leave 0.
                if (a >= 0.0f)
                    add_gold(game, a);
                else
                    game.gold = std::max(game.gold + a, 0.0f);
            } else if constexpr (std::is_same_v<T, block::Mana>) {
                const float a = static_cast<float>(eval_val(game, state, b.amount, ek));
                // Two springs give a cap of 700; the result is held between 0 and the cap.
                const float cap = 400.0f + 150.0f * static_cast<float>(game.springs);
                game.mana = std::min(std::max(game.mana + a, 0.0f), cap);
            } else if constexpr (std::is_same_v<T, block::SetVar>) {
                // Evaluated before the entry is touched, so an expression that adds 1 to the same
                // variable reads its old value.
                const double v = eval_val(game, state, b.value, ek);
                state.vars[b.name] = v;
            } else if constexpr (std::is_same_v<T, block::AddVar>) {
                const auto it = state.vars.find(b.name);
                const double old = it == state.vars.end() ? 0.0 : it->second;
                const double sum = old + eval_val(game, state, b.value, ek);
                // An overflowing sum is stored as 0, as expression results are.
                state.vars[b.name] = std::isfinite(sum) ? sum : 0.0;
            } else if constexpr (std::is_same_v<T, block::Win>) {
                // Any state but 0 also ends the interpreter: run_threads stops this thread, and
                // run_mission_script returns at once from then on.
                game.state = 1;
                append_log(game, "msg.mission_won");
                queue_sound(game, sound_won);
                append_script_log(state, game.time, "win");
            } else if constexpr (std::is_same_v<T, block::Lose>) {
                game.state = 2;
                // A script's loss is the mission's; the core's shattering keeps its own words.
                append_log(game, "msg.mission_lost");
                queue_sound(game, sound_lost);
                append_script_log(state, game.time, "lose");
            } else if constexpr (std::is_same_v<T, block::Reveal>) {
                const ZoneDoc* zone = find_zone(state.zones, b.zone);
                if (!zone) return;
                for (TileIndex t : zone_tiles(*zone)) {
                    if (t < game.map.explored.size()) game.map.explored[t] = true;
                }
            } else if constexpr (std::is_same_v<T, block::Camera>) {
                const ZoneDoc* zone = find_zone(state.zones, b.zone);
                // An unknown zone clears a request that is still pending.
                state.camera_request = zone ? zone_centre(*zone) : std::nullopt;
            } else if constexpr (std::is_same_v<T, block::Terrain>) {
                run_terrain(game, state, b);
            } else if constexpr (std::is_same_v<T, block::Kill>) {
                run_kill(game, state, b);
            } else if constexpr (std::is_same_v<T, block::Trigger>) {
                const auto& triggers = state.scripts.triggers;
                for (size_t i = 0; i < triggers.size(); ++i) {
                    // Only the first trigger with the name is switched. Switching on also clears
                    // its done mark, so a `once` trigger can fire again; switching off leaves the
                    // mark. The firings of the present run were handled before the threads
                    // started, so the change counts from the next run.
                    if (triggers[i].name != b.name) continue;
                    if (i < state.enabled.size()) state.enabled[i] = b.on;
                    if (b.on && i < state.done.size()) state.done[i] = false;
                    break;
                }
            } else if constexpr (std::is_same_v<T, block::Weather>) {
                const int code = script_weather_code(b.kind);
                const double secs = eval_val(game, state, b.secs, ek);
                // An unknown weather name becomes code 0, fair.
                game.weather.kind = static_cast<uint8_t>(code < 0 ? 0 : code);
                game.weather.left = secs > 0.0 ? static_cast<float>(secs) : endless_weather;
                // Only ever shortened: 12 becomes 5, while 2 stays.
                game.weather.strike_t = std::min(game.weather.strike_t, 5.0f);
            } else if constexpr (std::is_same_v<T, block::TalentXp>) {
                const float a = static_cast<float>(eval_val(game, state, b.amount, ek));
                add_talent_xp(game, std::max(a, 0.0f));
            }
        },
        block.b);
}

}  // namespace bm
