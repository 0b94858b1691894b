// headless_match: plays a free game without a window: a seed, a map size, scripted commands.
#include "campaign/headless_match.h"

#include <algorithm>

#include "campaign/builtin_missions.h"
#include "campaign/custom_mission.h"
#include "campaign/mission_start.h"
#include "model/feedback.h"
#include "rules/commands.h"
#include "rules/hash.h"
#include "rules/step.h"
#include "rules/wages.h"

namespace bm {

uint32_t seed_with_opponents(uint32_t seed, Opponents opponents) {
    if (opponents == Opponents::Any) return seed;
    const bool want_gate = opponents == Opponents::Gate;
    // The draw ignores the lowest bit: step by two.
    for (uint32_t s = seed, n = 0; n < 1000; s += 2, ++n)
        if (skirmish_has_gate(s) == want_gate) return s;
    return seed;
}

std::vector<ScriptedCommand> opening_script(const Game& game) {
    // The new game's floor is the 9 x 9 square around the 3 x 3 Core at `core`.
    const int32_t x = game.map.core.x, y = game.map.core.y;
    auto room = [](uint8_t kind, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        return act_with_rect(CommandTag::Room, TileRect{x0, y0, x1, y1}, kind);
    };
    return {
        // The new game already rings the Core with Treasury; lair and farm go on the floor around it.
        {0, room(1, x - 3, y - 3, x + 2, y - 2)},  // 12 lair tiles, top rows
        {1, room(2, x - 3, y + 4, x - 2, y + 5)},  // 4 farm tiles, bottom left
        {50, act_with_tile(CommandTag::Guard, TilePoint{x - 2, y + 1})},
        {100, act_with_point(CommandTag::Summon, MapPoint{x - 1.5f, y + 1.5f})},
        {150, act_with_point(CommandTag::Heal, MapPoint{x + 1.5f, y + 1.5f})},
    };
}

MatchTotals match_totals(const Game& game) {
    MatchTotals t;
    t.gold = game.gold;
    t.reserve = game.reserve;
    t.mana = game.mana;
    for (const Ent& e : game.ents) {
        if (!e.alive) continue;
        ++t.units;
        if (e.hero) ++t.heroes;
        if (is_own_creature(game, e)) ++t.creatures;
        if (!e.hero && e.side == game.cur_side && e.kind == UnitKind::Worker) ++t.workers;
    }
    for (uint64_t n : game.counts) t.room_tiles += n;
    t.masters = 1 + game.masters.size();
    return t;
}

HeadlessMatch start_headless_match(const HeadlessMatchSetup& setup) {
    HeadlessMatch match;
    if (setup.campaign && setup.mission && *setup.mission < setup.campaign->missions.size()) {
        match.seed = setup.seed;
        match.game = start_custom_mission(setup.campaign->missions[*setup.mission], *setup.mission, setup.seed, false);
    } else if (setup.mission && !setup.campaign) {
        const std::vector<BuiltinMission> missions = builtin_missions();
        match.seed = missions[std::min<uint64_t>(*setup.mission, missions.size() - 1)].seed;
        match.game = start_mission_index(*setup.mission, std::nullopt, false);
    } else {
        match.seed = seed_with_opponents(setup.seed, setup.opponents);
        match.game = std::move(start_skirmish(match.seed, setup.settings).game);
    }
    Game& game = match.game;
    if (setup.claim_first_portal && !game.map.portals.empty()) {
        TilePoint p = game.map.portals.front();
        for (int32_t y = p.y; y < p.y + 3; ++y)
            for (int32_t x = p.x; x < p.x + 3; ++x)
                if (x >= 0 && y >= 0 && static_cast<uint64_t>(x) < game.map.w && static_cast<uint64_t>(y) < game.map.h)
                    game.map.t[static_cast<size_t>(y) * game.map.w + static_cast<size_t>(x)].o = Side::Player;
    }
    match.script = setup.script;
    std::stable_sort(match.script.begin(), match.script.end(),
                     [](const ScriptedCommand& a, const ScriptedCommand& b) { return a.step < b.step; });
    // As the shell does when it installs a match: its first step then costs what any step costs.
    prepare_first_step(game);
    return match;
}

void run_headless_steps(HeadlessMatch& match, uint64_t steps) {
    Game& game = match.game;
    for (uint64_t n = 0; n < steps; ++n, ++match.step) {
        while (match.next < match.script.size() && match.script[match.next].step <= match.step)
            queue_command(game, match.script[match.next++].act);
        std::vector<Command> commands = std::move(game.commands);
        game.commands.clear();
        step_simulation(game, commands, 1);
        // The shell takes the feedback queues every frame; keep what the player was told.
        for (const LogMessage& m : game.log) match.messages.push_back(m.key);
        recycle_log(game);
        game.sounds.clear();
    }
}

HeadlessMatchResult headless_result(const HeadlessMatch& match) {
    HeadlessMatchResult result;
    result.seed = match.seed;
    result.gate = match.game.gate_on;
    result.steps = match.step;
    result.hash = game_state_hash(match.game);
    result.totals = match_totals(match.game);
    result.messages = match.messages;
    return result;
}

HeadlessMatchResult run_headless_match(const HeadlessMatchSetup& setup) {
    HeadlessMatch match = start_headless_match(setup);
    run_headless_steps(match, setup.steps);
    return headless_result(match);
}

}  // namespace bm
