// Tests of resolving a menu click: the drop-down, the first hit, select-then-confirm and the
// items' own effects.
#include "menu/menu_click.h"

#include <gtest/gtest.h>

#include "base/lang.h"
#include "campaign/carry_over.h"
#include "menu/menu_navigation.h"

namespace bm {
namespace {

// The menu and settings last across the calls of one test, so a selection made by one click is
// still there for the next. Nothing is drawn: tests record the hits themselves and may press an
// item on any screen.
struct Fixture {
    MenuState menu = new_menu_state();
    Settings settings;
    // The 3 is the limit for save indices: the delete test gets through with 1 and 2 and is
    // stopped with 7.
    MenuLists lists{3, {}};

    // Adds to the end of the list, and the order of calls matters because the earliest hit under
    // the point wins.
    void hit(float x, float y, float w, float h, MenuItem item) { menu.hits.push_back(MenuHit{x, y, w, h, item}); }
    MenuAction click(float x, float y) { return resolve_menu_click(menu, settings, Vec2{x, y}, lists); }
    // Replaces the whole hit list with one square and clicks its middle, so hits recorded earlier
    // with hit() are gone afterwards.
    MenuAction press(MenuItem item) {
        menu.hits = {MenuHit{0, 0, 10, 10, item}};
        return click(5, 5);
    }
};

TEST(MenuClick, TheFirstRecordedHitWinsEdgesIncluded) {
    Fixture f;
    f.hit(0, 0, 100, 32, menu_item(MenuItemTag::NewGame));
    f.hit(50, 0, 100, 32, menu_item(MenuItemTag::Settings));
    // The point lies on the edge of the first rectangle, 0 + 100 by 0 + 32, and also inside the
    // second, which spans 50 to 150. The first takes it, so edges belong to the rectangle.
    f.click(100, 32);  // the first rectangle's bottom-right corner
    EXPECT_TRUE(menu_screen_eq(f.menu.screen, NewGameScreen{}));
    f.menu.screen = TitleScreen{};
    // Half a unit further right is past the first rectangle and inside the second only.
    f.click(100.5f, 10);
    EXPECT_TRUE(menu_screen_eq(f.menu.screen, SettingsScreen{true, 0}));
    EXPECT_EQ(f.click(500, 500).kind, MenuActionKind::None);
    f.menu.screen.reset();
    // The recorded hits are still there, but without a screen the answer is NoMenu. That differs
    // from None, which is a click on an open menu that does nothing.
    EXPECT_EQ(f.click(10, 10).kind, MenuActionKind::NoMenu);
}

TEST(MenuClick, AnOpenDropDownTakesTheClickAlone) {
    Fixture f;
    f.hit(0, 0, 300, 300, menu_item(MenuItemTag::NewGame));
    // A selection is set beforehand so that the last check can show that clicks on the drop-down
    // leave it in place, unlike a click on empty space.
    f.menu.selected = menu_item(MenuItemTag::DeleteSave, 0, 1);
    f.menu.dropdown = MenuRect{0, 0, 10, 10};
    // Both rows cover the same rectangle, from 40 to 72 downwards, so the order in the list
    // decides and "de" must win.
    f.menu.dropdown_rows = {DropdownRow{0, 40, 240, 32, "de"}, DropdownRow{0, 40, 240, 32, "fr"}};
    // Outside every row: only closed, the button under it is not pressed.
    EXPECT_EQ(f.click(10, 10).kind, MenuActionKind::None);
    EXPECT_FALSE(f.menu.dropdown.has_value());
    EXPECT_TRUE(menu_screen_eq(f.menu.screen, TitleScreen{}));
    f.menu.dropdown = MenuRect{0, 0, 10, 10};
    // The height 72 is 40 + 32, the lower edge of the row, which still counts as inside. The
    // language is changed and reported in one click.
    EXPECT_EQ(f.click(10, 72).kind, MenuActionKind::SettingsChanged);
    EXPECT_EQ(f.settings.language, "de");
    EXPECT_TRUE(f.menu.selected.has_value());
}

TEST(MenuClick, DestructiveItemsTakeTwoClicksWithNothingBetween) {
    Fixture f;
    f.menu.screen = SavesScreen{false, true};
    f.hit(0, 0, 10, 10, menu_item(MenuItemTag::DeleteSave, 0, 1));
    f.hit(0, 20, 10, 10, menu_item(MenuItemTag::DeleteSave, 0, 2));
    f.hit(0, 40, 10, 10, menu_item(MenuItemTag::SaveSlot, 0, 0));
    f.hit(0, 60, 10, 10, menu_item(MenuItemTag::DeleteSave, 0, 7));
    // The first click on a delete item only selects it; nothing is deleted until the same item is
    // clicked again with no other click in between.
    EXPECT_EQ(f.click(5, 5).kind, MenuActionKind::None);
    EXPECT_EQ(f.click(50, 50).kind, MenuActionKind::None);  // empty space cancels
    EXPECT_EQ(f.click(5, 5).kind, MenuActionKind::None);
    // The other row replaces the selection, so the next click on the first row starts again as a
    // first click. Only the one after that deletes.
    EXPECT_EQ(f.click(5, 25).kind, MenuActionKind::None);  // another row selects itself
    EXPECT_EQ(f.click(5, 5).kind, MenuActionKind::None);
    const MenuAction deleted = f.click(5, 5);
    EXPECT_EQ(deleted.kind, MenuActionKind::DeleteSave);
    EXPECT_EQ(deleted.index, 1u);
    // The selection is dropped once the action is given out, so a third click would have to select
    // again.
    EXPECT_FALSE(f.menu.selected.has_value());
    // Loading acts on the first click; saving on the second.
    EXPECT_EQ(f.click(5, 45).kind, MenuActionKind::FetchSave);
    // The first flag decides what a slot does: false fetches the save at once, true uploads to it
    // and needs the second click.
    f.menu.screen = SavesScreen{true, false};
    EXPECT_EQ(f.click(5, 45).kind, MenuActionKind::None);
    EXPECT_EQ(f.click(5, 45).kind, MenuActionKind::UploadSave);
    // An index beyond the list does nothing, not even select.
    EXPECT_EQ(f.click(5, 65).kind, MenuActionKind::None);
    EXPECT_FALSE(f.menu.selected.has_value());
}

// Each kind of item has its own list of arguments that matter. DeleteSave compares the index and
// ignores the step, ScrollList does the opposite, SettingStep looks at the step, and AbortMatch
// ignores both.
TEST(MenuClick, ItemsCompareOnlyTheArgumentsTheyUse) {
    EXPECT_TRUE(menu_item_eq(menu_item(MenuItemTag::DeleteSave, 5, 2), menu_item(MenuItemTag::DeleteSave, -1, 2)));
    EXPECT_FALSE(menu_item_eq(menu_item(MenuItemTag::DeleteSave, 0, 2), menu_item(MenuItemTag::DeleteSave, 0, 3)));
    EXPECT_TRUE(menu_item_eq(menu_item(MenuItemTag::ScrollList, 1, 9), menu_item(MenuItemTag::ScrollList, 1, 0)));
    EXPECT_FALSE(menu_item_eq(menu_item(MenuItemTag::SettingStep, 1, 2), menu_item(MenuItemTag::SettingStep, -1, 2)));
    EXPECT_TRUE(menu_item_eq(menu_item(MenuItemTag::AbortMatch, 3, 4), menu_item(MenuItemTag::AbortMatch)));
    EXPECT_FALSE(menu_item_eq(menu_item(MenuItemTag::Resume), menu_item(MenuItemTag::Continue)));
}

TEST(MenuClick, NewGameSteps) {
    struct Case {
        MenuItemTag tag;
        int32_t step;
        uint64_t before;
        uint64_t after;
    };
    // Map sides are held between 64 and 256, so 1000 comes back to 256, and the match size ends at
    // 80 and 160. Difficulty goes round among three values instead: 0 steps back to 2, and an
    // invalid 7 steps back to 6, which leaves 0 when divided by 3.
    const Case cases[] = {
        {MenuItemTag::MapWidthStep, 1, 240, 256}, {MenuItemTag::MapWidthStep, 1, 256, 256},
        {MenuItemTag::MapWidthStep, -1, 64, 64},  {MenuItemTag::MapHeightStep, -1, 96, 64},
        {MenuItemTag::MapHeightStep, 1, 1000, 256}, {MenuItemTag::DifficultyStep, -1, 0, 2},
        {MenuItemTag::DifficultyStep, 1, 2, 0},   {MenuItemTag::DifficultyStep, -1, 7, 0},
        {MenuItemTag::MatchSizeStep, 1, 100, 160}, {MenuItemTag::MatchSizeStep, 1, 300, 160},
        {MenuItemTag::MatchSizeStep, -1, 80, 80},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.menu.screen = NewGameScreen{};
        // The three sizes share one type and can be reached through a pointer. Difficulty is a
        // smaller integer, so it has no pointer, and null marks that case in the lines below.
        uint64_t* field = c.tag == MenuItemTag::MapWidthStep    ? &f.settings.map_w
                          : c.tag == MenuItemTag::MapHeightStep ? &f.settings.map_h
                          : c.tag == MenuItemTag::MatchSizeStep ? &f.settings.match_size
                                                                : nullptr;
        if (field) *field = c.before;
        else f.settings.difficulty = static_cast<uint8_t>(c.before);
        // SettingsChanged is expected even where the value is already at its limit, as with 256
        // staying 256, so callers cannot take it as proof of a difference.
        EXPECT_EQ(f.press(menu_item(c.tag, c.step)).kind, MenuActionKind::SettingsChanged);
        EXPECT_EQ(field ? *field : f.settings.difficulty, c.after) << static_cast<int>(c.tag) << " " << c.before;
    }
    Fixture f;
    f.press(menu_item(MenuItemTag::LandToggle, 1));
    EXPECT_TRUE(f.settings.surface);
    EXPECT_EQ(f.press(menu_item(MenuItemTag::StartNewGame)).kind, MenuActionKind::NewGame);
}

TEST(MenuClick, SettingStepsOnlyOnTheirTabs) {
    Fixture f;
    f.settings.volume = 0.5f;
    // A step item acts only when the settings screen is open. The same press does nothing here on
    // the title screen and changes the volume once the screen is set.
    EXPECT_EQ(f.press(menu_item(MenuItemTag::SettingStep, 1, 1)).kind, MenuActionKind::None);  // title
    f.menu.screen = SettingsScreen{true, 0};
    EXPECT_EQ(f.press(menu_item(MenuItemTag::SettingStep, 1, 1)).kind, MenuActionKind::SettingsChanged);
    // Row 1 of tab 0 is the volume, moved by a tenth. The comparison allows for rounding, since a
    // tenth has no exact binary form.
    EXPECT_FLOAT_EQ(f.settings.volume, 0.6f);
    EXPECT_EQ(f.press(menu_item(MenuItemTag::SettingStep, 1, 6)).kind, MenuActionKind::None);  // row 6 of 6
    f.menu.screen = SettingsScreen{true, 5};
    // Tab 5 holds the key bindings, so it has no row that can be stepped, not even row 0.
    EXPECT_EQ(f.press(menu_item(MenuItemTag::SettingStep, 1, 0)).kind, MenuActionKind::None);
    f.menu.screen = SettingsScreen{true, 2};
    f.settings.wall_detail = 2;
    // The row number means something different on each tab: row 1 is the volume on tab 0 and the
    // wall detail here.
    f.press(menu_item(MenuItemTag::SettingStep, -1, 1));
    EXPECT_EQ(f.settings.wall_detail, 1);
}

TEST(MenuClick, ScreensOpenWithTheirReturnFlag) {
    Fixture f;
    // The menu starts on the title screen, so the settings screen gets true as its return flag.
    // The same rule gives false to the hall opened from the pause screen below.
    f.press(menu_item(MenuItemTag::Settings));
    EXPECT_TRUE(menu_screen_eq(f.menu.screen, SettingsScreen{true, 0}));
    // The scroll position belongs to the old tab, and changing tabs must set it back to 0 or the
    // new list would open part of the way down.
    f.menu.scroll = 4;
    f.press(menu_item(MenuItemTag::SettingsTab, 0, 5));
    EXPECT_TRUE(menu_screen_eq(f.menu.screen, SettingsScreen{true, 5}));
    EXPECT_EQ(f.menu.scroll, 0u);
    f.press(menu_item(MenuItemTag::BindKey, 0, 65));
    EXPECT_TRUE(menu_screen_eq(f.menu.screen, KeyCaptureScreen{true, 65}));
    f.menu.screen = SettingsScreen{true, 5};
    // Index 65 was accepted above and 66 is not, so the bindings end at 65. The screen must stay
    // as it is instead of waiting for a key that has no binding.
    f.press(menu_item(MenuItemTag::BindKey, 0, 66));
    EXPECT_TRUE(menu_screen_eq(f.menu.screen, SettingsScreen{true, 5}));
    f.menu.screen = PauseScreen{};
    f.press(menu_item(MenuItemTag::Achievements));
    EXPECT_TRUE(menu_screen_eq(f.menu.screen, HallScreen{false}));
    f.menu.screen = PauseScreen{};
    f.press(menu_item(MenuItemTag::Briefing));
    EXPECT_TRUE(menu_screen_eq(f.menu.screen, PauseScreen{}));  // no mission played
    // The briefing needs the mission being played. Once it is set, the item opens with that number
    // and with the flag that leads back to the pause screen.
    f.menu.pause_mission = 4;
    f.press(menu_item(MenuItemTag::Briefing));
    EXPECT_TRUE(menu_screen_eq(f.menu.screen, BriefingScreen{true, 4}));
    f.press(menu_item(MenuItemTag::Resume));
    EXPECT_FALSE(f.menu.screen.has_value());
}

TEST(MenuClick, TheLanguageListOpensNearTheCurrentLanguage) {
    Fixture f;
    // The list opens with three languages above the current one: index 5 gives a scroll of 5 - 3 =
    // 2. An unknown language opens it at the top.
    f.settings.language = language_list()[5].first;
    f.menu.hits = {MenuHit{400, 16, 216, 32, menu_item(MenuItemTag::LanguageList)}};
    f.click(410, 20);
    ASSERT_TRUE(f.menu.dropdown.has_value());
    EXPECT_EQ(*f.menu.dropdown, (MenuRect{400, 16, 216, 32}));
    EXPECT_EQ(f.menu.dropdown_scroll, 2u);
    // The list has to be closed by hand here, because while it is open it would take the next
    // click itself and the button would not be reached.
    f.menu.dropdown.reset();
    f.settings.language = "zz";
    f.click(410, 20);
    EXPECT_EQ(f.menu.dropdown_scroll, 0u);
}

TEST(MenuClick, GoldGiftsGoToTheChosenPartner) {
    Fixture f;
    f.menu.screen = PauseScreen{};
    // There are no partners yet, so the gift has nobody to go to and the click gives no action.
    EXPECT_EQ(f.press(menu_item(MenuItemTag::SendGold, 100)).kind, MenuActionKind::None);
    f.menu.partners = {2, 4};
    // The target 5 is beyond the two partners, and the gift must still go to a valid one, here
    // side 4. The amount of -1 is passed on unchanged for the receiver of the action to interpret.
    f.menu.gold_target = 5;
    const MenuAction gift = f.press(menu_item(MenuItemTag::SendGold, -1));
    EXPECT_EQ(gift.kind, MenuActionKind::SendGold);
    EXPECT_EQ(gift.side, 4);
    EXPECT_EQ(gift.amount, -1);
    f.menu.gold_target = 1;
    f.press(menu_item(MenuItemTag::GoldTarget));
    // Stepping on from the last partner returns to the first.
    EXPECT_EQ(f.menu.gold_target, 0u);
}

TEST(MenuNavigation, BackByTheScreensTable) {
    struct Case {
        std::optional<MenuScreen> from;
        std::optional<MenuScreen> to;
    };
    // Where a screen has a return flag, true leads to the title and false to the pause menu. A
    // briefing differs: true means pause and false means the campaign chooser. For saves the
    // second flag is the one that counts, and key capture returns to tab 5 with its flag kept.
    const Case cases[] = {
        {std::nullopt, PauseScreen{}},
        {PauseScreen{}, std::nullopt},
        {StoryPageScreen{}, std::nullopt},
        {SettingsScreen{true, 2}, TitleScreen{}},
        {SettingsScreen{false, 2}, PauseScreen{}},
        {KeyCaptureScreen{true, 3}, SettingsScreen{true, 5}},
        {SavesScreen{true, false}, PauseScreen{}},
        {SavesScreen{false, true}, TitleScreen{}},
        {BriefingScreen{false, 2}, CampaignChooserScreen{}},
        {BriefingScreen{true, 2}, PauseScreen{}},
        {LoginScreen{}, LoginScreen{}},
        {AccountScreen{}, TitleScreen{}},
        {LobbyScreen{false}, PauseScreen{}},
        {HallScreen{true}, TitleScreen{}},
        {NewGameScreen{}, TitleScreen{}},
        {TitleScreen{}, TitleScreen{}},
    };
    for (const Case& c : cases) {
        MenuState menu;
        menu.screen = c.from;
        // A drop-down is open in each case, and going back closes it even where the screen stays
        // the same, as on the title and login screens.
        menu.dropdown = MenuRect{1, 2, 3, 4};
        menu_back(menu);
        EXPECT_TRUE(menu_screen_eq(menu.screen, c.to)) << (c.from ? static_cast<int>(c.from->index()) : -1);
        EXPECT_FALSE(menu.dropdown.has_value());
    }
}

TEST(MenuNavigation, TheWheelMovesTheListOrTheDropDown) {
    MenuState menu;
    menu.screen = SettingsScreen{false, 5};
    menu_scroll(menu, 3);
    EXPECT_EQ(menu.scroll, 3u);
    // The position is unsigned, so going up by 10 from 3 must stop at 0; plain subtraction would
    // turn it into a huge number.
    menu_scroll(menu, -10);
    EXPECT_EQ(menu.scroll, 0u);
    // Tab 1 has no list that scrolls, so the wheel must leave the position alone.
    menu.screen = SettingsScreen{false, 1};
    menu_scroll(menu, 2);
    EXPECT_EQ(menu.scroll, 0u);
    menu.screen = TitleScreen{};
    menu.dropdown = MenuRect{};
    // The number of visible rows sets the limit: the list stops when its last six rows are
    // showing, at the language count minus 6.
    menu.dropdown_shown = 6;
    menu_scroll(menu, 100);
    EXPECT_EQ(menu.dropdown_scroll, language_list().size() - 6);
    menu_scroll(menu, -100);
    EXPECT_EQ(menu.dropdown_scroll, 0u);
}


// The co-op choice starts at the first fitting built-in mission, steps with wrapping among the
// fitting ones, and the source moves built-in → league → edited campaign (with missions) → built-in.
TEST(MenuClick, CoopMissionStepsAndSourceSwitch) {
    Fixture f;
    f.menu.screen = LobbyScreen{};
    const std::vector<uint64_t> fitting = coop_builtin_missions();
    // Two or more fitting missions are needed, or the first and the last would be the same and the
    // wrapping could not be seen.
    ASSERT_GE(fitting.size(), 2u);
    EXPECT_EQ(f.menu.coop_builtin_mission, fitting.front());
    f.press(menu_item(MenuItemTag::CoopMissionPrev));
    EXPECT_EQ(f.menu.coop_builtin_mission, fitting.back());
    f.press(menu_item(MenuItemTag::CoopMissionNext));
    EXPECT_EQ(f.menu.coop_builtin_mission, fitting.front());
    // The arrows act on the first click and must not leave a selection behind, since they do not
    // ask for confirmation.
    EXPECT_FALSE(f.menu.selected.has_value());

    f.press(menu_item(MenuItemTag::CoopSource));
    // Switching to the league fills the co-op document, and the choice then moves to the first
    // mission in it that fits, which need not be index 0.
    ASSERT_TRUE(f.menu.coop_doc.has_value());
    EXPECT_TRUE(f.menu.coop_from_doc && f.menu.coop_use_league);
    const std::vector<uint64_t> league = coop_custom_missions(f.menu.coop_doc->missions);
    ASSERT_FALSE(league.empty());
    EXPECT_EQ(f.menu.coop_custom_mission, league.front());
    f.press(menu_item(MenuItemTag::CoopMissionNext));
    // With a single fitting mission, the step wraps back to the same one.
    EXPECT_EQ(f.menu.coop_custom_mission, league.size() > 1 ? league[1] : league[0]);
    // No edited campaign with missions: back to the built-in missions.
    f.press(menu_item(MenuItemTag::CoopSource));
    EXPECT_FALSE(f.menu.coop_from_doc);
    EXPECT_EQ(f.menu.coop_custom_mission, 0u);
    // With one: league, then the edited campaign.
    f.menu.campaign = *f.menu.coop_doc;
    f.press(menu_item(MenuItemTag::CoopSource));
    // The first press chose the league and this one the edited campaign. Both take missions from a
    // document; coop_use_league tells them apart.
    f.press(menu_item(MenuItemTag::CoopSource));
    EXPECT_TRUE(f.menu.coop_from_doc);
    EXPECT_FALSE(f.menu.coop_use_league);
    f.press(menu_item(MenuItemTag::CoopSource));
    EXPECT_FALSE(f.menu.coop_from_doc);
}

TEST(MenuClick, LobbySeatsTakeTheSideFlipTheAiAndStepTheTeam) {
    Fixture f;
    f.menu.screen = LobbyScreen{};
    // The view is told that this player sits on side 2. That is what makes seat 1 the player's own
    // in the team checks below.
    f.menu.lobby_view.have_side = true;
    f.menu.lobby_view.side = 2;
    MatchSeat host;
    host.side = 0;
    host.team = 3;
    MatchSeat mine;
    mine.side = 2;
    mine.team = 1;
    MatchSeat computer;
    computer.side = 3;
    computer.ai = true;
    f.menu.lobby_view.seats = {host, mine, computer};

    const MenuAction take = f.press(menu_item(MenuItemTag::SeatSide, 0, 2));
    EXPECT_EQ(take.kind, MenuActionKind::TakeSide);
    // The item carries the seat's position in the list, but the action carries the seat's side.
    // Position 2 holds side 3, so mixing the two up would show here.
    EXPECT_EQ(take.side, 3);
    const MenuAction ai = f.press(menu_item(MenuItemTag::SeatAi, 0, 2));
    EXPECT_EQ(ai.kind, MenuActionKind::SetAi);
    EXPECT_EQ(ai.side, 3);
    EXPECT_FALSE(ai.flag);  // the computer seat's AI is switched off
    // The flag is the state asked for, not the present one: a seat without an AI gives true.
    EXPECT_TRUE(f.press(menu_item(MenuItemTag::SeatAi, 0, 1)).flag);
    EXPECT_EQ(f.press(menu_item(MenuItemTag::SeatAi, 0, 0)).kind, MenuActionKind::None);  // the host's seat

    const MenuAction own = f.press(menu_item(MenuItemTag::SeatTeam, 0, 1));
    EXPECT_EQ(own.kind, MenuActionKind::SetTeam);
    // The team goes from 1 to 2. The flag is true because the seat's side is the player's own; for
    // the host's seat below it is false.
    EXPECT_EQ(own.team, 2);
    EXPECT_TRUE(own.flag);
    const MenuAction wraps = f.press(menu_item(MenuItemTag::SeatTeam, 0, 0));
    // There are four teams, 0 to 3, so a step from 3 goes round to 0.
    EXPECT_EQ(wraps.team, 0);
    EXPECT_FALSE(wraps.flag);
    EXPECT_EQ(f.press(menu_item(MenuItemTag::SeatTeam, 0, 3)).kind, MenuActionKind::None);  // past the seats
}

}  // namespace
}  // namespace bm
