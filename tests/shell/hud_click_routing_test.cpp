// The frame's input routing by click on the match's interface, through the real frame: every HUD
// click kind, every command-bar category and a drag on the minimap reach what they act on.
#include "shell/input_router.h"

#include <gtest/gtest.h>

#include "tests/support/routing_rig.h"

namespace bm {
namespace {

using namespace test;

// ---- HUD clicks ----

struct HudCase {
    // Leads the failure messages, so a failing row of the table can be told from the others.
    const char* name;
    // Runs on a fresh copy of the base state. It may itself press buttons and draw frames to reach
    // the screen under test, as the briefing and multiplayer cases do.
    std::function<void(Rig&)> setup;                          // then a frame draws the HUD
    // Asked after the frames that follow the setup, so it can read the rectangles the HUD or menu
    // recorded. An empty result is reported as a failure and the click is skipped.
    std::function<std::optional<Vec2>(const AppState&)> where;  // interface point to press
    // Gets a copy of the state from just before the click and the live state after it. Cases that
    // must look at drawn text also capture the rig, since the draw calls are not in AppState.
    std::function<bool(const AppState& before, const AppState& after)> acted;
};

// Takes the first match in the order of hud.buttons. With no `fits` given the std::function is
// empty and tests false, so the kind alone decides.
std::optional<Vec2> button_of(const AppState& s, uint8_t kind, std::function<bool(const HudButton&)> fits = {}) {
    for (const HudButton& b : s.hud.buttons)
        if (b.kind == kind && (!fits || fits(b))) return middle(b.rect);
    return std::nullopt;
}

// The end screen keeps its buttons in a list of its own, as pairs of rectangle and kind, so
// button_of would not find them.
std::optional<Vec2> end_button(const AppState& s, uint8_t kind) {
    for (const auto& [rect, k] : s.hud.end_buttons)
        if (k == kind) return middle(rect);
    return std::nullopt;
}

// A networked match with an allied master beside the player's.
void team_game(Rig& rig) {
    Game& game = rig.state.game;
    // The count is checked first, so a game that already has two master sides gets no further one.
    if (master_sides(game).size() < 2) add_master(game, 2, game.map.core.x + 8, game.map.core.y + 8);
    game.session_mode = 0;
    game.all_allied = true;
}

// The first built-in mission running, its story and briefing put away.
void mission(Rig& r) {
    start_builtin_campaign_mission(r.state, 0);
    // Story, menu screen and help are all put away, so that the click under test lands on the
    // match's HUD and not on a page above it.
    r.state.pending_story.reset();
    r.state.menu.screen.reset();
    r.state.hud.help_shown = false;
}

// The tutorial as a player starts it from the title, its story page put away.
void tutorial(Rig& r) {
    r.state.menu.screen = TitleScreen{};
    // The title has to be drawn once before its Tutorial entry can be clicked.
    r.frame();
    r.click(MenuItemTag::Tutorial);
    // Resume is pressed just when the story page is what came up; an empty screen or another page
    // compares unequal and is left as it is.
    if (r.state.menu.screen == std::optional<MenuScreen>{StoryPageScreen{}}) r.click(MenuItemTag::Resume);
}

std::optional<Vec2> goals_panel(const AppState& s) {
    // A rectangle without width counts as no panel, so the case reports that nothing was drawn
    // instead of pressing a meaningless point.
    if (!(s.hud.goals_rect.w > 0.0f)) return std::nullopt;
    return middle(s.hud.goals_rect);
}

// Searches the hits the menu holds now and takes the first with this tag, so the menu must have
// been drawn before the call.
std::optional<Vec2> menu_hit(const AppState& s, MenuItemTag tag) {
    for (const MenuHit& hit : s.menu.hits)
        if (hit.item.tag == tag) return middle(hit);
    return std::nullopt;
}

// The interface point of a tile near the player's core, well inside the view, that fits; the tile's
// top at `height`.
std::optional<Vec2> tile_near_core(const AppState& s, float height, const std::function<bool(const Tile&)>& fits) {
    // The projection and the limits further down share this size of 1280 by 800 at scale 1.
    const ScreenMetrics screen{1280.0f, 800.0f, 1.0f};
    const Map& map = s.game.map;
    // The square grows from 5 by 5 tiles to 19 by 19, so near tiles are preferred. Each pass scans
    // its whole square again, which repeats tiles already turned down but does not change the
    // result.
    for (int32_t r = 2; r < 10; ++r)
        for (int32_t dy = -r; dy <= r; ++dy)
            for (int32_t dx = -r; dx <= r; ++dx) {
                // The search is centred one tile beyond the core's coordinates: with core.x at 30
                // the first pass covers x from 29 to 33.
                const int32_t x = map.core.x + 1 + dx, y = map.core.y + 1 + dy;
                // Must come before the tile is read: an x outside the row would index a tile of a
                // neighbouring row, and a y outside the map would leave the array.
                if (x < 0 || y < 0 || x >= static_cast<int32_t>(map.w) || y >= static_cast<int32_t>(map.h)) continue;
                if (!fits(map.t[static_cast<size_t>(y) * map.w + static_cast<size_t>(x)])) continue;
                // Half a tile is added to aim at the tile's middle. The height matters because the
                // view is in perspective: the dig case passes 1 for the top of the earth, the
                // tower case 0 for the floor.
                const Vec2 p = project_to_screen(screen_matrix(s.cam, s.cam_follow, screen),
                                                 Vec3{x + 0.5f, height, y + 0.5f}, screen);
                // Leaves a margin of 300 at the left and right (1280 - 980) and 200 at the top and
                // bottom (800 - 600), away from the interface along the window's edges.
                if (p.x < 300 || p.y < 200 || p.x > 980 || p.y > 600) continue;
                // Goes from screen to interface units, the opposite of the division in the minimap
                // drag test.
                const float f = interface_factor(s.ui);
                return Vec2{p.x * f, p.y * f};
            }
    return std::nullopt;
}

// The number the top bar's army row shows in the last frame; none when the row was not drawn.
std::optional<int64_t> drawn_army(const AppState& s, const RecordingGfx& gfx) {
    // The label is taken in the current language, and the space after it makes the number start
    // right where the search ends.
    const std::string label = tr("hud.army") + " ";
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(gfx.calls, s.font)) {
        const size_t at = t.text.find(label);
        // std::stoll stops at the first character that is no digit, so "3/8" after the label gives
        // 3. With no number there it throws, which fails the test.
        if (at != std::string::npos) return std::stoll(t.text.substr(at + label.size()));
    }
    return std::nullopt;
}

TEST(InputRouting, EveryHudClickKindActsThroughTheFrame) {
    // Declared before the table because some cases hold a reference to it. They read rig.gfx after
    // the click, and that is the recording of the latest frames, not a copy kept with the state.
    Rig rig;
    const std::vector<HudCase> cases = {
        {"world: the dig tool on earth",
         [](Rig& r) {
             r.state.game.session_mode = 0;  // the queue stays for the test to read
             r.state.hud.current_tool = Tool{ToolTag::Dig};
         },
         [](const AppState& s) {
             return tile_near_core(s, 1.0f, [](const Tile& t) { return t.k == TileKind::Earth && !t.m; });
         },
         [](const AppState& b, const AppState& a) {
             // The queue must have grown before its last entry is read: this keeps back() off an
             // empty queue and an older Dig command from passing for the new one.
             return a.game.commands.size() > b.game.commands.size() && a.game.commands.back().act.tag == CommandTag::Dig;
         }},
        {"tool chosen", [](Rig&) {}, [](const AppState& s) { return button_of(s, 0, [](const HudButton& b) { return b.slot == 1; }); },
         [](const AppState&, const AppState& a) { return a.hud.current_tool.tag == ToolTag::Hand; }},
        {"tool refused",
         [](Rig& r) {
             // All entries are set to known and then one is cleared, so the refusal can come from
             // that entry alone.
             r.state.game.known.assign(tool_table_size, 1);
             r.state.game.known[1] = 0;
         },
         [](const AppState& s) { return button_of(s, 0, [](const HudButton& b) { return b.slot == 1; }); },
         [](const AppState& b, const AppState& a) { return said(a, "msg.tool_locked_named", b.view_clock.time); }},
        {"palette tool", [](Rig& r) { r.state.hud.category_open = true; r.state.hud.open_category = 2; },
         [](const AppState& s) { return button_of(s, 1); },
         [](const AppState& b, const AppState& a) {
             // Whether the tool is chosen, locked or not yet researched, the click has reached the
             // palette; any of the three outcomes is accepted.
             return !(a.hud.current_tool == b.hud.current_tool) || said(a, "msg.tool_locked_named", b.view_clock.time) ||
                    said(a, "msg.tool_research_named", b.view_clock.time);
         }},
        {"world: a tower on claimed floor, which is no army",
         [](Rig& r) {
             // The order matters: slot 14 is looked up after the click on category 3, because
             // button_of sees just the buttons present at that moment.
             r.click_ui(*button_of(r.state, 0, [](const HudButton& b) { return b.slot == 3; }));
             r.click_ui(*button_of(r.state, 1, [](const HudButton& b) { return b.slot == 14; }));
         },
         [](const AppState& s) {
             return tile_near_core(s, 0.0f, [](const Tile& t) { return t.k == TileKind::Floor && t.o == Side::Player; });
         },
         [&rig](const AppState& b, const AppState& a) {
             // An army row that was not drawn gives an empty optional, which is unequal to 0, so a
             // missing row fails the case as a wrong number does.
             return a.game.towers.size() == b.game.towers.size() + 1 && drawn_army(a, rig.gfx) == 0;
         }},
        {"minimap", [](Rig&) {}, [](const AppState& s) { return std::optional<Vec2>(Vec2{s.hud.minimap_rect.x + 3, s.hud.minimap_rect.y + 3}); },
         [](const AppState& b, const AppState& a) { return a.cam.tx < b.cam.tx && a.cam.tz < b.cam.tz; }},
        {"pause", [](Rig&) {}, [](const AppState& s) { return button_of(s, 2); },
         [](const AppState&, const AppState& a) { return a.menu.screen && std::holds_alternative<PauseScreen>(*a.menu.screen); }},
        {"overview", [](Rig&) {}, [](const AppState& s) { return button_of(s, 3); },
         [](const AppState&, const AppState& a) { return a.hud.overview_open; }},
        {"talents", [](Rig&) {}, [](const AppState& s) { return button_of(s, 4); },
         [](const AppState&, const AppState& a) { return a.hud.talents_open; }},
        {"talent",
         [](Rig& r) {
             r.state.hud.talents_open = true;
             r.state.game.session_mode = 0;
             // Plenty of experience, so that a lack of it does not stop the talent from being
             // taken.
             r.state.game.talents.xp = 1.0e6f;
         },
         [](const AppState& s) { return button_of(s, 5); },
         [](const AppState& b, const AppState& a) {
             return a.game.commands.size() > b.game.commands.size() && a.game.commands.back().act.tag == CommandTag::Talent;
         }},
        {"creature row",
         [](Rig& r) {
             const Map& map = r.state.game.map;
             // Set apart from the core's own coordinates, because the case passes only if the
             // click moves the view along at least one axis.
             spawn_unit(r.state.game, UnitKind::Kobold, false, 1, map.core.x + 2.5f, map.core.y + 2.5f);
             r.state.hud.overview_open = true;
         },
         [](const AppState& s) { return button_of(s, 6); },
         [](const AppState& b, const AppState& a) { return a.cam.tx != b.cam.tx || a.cam.tz != b.cam.tz; }},
        {"scroll arrow",
         [](Rig& r) {
             // Forty entries make the list longer than its panel, so that there is something to
             // scroll.
             r.state.game.hall.assign(40, Fallen{});
             r.state.hud.overview_open = r.state.hud.overview_hall = true;
             // Starting at 1 leaves room to go up to 0 as well as down, so whichever arrow is
             // found first can change the value. From 0 an upward arrow would seem to do nothing.
             r.state.hud.list_scroll = 1;
         },
         [](const AppState& s) { return button_of(s, 7); },
         [](const AppState& b, const AppState& a) { return a.hud.list_scroll != b.hud.list_scroll; }},
        {"overview tab", [](Rig& r) { r.state.hud.overview_open = true; },
         [](const AppState& s) { return button_of(s, 8); },
         [](const AppState&, const AppState& a) { return a.hud.overview_hall; }},
        {"gift target", [](Rig& r) { team_game(r); r.state.hud.overview_open = true; },
         [](const AppState& s) { return button_of(s, 9); },
         [](const AppState& b, const AppState& a) { return a.hud.gift_target == b.hud.gift_target + 1; }},
        {"gift of all the gold", [](Rig& r) { team_game(r); r.state.hud.overview_open = true; },
         [](const AppState& s) { return button_of(s, 10, [](const HudButton& b) { return b.id == -1; }); },
         [](const AppState& b, const AppState& a) {
             if (a.game.commands.size() <= b.game.commands.size()) return false;
             const CommandAct& act = a.game.commands.back().act;
             // The button with id -1 stands for all the gold, and the command carries that as the
             // largest 32-bit amount: -1 taken as unsigned is 0xFFFFFFFF.
             return act.tag == CommandTag::SendGold && act_amount(act) == 0xFFFFFFFFu;
         }},
        {"help closed", [](Rig& r) { r.state.hud.help_shown = true; },
         [](const AppState&) { return std::optional<Vec2>(Vec2{50, 50}); },
         [](const AppState&, const AppState& a) { return !a.hud.help_shown; }},
        {"chat channel", [](Rig& r) { team_game(r); r.state.hud.chat_open = true; },
         [](const AppState& s) { return std::optional<Vec2>(middle(s.hud.chat_team_rect)); },
         [](const AppState&, const AppState& a) { return a.hud.chat_team; }},
        {"chat send",
         [](Rig& r) {
             team_game(r);
             r.state.lobby.connected = true;
             r.state.hud.chat_open = true;
             // Some text must be waiting, or the empty input looked for after the click would
             // prove nothing.
             r.state.hud.chat_input = "to all";
         },
         [](const AppState& s) { return std::optional<Vec2>(middle(s.hud.chat_send_rect)); },
         [](const AppState&, const AppState& a) { return !a.hud.chat_open && a.hud.chat_input.empty(); }},
        {"goals panel", [](Rig& r) { mission(r); }, goals_panel,
         [](const AppState&, const AppState& a) {
             // The screen is tested before it is opened up, since the click may have left none;
             // get_if then gives null for any page other than a briefing.
             const BriefingScreen* b = a.menu.screen ? std::get_if<BriefingScreen>(&*a.menu.screen) : nullptr;
             return b && b->from_pause && b->over_match;
         }},
        {"goals panel's briefing: Back returns to the match",
         [](Rig& r) {
             mission(r);
             // The goals panel gets its rectangle when it is drawn, so frames must pass between
             // starting the mission and pressing it.
             r.frames(2);
             r.click_ui(*goals_panel(r.state));
         },
         [](const AppState& s) { return menu_hit(s, MenuItemTag::Back); },
         [](const AppState&, const AppState& a) { return !a.menu.screen.has_value(); }},
        {"pause menu's goals: Back returns to the pause menu",
         [](Rig& r) {
             mission(r);
             // Reaches the briefing through the pause menu, so Back has to lead to PauseScreen
             // here, while in the case before it has to leave no screen at all.
             r.key(key_escape);
             r.click(MenuItemTag::Briefing);
         },
         [](const AppState& s) { return menu_hit(s, MenuItemTag::Back); },
         [](const AppState&, const AppState& a) { return a.menu.screen == std::optional<MenuScreen>{PauseScreen{}}; }},
        {"tutorial's goals panel: its briefing has no empty goals heading", tutorial, goals_panel,
         [&rig](const AppState&, const AppState& a) {
             if (!a.menu.screen || !std::holds_alternative<BriefingScreen>(*a.menu.screen)) return false;
             // The goals panel's own title stays drawn above the briefing's story.
             const std::string first = a.played_campaign->missions[0].story.substr(0, 12);
             const std::vector<hud_test::DrawnText> texts = hud_test::drawn_texts(rig.gfx.calls, a.font);
             const auto story = std::find_if(texts.begin(), texts.end(),
                                             [&](const hud_test::DrawnText& t) { return t.text.starts_with(first); });
             // Without the story's line there is no height to compare with, and the search below
             // would pass without having checked anything.
             if (story == texts.end()) return false;
             return std::none_of(texts.begin(), texts.end(), [&](const hud_test::DrawnText& t) {
                 return t.text == tr("camp.goals") && t.y > story->y;
             });
         }},
        {"multiplayer: a league mission played alone shows its goals before Start",
         [](Rig& r) {
             r.key(key_escape);
             r.click(MenuItemTag::Multiplayer);
             // This change of source is what lets Play alone start: the next case leaves it out
             // and is refused.
             r.click(MenuItemTag::CoopSource);
         },
         [](const AppState& s) { return menu_hit(s, MenuItemTag::CoopSolo); },
         [&rig](const AppState&, const AppState& a) {
             // Its first mission's goal is won by its script: the panel has only the objective.
             if (a.menu.screen != std::optional<MenuScreen>{StoryPageScreen{}} || !a.game.mission ||
                 a.game.mission->index != 0)
                 return false;
             const std::string goal = tr("coop.m01.goal");
             const std::vector<hud_test::DrawnText> texts = hud_test::drawn_texts(rig.gfx.calls, a.font);
             // The test runs from the drawn text to the goal because the panel may show just the
             // first line of a wrapped goal. The minimum of 10 bytes matters, as an empty or very
             // short text is a prefix of nearly anything.
             return std::any_of(texts.begin(), texts.end(), [&](const hud_test::DrawnText& t) {
                 return t.y < a.hud.goals_rect.y + a.hud.goals_rect.h && t.text.size() >= 10 && goal.starts_with(t.text);
             });
         }},
        {"multiplayer: another mission clears the refusal of Play alone",
         [](Rig& r) {
             r.key(key_escape);
             r.click(MenuItemTag::Multiplayer);
             r.click(MenuItemTag::CoopSolo);
             // Checks the starting point as well: with no refusal on show, the click on the next
             // mission would have nothing to clear.
             EXPECT_TRUE(r.state.menu.account_message.has_value()) << "Play alone was not refused";
         },
         [](const AppState& s) { return menu_hit(s, MenuItemTag::CoopMissionNext); },
         [](const AppState& b, const AppState& a) { return b.menu.account_message && !a.menu.account_message; }},
        {"end screen: new game", [](Rig& r) { r.state.game.state = 2; },
         [](const AppState& s) { return end_button(s, 0); },
         [](const AppState& b, const AppState& a) { return a.game.state == 0 && a.new_game_seed != b.new_game_seed; }},
        {"end screen: back",
         [](Rig& r) {
             mission(r);
             r.state.game.state = 2;
         },
         [](const AppState& s) { return end_button(s, 2); },
         [](const AppState& b, const AppState& a) { return seen(a) != seen(b) && a.menu.screen.has_value(); }},
        {"end screen: continue",
         [](Rig& r) {
             mission(r);
             r.state.game.state = 1;
         },
         [](const AppState& s) { return end_button(s, 1); },
         [](const AppState& b, const AppState& a) { return seen(a) != seen(b); }},
    };
    rig.free_game();
    // Taken once the free game is running. Restoring it before each case keeps one case's changes
    // of state out of the next, so the table does not depend on its order.
    const AppState base = rig.state;
    for (const HudCase& c : cases) {
        rig.state = base;
        c.setup(rig);
        // The setup writes state directly, and the buttons and rectangles follow when frames are
        // drawn.
        rig.frames(2);
        const std::optional<Vec2> at = c.where(rig.state);
        if (!at) {
            ADD_FAILURE() << c.name << ": nothing to press was drawn";
            continue;
        }
        // A full copy, because the click changes rig.state in place and the case needs both sides
        // to compare.
        const AppState before = rig.state;
        rig.click_ui(*at);
        EXPECT_TRUE(c.acted(before, rig.state)) << c.name << ": the click did nothing";
    }
}

TEST(InputRouting, EveryCommandBarCategoryOpensOrChooses) {
    Rig rig;
    rig.free_game();
    const AppState base = rig.state;
    for (uint64_t g = 0; g < tool_category_count; ++g) {
        rig.state = base;
        rig.state.hud.current_tool = Tool{};
        // Starts from a tool other than the Hand that slot 1 chooses, so that a click without
        // effect cannot pass for a choice.
        rig.state.hud.current_tool.tag = ToolTag::Flag;
        // No frame is drawn after the restore: the buttons pressed here are the ones already
        // recorded in the base state.
        const std::optional<Vec2> at = button_of(rig.state, 0, [g](const HudButton& b) { return b.slot == g; });
        if (!at) {
            ADD_FAILURE() << "category " << g << " has no button";
            continue;
        }
        rig.click_ui(*at);
        const HudState& hud = rig.state.hud;
        // The first two categories choose the tool of their first slot at once; the rest open a
        // palette and are checked by the category left open.
        if (g <= 1)
            EXPECT_EQ(hud.current_tool, tool_at_slot(tool_category(g).slots[0])) << g;
        else
            EXPECT_TRUE(hud.category_open && hud.open_category == g) << g;
    }
}

TEST(InputRouting, DraggingOnTheMinimapMovesTheView) {
    Rig rig;
    rig.free_game();
    // A copy, so both points of the drag are measured on the same rectangle even though frames are
    // drawn in between.
    const HudRect r = rig.state.hud.minimap_rect;
    ASSERT_GT(r.w, 0.0f);
    const float f = interface_factor(rig.state.ui);
    // The rectangle is in interface units and the mouse in window units, hence the division. With
    // x 10, width 200 and a factor of 2, a quarter of the way is 60 / 2 = 30, and three quarters
    // is 160 / 2 = 80.
    rig.input.mouse = Vec2{(r.x + r.w * 0.25f) / f, (r.y + r.h * 0.25f) / f};
    rig.input.left = {true, true, false};
    rig.frame();
    // Read after the frame of the press, which already moves the view by itself; what is measured
    // from here on is the drag alone.
    const float x0 = rig.state.cam.tx, z0 = rig.state.cam.tz;
    rig.input.mouse = Vec2{(r.x + r.w * 0.75f) / f, (r.y + r.h * 0.75f) / f};
    // The first flag is now off and the middle one stays on, so this frame continues the hold and
    // is not a second press.
    rig.input.left = {false, true, false};
    rig.frame();
    // The pointer crosses half the minimap on both axes, so the view must travel well over 10
    // units; a slight drift does not pass.
    EXPECT_GT(rig.state.cam.tx, x0 + 10.0f);
    EXPECT_GT(rig.state.cam.tz, z0 + 10.0f);
    // Let go, the pointer moves on without the view.
    rig.frame();
    // Read after a frame with the button up, and compared exactly below, so even a small movement
    // that followed the pointer would fail.
    const float x1 = rig.state.cam.tx;
    rig.input.mouse = Vec2{(r.x + r.w * 0.1f) / f, (r.y + r.h * 0.1f) / f};
    rig.frame();
    EXPECT_EQ(rig.state.cam.tx, x1);
}

}  // namespace
}  // namespace bm
