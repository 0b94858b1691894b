// team_start: team matches started from a set-up: a co-operative mission of the built-in
// campaign or of a campaign file beside allied sides, or a free game the lobby hands over.
#include "shell/team_start.h"

#include "campaign/builtin_missions.h"
#include "campaign/carry_over.h"
#include "campaign/custom_mission.h"
#include "campaign/mission_entry.h"
#include "campaign/mission_start.h"
#include "campaign/progress.h"
#include "model/feedback.h"
#include "model/master_swap.h"
#include "model/thread_state.h"
#include "model/units.h"
#include "rules/research.h"
#include "shell/match_start.h"
#include "world/dwarves.h"
#include "world/fog.h"
#include "world/mapgen.h"
#include "world/newgame.h"
#include "world/surface.h"
#include "world/teams.h"
#include "world/wilds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace bm {
namespace {

// A refused start leaves the running match, so the thread must look at its map again.
void restore_map_size(const AppState& state) { set_map_size(state.game.map.w, state.game.map.h); }

// Every set-up must seat side 0; start_new_game tests this before any map is built.
bool holds_side_zero(const std::vector<SideIndex>& sides) {
    return std::find(sides.begin(), sides.end(), SideIndex{0}) != sides.end();
}

// Installs a team match with its start camera on the acting master's Soul Core.
void install_team_match(AppState& state, Game game, uint32_t seed) {
    // The camera is worked out first because the next call moves the game away.
    const Cam cam = start_camera(game.map.core);
    install_match(state, std::move(game), cam, start_anchor(cam));
    state.coop_match = true;
    // The product wraps at 32 bits and the set lowest bit keeps it from being zero: seed 2 gives
    // 62, stored as 63.
    state.new_game_seed = seed * 31u | 1u;
}

// The carried creatures of one side, at most five, on a ring around its Core.
void spawn_carried(Game& game, const Carry& carry) {
    const float cx = static_cast<float>(game.map.core.x) + 1.5f;
    const float cy = static_cast<float>(game.map.core.y) + 1.5f;
    const size_t n = std::min<size_t>(carry.creatures.size(), 5);
    for (size_t k = 0; k < n; ++k) {
        const auto& [kind, level, xp] = carry.creatures[k];
        // Steps of 1.1 radians put the five at 0 to 4.4, short of a full turn (about 6.28), so no
        // two share a spot.
        const float angle = 1.1f * static_cast<float>(k);
        const uint32_t id = spawn_unit(game, kind, false, std::clamp<uint32_t>(level, 1, 10),
                                       cx + 3.0f * std::cos(angle), cy + 3.0f * std::sin(angle));
        game.ents[*unit_index(game, id)].xp = xp;
    }
}

// Starts a co-operative mission of a campaign document. Progress and run data are written only
// once the match is installed, so a refusal leaves the stored progress as it was.
bool start_document_mission(AppState& state, const MatchSetup& setup) {
    if (!setup.campaign || !setup.mission) return false;
    const CampaignDoc& doc = *setup.campaign;
    const uint64_t index = *setup.mission;
    if (index >= doc.missions.size() || !is_coop_custom_mission(doc.missions[index])) return false;

    Game game = start_custom_mission(doc.missions[index], index, setup.seed, true);
    if (!apply_team_setup(state, std::move(game), setup)) return false;
    state.coop_campaign_run = true;
    state.mission_end_done = false;
    state.pending_story = mission_story(doc.missions, index);

    // Only the player on side 0 writes the stored progress; an unset side counts as 1 here and
    // writes nothing.
    if (setup.local_side.value_or(1) == 0) {
        CoopProgressMap stored = load_coop_progress();
        const auto found = stored.find(doc.name);
        CampaignProgress progress =
            found != stored.end() ? found->second : new_coop_progress(doc.missions.size());
        // The record is found by the document's name alone, so its length may not fit the missions
        // this document holds now.
        resize_coop_progress(progress, doc.missions.size());
        progress.next = index;
        progress.run_seed = setup.seed;
        progress.carry = clone_carry_list(setup.carry);
        save_coop_progress(doc.name, progress);
    }

    // Filled for either side, with copies of the missions and the carry, so the run doesn't depend
    // on the set-up after this call.
    CoopRun run;
    run.key = doc.name;
    run.missions = doc.missions;
    run.mission = index;
    run.seed = setup.seed;
    run.start_carry = clone_carry_list(setup.carry);
    state.coop_run = std::move(run);
    return true;
}

bool start_builtin_team_mission(AppState& state, const MatchSetup& setup) {
    if (!setup.mission || !is_coop_builtin_mission(*setup.mission)) return false;
    return apply_team_setup(state, start_mission_index(*setup.mission, std::nullopt, true), setup);
}

// Builds a free game from the seed and map size, and replaces the running match only at the end.
// Maps under 72 tiles either way are refused before anything is generated.
bool start_free_play(AppState& state, const MatchSetup& setup) {
    if (setup.map_w < 72 || setup.map_h < 72) return false;
    MapGenOptions options;
    options.hero_gate = true;
    Game game = new_game(generate_map(setup.seed, setup.map_w, setup.map_h, options), setup.seed);
    const int32_t d = std::abs(game.map.core.x - game.map.gate.x) + std::abs(game.map.core.y - game.map.gate.y);
    // The first wave waits longer the farther the gate lies from the Core, counted in tiles along
    // both axes: 300 up to distance 45, 450 at 145, and 600 from 245 on.
    game.wave_timer = 300.0f + std::min(300.0f, std::max(0.0f, 1.5f * static_cast<float>(d - 45)));
    spawn_treasure_guards(game);
    generate_dwarf_caves(game, setup.seed);
    generate_wilds(game, setup.seed, true);
    tool_unlocks_for(game, UnlockMode::FreePlay, 0);
    reset_fog(game);
    for (const char* key : {"msg.welcome1", "msg.welcome2", "msg.welcome3", "msg.welcome4"}) post_message(game, key);

    // The running match stays until the sides are accepted.
    if (!set_team_sides(game, setup.sides, setup.local_side.value_or(0))) {
        restore_map_size(state);
        return false;
    }
    if (setup.surface)
        generate_surface(game, setup.seed, static_cast<uint32_t>(setup.map_h / 64 + 2), 0.5f);
    // The random draw is made only with events on, so that choice also shifts what game.rng yields
    // afterwards.
    if (setup.events && !game.mission) {
        game.happenings = Events{480.0f + 240.0f * rng_real(game.rng)};
    } else {
        game.happenings.reset();
    }
    // Alliances come from the listed pairs here, unlike in a team mission, where all are allied.
    // Pairs for side 1 or a side above 4 are left out.
    game.all_allied = false;
    game.team_pairs.clear();
    for (const TeamPair& p : setup.teams)
        if (p.side <= 4 && p.side != 1) game.team_pairs.push_back(p);
    game.partner_difficulty = setup.difficulty;
    set_allies(game, setup.participants, setup.difficulty);
    // Sides, surface and allies were set after the first reset, so the fog is started afresh for
    // the finished map.
    reset_fog(game);

    install_team_match(state, std::move(game), setup.seed);
    state.coop_team_setup = false;
    return true;
}

}  // namespace

// Seats the sides, allies and carried goods in a built mission, then installs it. A refusal
// restores the map size and leaves `state` untouched.
bool apply_team_setup(AppState& state, Game game, const MatchSetup& setup) {
    game.all_allied = true;
    if (!set_team_sides(game, setup.sides, setup.local_side.value_or(0))) {
        restore_map_size(state);
        return false;
    }
    game.partner_difficulty = setup.difficulty;
    set_allies(game, setup.participants, setup.difficulty);
    // Kept because the loop below changes which side is acting.
    const SideIndex viewer = game.viewer_side;

    // Gold, talents and the Core in `game` are the acting master's, so each side is switched in
    // before its carry is applied. A side with no waiting master is skipped.
    for (const auto& [side, carry] : setup.carry) {
        if (side != game.cur_side) {
            if (!waiting_master(game, side)) continue;
            switch_master(game, side);
        }
        // Carried gold adds to what the mission gives, a negative amount counting as 0, while
        // talents are replaced outright.
        game.gold += std::max(carry.gold, 0.0f);
        game.talents = carry.talents;
        spawn_carried(game, carry);
    }
    // The viewer must be acting again before the install, which aims the start camera at the
    // acting master's Core.
    if (viewer != game.cur_side) switch_master(game, viewer);

    install_team_match(state, std::move(game), setup.seed);
    state.coop_team_setup = true;
    return true;
}

// Picks the start by set-up: a campaign document first, then a built-in mission, else free play.
// The previous co-op run is cleared even when the new start is refused.
bool start_new_game(AppState& state, MatchSetup setup) {
    state.coop_campaign_run = false;
    state.coop_run = CoopRun{};
    if (!holds_side_zero(setup.sides)) return false;
    if (setup.from_campaign) return start_document_mission(state, setup);
    if (setup.mission) return start_builtin_team_mission(state, setup);
    return start_free_play(state, setup);
}

bool start_campaign_mission(AppState& state, std::optional<CampaignDoc> campaign, uint64_t index, bool seed_given,
                            uint32_t seed, std::vector<SideCarry> carry) {
    MatchSetup setup;
    if (campaign) {
        if (index >= campaign->missions.size()) return false;
        setup.map_w = campaign->missions[index].size.first;
        setup.map_h = campaign->missions[index].size.second;
    } else {
        const std::vector<BuiltinMission> missions = builtin_missions();
        if (index >= missions.size()) return false;
        setup.map_w = missions[index].width;
        setup.map_h = missions[index].height;
    }
    // The separate flag lets 0 be a given seed too.
    setup.seed = seed_given ? seed : next_game_seed(state.new_game_seed);
    setup.mission = index;
    // The local player takes side 0 and the one ally side 2.
    setup.sides = {0, 2};
    setup.participants = {2};
    setup.carry = std::move(carry);
    setup.from_campaign = campaign.has_value();
    setup.campaign = std::move(campaign);
    setup.local_side = 0;
    setup.difficulty = state.settings.difficulty;
    if (!start_new_game(state, std::move(setup))) return false;
    // Set after the start, since installing the match replaces the running game.
    state.game.session_mode = 2;
    state.coop_local_start = true;
    state.mission_end_done = false;
    return true;
}

}  // namespace bm
