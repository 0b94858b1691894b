// menu_state: item equality and the starting state of the menus.
#include "menu/menu_state.h"

#include "campaign/carry_over.h"

namespace bm {

namespace {

// Compares menu items by what their tag makes meaningful, and builds the first menu state. Two
// tables, one for arg and one for index, tell menu_item_eq which values count. A tag missing from
// a table has that value ignored, so a new tag that carries one must be listed.
bool uses_arg(MenuItemTag tag) {
    switch (tag) {
        case MenuItemTag::SettingStep:
        case MenuItemTag::MapWidthStep:
        case MenuItemTag::MatchSizeStep:
        case MenuItemTag::MapHeightStep:
        case MenuItemTag::DifficultyStep:
        case MenuItemTag::ScrollList:
        case MenuItemTag::SendGold:
        case MenuItemTag::BestiaryStep:
        case MenuItemTag::BestiaryLevel: return true;
        default: return false;
    }
}

bool uses_index(MenuItemTag tag) {
    switch (tag) {
        case MenuItemTag::SettingsTab:
        case MenuItemTag::SettingStep:
        case MenuItemTag::BindKey:
        case MenuItemTag::SaveSlot:
        case MenuItemTag::DeleteSave:
        case MenuItemTag::SelectMission:
        case MenuItemTag::CampaignMission:
        case MenuItemTag::TextField:
        case MenuItemTag::DeleteUser:
        case MenuItemTag::JoinRoom:
        case MenuItemTag::SeatSide:
        case MenuItemTag::SeatAi:
        case MenuItemTag::SeatTeam:
        case MenuItemTag::BestiaryTab:
        case MenuItemTag::BestiaryEntry: return true;
        default: return false;
    }
}

}  // namespace

bool menu_item_eq(const MenuItem& a, const MenuItem& b) {
    if (a.tag != b.tag) return false;
    if (uses_arg(a.tag) && a.arg != b.arg) return false;
    // SettingStep is in both tables, so arg -1 and arg 1 on the same index differ; two Back items
    // are equal whatever their index.
    if (uses_index(a.tag) && a.index != b.index) return false;
    return true;
}

MenuState new_menu_state() {
    MenuState menu;
    const std::vector<uint64_t> fitting = coop_builtin_missions();
    // front() on an empty vector is undefined, hence the fallback to mission 0.
    menu.coop_builtin_mission = fitting.empty() ? 0 : fitting.front();
    return menu;
}

}  // namespace bm
