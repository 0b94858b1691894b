// mission_end_check: the real frame loop plays built-in mission 1 to a win, the end screen's
// "continue" opens mission 2's briefing, the progress is stored with m01's carry, and the
// briefing's Start brings that carry into the new match.
#include "mission_end_check.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

#include "base/result.h"
#include "base/store.h"
#include "campaign/carry_over.h"
#include "campaign/mission_entry.h"
#include "campaign/progress.h"
#include "injected_input.h"
#include "model/units.h"
#include "picture_file.h"
#include "platform/window.h"
#include "shell/main_loop.h"

namespace {

using namespace bm;

void keep(const Image& shown, const char* name) { keep_in("BM_SMOKE_MENUS", shown, name); }

// Clicks the centre of the menu button carrying `tag`, as the last frame drew it.
bool click_menu_item(const AppState& state, MenuItemTag tag) {
    // The hits are those of the last drawn frame, so a step that sets a screen must leave the
    // click to a later step, once that screen has been drawn. The first hit with the tag wins;
    // false means no such button was drawn, which the callers turn into a fault.
    for (const MenuHit& hit : state.menu.hits)
        if (hit.item.tag == tag) {
            push_click(hit.x + hit.w / 2.0f, hit.y + hit.h / 2.0f);
            return true;
        }
    return false;
}

// Counts only side 0 creatures whose kind and level both match exactly; hit points play no part.
size_t count_kind(const Game& game, UnitKind kind, uint32_t level) {
    return static_cast<size_t>(std::count_if(game.ents.begin(), game.ents.end(), [&](const Ent& e) {
        return e.side == 0 && e.kind == kind && e.level == level;
    }));
}

}  // namespace

int run_mission_end() {
    // Declared before the state, so the folder object outlives everything below that reads or
    // writes the store.
    const CheckDataFolder data("mission_end");
    if (data.path() == nullptr) {
        std::printf("mission-end failed: no temporary data folder\n");
        return 1;
    }

    WindowConfig config;
    config.title = "BryndleMarch";
    AppState state;
    int frames = 0;
    // Counts calls of the waiting step, not frames. The first 300 unsuccessful calls ask for
    // another try and the 301st lets the run move on, so a match that never ends is reported by
    // the next step instead of hanging the check.
    int waited = 0;
    std::string fault;
    // Filled when the win is seen, then compared with the stored progress and with mission 2's
    // opening state.
    Carry carried;
    // A step returns true when it is finished and false to be called again. A step that sets a
    // fault also returns true; the frame loop stops before the next one would run.
    std::vector<std::function<bool(GlGfx&)>> steps = {
        [&](GlGfx&) {
            state.menu.screen = BriefingScreen{false, 0};
            return true;
        },
        [&](GlGfx&) {
            if (!click_menu_item(state, MenuItemTag::StartMission)) fault = "mission 1's briefing drew no Start";
            return true;
        },
        [&](GlGfx&) {
            if (!state.game.mission || state.game.mission->index != 0 || state.menu.screen)
                fault = "Start did not begin mission 1 with the menu closed";
            else if (state.hud.help_shown)
                fault = "mission 1 began with the help shown";
            else {
                // A creature to carry along, and the mission's goal met, by direct edit.
                spawn_unit(state.game, UnitKind::Ogre, false, 4, 20.0f, 20.0f);
                // Only the count is edited. The win itself must come from the match's own steps,
                // which is why the next step polls for it.
                state.game.shards_taken = state.game.mission->shards;
            }
            return true;
        },
        [&](GlGfx&) {
            // The match notices the goal on its next steps; the end settles once it has.
            if (state.game.state != 1 || state.hud.end_buttons.empty()) return ++waited > 300;
            // Taken while the won match is still in place, before "continue" is clicked, so it can
            // serve as the reference for what gets stored.
            carried = carry_from_game(state.game);
            if (carried.creatures.empty()) fault = "the won mission carries no creature";
            return true;
        },
        [&](GlGfx& gfx) {
            keep(gfx.read_window_pixels(), "mission_won");
            if (state.game.state != 1) {
                fault = "mission 1 was not won after its goal was met";
                return true;
            }
            // Each end button pairs a rectangle with a number, and 1 is the one looked for as
            // "continue". The search also covers the wait having run out on a won match without
            // buttons.
            const auto continue_button =
                std::find_if(state.hud.end_buttons.begin(), state.hud.end_buttons.end(),
                             [](const auto& b) { return b.second == 1; });
            if (continue_button == state.hud.end_buttons.end()) {
                fault = "the end screen drew no \"continue\"";
                return true;
            }
            const HudRect& r = continue_button->first;
            push_click(r.x + r.w / 2.0f, r.y + r.h / 2.0f);
            return true;
        },
        [&](GlGfx& gfx) {
            keep(gfx.read_window_pixels(), "briefing_m2");
            if (state.menu.screen != std::optional<MenuScreen>{BriefingScreen{false, 1}}) {
                fault = "\"continue\" did not open mission 2's briefing";
                return true;
            }
            // Read back from the store rather than from the menu's copy, so the check covers the
            // saving too. The emptiness tests come first because index 0 and the optional carry
            // may only be read once they exist.
            const Progress stored = load_campaign_progress(process_store());
            if (stored.done.empty() || !stored.done[0] || stored.carry.empty() || !stored.carry[0] ||
                *stored.carry[0] != carried)
                fault = "bm.campaign30 does not hold mission 1 done with its carry";
            else if (!click_menu_item(state, MenuItemTag::StartMission))
                fault = "mission 2's briefing drew no Start";
            return true;
        },
        [&](GlGfx&) {
            if (!state.game.mission || state.game.mission->index != 1) {
                fault = "Start did not begin mission 2";
                return true;
            }
            // Two reference entries into mission 2, one without a carry and one with it. The gold
            // must equal the second and, if any gold was carried, differ from the first; otherwise
            // an entry that ignored the carry would match both and pass.
            const MissionEntry fresh = enter_campaign_mission(1, {});
            const MissionEntry expected = enter_campaign_mission(1, {carried});
            if (state.game.gold != expected.game.gold || (carried.gold > 0.0f && state.game.gold == fresh.game.gold))
                fault = "mission 2 began without the carried gold: " + std::to_string(state.game.gold);
            for (const CarriedCreature& c : carried.creatures) {
                const auto [kind, level, hp] = c;
                // The mission may field the same kind and level itself, so presence alone proves
                // nothing: if the fresh entry has one such creature, the started match must have
                // at least two.
                if (count_kind(state.game, kind, level) <= count_kind(fresh.game, kind, level))
                    fault = "mission 2 began without a carried creature";
            }
            return true;
        },
    };
    size_t step = 0;
    Status ran = run_window(config, [&](const FrameInput& input, GlGfx& gfx) {
        run_frame(state, input, gfx);
        if (!state.stop_message.empty()) return FrameReply{false, false};
        ++frames;
        // The first frames settle the window; then a step every other frame until each is done.
        const int at = frames - 3;
        // Steps run on frames 3, 5, 7 and so on, leaving a frame between them to take the input
        // and draw its result. The lower bound matters: frame 1 gives -2, which is also even.
        if (at >= 0 && at % 2 == 0) {
            if (step >= steps.size() || !fault.empty()) return FrameReply{false, false};
            if (steps[step](gfx)) ++step;
        }
        return FrameReply{};
    });
    if (!ran || !state.stop_message.empty()) {
        std::printf("mission-end failed: the window or the start-up failed\n");
        return 1;
    }
    // Catches a loop that ended early without a fault, such as a closed window. The step number
    // counts from 0.
    if (fault.empty() && step < steps.size()) fault = "stopped at step " + std::to_string(step);
    if (!fault.empty()) {
        std::printf("mission-end failed: %s\n", fault.c_str());
        return 1;
    }
    std::printf("mission-end: mission 1 won, continued to mission 2's briefing and started with its carry\n"
                "1 passed, 0 failed\n");
    return 0;
}
