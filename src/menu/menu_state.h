// menu_state: where the menus stand between frames: the screen shown, or none over the match.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <optional>
#include <variant>
#include <vector>

#include "campaign/campaign_doc.h"
#include "campaign/progress.h"

namespace bm {

// The screens, in tag order. A screen's payload says where it returns to and what it shows.
struct TitleScreen {
    bool operator==(const TitleScreen&) const = default;
};
struct PauseScreen {
    bool operator==(const PauseScreen&) const = default;
};
struct SettingsScreen {
    bool from_title = false;
    uint64_t tab = 0;  // 0..5: sound, camera, graphics, game, debug, keys
    bool operator==(const SettingsScreen&) const = default;
};
struct NewGameScreen {
    bool operator==(const NewGameScreen&) const = default;
};
struct KeyCaptureScreen {
    bool from_title = false;
    uint64_t action = 0;  // index of the key action being bound
    bool operator==(const KeyCaptureScreen&) const = default;
};
struct SavesScreen {
    bool save_mode = false;  // true: saving; false: loading
    bool from_title = false;
    bool operator==(const SavesScreen&) const = default;
};
struct CampaignChooserScreen {
    bool operator==(const CampaignChooserScreen&) const = default;
};
struct CampaignFilesScreen {
    bool operator==(const CampaignFilesScreen&) const = default;
};
struct BriefingScreen {
    bool from_pause = false;
    uint64_t mission = 0;  // index into the built-in campaign
    bool operator==(const BriefingScreen&) const = default;
};
struct StoryPageScreen {
    bool operator==(const StoryPageScreen&) const = default;
};
struct LoginScreen {
    bool operator==(const LoginScreen&) const = default;
};
struct AccountScreen {
    bool operator==(const AccountScreen&) const = default;
};
struct LobbyScreen {
    bool from_title = false;
    bool operator==(const LobbyScreen&) const = default;
};
struct BestiaryScreen {
    bool from_title = false;
    uint32_t level = 0;
    uint64_t tab = 0;
    uint64_t entry = 0;
    bool operator==(const BestiaryScreen&) const = default;
};
struct HallScreen {
    bool from_title = false;
    bool operator==(const HallScreen&) const = default;
};

using MenuScreen = std::variant<TitleScreen, PauseScreen, SettingsScreen, NewGameScreen, KeyCaptureScreen,
                                SavesScreen, CampaignChooserScreen, CampaignFilesScreen, BriefingScreen,
                                StoryPageScreen, LoginScreen, AccountScreen, LobbyScreen, BestiaryScreen,
                                HallScreen>;

// Two no-menu values are equal; otherwise the tags and then the payloads must agree.
inline bool menu_screen_eq(const std::optional<MenuScreen>& a, const std::optional<MenuScreen>& b) { return a == b; }

// What a recorded menu rectangle stands for.
enum class MenuItem : uint8_t { StartFreeGame };

// A clickable rectangle of the last drawn menu, interface pixels (edges inside).
struct MenuHit {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    MenuItem item = MenuItem::StartFreeGame;
};

// The menu's state. The fields here are those the shell reads today; the menu screens add theirs.
struct MenuState {
    std::optional<MenuScreen> screen = TitleScreen{};  // none: the game view without a menu
    std::optional<uint64_t> pause_mission;  // the built-in mission being played, set every frame
    Progress progress;  // the built-in campaign's progress, read from the store at start-up
    std::vector<uint8_t> partners;          // sides allied with the viewer in a networked match
    bool has_autosave = false;              // an autosave exists: the title offers Continue
    bool online_session = false;            // the running match is a networked session
    bool editor_test_play = false;          // the running match is an editor test play
    bool hall_toggle = false;
    std::vector<MenuHit> hits;  // recorded by the last drawing, searched in order by a click
    // The text fields: the save name of the Saves screen, and the four of Login, Account and
    // Lobby; the focused one of the four.
    std::string save_name;
    std::array<std::string, 4> fields;
    uint64_t focus = 0;
    std::optional<std::string> account_message;  // the message line of the account screens
    uint64_t scroll = 0;       // the current screen's list offset
    uint64_t scroll_page = 1;  // rows of that list that fit, set by the screen that draws it
    // The campaign files screen's document, the built-in co-operative campaign once built, and
    // whether a co-operative game takes its mission from the latter.
    CampaignDoc campaign = new_campaign_doc();
    std::optional<CampaignDoc> coop_doc;
    bool coop_use_league = false;
};

// A state on the title screen with empty lists and nothing saved.
inline MenuState new_menu_state() { return MenuState{}; }

}  // namespace bm
