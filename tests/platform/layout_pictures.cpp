// layout_pictures: every screen drawn through the real window and frame loop at a chosen window
// size, interface size and language, kept as pictures.
#include "layout_pictures.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../support/dungeon_plans.h"
#include "../support/file_size_limit.h"
#include "../support/full_campaign.h"
#include "../support/longest_texts.h"
#include "../support/shown_screens.h"
#include "base/data_folder.h"
#include "base/kept_file.h"
#include "base/lang.h"
#include "base/result.h"
#include "base/save_notice.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "campaign/builtin_missions.h"
#include "campaign/campaign_limits.h"
#include "campaign/demo_campaign.h"
#include "campaign/mission_entry.h"
#include "campaign/progress.h"
#include "editor/map_placements.h"
#include "editor/map_tab.h"
#include "editor/scripts_tab.h"
#include "editor/widgets.h"
#include "injected_input.h"
#include "menu/briefing_screen.h"
#include "menu/settings.h"
#include "platform/window.h"
#include "rules/commands.h"
#include "rules/frame.h"
#include "scene/screen_camera.h"
#include "shell/campaign_screen_actions.h"
#include "shell/main_loop.h"
#include "shell/match_start.h"
#include "shell/menu_actions.h"
#include "shell/mission_end.h"
#include "shell/toasts.h"
#include "shell/write_failures.h"
#include "ui/key_bindings.h"
#include "ui/tools.h"

namespace {

using namespace bm;

struct Shot {
    const char* name;
    std::function<void(AppState&)> show;
};

}  // namespace

int run_layout_pictures(int width, int height, int factor, const char* code) {
    CheckDataFolder data("layout");
    WindowConfig config;
    config.title = "BryndleMarch";
    config.width = width;
    config.height = height;
    config.resizable = false;
    AppState state;
    // The HUD's windows over one free game, started for the first of them.
    bool started = false;
    auto over_match = [&started](AppState& s) {
        s.menu.screen.reset();
        s.editor.reset();
        if (!started) {
            s.new_game_seed = 4321;
            start_free_game(s);
            started = true;
        }
        HudState& hud = s.hud;
        hud.help_shown = hud.talents_open = hud.overview_open = hud.overview_hall = hud.chat_open = false;
        hud.language_select = hud.category_open = false;
        return &hud;
    };
    // A new free game of a fixed seed, the help and the notices put away.
    auto fresh_free_game = [&over_match](AppState& s) {
        over_match(s);
        s.new_game_seed = 4321;
        start_free_game(s);
        s.hud.help_shown = false;
        s.toasts.text.reset();
        s.toasts.waiting.clear();
    };
    // A free game with one floor tile of the player's left of its Core (the middle of the outer
    // column of a 2 x 3 of its floor) changed by `change`, and the pointer resting on it: a
    // picture of its hover. The tile stands left in the view, clear of the hover panel and the
    // feed: a panel over the pointer takes it off the view.
    auto hover_changed_floor = [&fresh_free_game](AppState& s, const std::function<void(Game&, size_t)>& change) {
        fresh_free_game(s);
        const TilePoint left{s.game.map.core.x - 3, s.game.map.core.y + 1};
        const std::optional<test::DigRun> spot = test::free_floor(s.game, 2, 3, left);
        if (!spot) return;
        const TilePoint middle{spot->from.x, spot->from.y + 1};
        change(s.game, static_cast<size_t>(middle.y) * s.game.map.w + static_cast<size_t>(middle.x));
        for (int i = 0; i < 2; ++i) update_frame(s.game, 0.1f);
        const ScreenMetrics screen{s.ui.screen_size.x, s.ui.screen_size.y, s.ui.dpi_scale};
        const Vec3 at3{static_cast<float>(middle.x) + 0.5f, 0.0f, static_cast<float>(middle.y) + 0.5f};
        const Vec2 at = project_to_screen(screen_matrix(s.cam, s.cam_follow, screen), at3, screen);
        push_motion(at.x, at.y);
    };
    // The pointer on the middle of the HUD button of that kind, as the last frame drew it.
    auto point_at = [](const AppState& s, uint8_t kind) {
        const float f = interface_factor(s.ui);
        for (const HudButton& b : s.hud.buttons)
            if (b.kind == kind) return push_motion((b.rect.x + b.rect.w / 2) / f, (b.rect.y + b.rect.h / 2) / f);
    };
    const std::vector<Shot> shots = {
        {"title", [](AppState& s) { test::show_menu_screen(s, TitleScreen{}); }},
        {"settings_sound", [](AppState& s) { test::show_menu_screen(s, SettingsScreen{true, 0}); }},
        {"settings_camera", [](AppState& s) { test::show_menu_screen(s, SettingsScreen{true, 1}); }},
        {"settings_graphics", [](AppState& s) { test::show_menu_screen(s, SettingsScreen{true, 2}); }},
        {"settings_game", [](AppState& s) { test::show_menu_screen(s, SettingsScreen{true, 3}); }},
        {"settings_debug", [](AppState& s) { test::show_menu_screen(s, SettingsScreen{true, 4}); }},
        {"settings_keys", [](AppState& s) { test::show_menu_screen(s, SettingsScreen{true, 5}); }},
        {"new_game", [](AppState& s) { test::show_menu_screen(s, NewGameScreen{}); }},
        {"pause", [](AppState& s) { test::show_menu_screen(s, PauseScreen{}); }},
        {"lobby", [](AppState& s) { test::show_menu_screen(s, LobbyScreen{true}); }},
        {"key_capture", [](AppState& s) { test::show_menu_screen(s, KeyCaptureScreen{true, 0}); }},
        {"load_game", [](AppState& s) { test::show_menu_screen(s, SavesScreen{false, true}); }},
        {"save_game", [](AppState& s) { test::show_menu_screen(s, SavesScreen{true, false}); }},
        {"campaign_list", [](AppState& s) { test::show_menu_screen(s, CampaignChooserScreen{}); }},
        {"campaign_files",
         [](AppState& s) {
             test::show_menu_screen(s, CampaignFilesScreen{});
             s.menu.campaign = demo_campaign();
             s.menu.selected_mission = 0;
         }},
        {"briefing", [](AppState& s) { test::show_menu_screen(s, BriefingScreen{false, 0}); }},
        {"story_page",
         [](AppState& s) {
             test::show_menu_screen(s, TitleScreen{});
             s.pending_story = mission_story(demo_campaign().missions, 0);
             show_pending_story(s);
         }},
        {"login", [](AppState& s) { test::show_menu_screen(s, LoginScreen{}); }},
        {"account", [](AppState& s) { test::show_menu_screen(s, AccountScreen{}); }},
        {"bestiary_creatures", [](AppState& s) { test::show_menu_screen(s, BestiaryScreen{true, 1, 0, 1}); }},
        {"bestiary_humans", [](AppState& s) { test::show_menu_screen(s, BestiaryScreen{true, 1, 1, 1}); }},
        {"bestiary_dungeon", [](AppState& s) { test::show_menu_screen(s, BestiaryScreen{true, 1, 2, 1}); }},
        {"bestiary_ranks", [](AppState& s) { test::show_menu_screen(s, BestiaryScreen{true, 1, 3, 1}); }},
        // The second creature's page scrolled on by a page, as Page Down leaves it.
        {"bestiary_scrolled",
         [](AppState& s) {
             test::show_menu_screen(s, BestiaryScreen{true, 1, 0, 1});
             s.menu.scroll = s.menu.scroll_page;
         }},
        {"achievements", [](AppState& s) { test::show_menu_screen(s, HallScreen{true}); }},
        {"editor_campaign", [](AppState& s) { test::show_editor_page(s, editor_page::Campaign{}); }},
        {"editor_mission", [](AppState& s) { test::show_editor_page(s, editor_page::Mission{0}); }},
        {"editor_goals", [](AppState& s) { test::show_editor_page(s, editor_page::Mission{0}, MissionTab::Goals); }},
        {"editor_map_tab", [](AppState& s) { test::show_editor_page(s, editor_page::Mission{0}, MissionTab::Map); }},
        {"editor_map_tab_random",
         [](AppState& s) { test::show_editor_page(s, editor_page::Mission{0}, MissionTab::Map, true); }},
        {"editor_scripts",
         [](AppState& s) { test::show_editor_page(s, editor_page::Mission{0}, MissionTab::Scripts); }},
        {"block_editor",
         [](AppState& s) {
             test::show_editor_page(s, editor_page::Campaign{});
             open_block_page(*s.editor, ScriptTarget{}, 0);
         }},
        // A long start script scrolled down: the blocks run on beneath the top bar and the help bar.
        {"block_editor_scrolled",
         [](AppState& s) {
             test::show_editor_page(s, editor_page::Campaign{});
             s.editor->doc.missions[0].scripts.start.assign(60, Block{block::Message{"Hello"}});
             open_block_page(*s.editor, ScriptTarget{}, 0);
             s.editor->block_editor.scroll = 683.0f;
         }},
        {"map_painter",
         [](AppState& s) {
             test::show_editor_page(s, editor_page::Campaign{});
             start_map_painting(*s.editor, 0);
         }},
        // The chained creature of the Places group: its Kind box, and what a click places.
        {"map_painter_chained",
         [](AppState& s) {
             test::show_editor_page(s, editor_page::Campaign{});
             start_map_painting(*s.editor, 0);
             s.editor->map_painter->tool = MapTool::Places;
             s.editor->map_painter->entry = PLACE_NAMES.size() - 1;
         }},
        // A unit pressed on the core: refused, the reason in the hint line under the pointer.
        {"map_painter_refused",
         [](AppState& s) {
             test::show_editor_page(s, editor_page::Campaign{});
             start_map_painting(*s.editor, 0);
             MapPainter& p = *s.editor->map_painter;
             p.tool = MapTool::Units;
             const ScreenMetrics screen{s.ui.screen_size.x, s.ui.screen_size.y, s.ui.dpi_scale};
             const Mat4 m = screen_matrix(p.cam, CamAnchor{p.smooth_target.x, p.smooth_target.y, true}, screen);
             const TilePoint core = p.game.map.core;
             const Vec3 middle{static_cast<float>(core.x) + 1.5f, 0.0f, static_cast<float>(core.y) + 1.5f};
             const Vec2 at = project_to_screen(m, middle, screen);
             push_click(at.x, at.y);
         }},
        // The campaign's name longer than its field, being typed, and a long author at rest.
        {"editor_long_fields",
         [](AppState& s) {
             test::show_editor_page(s, editor_page::Campaign{});
             EditorState& ed = *s.editor;
             ed.doc.name = "CampaignPlayer Test of forty letters ok";
             ed.doc.author = "Tester2 with a longer name than fits";
             ed.focus = widget_id(0, widget_salt::campaign_name);
             ed.caret = ed.doc.name.size();
         }},
        {"editor_saved_notice",
         [](AppState& s) {
             test::show_editor_page(s, editor_page::Campaign{});
             show_toast(s.toasts, s.now,
                        tr_args("campaign.saved", {"/home/player/.local/share/bryndlemarch/saves/"
                                                   "CampaignPlayer Test of forty letters ok.bmcamp"}));
         }},
        // A save's notice that another program's text was kept aside, of a file with a 251-byte
        // name: every path whole over many lines, the notice staying until it is clicked.
        {"editor_kept_aside_notice",
         [](AppState& s) {
             test::show_editor_page(s, editor_page::Campaign{});
             const std::string folder = "/home/player/campaigns/";
             const std::string home = folder + std::string(244, 'L') + ".bmcamp";
             LeftFile left{home, LeftBecause::KeptAside, std::strerror(EPERM), {},
                           "/home/player/.local/share/bryndlemarch/saves/" + std::string(240, 'L') + "-changed.bmcamp",
                           folder + std::string(244, 'L') + "~k3Fz9Q~tmp"};
             show_toast(s.toasts, s.now, saved_file_notice("campaign.saved", home, ok_status(), {left}), ToastKind::Left);
         }},
        // The editor's pages filled to their longest.
        {"editor_full_campaign",
         [](AppState& s) {
             test::show_editor_page(s, editor_page::Campaign{}, MissionTab::General, false, test::full_campaign());
         }},
        {"editor_full_general",
         [](AppState& s) {
             test::show_editor_page(s, editor_page::Mission{0}, MissionTab::General, false, test::full_campaign());
         }},
        {"editor_full_goals",
         [](AppState& s) {
             test::show_editor_page(s, editor_page::Mission{0}, MissionTab::Goals, false, test::full_campaign());
         }},
        {"editor_full_goals_end",
         [](AppState& s) {
             test::show_editor_page(s, editor_page::Mission{0}, MissionTab::Goals, false, test::full_campaign());
             s.editor->tab_scroll = 1.0e6f;
         }},
        {"editor_full_map",
         [](AppState& s) {
             test::show_editor_page(s, editor_page::Mission{0}, MissionTab::Map, false, test::full_campaign());
         }},
        {"editor_full_scripts",
         [](AppState& s) {
             test::show_editor_page(s, editor_page::Mission{0}, MissionTab::Scripts, false, test::full_campaign());
             s.editor->tab_scroll = 700.0f;
         }},
        {"editor_full_block",
         [](AppState& s) {
             test::show_editor_page(s, editor_page::Campaign{}, MissionTab::General, false, test::full_campaign());
             open_block_page(*s.editor, ScriptTarget{ScriptTargetKind::Trigger, 5}, 0);
         }},
        {"help", [&](AppState& s) { over_match(s)->help_shown = true; }},
        {"talents", [&](AppState& s) { over_match(s)->talents_open = true; }},
        {"overview", [&](AppState& s) { over_match(s)->overview_open = true; }},
        {"chat", [&](AppState& s) { over_match(s)->chat_open = true; }},
        {"language_screen", [&](AppState& s) { over_match(s)->language_select = true; }},
        {"tool_tooltip",
         [&](AppState& s) {
             over_match(s);
             point_at(s, 0);
         }},
        {"rooms_palette",
         [&](AppState& s) {
             HudState* hud = over_match(s);
             hud->category_open = true;
             hud->open_category = 2;
         }},
        // The palette's buttons are those the rooms palette's picture drew.
        {"palette_tooltip",
         [&](AppState& s) {
             HudState* hud = over_match(s);
             hud->category_open = true;
             hud->open_category = 2;
             point_at(s, 1);
         }},
        // A room not yet to be had pressed in that palette, the pointer resting on it: the
        // refusal told above the buttons, which stay where they were.
        {"rooms_palette_refused",
         [](AppState& s) {
             const float f = interface_factor(s.ui);
             for (const HudButton& b : s.hud.buttons)
                 if (b.kind == 1 && !tool_available(s.game, b.slot)) {
                     push_click((b.rect.x + b.rect.w / 2) / f, (b.rect.y + b.rect.h * 0.75f) / f);
                     return;
                 }
         }},
        // What the player is told when kept records could not be written: the real writes, on
        // a disk that takes nothing more. Then a campaign file refused for its size.
        {"write_failed_toast",
         [&](AppState& s) {
             over_match(s);
             {
                 const test::ScopedFileSizeLimit full(0);
                 save_settings(process_store(), s.settings);
                 save_campaign_progress(process_store(), s.menu.progress);
                 wait_for_writes(process_writer());
             }
             report_record_writes(s, process_store());
         }},
        {"campaign_too_large",
         [](AppState& s) {
             test::show_editor_page(s, editor_page::Campaign{});
             show_toast(s.toasts, s.now, campaign_too_large_text());
         }},
        // A failed keep's notice, which stays, over the block editor and over the map painter:
        // it stands clear of their help and controls.
        {"block_editor_failed_keep",
         [](AppState& s) {
             test::show_editor_page(s, editor_page::Campaign{});
             open_block_page(*s.editor, ScriptTarget{}, 0);
             show_toast(s.toasts, s.now,
                        tr_args("write.editor_campaign", {tr("reason.no_space"), store_folder().string()}),
                        ToastKind::FailedWrite);
         }},
        {"scripts_tab_failed_keep",
         [](AppState& s) {
             test::show_editor_page(s, editor_page::Mission{0}, MissionTab::Scripts, false, test::full_campaign());
             show_toast(s.toasts, s.now,
                        tr_args("write.editor_campaign", {tr("reason.no_space"), store_folder().string()}),
                        ToastKind::FailedWrite);
         }},
        // The campaign brought back over the General tab with its wave steppers, and a failed
        // keep over the random map's tab: each notice stands on a band, the tab marked where it
        // runs on beneath it.
        {"editor_general_brought_back",
         [](AppState& s) {
             test::show_editor_page(s, editor_page::Mission{0});
             s.editor->doc.name = "A campaign with a name of forty letters!";
             s.editor->doc.missions[0].waves = true;
             show_toast(s.toasts, s.now, tr_args("ed.kept_back", {s.editor->doc.name}));
         }},
        {"editor_map_tab_failed_keep",
         [](AppState& s) {
             test::show_editor_page(s, editor_page::Mission{0}, MissionTab::Map, true);
             show_toast(s.toasts, s.now,
                        tr_args("write.editor_campaign", {tr("reason.no_space"), store_folder().string()}),
                        ToastKind::FailedWrite);
         }},
        {"painter_failed_keep",
         [](AppState& s) {
             test::show_editor_page(s, editor_page::Campaign{});
             start_map_painting(*s.editor, 0);
             show_toast(s.toasts, s.now,
                        tr_args("write.editor_campaign", {tr("reason.no_space"), store_folder().string()}),
                        ToastKind::FailedWrite);
         }},
        // The help over the free game once it has run, then over the campaign's first mission.
        {"help_in_progress",
         [&](AppState& s) {
             over_match(s)->help_shown = true;
             s.toasts.text.reset();
             s.toasts.waiting.clear();
             update_frame(s.game, 0.1f);
         }},
        {"help_mission",
         [&](AppState& s) {
             over_match(s);
             start_builtin_campaign_mission(s, 0);
             s.toasts.text.reset();
             s.toasts.waiting.clear();
             s.hud.help_shown = true;
         }},
        // The tutorial won: started as the title starts it, its opening played, its two knights
        // counted as its knight trigger counts them, and the match played on until its victory
        // script wins it.
        {"tutorial_won",
         [&](AppState& s) {
             over_match(s);
             start_tutorial(s);
             s.pending_story.reset();
             s.toasts.text.reset();
             update_frame(s.game, 0.1f);
             s.game.script->vars["knights"] = 2.0;
             // The victory script is looked at once a second of the match.
             for (int i = 0; i < 30 && s.game.state == 0; ++i) update_frame(s.game, 0.1f);
             settle_mission_end(s, process_store());
         }},
        // A free game whose Soul Core a rival's creatures broke.
        {"free_game_lost_to_rival",
         [&](AppState& s) {
             over_match(s);
             // A 64 x 64 free game against one rival master and no Hero Gate, played with the
             // player doing nothing until the rival's creatures break the Soul Core.
             s.new_game_seed = 625420775u;
             start_free_game(s);
             s.hud.help_shown = false;
             for (int i = 0; i < 20000 && s.game.state == 0; ++i) update_frame(s.game, 0.1f);
         }},
        // The menu screens the match's pause menu opens, each covering the match: a running free
        // game of their own, as the pictures before them ended theirs.
        {"pause_over_match",
         [&](AppState& s) {
             over_match(s);
             s.new_game_seed = 4321;
             start_free_game(s);
             s.hud.help_shown = false;
             s.menu.screen = PauseScreen{};
         }},
        {"settings_over_match",
         [&](AppState& s) {
             over_match(s);
             s.menu.screen = SettingsScreen{false, 3};
         }},
        {"save_over_match",
         [&](AppState& s) {
             over_match(s);
             s.menu.screen = SavesScreen{true, false};
         }},
        {"lobby_over_match",
         [&](AppState& s) {
             over_match(s);
             s.menu.screen = LobbyScreen{false};
         }},
        {"bestiary_over_match",
         [&](AppState& s) {
             over_match(s);
             s.menu.screen = BestiaryScreen{false, 1, 0, 1};
         }},
        // The creatures list walked to its last name.
        {"bestiary_list_end_over_match",
         [&](AppState& s) {
             over_match(s);
             s.menu.screen = BestiaryScreen{false, 1, 0, 15};
         }},
        {"bestiary_dungeon_middle_over_match",
         [&](AppState& s) {
             over_match(s);
             s.menu.screen = BestiaryScreen{false, 1, 2, 16};
         }},
        {"achievements_over_match",
         [&](AppState& s) {
             over_match(s);
             s.menu.screen = HallScreen{false};
         }},
        // The tutorial's story as it starts, then its goals from its pause menu.
        {"tutorial_story",
         [&](AppState& s) {
             over_match(s);
             start_tutorial(s);
             show_pending_story(s);
         }},
        {"tutorial_goals",
         [&](AppState& s) {
             over_match(s);
             start_tutorial(s);
             s.pending_story.reset();
             s.toasts.text.reset();
             refresh_menu_from_match(s);
             open_goals_briefing(s.menu, GoalsFrom::PauseMenu);
         }},
        // The top bar of a late campaign mission with waves and a library at work.
        {"top_bar_at_work",
         [&](AppState& s) {
             over_match(s);
             const std::vector<BuiltinMission> missions = builtin_missions();
             size_t mission = 22;
             while (mission + 1 < missions.size() && !missions[mission].waves) ++mission;
             start_builtin_campaign_mission(s, mission);
             s.toasts.text.reset();
             s.pending_story.reset();
             s.hud.help_shown = false;
             constexpr uint8_t library = 4;
             if (const std::optional<test::DigRun> spot = test::free_floor(s.game, 2, 2, s.game.map.core))
                 queue_command(s.game, act_with_rect(CommandTag::Room,
                                                     TileRect{spot->from.x, spot->from.y, spot->to.x, spot->to.y},
                                                     library));
             for (int i = 0; i < 100; ++i) update_frame(s.game, 0.1f);
         }},
        // Last: a campaign's first mission won on that disk, its progress not stored.
        {"won_progress_unkept",
         [&](AppState& s) {
             over_match(s);
             start_builtin_campaign_mission(s, 0);
             s.toasts.text.reset();
             s.game.state = 1;
             {
                 const test::ScopedFileSizeLimit full(0);
                 settle_mission_end(s, process_store());
                 wait_for_writes(process_writer());
             }
             report_record_writes(s, process_store());
         }},
        // The longest help pages: a mission of nine goals on a random map with waves, the Hero
        // Gate, a fort and a rival, which keeps them, at its top and scrolled to its end; and the
        // campaign's 29th mission.
        {"help_nine_goals",
         [&](AppState& s) {
             over_match(s);
             std::vector<MissionDoc> missions = test::full_campaign().missions;
             missions[0].map = MapDoc{};
             missions[0].waves = true;
             missions[0].gen = GenDoc{.rivers = 1, .forts = 1, .rivals = 1};
             start_custom_campaign_mission(s, missions, 0, 7);
             s.pending_story.reset();
             s.toasts.text.reset();
             s.toasts.waiting.clear();
             s.hud.help_shown = true;
         }},
        {"help_nine_goals_end", [](AppState& s) { s.hud.help_scroll = 1000; }},
        {"help_mission_29",
         [&](AppState& s) {
             over_match(s);
             start_builtin_campaign_mission(s, 28);
             s.pending_story.reset();
             s.toasts.text.reset();
             s.toasts.waiting.clear();
             s.hud.help_shown = true;
         }},
        // The tool bar with Backspace bound to Dig: the key's name beside the icon, never over it.
        {"tool_bar_backspace",
         [&](AppState& s) {
             over_match(s);
             rebind_key(s.settings, tool_action(0), key_backspace);
         }},
        // The fifteenth mission's creatures, more than the window shows, then scrolled on: whole
        // creatures, each name with its job.
        {"overview_long",
         [&](AppState& s) {
             over_match(s);
             start_builtin_campaign_mission(s, 20);
             s.pending_story.reset();
             s.toasts.text.reset();
             s.toasts.waiting.clear();
             s.hud.help_shown = false;
             s.hud.overview_open = true;
         }},
        {"overview_scrolled", [](AppState& s) { s.hud.list_scroll = 3; }},
        // A lair dug out beside the Core of a free game, before any portal is the player's: its
        // hover says why no creature comes.
        {"lair_hover",
         [&](AppState& s) {
             fresh_free_game(s);
             constexpr uint8_t lair = 1;
             const std::optional<test::DigRun> spot = test::free_floor(s.game, 2, 2, s.game.map.core);
             if (!spot) return;
             queue_command(s.game, act_with_rect(CommandTag::Room, TileRect{spot->from.x, spot->from.y, spot->to.x, spot->to.y}, lair));
             for (int i = 0; i < 5; ++i) update_frame(s.game, 0.1f);
             const ScreenMetrics screen{s.ui.screen_size.x, s.ui.screen_size.y, s.ui.dpi_scale};
             const Vec3 middle{static_cast<float>(spot->from.x) + 0.5f, 0.0f, static_cast<float>(spot->from.y) + 0.5f};
             const Vec2 at = project_to_screen(screen_matrix(s.cam, s.cam_follow, screen), middle, screen);
             push_motion(at.x, at.y);
         }},
        // A floor of a rival's beside the player's Core, which no creature of the player's guards:
        // its hover says why the imps leave it.
        {"claim_hover",
         [&](AppState& s) {
             hover_changed_floor(s, [](Game& g, size_t i) { g.map.t[i].o = Side::Rival1; });
         }},
        // A floor of nobody's with none of the player's ground beside it, and a mushroom grove:
        // their hovers say why the imps leave them.
        {"claim_hover_apart",
         [&](AppState& s) {
             hover_changed_floor(s, [](Game& g, size_t i) {
                 for (const size_t n : {i, i - 1, i + 1, i - g.map.w, i + g.map.w}) g.map.t[n].o = Side::None;
             });
         }},
        {"claim_hover_grove",
         [&](AppState& s) {
             hover_changed_floor(s, [](Game& g, size_t i) {
                 g.map.t[i].k = TileKind::Grove;
                 g.map.t[i].o = Side::None;
             });
         }},
        // The editor's Open dialog over its campaign page: the page hidden whole behind it.
        {"editor_open_dialog",
         [](AppState& s) {
             test::show_editor_page(s, editor_page::Campaign{});
             s.editor->open_dialog = true;
         }},
        // The same over forty campaigns of the maker's own and forty published ones, as the
        // account service lists them, more than either list has rows for: the maker's own (their
        // names cut to their rows) wheeled to their end, the published ones to their middle, each
        // list with the marks of its cut.
        {"editor_open_dialog_scrolled",
         [](AppState& s) {
             test::show_editor_page(s, editor_page::Campaign{});
             for (size_t k = 1; k <= 40; ++k) {
                 const std::string n = std::to_string(k);
                 s.cloud.campaigns.push_back({"t" + n, "Tvrz pod Sněžnou horou za Černým lesem " + n, "", false});
                 s.cloud.public_campaigns.push_back({"d" + n, "Důl " + n, "anna", true});
             }
             s.editor->own_first = 40;
             s.editor->public_first = 15;
             s.editor->open_dialog = true;
         }},
        // The title with the toast of a failed download, which stands beside its buttons.
        {"title_download_failed",
         [](AppState& s) {
             test::show_menu_screen(s, TitleScreen{});
             s.toasts.text.reset();
             s.toasts.waiting.clear();
             show_toast(s.toasts, s.now, tr("standalone.failed"));
         }},
    };
    // "longest": each text in the longest of its translations.
    const bool longest = std::string(code) == "longest";
    std::optional<test::LongestTexts> longest_texts;
    int frames = 0;
    size_t shown = 0;
    Status ran = run_window(config, [&](const FrameInput& input, GlGfx& gfx) {
        run_frame(state, input, gfx);
        if (!state.stop_message.empty()) return FrameReply{false, false};
        ++frames;
        if (frames == 2) {
            if (longest) longest_texts.emplace();
            else select_language(code);
            state.settings.language = longest ? "en" : code;
            state.settings.ui_factor = static_cast<uint8_t>(factor);
            state.ui.ui_factor = static_cast<uint8_t>(factor);
        }
        // From the third frame on: a screen is set, drawn twice, then kept.
        const int at = frames - 3;
        if (at < 0) return FrameReply{};
        const size_t shot = static_cast<size_t>(at / 3);
        if (shot >= shots.size()) return FrameReply{false, false};
        if (at % 3 == 0) {
            // Each picture shows its own notice, not one an earlier picture raised.
            state.toasts = ToastQueue{};
            shots[shot].show(state);
        }
        if (at % 3 == 2) {
            const std::string name = std::string(code) + "_" + std::to_string(width) + "x" + std::to_string(height) +
                                     "_size" + std::to_string(factor) + "_" + shots[shot].name;
            keep_in("BM_SMOKE_LAYOUT", gfx.read_window_pixels(), name.c_str());
            ++shown;
        }
        return FrameReply{};
    });
    if (!ran || !state.stop_message.empty()) {
        std::printf("layout pictures failed: the window or the start-up failed\n");
        return 1;
    }
    std::printf("layout pictures: %zu screens at %dx%d, size %d, %s\n", shown, width, height, factor, code);
    return shown == shots.size() ? 0 : 1;
}
