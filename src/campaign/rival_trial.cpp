// rival_trial: the rival masters' first attacks on a player who plays only its opening, in
// headless matches of free games and campaign missions, and the table they are printed in.
#include "campaign/rival_trial.h"

#include "campaign/builtin_missions.h"
#include "model/master_swap.h"
#include "rules/rival_ai.h"
#include "rules/tile_changes.h"
#include "world/paths.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace bm {
namespace {

constexpr uint64_t steps_per_minute = 3000;
// How often the trial looks: every game second.
constexpr uint64_t look_every = 50;

float minutes_of(uint64_t steps) { return static_cast<float>(steps) / static_cast<float>(steps_per_minute); }

std::string case_name(const RivalTrialCase& trial, uint32_t seed) {
    if (trial.mission) {
        const std::vector<BuiltinMission> missions = builtin_missions();
        const uint64_t i = std::min<uint64_t>(*trial.mission, missions.size() - 1);
        return "mission " + std::to_string(*trial.mission + 1) + " (" + missions[i].key + ")";
    }
    return "free " + std::to_string(trial.size) + " seed " + std::to_string(seed);
}

// The enemy core nearest a rival's core centre at the start, by steps along the axes, the
// lowest side on ties: the target its attacks and tunnels take.
std::optional<SideIndex> nearest_enemy(const Game& game, const Rival& rival) {
    const int64_t cx = rival.core.x + 1, cy = rival.core.y + 1;
    std::optional<SideIndex> best;
    int64_t best_d = 0;
    const auto consider = [&](SideIndex side, TilePoint core) {
        const int64_t d = std::abs(core.x - cx) + std::abs(core.y - cy);
        if (!best || d < best_d || (d == best_d && side < *best)) {
            best = side;
            best_d = d;
        }
    };
    consider(0, game.map.core);
    for (const Rival& other : game.rivals)
        if (other.side != rival.side && other.alive) consider(other.side, other.core);
    return best;
}

bool attacks_the_player(const Game& game, const Rival& rival) {
    if (!rival.attacking) return false;
    const MasterState* master = waiting_master(game, rival.side);
    return master && master->flag && *master->flag < game.map.t.size() &&
           game.map.t[*master->flag].o == Side::Player;
}

std::string cell(const std::optional<float>& minute) {
    if (!minute) return "never";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(*minute));
    return buf;
}

const char* difficulty_name(uint8_t d) { return d == 0 ? "Easy" : d == 1 ? "Medium" : "Hard"; }

// How far from its Core a player goes for a portal in its opening.
constexpr int32_t portal_reach = 32;

}  // namespace

std::vector<ScriptedCommand> portal_dig_orders(const Game& game, uint64_t first_step) {
    const int32_t cx = game.map.core.x + 1, cy = game.map.core.y + 1;
    const std::optional<TilePoint> start = rival_start_tile(game, cx, cy);
    if (!start || game.map.portals.empty()) return {};
    const auto free_portal = [&](TileIndex i) { return game.map.t[i].k == TileKind::Portal && game.map.t[i].o == Side::None; };
    Path path;
    const TileIndex from = static_cast<TileIndex>(start->y) * game.map.w + static_cast<TileIndex>(start->x);
    if (!rival_dig_search_into(path, game, from, TilePoint{cx, cy}, portal_reach, goal_test(free_portal))) return {};
    std::vector<ScriptedCommand> orders;
    for (const TileIndex i : path) {
        if (!is_diggable(game.map.t[i])) continue;
        const TilePoint p = tile_xy(i);
        orders.push_back({first_step + orders.size(), act_with_rect(CommandTag::Dig, TileRect{p.x, p.y, p.x, p.y})});
    }
    return orders;
}

std::vector<ScriptedCommand> rival_trial_opening(const Game& game) {
    std::vector<ScriptedCommand> script = opening_script(game);
    const std::vector<ScriptedCommand> dig = portal_dig_orders(game, 2);
    script.insert(script.end(), dig.begin(), dig.end());
    std::stable_sort(script.begin(), script.end(),
                     [](const ScriptedCommand& a, const ScriptedCommand& b) { return a.step < b.step; });
    return script;
}

std::vector<RivalTrialCase> rival_trial_cases() {
    std::vector<RivalTrialCase> cases;
    const uint32_t rivals_first = seed_with_opponents(1, Opponents::Rivals);
    const uint32_t rivals_second = seed_with_opponents(rivals_first + 2, Opponents::Rivals);
    const uint32_t gate_first = seed_with_opponents(1, Opponents::Gate);
    for (const uint64_t size : {64u, 128u, 192u, 256u}) {
        const uint64_t minutes = size >= 256 ? 50 : 40;
        const bool large = size > 128;
        const uint32_t seeds[2] = {large ? gate_first : rivals_first, large ? rivals_first : rivals_second};
        for (const uint32_t seed : seeds)
            for (uint8_t d = 0; d <= 2; ++d) cases.push_back({std::nullopt, seed, size, Opponents::Any, d, minutes});
    }
    for (const uint64_t mission : {4u, 9u, 15u, 19u, 24u, 29u}) cases.push_back({mission, 0, 0, Opponents::Any, 0, 40});
    return cases;
}

std::vector<RivalTrialRow> play_rival_trial(const RivalTrialCase& trial, bool until_landed) {
    HeadlessMatchSetup setup;
    setup.seed = trial.seed;
    setup.mission = trial.mission;
    setup.settings.map_w = setup.settings.map_h = trial.size;
    setup.settings.difficulty = trial.difficulty;
    setup.opponents = trial.opponents;
    HeadlessMatch match = start_headless_match(setup);
    match.script = rival_trial_opening(match.game);

    std::vector<RivalTrialRow> rows;
    for (const Rival& r : match.game.rivals) {
        RivalTrialRow row;
        row.match = case_name(trial, match.seed);
        row.w = match.game.map.w;
        row.h = match.game.map.h;
        row.difficulty = r.difficulty;
        row.side = r.side;
        row.aims_at = nearest_enemy(match.game, r);
        rows.push_back(row);
    }
    const uint64_t steps = trial.minutes * steps_per_minute;
    while (match.step < steps && match.game.state == 0) {
        run_headless_steps(match, look_every);
        const Game& game = match.game;
        const float now = minutes_of(match.step);
        for (size_t i = 0; i < rows.size() && i < game.rivals.size(); ++i) {
            const Rival& r = game.rivals[i];
            RivalTrialRow& row = rows[i];
            if (!r.alive && !row.fell) row.fell = now;
            if (!row.attack && attacks_the_player(game, r)) row.attack = now;
        }
        for (const Ent& e : game.ents) {
            if (!e.alive || e.hero || e.kind == UnitKind::Worker) continue;
            const TileIndex t = tile_at(e.x, e.y);
            if (t >= game.map.t.size() || game.map.t[t].o != Side::Player) continue;
            for (RivalTrialRow& row : rows)
                if (row.side == e.side && !row.on_land) row.on_land = now;
        }
        const bool landed = std::all_of(rows.begin(), rows.end(), [](const RivalTrialRow& row) {
            return row.aims_at != SideIndex{0} || row.on_land || row.fell;
        });
        if (until_landed && landed) break;
    }
    for (RivalTrialRow& row : rows) row.played = minutes_of(match.step);
    return rows;
}

std::string rival_trial_table(const std::vector<RivalTrialRow>& rows) {
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "%-20s %-9s %-7s %-6s %-9s %-13s %-9s %-6s %s\n", "match", "size", "level",
                  "rival", "aims at", "first attack", "on land", "fell", "played");
    out += line;
    for (const RivalTrialRow& row : rows) {
        const std::string size = std::to_string(row.w) + "x" + std::to_string(row.h);
        const std::string aims = !row.aims_at ? "nobody" : *row.aims_at == 0 ? "player" : "rival " + std::to_string(*row.aims_at);
        std::snprintf(line, sizeof line, "%-20s %-9s %-7s %-6u %-9s %-13s %-9s %-6s %.1f\n", row.match.c_str(), size.c_str(),
                      difficulty_name(row.difficulty), static_cast<unsigned>(row.side), aims.c_str(), cell(row.attack).c_str(),
                      cell(row.on_land).c_str(), row.fell ? cell(row.fell).c_str() : "-", static_cast<double>(row.played));
        out += line;
    }
    return out;
}

}  // namespace bm
