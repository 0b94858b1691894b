// Tests of the menu's drawing: the frame, the drop-down, the toast and the layouts of the title,
// pause, new game and settings screens as recorded in the hit lists.
#include "menu/menu_draw.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/lang.h"
#include "gfx/recording_gfx.h"
#include "menu/briefing_screen.h"
#include "menu/menu_widgets.h"
#include "campaign/skirmish.h"
#include "menu/new_game_screen.h"
#include "../ui/drawn_text.h"
#include "../ui/hud_fixture.h"

namespace bm {
namespace {

using hud_test::cells_of;
using hud_test::drawn_texts;
using hud_test::full_font;

struct Drawn {
    BitmapFont font = full_font();
    InterfaceCells cells;
    RecordingGfx gfx;
    MenuState menu = new_menu_state();
    Settings settings;
    uint32_t free_game_seed = 0;

    explicit Drawn(float w = 640, float h = 360) : cells(cells_of(w, h)) {}
    void draw(std::optional<std::string> toast = std::nullopt) {
        gfx.calls.clear();
        MenuContext context;
        context.free_game_seed = free_game_seed;
        draw_menu(gfx, font, cells, menu, settings, toast, context);
    }
    std::vector<MenuHit> hits_of(MenuItemTag tag) const {
        std::vector<MenuHit> out;
        for (const MenuHit& h : menu.hits)
            if (h.item.tag == tag) out.push_back(h);
        return out;
    }
    bool shows(const std::string& text) const {
        for (const auto& t : drawn_texts(gfx.calls, font))
            if (t.text.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST(MenuDraw, WithoutAMenuTheListsEmptyAndNothingIsDrawn) {
    Drawn d;
    d.menu.screen.reset();
    d.menu.hits.push_back(MenuHit{});
    d.menu.dropdown_rows.push_back(DropdownRow{});
    d.menu.dropdown = MenuRect{};
    d.settings.language = "fr";
    d.settings.match_size = 192;
    d.draw(std::string("hello"));
    EXPECT_TRUE(d.menu.hits.empty());
    EXPECT_TRUE(d.menu.dropdown_rows.empty());
    EXPECT_FALSE(d.menu.dropdown.has_value());
    EXPECT_EQ(d.menu.language_code, "fr");
    EXPECT_EQ(d.menu.match_size, 192u);
    EXPECT_TRUE(d.gfx.calls.empty());
}

TEST(MenuDraw, TheBackdropIsDarkerOnTheTitle) {
    Drawn d;
    d.draw();
    ASSERT_FALSE(d.gfx.calls.empty());
    EXPECT_EQ(d.gfx.calls[0].op, GfxOp::DrawRect);
    EXPECT_EQ(d.gfx.calls[0].rect.w, 640.0f);
    EXPECT_EQ(d.gfx.calls[0].color, unit_color(0, 0, 0, 0.55f));
    d.menu.screen = PauseScreen{};
    d.draw();
    EXPECT_EQ(d.gfx.calls[0].color, unit_color(0, 0, 0, 0.45f));
}

TEST(MenuDraw, ALowTitleSetsTwelveButtonsInTwoColumnsOfSix) {
    Drawn d;
    d.draw();
    // Without an autosave the list starts with the campaign.
    EXPECT_EQ(d.menu.hits[0].item.tag, MenuItemTag::Campaign);
    d.menu.has_autosave = true;
    d.draw();
    std::vector<MenuHit> buttons;
    for (const MenuHit& h : d.menu.hits)
        if (h.item.tag != MenuItemTag::LanguageList) buttons.push_back(h);
    ASSERT_EQ(buttons.size(), 12u);
    EXPECT_EQ(buttons[0].item.tag, MenuItemTag::Continue);
    // x = 12 floor(((640 - 648) / 2) / 12) = -12; y0 = 32. Six rows 40 apart from 128 would run
    // over the hint at 232, so the columns start under the subtitle (32 + 72) and close up, here to
    // the least pitch, the buttons' own height (a screen this low, below the interface's least
    // room, cannot clear the hint at all).
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(buttons[i].x, i < 6 ? -12.0f : 324.0f) << i;
        EXPECT_EQ(buttons[i].y, 104.0f + 32.0f * static_cast<float>(i % 6)) << i;
        EXPECT_EQ(buttons[i].w, 312.0f);
        EXPECT_EQ(buttons[i].h, 32.0f);
    }
    EXPECT_EQ(buttons[11].item.tag, MenuItemTag::Help);
    const std::vector<MenuHit> corner = d.hits_of(MenuItemTag::LanguageList);
    ASSERT_EQ(corner.size(), 1u);
    EXPECT_EQ(corner[0].x, 640.0f - 228.0f);
    EXPECT_EQ(corner[0].y, 16.0f);
    EXPECT_TRUE(d.shows("v202611-00076"));

    Drawn tall(1280, 1000);
    tall.menu.has_autosave = true;
    tall.draw();
    EXPECT_EQ(tall.menu.hits[0].item.tag, MenuItemTag::Continue);
    // 13 buttons fit one column at pitch 48: y0 = 112, list at 208.
    EXPECT_EQ(tall.menu.hits[1].y - tall.menu.hits[0].y, 48.0f);
    EXPECT_EQ(tall.menu.hits[0].x, 12.0f * std::floor((1280.0f - 312.0f) / 2.0f / 12.0f));
}

TEST(MenuDraw, ThePauseMenuForACampaignMissionAndAnOnlineMatch) {
    Drawn d(1280, 800);
    d.menu.screen = PauseScreen{};
    d.menu.pause_mission = 3;
    d.draw();
    ASSERT_EQ(d.menu.hits.size(), 10u);
    EXPECT_EQ(d.menu.hits[1].item.tag, MenuItemTag::Briefing);
    EXPECT_EQ(d.menu.hits[9].item.tag, MenuItemTag::MainMenu);
    // A 32 x 34 panel: x = 12 floor((1280 - 384) / 24) = 444, y = 16 floor((800 - 544) / 32) = 128.
    EXPECT_EQ(d.menu.hits[0].x, 444.0f + 36.0f);
    EXPECT_EQ(d.menu.hits[0].y, 128.0f + 32.0f);
    EXPECT_EQ(d.menu.hits[0].w, 384.0f - 72.0f);

    d.menu.pause_mission.reset();
    d.menu.online_session = true;
    d.draw();
    EXPECT_EQ(d.menu.hits.size(), 6u);  // no gold row without partners
    EXPECT_TRUE(d.shows(tr("net.leave")));

    d.menu.partners = {1, 3};
    d.menu.gold_target = 5;
    d.draw();
    EXPECT_EQ(d.menu.gold_target, 1u);
    const std::vector<MenuHit> gifts = d.hits_of(MenuItemTag::SendGold);
    ASSERT_EQ(gifts.size(), 4u);
    EXPECT_EQ(gifts[3].item.arg, -1);
    EXPECT_EQ(d.hits_of(MenuItemTag::GoldTarget).size(), 1u);
    // The partner is named as the co-op panel names it.
    EXPECT_TRUE(d.shows(tr_args("gold.send_to", {tr("net.side3")})));
}

TEST(MenuDraw, TheNewGameScreenCountsPortalsAndOpponents) {
    struct Case {
        uint64_t w, h, portals;
    };
    const Case cases[] = {{64, 64, 1}, {96, 64, 2}, {96, 96, 2}, {256, 256, 16}, {128, 128, 4}, {160, 128, 5}};
    for (const Case& c : cases) EXPECT_EQ(free_game_portals(c.w, c.h), c.portals) << c.w << "x" << c.h;

    // The opponents line names the game the seed Start will use makes: the Hero Gate or not by
    // the seed, the rivals by the size it is played at (a hand-edited size is clamped first).
    const auto seed_for = [](bool gate) {
        for (uint32_t s = 1;; s += 2)
            if (skirmish_has_gate(s) == gate) return s;
    };
    struct Named {
        bool gate;
        uint64_t w, h;
        const char* key;
    };
    const Named named[] = {
        {false, 64, 64, "newgame.opponents_rivals1"},   {false, 128, 128, "newgame.opponents_rivals1"},
        {false, 160, 128, "newgame.opponents_rivals2"}, {false, 256, 256, "newgame.opponents_rivals2"},
        {false, 100000, 3, "newgame.opponents_rivals1"}, {true, 64, 64, "newgame.opponents_humans"},
        {true, 128, 128, "newgame.opponents_humans"},   {true, 128, 160, "newgame.opponents_both"},
        {true, 256, 256, "newgame.opponents_both"},
    };
    for (const Named& c : named) {
        SCOPED_TRACE(testing::Message() << (c.gate ? "gate " : "rivals ") << c.w << "x" << c.h);
        Drawn d(1280, 800);
        d.menu.screen = NewGameScreen{};
        d.settings.map_w = c.w;
        d.settings.map_h = c.h;
        d.free_game_seed = seed_for(c.gate);
        EXPECT_STREQ(free_game_opponents_key(d.free_game_seed, d.settings), c.key);
        d.draw();
        const std::vector<hud_test::DrawnText> texts = drawn_texts(d.gfx.calls, d.font);
        for (const char* key : {"newgame.opponents_rivals1", "newgame.opponents_rivals2", "newgame.opponents_both",
                                "newgame.opponents_humans"})
            EXPECT_EQ(hud_test::find_text(texts, tr(key)).has_value(), std::string(key) == c.key) << key;
    }

    Drawn d(1280, 800);
    d.menu.screen = NewGameScreen{};
    d.settings.difficulty = 9;
    d.draw();
    const MenuItemTag order[] = {
        MenuItemTag::MapWidthStep,   MenuItemTag::MapWidthStep,   MenuItemTag::MapHeightStep,
        MenuItemTag::MapHeightStep,  MenuItemTag::DifficultyStep, MenuItemTag::DifficultyStep,
        MenuItemTag::LandToggle,     MenuItemTag::LandToggle,     MenuItemTag::StartNewGame,
        MenuItemTag::Back,
    };
    ASSERT_EQ(d.menu.hits.size(), 10u);
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(d.menu.hits[i].item.tag, order[i]) << i;
    EXPECT_EQ(d.menu.hits[0].item.arg, -1);
    EXPECT_EQ(d.menu.hits[1].item.arg, 1);
    EXPECT_EQ(d.menu.hits[6].item.arg, 1);
    EXPECT_TRUE(d.shows(tr("diff.2")));
    EXPECT_TRUE(d.shows(tr_args("newgame.info", {"1", "0"})));
}

// A row's value is its meaning: "Touch controls: Automatic…" hid whether touch was on, and
// "Underground only" was drawn at half size. In every language, on the smallest window, both
// are drawn whole at the text size of their labels.
TEST(MenuDraw, SettingValuesAreDrawnWholeAtFullSizeInEveryLanguage) {
    for (const auto& [code, name] : language_list()) {
        SCOPED_TRACE(code);
        select_language(code);
        Drawn d(800, 500);
        auto drawn_whole = [&](const std::string& value) {
            for (const auto& t : drawn_texts(d.gfx.calls, d.font))
                if (t.text == value && t.scale == 2.0f) return true;
            return false;
        };
        d.menu.screen = NewGameScreen{};
        d.draw();
        EXPECT_TRUE(drawn_whole(tr("newgame.land0")));
        d.menu.screen = SettingsScreen{true, 3};
        d.draw();
        EXPECT_TRUE(drawn_whole(tr_args("val.auto_state", {tr("val.off")})));
    }
    select_language("en");
}

TEST(MenuDraw, TheKeysTabOnASmallScreenPagesItsColumns) {
    Drawn d;
    d.menu.screen = SettingsScreen{false, 5};
    d.menu.scroll = 50;
    d.draw();
    // rows = 20, top = py + 80 = 96: fit = floor((14 * 16 + 16 - 96) / 16) = 9.
    EXPECT_EQ(d.menu.scroll_page, 9u);
    EXPECT_EQ(d.menu.scroll, 24u);
    EXPECT_TRUE(d.shows("25-33/33"));
    const std::vector<MenuHit> keys = d.hits_of(MenuItemTag::BindKey);
    ASSERT_EQ(keys.size(), 18u);
    EXPECT_EQ(keys[0].item.index, 24u);
    EXPECT_EQ(keys[9].item.index, 57u);
    EXPECT_EQ(d.hits_of(MenuItemTag::ResetKeys).size(), 1u);
    EXPECT_EQ(d.menu.hits.back().item.tag, MenuItemTag::Back);
}

TEST(MenuDraw, TheSettingsRowsRecordThreeStepsEach) {
    Drawn d(1280, 800);
    d.menu.screen = SettingsScreen{true, 1};
    d.draw();
    EXPECT_EQ(d.hits_of(MenuItemTag::SettingsTab).size(), 6u);
    const std::vector<MenuHit> steps = d.hits_of(MenuItemTag::SettingStep);
    ASSERT_EQ(steps.size(), 15u);
    EXPECT_EQ(steps[0].item.arg, -1);
    EXPECT_EQ(steps[1].item.arg, 1);
    EXPECT_EQ(steps[2].item.arg, 1);
    EXPECT_EQ(steps[2].x, steps[0].x + 30.0f);
    EXPECT_EQ(steps[3].item.index, 1u);
    EXPECT_EQ(steps[3].y - steps[0].y, 40.0f);
}

TEST(MenuDraw, TheKeyCaptureBoxLeavesNothingToClick) {
    Drawn d(1280, 800);
    d.menu.screen = KeyCaptureScreen{true, 0};
    d.draw();
    EXPECT_TRUE(d.menu.hits.empty());
    EXPECT_TRUE(d.shows(tr("set.esc_cancel")));
}

TEST(MenuDraw, TheDropDownOpensUpwardNearTheBottom) {
    Drawn d;
    d.menu.screen = SettingsScreen{true, 0};
    // Anchored 100 pixels above the bottom: 2 rows fit below, 6 above.
    d.menu.dropdown = MenuRect{500, 228, 100, 32};
    d.draw();
    const uint64_t n = language_list().size();
    EXPECT_EQ(d.menu.dropdown_shown, std::min<uint64_t>(6, n));
    ASSERT_EQ(d.menu.dropdown_rows.size(), d.menu.dropdown_shown);
    EXPECT_EQ(d.menu.dropdown_rows[0].y, 228.0f - 32.0f * static_cast<float>(d.menu.dropdown_shown));
    EXPECT_EQ(d.menu.dropdown_rows[0].w, 240.0f);
    EXPECT_EQ(d.menu.dropdown_rows[0].x, 640.0f - 240.0f - 6.0f);
    d.menu.dropdown = MenuRect{-50, 40, 100, 32};
    d.draw();
    EXPECT_EQ(d.menu.dropdown_rows[0].x, 0.0f);
    EXPECT_EQ(d.menu.dropdown_rows[0].y, 72.0f);
}

TEST(MenuDraw, TheToastWrapsAtTenCharactersOnANarrowScreen) {
    Drawn d(120, 360);
    d.draw(std::string("aaaa bbbb cccc"));
    std::vector<std::string> lines;
    for (const auto& t : drawn_texts(d.gfx.calls, d.font))
        if (t.color == unit_color(1.0f, 0.84f, 0.25f)) lines.push_back(t.text);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "aaaa bbbb");
    EXPECT_EQ(lines.back(), "cccc");
}

// The toast's lines as drawn, top to bottom.
std::vector<std::string> toast_lines_of(const Drawn& d) {
    std::vector<std::string> lines;
    for (const auto& t : drawn_texts(d.gfx.calls, d.font))
        if (t.color == unit_color(1.0f, 0.84f, 0.25f)) lines.push_back(t.text);
    return lines;
}

// A notice with more lines than stand above the toast's place loses none: the box shows as many
// as fit, says more lies below (or above), and scrolled to its end the last line is there. A
// notice that stays until closed says how it closes, on a line of its own.
TEST(MenuDraw, ANoticeLongerThanItsRoomScrollsAndHidesNoLine) {
    Drawn d(800, 450);
    std::string text;
    for (int i = 1; i <= 60; ++i) text += "Sentence " + std::to_string(i) + " of a long notice. ";
    text += "The last one.";
    ToastDrawn drawn;
    MenuContext context;
    context.toast_look = ToastLook{true, 0};
    context.toast_drawn = &drawn;
    d.gfx.calls.clear();
    draw_menu(d.gfx, d.font, d.cells, d.menu, d.settings, text, context);
    const std::vector<std::string> first = toast_lines_of(d);
    ASSERT_GT(drawn.max_scroll, 0u);
    EXPECT_EQ(drawn.scroll, 0u);
    EXPECT_EQ(first.front().rfind("Sentence 1 of", 0), 0u);
    EXPECT_TRUE(d.shows(tr("notice.close")));
    EXPECT_GE(drawn.box.y, 0.0f);
    // Scrolled as far as it goes (and a wish beyond is held at the end).
    context.toast_look.scroll = drawn.max_scroll + 5;
    d.gfx.calls.clear();
    draw_menu(d.gfx, d.font, d.cells, d.menu, d.settings, text, context);
    const std::vector<std::string> last = toast_lines_of(d);
    EXPECT_EQ(drawn.scroll, drawn.max_scroll);
    EXPECT_EQ(last.size(), first.size());
    EXPECT_TRUE(last.back().ends_with("The last one.")) << last.back();
    // Every line is one of those the whole text wraps into, in order.
    std::string joined;
    for (size_t i = 0; i < first.size(); ++i) joined += (joined.empty() ? "" : " ") + first[i];
    for (size_t i = first.size() - drawn.max_scroll; i < last.size(); ++i) joined += " " + last[i];
    EXPECT_EQ(joined, text);
}

TEST(MenuWidgets, TheTextFieldShowsItsTailAndTheCaret) {
    Drawn d;
    d.menu.fields[1] = "abcdefghijkl";
    d.menu.focus = 1;
    const MenuUi ui = menu_ui(d.gfx, d.font, d.cells, 0.25);
    // Capacity 10: (336 - 192 - 24) / 12.
    text_input_field(d.menu, ui, "", 1, false, 0, 0, 336);
    EXPECT_TRUE(d.shows("defghijkl_"));
    ASSERT_EQ(d.menu.hits.size(), 1u);
    EXPECT_EQ(d.menu.hits[0].x, 192.0f);
    EXPECT_EQ(d.menu.hits[0].item.index, 1u);
    d.gfx.calls.clear();
    d.menu.fields[2] = "h\xc3\xa9llo";
    const MenuUi later = menu_ui(d.gfx, d.font, d.cells, 0.75);
    text_input_field(d.menu, later, "", 2, true, 0, 0, 336);
    EXPECT_TRUE(d.shows("*****"));
    EXPECT_FALSE(d.shows("_"));
}


// Goals opened over the pause menu show the document's mission when one is played, the built-in
// briefing of that index otherwise; the chooser's briefing is always the built-in one.
TEST(MenuDraw, TheGoalsBriefingComesFromTheMissionsDocument) {
    select_language("en");
    Drawn d(1280, 800);
    d.menu.pause_mission = 0;
    d.menu.pause_briefing = DocBriefing{0, "Tunnel Lessons", "Dig.", {"Loot(300)"}, 0.0f};
    open_goals_briefing(d.menu, GoalsFrom::PauseMenu);
    EXPECT_TRUE(menu_screen_eq(d.menu.screen, BriefingScreen{true, 0}));
    d.draw();
    EXPECT_TRUE(d.shows(tr_args("camp.mission_title", {"1", "Tunnel Lessons"})));
    EXPECT_FALSE(d.shows(tr("camp.m01.title")));

    d.menu.pause_briefing.reset();
    d.draw();
    EXPECT_TRUE(d.shows(tr("camp.m01.title")));

    d.menu.pause_briefing = DocBriefing{0, "Tunnel Lessons", "Dig.", {"Loot(300)"}, 0.0f};
    d.menu.screen = BriefingScreen{false, 0};
    d.draw();
    EXPECT_TRUE(d.shows(tr("camp.m01.title")));

    // Outside a mission Goals opens nothing.
    d.menu.screen = PauseScreen{};
    d.menu.pause_mission.reset();
    open_goals_briefing(d.menu, GoalsFrom::PauseMenu);
    EXPECT_TRUE(menu_screen_eq(d.menu.screen, PauseScreen{}));
}

}  // namespace
}  // namespace bm
