// routing_rig: the real frame as the input routing tests drive it (a window of 1280 x 800 at 20
// frames a second, one data folder for the whole test) and everything a press may change that a
// player or the match can see, to tell whether a press acted.
#pragma once

#include <algorithm>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "base/assets.h"
#include "base/lang.h"
#include "base/save_writer.h"
#include "gfx/recording_gfx.h"
#include "menu/settings.h"
#include "rules/commands.h"
#include "rules/hash.h"
#include "scene/screen_camera.h"
#include "model/units.h"
#include "world/masters.h"
#include "shell/main_loop.h"
#include "shell/match_start.h"
#include "shell/menu_keys.h"
#include "shell/player_input.h"
#include "ui/key_bindings.h"
#include "ui/tools.h"
#include "tests/support/frame_window.h"
#include "tests/support/held_dialog.h"
#include "tests/ui/drawn_text.h"
#include "ui/overlays.h"

namespace bm::test {

// A window of 1280 x 800 at 20 frames a second, with one data folder for the whole test.
struct Rig : FrameWindow {
    explicit Rig(bool fresh = false) : FrameWindow(fresh ? DataFolder::Fresh : DataFolder::English) {}
    void frame() { step(); }
    void frames(int n) { steps(n); }
    // A free game with its help closed and the HUD drawn.
    void free_game() {
        state.new_game_seed = 4321;
        start_free_game(state);
        state.hud.help_shown = false;
        frames(3);
    }
};

inline Vec2 middle(const HudRect& r) { return Vec2{r.x + r.w / 2, r.y + r.h / 2}; }
inline Vec2 middle(const MenuHit& h) { return Vec2{h.x + h.w / 2, h.y + h.h / 2}; }

// The message reached the feed after `since`, on the view's clock the feed is marked by.
inline bool said(const AppState& s, std::string_view key, double since) {
    return std::any_of(s.hud.feed.begin(), s.hud.feed.end(),
                       [&](const FeedEntry& e) { return e.msg_key == key && e.arrived > since; });
}

// Everything a press may change that a player or the match can see.
struct SeenState {
    std::optional<MenuScreen> screen;
    std::string selected;
    std::optional<MenuRect> dropdown;
    uint64_t dropdown_scroll = 0;
    uint64_t scroll = 0;
    uint64_t focus = 0;
    std::string save_name;
    std::array<std::string, 4> fields;
    std::optional<std::string> account_message;
    uint64_t campaign_missions = 0;
    uint64_t selected_mission = 0;
    bool campaign_file_requested = false;
    bool coop_doc = false;
    uint64_t coop_builtin_mission = 0;
    uint64_t coop_custom_mission = 0;
    bool coop_from_doc = false;
    bool coop_use_league = false;
    uint64_t gold_target = 0;
    bool hall_toggle = false;
    std::string settings;
    std::optional<std::string> toast;
    bool editor = false;
    bool demo = false;
    uint64_t game_hash = 0;
    size_t commands = 0;
    size_t log = 0;
    bool paused = false;
    std::string hud;
    std::string cam;
    std::string lobby;
    std::string cloud;
    bool operator==(const SeenState&) const = default;
};

inline std::string selected_text(const std::optional<MenuItem>& item) {
    if (!item) return "-";
    return std::to_string(static_cast<uint32_t>(item->tag)) + "/" + std::to_string(item->arg) + "/" +
           std::to_string(item->index);
}

inline SeenState seen(const AppState& s) {
    SeenState out;
    const MenuState& m = s.menu;
    out.screen = m.screen;
    out.selected = selected_text(m.selected);
    out.dropdown = m.dropdown;
    out.dropdown_scroll = m.dropdown_scroll;
    out.scroll = m.scroll;
    out.focus = m.focus;
    out.save_name = m.save_name;
    out.fields = m.fields;
    out.account_message = m.account_message;
    out.campaign_missions = m.campaign.missions.size();
    out.selected_mission = m.selected_mission;
    out.campaign_file_requested = m.campaign_file_requested;
    out.coop_doc = m.coop_doc.has_value();
    out.coop_builtin_mission = m.coop_builtin_mission;
    out.coop_custom_mission = m.coop_custom_mission;
    out.coop_from_doc = m.coop_from_doc;
    out.coop_use_league = m.coop_use_league;
    out.gold_target = m.gold_target;
    out.hall_toggle = m.hall_toggle;
    out.settings = settings_text(s.settings);
    out.toast = s.toasts.text;
    out.editor = s.editor.has_value();
    out.demo = s.game.demo.has_value();
    out.game_hash = game_state_hash(s.game);
    out.commands = s.game.commands.size();
    out.log = s.hud.feed.size();
    out.paused = s.game.paused;
    const HudState& h = s.hud;
    std::ostringstream hud;
    hud << tool_id(h.current_tool) << ' ' << h.help_shown << h.language_select << h.chat_open << h.chat_team
        << h.overview_open << h.talents_open << h.overview_hall << h.category_open << ' ' << h.open_category << ' '
        << h.list_scroll << ' ' << h.gift_target << ' ' << h.language_scroll << ' ' << s.drag.set;
    out.hud = hud.str();
    std::ostringstream cam;
    cam << s.cam.tx << ' ' << s.cam.tz << ' ' << s.cam.yaw << ' ' << s.cam.pitch << ' ' << s.cam.zoom;
    out.cam = cam.str();
    std::ostringstream lobby;
    lobby << s.lobby.outbox.size() << ' ' << s.lobby.connected << ' ' << s.lobby.room.has_value() << ' '
          << s.lobby.join_code.value_or("-") << ' ' << s.lobby.error.value_or("-") << ' ' << s.coop_match;
    out.lobby = lobby.str();
    std::ostringstream cloud;
    cloud << (s.cloud.pending ? static_cast<int>(*s.cloud.pending) : -1) << ' ' << s.cloud.session.has_value() << ' '
          << s.cloud.editor_status.value_or("-") << ' ' << s.online_menu.selected.has_value();
    out.cloud = cloud.str();
    return out;
}

}  // namespace bm::test
