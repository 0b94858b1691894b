// mission_end: what the end of a mission means for the campaign being played, and the end
// screen's "continue" and "back".
#include "shell/mission_end.h"

#include "base/lang.h"
#include "base/store.h"
#include "campaign/carry_over.h"
#include "campaign/mission_entry.h"
#include "campaign/progress.h"
#include "model/master_swap.h"
#include "rules/strength.h"
#include "shell/campaign_editor.h"
#include "shell/coop_session.h"
#include "shell/match_start.h"
#include "shell/team_start.h"
#include "shell/toasts.h"
#include "shell/write_failures.h"
#include "world/masters.h"

#include <algorithm>
#include <cmath>

namespace bm {

namespace {

constexpr uint8_t run_over = 0;
constexpr uint8_t run_next = 1;

bool won(const Game& game) { return game.state == 1; }

Carry side_carry(const Game& game, SideIndex side) {
    std::vector<Ent> free;
    for (const Ent& e : game.ents) {
        if (e.side != side || !e.alive || e.hero || e.kind == UnitKind::Worker || e.chained || e.captive != 0)
            continue;
        free.push_back(e);
    }
    std::stable_sort(free.begin(), free.end(), compare_strength);
    Carry c;
    for (size_t i = 0; i < free.size() && i < 5; ++i) c.creatures.emplace_back(free[i].kind, free[i].level, free[i].xp);
    float gold = 0.0f;
    if (side == game.cur_side) {
        gold = game.gold;
        c.rune_free = game.rune_free;
        c.rune_final = game.rune_final;
    } else if (const MasterState* m = waiting_master(game, side)) {
        gold = m->gold;
        c.rune_free = m->rune_free;
        c.rune_final = m->rune_final;
    }
    c.gold = std::floor(std::max(gold, 0.0f) * 0.2f);
    return c;
}

void settle_coop_run(AppState& state, KeyValueStore& store) {
    CoopRun& run = state.coop_run;
    const Game& game = state.game;
    if (!won(game)) {
        // The lost mission is played again with what it started with.
        run.step = run_next;
        run.next = run.mission;
        run.carry = clone_carry_list(run.start_carry);
        return;
    }
    const FollowUp follow = next_campaign_mission(run.missions, run.mission, game);
    const bool fits = follow.found && follow.index < run.missions.size() && is_coop_custom_mission(run.missions[follow.index]);
    run.step = fits ? run_next : run_over;
    if (fits) run.next = follow.index;
    run.carry = coop_side_carries(game);
    if (game.viewer_side != 0) return;  // only the host keeps the run's progress
    const size_t n = run.missions.size();
    CoopProgressMap stored = load_coop_progress(store);
    const auto it = stored.find(run.key);
    CampaignProgress p = it != stored.end() ? it->second : new_coop_progress(n);
    resize_coop_progress(p, n);
    if (run.mission < n) mark_coop_mission_done(p, run.mission, n, follow.branch);
    p.next = fits ? std::optional<uint64_t>{run.next} : std::nullopt;
    p.carry = clone_carry_list(run.carry);
    p.run_seed = run.seed;
    save_coop_progress(store, run.key, p);
    state.end_progress_key = coop_progress_key;
}

void settle_played_campaign(AppState& state) {
    const Game& game = state.game;
    if (!game.mission) return;
    const uint64_t index = game.mission->index;
    state.played_mission = index;
    if (!won(game)) return;
    const std::vector<MissionDoc>& missions = state.played_campaign->missions;
    const FollowUp follow = next_campaign_mission(missions, index, game);
    if (state.played_progress) mark_coop_mission_done(*state.played_progress, index, missions.size(), follow.branch);
    state.next_mission = NextMission{follow.found, follow.index};
}

void settle_builtin_mission(AppState& state, KeyValueStore& store) {
    const Game& game = state.game;
    if (!game.mission || !won(game)) return;
    record_campaign_win(state.menu.progress, game.mission->index, carry_from_game(game));
    save_campaign_progress(store, state.menu.progress);
    state.end_progress_key = campaign_progress_key;
}

void install_entry(AppState& state, MissionEntry entry) {
    install_match(state, std::move(entry.game), entry.cam, entry.anchor);
}

// A new mission's view: an empty message feed and no pending drag.
void clear_hud_state(AppState& state) {
    state.hud.feed.clear();
    state.drag = {};
}

// The run's next mission started here on the host; the run record is taken for it.
void start_next_run_mission(AppState& state) {
    CoopRun run = std::move(state.coop_run);
    state.coop_run = CoopRun{};
    CampaignDoc doc;
    doc.name = run.key;
    doc.missions = std::move(run.missions);
    if (!start_campaign_mission(state, std::move(doc), run.next, true, run.seed, std::move(run.carry))) return;
    clear_hud_state(state);
    state.autosave_long_timer = 0.0f;
}

void continue_builtin_coop(AppState& state) {
    const Game& game = state.game;
    const uint64_t i = game.mission ? game.mission->index : 0;
    uint64_t j = i;
    if (won(game)) {
        j = step_coop_builtin_mission(i, 1);
        if (j <= i) {
            leave_to_title(state);
            return;
        }
    }
    if (!start_campaign_mission(state, std::nullopt, j, false, 0, {})) return;
    clear_hud_state(state);
    state.autosave_long_timer = 0.0f;
}

// Mission i of the played campaign entered again or anew, with its story page.
void enter_played_mission(AppState& state, uint64_t i) {
    const std::vector<MissionDoc>& missions = state.played_campaign->missions;
    const uint32_t seed = state.played_progress ? state.played_progress->run_seed : 1;
    install_entry(state, enter_custom_mission(missions, i, seed));
    state.pending_story = mission_story(missions, i);
    state.game.all_allied = false;
    state.coop_team_setup = false;
    state.mission_end_done = false;
    if (!state.played_progress) state.played_progress = new_coop_progress(missions.size());
    state.played_mission = i;
    state.next_mission = NextMission{};
    clear_hud_state(state);
}

void continue_played_campaign(AppState& state) {
    const size_t n = state.played_campaign->missions.size();
    if (won(state.game)) {
        if (state.next_mission.found && state.next_mission.index < n) {
            enter_played_mission(state, state.next_mission.index);
            state.menu.screen.reset();
            state.hud.help_shown = false;
            state.autosave_long_timer = 0.0f;
            return;
        }
        state.menu.screen = CampaignFilesScreen{};
        return;
    }
    if (state.played_mission && *state.played_mission < n) enter_played_mission(state, *state.played_mission);
}

void continue_builtin(AppState& state) {
    const uint64_t index = state.game.mission->index;
    if (won(state.game)) {
        if (index + 1 < builtin_mission_count)
            state.menu.screen = BriefingScreen{false, index + 1};
        else
            state.menu.screen = CampaignChooserScreen{};
        return;
    }
    install_entry(state, enter_campaign_mission(index, state.menu.progress.carry));
    state.mission_end_done = false;
    clear_hud_state(state);
}

// The tutorial won: its run is dropped, and the title or the campaign chooser is shown over a
// new title battle.
void leave_tutorial(AppState& state, MenuScreen screen) {
    leave_campaign_run(state);
    state.menu.screen = std::move(screen);
    state.new_game_seed = next_game_seed(state.new_game_seed);
    install_demo_world(state);
}

}  // namespace

std::vector<SideCarry> coop_side_carries(const Game& game) {
    std::vector<SideCarry> out;
    for (SideIndex side : master_sides(game)) out.emplace_back(side, side_carry(game, side));
    return out;
}

void settle_mission_end(AppState& state, KeyValueStore& store) {
    if (state.game.state == 0 || state.mission_end_done) return;
    state.end_progress_key.clear();
    if (state.coop_campaign_run) {
        // A run's step is 2 while its mission is played; the end moves it to 1 or 0.
        state.mission_end_done = true;
        settle_coop_run(state, store);
        return;
    }
    if (state.coop_team_setup) return;
    if (state.unknown_campaign) {
        // A mission of a campaign its save did not name counts in none.
        state.mission_end_done = true;
        return;
    }
    if (state.played_campaign) {
        state.mission_end_done = true;
        settle_played_campaign(state);
        return;
    }
    if (!state.game.mission) return;
    state.mission_end_done = true;
    settle_builtin_mission(state, store);
}

void continue_after_end(AppState& state) {
    // Either choice of a single mission's test play goes back to the editor.
    if (state.test_play && state.single_mission) {
        reset_session_view(state);
        return;
    }
    const Game& game = state.game;
    if (state.coop_campaign_run) {
        const CoopRun& run = state.coop_run;
        if (game.viewer_side != 0) {
            if (run.step != run_next) leave_to_lobby(state);  // with a next mission the host decides
            return;
        }
        if (run.step != run_next) {
            leave_to_lobby(state);
            return;
        }
        if (run.announced) return;
        if (state.coop_local_start) {
            start_next_run_mission(state);
            return;
        }
        announce_next_mission(state, run.next, run.seed, run.carry);
        state.coop_run.announced = true;
        return;
    }
    if (state.coop_local_start) {
        continue_builtin_coop(state);
        return;
    }
    if (state.tutorial_run && won(game)) {
        leave_tutorial(state, CampaignChooserScreen{});
        return;
    }
    if (state.unknown_campaign && game.mission) {
        state.menu.screen = CampaignChooserScreen{};
        return;
    }
    if (state.played_campaign) {
        continue_played_campaign(state);
        return;
    }
    if (!game.mission) return;
    continue_builtin(state);
}

CoopEndView coop_end_view(const AppState& state) {
    CoopEndView view;
    const Game& game = state.game;
    // A single mission's test play goes back to the editor whatever it was.
    if (state.test_play && state.single_mission) return view;
    if (state.coop_campaign_run) {
        view.role = game.viewer_side == 0 ? 1 : 0;
        view.has_next = state.coop_run.step == run_next;
        view.next_requested = view.role == 1 && state.coop_run.announced;
        return view;
    }
    if (state.coop_local_start) {
        // The built-in co-op missions played alone: this machine is the host; a loss is played
        // again and a win goes on until the stepping wraps past the last mission.
        view.role = 1;
        const uint64_t i = game.mission ? game.mission->index : 0;
        view.has_next = !won(game) || step_coop_builtin_mission(i, 1) > i;
    }
    return view;
}

EndCourse end_course(const AppState& state) {
    if (state.test_play && state.single_mission) return EndCourse::EditorMission;
    // A run's creatures come along to its next mission; a win with none after it ends the run.
    if (state.coop_campaign_run)
        return won(state.game) && !coop_end_view(state).has_next ? EndCourse::OwnCampaignEnd : EndCourse::Campaign;
    // The built-in co-op missions played alone each start with their own creatures and gold.
    if (state.coop_local_start)
        return coop_end_view(state).has_next ? EndCourse::OwnCampaign : EndCourse::OwnCampaignEnd;
    if (state.tutorial_run) return EndCourse::Tutorial;
    if (state.unknown_campaign) return EndCourse::UnknownCampaign;
    if (state.played_campaign) {
        // A campaign file's or the editor's missions start with their own creatures and gold; a
        // win that leads to no next mission ends the campaign.
        const bool next =
            state.next_mission.found && state.next_mission.index < state.played_campaign->missions.size();
        return won(state.game) && !next ? EndCourse::OwnCampaignEnd : EndCourse::OwnCampaign;
    }
    return EndCourse::Campaign;
}

void note_end_view(AppState& state) {
    const CoopEndView end = coop_end_view(state);
    state.hud.end_role = end.role;
    state.hud.end_course = end_course(state);
    state.hud.end_to_editor = state.test_play;
    state.hud.coop_has_next = end.has_next;
    state.hud.coop_next_requested = end.next_requested;
    state.hud.progress_unkept = is_end_progress_unkept(state);
}

void back_after_end(AppState& state) {
    // A test play, of one mission or of the whole campaign, goes back to the editor.
    if (state.test_play) {
        reset_session_view(state);
        return;
    }
    if (state.coop_local_start) {
        if (state.coop_campaign_run)
            leave_to_lobby(state);
        else
            leave_to_title(state);
        return;
    }
    if (state.coop_campaign_run) {
        leave_to_lobby(state);
        return;
    }
    if (state.tutorial_run && won(state.game)) {
        leave_tutorial(state, TitleScreen{});
        return;
    }
    // Giving up a lost mission leaves its run: what is started from the chooser is not part of it.
    if (state.game.state == 2) leave_campaign_run(state);
    state.menu.screen = CampaignChooserScreen{};
}

void leave_to_lobby(AppState& state) {
    leave_coop_session(state);
    state.new_game_seed = next_game_seed(state.new_game_seed);
    install_demo_world(state);
    open_lobby_screen(state.menu, true);
    if (!netplay_connect(state)) {
        show_toast(state.toasts, state.now, tr("net.status_offline"));
    }
}

void leave_to_title(AppState& state) {
    leave_coop_session(state);
    state.menu.screen = TitleScreen{};
    state.new_game_seed = next_game_seed(state.new_game_seed);
    install_demo_world(state);
}

}  // namespace bm
