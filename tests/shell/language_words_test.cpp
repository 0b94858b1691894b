// Every word on screen is in the language chosen, key names and units included: in every language
// the Keys tab and the help name the volume-down key in that language's word, and the creature
// window's wages carry that language's gold unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/lang.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "campaign/progress.h"
#include "rules/wages.h"
#include "tests/support/dungeon_player.h"
#include "tests/ui/drawn_text.h"

namespace bm {
namespace {

using test::DungeonPlayer;

std::vector<std::string> texts_of(const DungeonPlayer& p) {
    std::vector<std::string> out;
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(p.gfx.calls, p.state.font)) out.push_back(t.text);
    return out;
}

bool any_holds(const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

void choose_language(DungeonPlayer& p, const std::string& code) {
    p.state.settings.language = code;
    p.state.settings_changed = true;
    p.step();
    ASSERT_EQ(current_language(), code);
}

TEST(LanguageWords, TheKeysTabAndTheHelpNameTheMinusKeyInEachLanguage) {
    DungeonPlayer p;
    p.state.new_game_seed = 4321;
    p.click(MenuItemTag::NewGame);
    p.click(MenuItemTag::StartNewGame);
    for (const auto& [code, own] : language_list()) {
        choose_language(p, code);
        SCOPED_TRACE(code);
        const std::string minus = tr("keyname.minus");
        p.state.hud.help_shown = true;
        p.step();
        const std::vector<std::string> help = texts_of(p);
        EXPECT_TRUE(any_holds(help, minus)) << minus;
        p.key(key_escape);  // the help closes
        // The Keys tab from the match: Escape, Settings, its last tab, the list turned down to the
        // volume keys.
        p.key(key_escape);
        ASSERT_TRUE(menu_screen_eq(p.state.menu.screen, PauseScreen{}));
        p.click(MenuItemTag::Settings);
        p.click(MenuItemTag::SettingsTab, 0, 5);
        std::vector<std::string> keys = texts_of(p);
        for (int i = 0; i < 40 && !any_holds(keys, "[" + minus + "]"); ++i) {
            p.input.mouse = {640.0f, 400.0f};
            p.input.wheel = {0.0f, -1.0f};
            p.step();
            keys = texts_of(p);
        }
        EXPECT_TRUE(any_holds(keys, "[" + minus + "]")) << minus;
        if (minus != "Minus") {
            EXPECT_FALSE(any_holds(help, "Minus"));
            EXPECT_FALSE(any_holds(keys, "Minus"));
        }
        p.key(key_escape);
        p.key(key_escape);
        ASSERT_FALSE(p.state.menu.screen.has_value());
    }
    select_language("en");
}

TEST(LanguageWords, TheCreatureWindowsWagesCarryTheLanguagesGoldUnit) {
    select_language("en");
    // The campaign's second mission, the first won with two kobolds that it hands on.
    test::ScopedDataDir data;
    Progress won;
    record_campaign_win(won, 0, Carry{{{UnitKind::Kobold, 3, 0.0f}, {UnitKind::Kobold, 2, 0.0f}}, 0.0f, 0, 0, {}});
    save_campaign_progress(process_store(), won);
    wait_for_writes(process_writer());
    DungeonPlayer p(test::DataFolder::Given);
    p.click(MenuItemTag::Campaign);
    p.click(MenuItemTag::CampaignMission, 0, 1);
    p.click(MenuItemTag::StartMission);
    if (p.state.menu.screen) p.click(MenuItemTag::Resume);
    if (p.state.hud.help_shown) p.key(key_escape);
    ASSERT_FALSE(p.state.menu.screen.has_value());
    ASSERT_GT(p.creatures(), 0u) << "the kobolds were not handed on";
    const HudButton* overview = nullptr;
    for (const HudButton& b : p.state.hud.buttons)
        if (b.kind == 3) overview = &b;
    ASSERT_TRUE(overview);
    p.click_ui(Vec2{overview->rect.x + overview->rect.w / 2, overview->rect.y + overview->rect.h / 2});
    ASSERT_TRUE(p.state.hud.overview_open);
    p.key('P');  // held, so that the wage read below is the one drawn
    for (const auto& [code, own] : language_list()) {
        choose_language(p, code);
        SCOPED_TRACE(code);
        const Ent* creature = nullptr;
        for (const Ent& e : p.state.game.ents)
            if (e.alive && e.side == p.state.game.viewer_side && e.kind == UnitKind::Kobold) creature = &e;
        ASSERT_TRUE(creature);
        const std::string wage = tr_args("ov.wage", {std::to_string(to_i64(creature_wage(p.state.game, *creature)))});
        EXPECT_TRUE(any_holds(texts_of(p), wage)) << wage;
    }
    select_language("en");
}

}  // namespace
}  // namespace bm
