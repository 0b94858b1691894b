// Tests of click resolution: the order of the rules and their edge cases.
#include "ui/hud_click.h"

#include <gtest/gtest.h>

#include "model/game.h"

#include <functional>
#include "model/thread_state.h"

namespace bm {
namespace {

// Feeds hand-placed rectangles to hud_click, with no frame drawn, and checks which action a click
// at a point gives. A click goes through the rules in a fixed order, and the first that applies
// returns its HudAction; a click that lands on nothing gives None. hud_click also writes to the
// HudState: the open palette, window, scroll and flash live there. Several tests therefore click
// repeatedly on one state, and their later expectations rest on the earlier clicks.
HudButton button(HudRect r, uint8_t kind, uint64_t slot = 0, int32_t id = 0, uint8_t arg = 0) {
    // The aggregate takes arg, id, slot, while the parameters run slot, id, arg; keep the swap
    // when adding a field.
    return HudButton{r, kind, arg, id, slot};
}

// A HUD whose every rule has a rectangle over the point (10, 10).
HudState stacked_hud() {
    HudState hud;
    const HudRect all{0, 0, 20, 20};
    hud.chat_all_rect = all;
    hud.language_buttons = {{all, "de"}};
    hud.end_buttons = {{all, 1}};
    hud.buttons = {button(all, 2)};
    hud.goals_rect = all;
    hud.minimap_rect = all;
    hud.panels = {all};
    return hud;
}

// Rows stand in order of precedence. Each setup switches off the rules above the expected one and
// leaves those below it able to answer, so a swapped pair of rules fails a row.
TEST(HudClick, FirstRuleThatAppliesWins) {
    Game game;
    game.mission = MissionState{};
    struct Row {
        const char* name;
        HudActionKind expected;
        std::function<void(HudState&, Game&)> setup;
    };
    const std::vector<Row> rows = {
        {"chat", HudActionKind::ChatChannel, [](HudState& h, Game&) { h.chat_open = h.language_select = h.help_shown = true; }},
        {"language", HudActionKind::LanguageChosen, [](HudState& h, Game& g) { h.language_select = h.help_shown = true; g.state = 1; }},
        {"end", HudActionKind::EndChoice1, [](HudState& h, Game& g) { h.help_shown = true; g.state = 2; }},
        {"help", HudActionKind::Close, [](HudState& h, Game&) { h.help_shown = true; }},
        {"buttons", HudActionKind::OpenMenu, [](HudState&, Game&) {}},
        {"goals", HudActionKind::OpenBriefing, [](HudState& h, Game&) { h.buttons.clear(); }},
        {"minimap", HudActionKind::CameraTo, [](HudState& h, Game& g) { h.buttons.clear(); g.mission.reset(); }},
        {"panels", HudActionKind::Consumed, [](HudState& h, Game& g) { h.buttons.clear(); g.mission.reset(); h.minimap_rect = {}; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both are fresh for each row, since setups clear buttons or drop the mission, and the
        // click itself may change the HUD.
        HudState hud = stacked_hud();
        Game g = game;
        row.setup(hud, g);
        EXPECT_EQ(hud_click(hud, g, 10, 10, 0.0).kind, row.expected);
    }
    HudState empty;
    EXPECT_EQ(hud_click(empty, game, 10, 10, 0.0).kind, HudActionKind::None);
}

// The panel spans 10 to 10 + 5 = 15 on both axes, and its far corner still belongs to it.
TEST(HudClick, EdgesCountAsInside) {
    Game game;
    HudState hud;
    hud.panels = {{10, 10, 5, 5}};
    EXPECT_EQ(hud_click(hud, game, 15, 15, 0).kind, HudActionKind::Consumed);
    EXPECT_EQ(hud_click(hud, game, 15.01f, 15, 0).kind, HudActionKind::None);
}

// The panel also lies under the point, yet the minimap answers first. The map is 64 x 32 tiles on
// 128 x 64 pixels: (132 - 100) / 128 x 64 = 16 and (116 - 100) / 64 x 32 = 8.
TEST(HudClick, MinimapClickClosesThePaletteAndJumps) {
    ScopedMapSize size(64, 32);
    Game game;
    HudState hud;
    hud.category_open = true;
    hud.minimap_rect = {100, 100, 128, 64};
    hud.panels = {{90, 90, 200, 100}};
    const HudAction a = hud_click(hud, game, 132, 116, 0);
    EXPECT_EQ(a.kind, HudActionKind::CameraTo);
    EXPECT_FLOAT_EQ(a.x, 16.0f);
    EXPECT_FLOAT_EQ(a.y, 8.0f);
    EXPECT_FALSE(hud.category_open);
}

TEST(HudClick, OverTheMatchTheGoalsAndMinimapDoNotReact) {
    Game game;
    game.state = 1;
    game.mission = MissionState{};
    HudState hud;
    hud.goals_rect = {0, 0, 50, 50};
    hud.minimap_rect = {0, 0, 50, 50};
    // There is no panel here: the finished match itself swallows the click.
    EXPECT_EQ(hud_click(hud, game, 5, 5, 0).kind, HudActionKind::Consumed);
    // The second value picks the action: 0 starts a new game, 1 is EndChoice1 in the stacked HUD,
    // and 7 gives EndChoice2.
    hud.end_buttons = {{{0, 0, 10, 10}, 0}, {{20, 0, 10, 10}, 7}};
    EXPECT_EQ(hud_click(hud, game, 5, 5, 0).kind, HudActionKind::NewGame);
    EXPECT_EQ(hud_click(hud, game, 25, 5, 0).kind, HudActionKind::EndChoice2);
}

TEST(HudClick, ChatLineSwallowsEveryOtherClick) {
    Game game;
    HudState hud;
    hud.chat_open = true;
    hud.chat_team_rect = {0, 0, 10, 10};
    // The point is far from any rectangle, where a closed chat line would give None.
    EXPECT_EQ(hud_click(hud, game, 500, 500, 0).kind, HudActionKind::Consumed);
    const HudAction a = hud_click(hud, game, 5, 5, 0);
    EXPECT_EQ(a.kind, HudActionKind::ChatChannel);
    EXPECT_EQ(a.channel, 1);
    EXPECT_TRUE(hud.chat_team);
}

TEST(HudClick, ToolButtons) {
    Game game;
    game.known.assign(52, true);
    // Slot 3 is the locked tool of the second button; the others stay known.
    game.known[3] = false;
    HudState hud;
    // Kind 0 opens the category given by its slot, kind 1 picks the tool in that slot.
    hud.buttons = {button({0, 0, 10, 10}, 0, 2), button({20, 0, 10, 10}, 1, 3), button({40, 0, 10, 10}, 1, 51),
                   button({60, 0, 10, 10}, 0, 1)};
    // A category button toggles its palette.
    EXPECT_EQ(hud_click(hud, game, 5, 5, 0).kind, HudActionKind::Consumed);
    EXPECT_TRUE(hud.category_open);
    EXPECT_EQ(hud.open_category, 2u);
    hud_click(hud, game, 5, 5, 0);
    EXPECT_FALSE(hud.category_open);
    // A locked tool.
    hud.category_open = true;
    // A refused tool leaves the palette open and records its slot, unlike a selection, which
    // closes the palette.
    EXPECT_EQ(hud_click(hud, game, 25, 5, 0).kind, HudActionKind::ToolLocked);
    EXPECT_EQ(hud.locked_tool, 3u);
    EXPECT_TRUE(hud.category_open);
    // The catapult is selected without a Forge: the build refuses it later.
    const HudAction siege = hud_click(hud, game, 45, 5, 7.5);
    EXPECT_EQ(siege.kind, HudActionKind::SelectTool);
    EXPECT_EQ(siege.tool, (Tool{ToolTag::Siege, 1, 0}));
    EXPECT_FALSE(hud.category_open);
    // The selection leaves a flash with the slot and the click's time; touch mode shows the tool's
    // tooltip from it for a while.
    ASSERT_TRUE(hud.flash);
    EXPECT_EQ(hud.flash->slot, 51u);
    EXPECT_EQ(hud.flash->time, 7.5);
    // The Hand category selects its only tool.
    EXPECT_EQ(hud_click(hud, game, 65, 5, 0).tool, (Tool{ToolTag::Hand, 0, 0}));
}

TEST(HudClick, WindowButtonsAndOverviewButtons) {
    Game game;
    Ent unit;
    unit.id = 42;
    unit.draw_x = 3.5f;
    unit.draw_y = 9.25f;
    game.ents.push_back(unit);
    HudState hud;
    hud.buttons = {button({0, 0, 10, 10}, 3), button({20, 0, 10, 10}, 4), button({40, 0, 10, 10}, 6, 0, 42),
                   button({60, 0, 10, 10}, 6, 0, 43), button({80, 0, 10, 10}, 7, 0, -5), button({100, 0, 10, 10}, 8),
                   button({120, 0, 10, 10}, 5, 0, 0, 2)};
    // Starting from a scrolled list and the other window open makes the reset and the switch
    // visible.
    hud.list_scroll = 3;
    hud.talents_open = true;
    hud_click(hud, game, 5, 5, 0);
    EXPECT_TRUE(hud.overview_open);
    EXPECT_FALSE(hud.talents_open);
    EXPECT_EQ(hud.list_scroll, 0);
    hud_click(hud, game, 25, 5, 0);
    EXPECT_TRUE(hud.talents_open);
    EXPECT_FALSE(hud.overview_open);
    // The jump goes to the drawn position of the unit whose id the button carries.
    const HudAction jump = hud_click(hud, game, 45, 5, 0);
    EXPECT_EQ(jump.kind, HudActionKind::CameraTo);
    EXPECT_EQ(jump.x, 3.5f);
    EXPECT_EQ(jump.y, 9.25f);
    EXPECT_EQ(hud_click(hud, game, 65, 5, 0).kind, HudActionKind::Consumed);  // the unit is gone
    hud.list_scroll = 2;
    // Kind 7 scrolls by its id: 2 - 5 would be -3, so the list stops at 0.
    hud_click(hud, game, 85, 5, 0);
    EXPECT_EQ(hud.list_scroll, 0);
    hud.list_scroll = 4;
    // Switching to the hall starts its list at the top.
    hud_click(hud, game, 105, 5, 0);
    EXPECT_TRUE(hud.overview_hall);
    EXPECT_EQ(hud.list_scroll, 0);
    const HudAction learn = hud_click(hud, game, 125, 5, 0);
    EXPECT_EQ(learn.kind, HudActionKind::LearnTalent);
    EXPECT_EQ(learn.tree, 2);
}

TEST(HudClick, GiftsWrapOverTheAlliesAndDoNothingWithoutOne) {
    Game game;
    HudState hud;
    hud.buttons = {button({0, 0, 10, 10}, 10, 0, 500)};
    // No masters yet, so nobody can receive the gold.
    EXPECT_EQ(hud_click(hud, game, 5, 5, 0).kind, HudActionKind::Consumed);
    game.session_mode = 0;
    game.all_allied = true;
    for (SideIndex side : {2, 3, 4}) {
        MasterState m;
        m.side = side;
        game.masters.push_back(m);
    }
    // The target is taken modulo the three allies: 0, 3 and 6 all reach the first, side 2. The
    // amount is the button's id.
    for (uint64_t target : {0u, 3u, 6u}) {
        hud.gift_target = target;
        const HudAction a = hud_click(hud, game, 5, 5, 0);
        ASSERT_EQ(a.kind, HudActionKind::SendGold) << target;
        EXPECT_EQ(a.side, 2);
        EXPECT_EQ(a.amount, 500);
    }
}

TEST(HudClick, ResearchMessageSlots) {
    EXPECT_TRUE(is_research_message_slot(50));
    EXPECT_FALSE(is_research_message_slot(51));
    // Slot 51, the siege tool selected above, directly follows a slot that counts, so a lower
    // bound alone would not do.
    EXPECT_FALSE(is_research_message_slot(14));
    EXPECT_TRUE(is_research_message_slot(44));
}

}  // namespace
}  // namespace bm
