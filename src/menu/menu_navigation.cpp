// menu_navigation: Escape and Back between the screens, and the wheel on the screens' lists.
#include "menu/menu_navigation.h"

#include <algorithm>

#include "base/lang.h"
#include "menu/bestiary.h"

namespace bm {

// Decides where Back or Escape leads and how a wheel event moves a list. menu_back stores what
// back_screen picks from the current screen and its payload, where an empty value means the game
// view. Pause and the game view lead to each other, so repeated presses toggle the pause menu.
// menu_scroll sends each event to one place: the open drop-down, else the shown screen's list.
std::optional<MenuScreen> back_screen(const std::optional<MenuScreen>& current) {
    if (!current) return PauseScreen{};
    const MenuScreen& screen = *current;
    const auto title_or_pause = [](bool from_title) -> MenuScreen {
        if (from_title) return TitleScreen{};
        return PauseScreen{};
    };
    if (std::holds_alternative<PauseScreen>(screen) || std::holds_alternative<StoryPageScreen>(screen))
        return std::nullopt;
    if (const auto* s = std::get_if<SettingsScreen>(&screen)) return title_or_pause(s->from_title);
    if (const auto* s = std::get_if<LobbyScreen>(&screen)) return title_or_pause(s->from_title);
    if (const auto* s = std::get_if<BestiaryScreen>(&screen)) return title_or_pause(s->from_title);
    if (const auto* s = std::get_if<HallScreen>(&screen)) return title_or_pause(s->from_title);
    // Tab 5 holds the keys, so leaving a capture lands on the tab that lists them, with from_title
    // carried along for the next step back.
    if (const auto* s = std::get_if<KeyCaptureScreen>(&screen)) return SettingsScreen{s->from_title, 5};
    if (const auto* s = std::get_if<SavesScreen>(&screen)) return title_or_pause(s->from_title);
    if (const auto* s = std::get_if<BriefingScreen>(&screen)) {
        // Tested before from_pause, so a briefing with both flags set closes to the match.
        if (s->over_match) return std::nullopt;
        if (s->from_pause) return PauseScreen{};
        return CampaignChooserScreen{};
    }
    // Login leads back to itself, so Back does not leave it.
    if (std::holds_alternative<LoginScreen>(screen)) return screen;
    // The remaining screens, the title itself included, end at the title.
    return TitleScreen{};
}

void menu_back(MenuState& menu) {
    menu.dropdown.reset();
    menu.screen = back_screen(menu.screen);
}

namespace {

// The screens whose list the wheel moves a row at a time.
bool scrolls_rows(const MenuScreen& screen) {
    if (const auto* s = std::get_if<SettingsScreen>(&screen)) return s->tab == 5;
    return std::holds_alternative<SavesScreen>(screen) || std::holds_alternative<CampaignChooserScreen>(screen) ||
           std::holds_alternative<CampaignFilesScreen>(screen) || std::holds_alternative<BriefingScreen>(screen) ||
           std::holds_alternative<StoryPageScreen>(screen) || std::holds_alternative<AccountScreen>(screen) ||
           std::holds_alternative<LobbyScreen>(screen) || std::holds_alternative<HallScreen>(screen);
}

}  // namespace

void menu_scroll(MenuState& menu, int32_t steps) {
    if (menu.dropdown) {
        const int64_t n = static_cast<int64_t>(language_list().size());
        const int64_t last = std::max<int64_t>(n - static_cast<int64_t>(menu.dropdown_shown), 0);
        // The sum is taken in 32 bits, as a wheel event's count is.
        const int32_t sum = static_cast<int32_t>(static_cast<uint32_t>(menu.dropdown_scroll) + static_cast<uint32_t>(steps));
        // With 20 languages and 8 shown, last is 12: from 11, three steps give 14, clamped to 12;
        // from 1, minus three gives -2, clamped to 0.
        menu.dropdown_scroll = static_cast<uint64_t>(std::clamp<int64_t>(sum, 0, last));
        return;
    }
    if (!menu.screen) return;
    if (scrolls_rows(*menu.screen)) {
        const int32_t sum = static_cast<int32_t>(static_cast<uint32_t>(menu.scroll) + static_cast<uint32_t>(steps));
        // Only the lower end is held here; no upper limit is applied.
        menu.scroll = static_cast<uint64_t>(std::max<int32_t>(sum, 0));
    }
    if (std::holds_alternative<BestiaryScreen>(*menu.screen)) scroll_bestiary(menu, steps);
}

}  // namespace bm
