// The frame's input routing on the menus, through the real frame: every item of every menu screen,
// reached as a player reaches it, acts.
#include "shell/input_router.h"

#include <gtest/gtest.h>

#include "tests/support/routing_rig.h"

namespace bm {
namespace {

using namespace test;

// ---- Menus ----

// Every screen as a player reaches it: over the title or over a running match.
std::vector<std::pair<const char*, MenuScreen>> menu_screens() {
    return {
        {"title", TitleScreen{}},
        {"pause", PauseScreen{}},
        {"settings from the title", SettingsScreen{true, 0}},
        {"settings: camera", SettingsScreen{true, 1}},
        {"settings: graphics", SettingsScreen{true, 2}},
        {"settings: game", SettingsScreen{true, 3}},
        {"settings: debug", SettingsScreen{true, 4}},
        {"settings: keys", SettingsScreen{true, 5}},
        {"new game", NewGameScreen{}},
        {"saves: load", SavesScreen{false, true}},
        {"saves: save", SavesScreen{true, false}},
        {"campaign chooser", CampaignChooserScreen{}},
        {"briefing", BriefingScreen{false, 0}},
        {"story page", StoryPageScreen{}},
        {"login", LoginScreen{}},
        {"account", AccountScreen{}},
        {"lobby", LobbyScreen{true}},
        {"bestiary", BestiaryScreen{true, 1, 0, 1}},
        {"hall", HallScreen{true}},
    };
}

// The state in which an item that changed nothing acts: another tab than the one shown, a field
// without the focus, a list or a level that can go back, a key binding to reset, a map size that
// can shrink. False when there is none.
bool set_up_for(AppState& s, const MenuItem& item) {
    MenuState& m = s.menu;
    switch (item.tag) {
        case MenuItemTag::SettingsTab:
            if (auto* settings = std::get_if<SettingsScreen>(&*m.screen)) settings->tab = (item.index + 1) % 6;
            return true;
        case MenuItemTag::ResetKeys: rebind_key(s.settings, tool_action(0), 'K'); return true;
        case MenuItemTag::MapWidthStep:
        case MenuItemTag::MapHeightStep: s.settings.map_w = s.settings.map_h = 96; return true;
        case MenuItemTag::ScrollList: m.scroll = 1; return true;
        case MenuItemTag::TextField: m.focus = item.index == 0 ? 1 : 0; return true;
        case MenuItemTag::BestiaryEntry:
            if (auto* b = std::get_if<BestiaryScreen>(&*m.screen)) b->entry = item.index == 0 ? 1 : 0;
            return true;
        case MenuItemTag::BestiaryLevel:
            if (auto* b = std::get_if<BestiaryScreen>(&*m.screen)) b->level = 2;
            return true;
        default: return false;
    }
}

bool set_up_for(AppState& s, const OnlineItem& item) {
    if (item.kind != OnlineItemKind::TextField) return false;
    s.menu.focus = item.index == 0 ? 1 : 0;
    return true;
}

// A save is written in the background and says how it went a frame after the write ends.
void settle_writes(Rig& rig) {
    wait_for_writes(process_writer());
    rig.frame();
}

// Whether a press at the interface point changes what the same frames without it leave.
bool press_acts(Rig& rig, const AppState& from, Vec2 at) {
    rig.state = from;
    const float f = interface_factor(rig.state.ui);
    rig.input.mouse = Vec2{at.x / f, at.y / f};
    rig.frames(2);
    settle_writes(rig);
    const SeenState without = seen(rig.state);
    rig.state = from;
    rig.click_ui(at);
    settle_writes(rig);
    return seen(rig.state) != without;
}

TEST(InputRouting, EveryItemOfEveryMenuScreenActs) {
    // Load game, on the menus and on the saves screen, opens the dialog.
    test::HeldDialog dialog;
    Rig rig;
    rig.free_game();
    const AppState match = rig.state;
    for (const auto& [name, screen] : menu_screens()) {
        rig.state = match;
        rig.state.menu.screen = screen;
        rig.frames(2);
        const AppState shown = rig.state;
        ASSERT_TRUE(shown.menu.screen.has_value()) << name;
        size_t items = 0;
        for (const MenuHit& hit : shown.menu.hits) {
            ++items;
            if (press_acts(rig, shown, middle(hit))) continue;
            AppState set_up = shown;
            if (set_up_for(set_up, hit.item) && press_acts(rig, set_up, middle(hit))) continue;
            ADD_FAILURE() << name << ": item " << selected_text(hit.item) << " did nothing";
        }
        for (const OnlineHit& hit : shown.online_menu.hits) {
            ++items;
            // The name field takes typing whether it was pressed or not.
            if (hit.item.kind == OnlineItemKind::SaveNamePrompt) continue;
            const Vec2 at{hit.rect.x + hit.rect.w / 2, hit.rect.y + hit.rect.h / 2};
            if (press_acts(rig, shown, at)) continue;
            AppState set_up = shown;
            if (set_up_for(set_up, hit.item) && press_acts(rig, set_up, at)) continue;
            ADD_FAILURE() << name << ": online item " << static_cast<int>(hit.item.kind) << "/" << hit.item.step << "/"
                          << hit.item.index << " did nothing";
        }
        EXPECT_GT(items, 0u) << name << ": no item drawn";
    }
    // The campaign files screen has no items of its own: shown, it hands the window to the
    // campaign editor, whose pages have their own tests.
    Rig title;
    title.state.menu.screen = CampaignFilesScreen{};
    title.frames(2);
    EXPECT_TRUE(title.state.editor) << "campaign files: the editor did not open";
}

}  // namespace
}  // namespace bm
