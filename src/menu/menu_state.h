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
#include "menu/lobby_types.h"
#include "model/profile.h"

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
// What a document's mission tells in its briefing, copied from its `MissionDoc`.
struct DocBriefing {
    uint64_t mission = 0;  // its place in the document
    std::string title;
    std::string story;
    std::vector<std::string> goals;  // as the document writes them
    float time_limit = 0.0f;
    bool operator==(const DocBriefing&) const = default;
};

struct BriefingScreen {
    bool from_pause = false;
    uint64_t mission = 0;  // index into the built-in campaign
    bool over_match = false;  // opened from the goals panel: Back returns to the match itself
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

// What a recorded menu rectangle stands for, in declaration order. The numbers 44 to 46 are
// unused.
enum class MenuItemTag : uint32_t {
    Continue = 0, Resume, NewGame, LoadGame, SaveGame, Settings, Help, MainMenu, Back,
    SettingsTab, SettingStep, MapWidthStep, MatchSizeStep, LandToggle, MapHeightStep, DifficultyStep, StartNewGame,
    BindKey, ResetKeys,
    SaveAsNew, SaveSlot, DeleteSave, ScrollList, ExportFile, ImportFile, SaveNamePrompt,
    Campaign, CampaignEditor, NewCampaign, OpenCampaign, SaveCampaign, AddMission, DeleteMission,
    CampaignNamePrompt, MissionTitlePrompt, MissionGoalsPrompt, MissionNextPrompt, MissionBranchesPrompt,
    MissionScriptPrompt, TestMission, SelectMission, CampaignMission, StartMission, Briefing,
    TextField = 47, LogIn, Account, Standalone, ChangePassword, LogOut, CreateUser, DeleteUser,
    Multiplayer, JoinByCode, JoinRoom, CreateMatch, CoopMissionPrev, CoopMissionNext, CoopCreate, CoopSource,
    CoopSolo, CoopResume, SeatSide, SeatAi, SeatTeam, GoldTarget, SendGold,
    Ready, StartMatch, ResumeMatch, AbortMatch, LeaveLobby, SendChat,
    Bestiary, Achievements, HallToggle, Tutorial, BestiaryTab, BestiaryStep, BestiaryEntry, BestiaryLevel,
    LanguageList, BackToEditor,
};

// A clickable element: its tag, a signed step or amount, and an index (a tab, row, slot or entry).
struct MenuItem {
    MenuItemTag tag = MenuItemTag::Continue;
    int32_t arg = 0;
    uint64_t index = 0;
};

inline MenuItem menu_item(MenuItemTag tag, int32_t arg = 0, uint64_t index = 0) { return MenuItem{tag, arg, index}; }

// Same tag, and the same value in each argument the item uses; unused arguments never count.
bool menu_item_eq(const MenuItem& a, const MenuItem& b);

// A clickable rectangle of the last drawn menu, interface pixels (edges inside).
struct MenuHit {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    MenuItem item;
};

// One row of the open language drop-down as drawn.
struct DropdownRow {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    std::string code;
};

// A rectangle in interface pixels.
struct MenuRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    bool operator==(const MenuRect&) const = default;
};

// The lobby as the lobby screen shows it, copied from the lobby client each frame that screen
// shows; the screen never reads the client itself.
struct LobbyView {
    std::string name;
    std::string room_label;   // not drawn
    std::string room_label2;  // not drawn
    std::vector<MatchSeat> seats;
    std::vector<MatchListing> rooms;
    std::vector<LobbyChatLine> chat;
    std::optional<std::string> code;  // the room's code, or the code last asked for
    std::optional<std::string> error;
    std::optional<std::string> status;
    uint32_t turn = 0;
    bool have_side = false;
    uint8_t side = 0;
    bool connected = false;
    bool my_ready = false;
    bool is_host = false;
    uint64_t room_kind = 2;  // 2 without a room
    bool playing = false;
    bool paused = false;
    bool missing = false;
    uint8_t phase = 0;  // 0 offline, 1 lobby, 2 in a room, 3 playing, 4 closed
};

// The menus' one record, kept for the whole run.
struct MenuState {
    std::optional<MenuScreen> screen = TitleScreen{};  // none: the game view without a menu
    std::optional<MenuItem> selected;  // the first click of a select-then-confirm pair
    std::vector<MenuHit> hits;         // recorded by the last drawing, searched in order by a click
    std::optional<MenuRect> dropdown;  // the language drop-down is open on this row
    std::vector<DropdownRow> dropdown_rows;
    uint64_t dropdown_scroll = 0;  // first language shown
    uint64_t dropdown_shown = 0;   // rows that fit, at least 1 while open
    uint64_t scroll = 0;           // the current screen's list position
    uint64_t scroll_page = 1;      // one page of the list, set by the screen drawing it
    // The bestiary's page where it was drawn, and the last first row of a page longer than its
    // room (0 when it fits): the page's own scroll is `scroll`.
    MenuRect page_area;
    uint64_t page_last_row = 0;
    uint64_t focus = 0;            // the focused text field
    // The text fields: the save name of the Saves screen, and the four of Login, Account and
    // Lobby.
    std::string save_name;
    std::array<std::string, 4> fields;
    std::optional<std::string> account_message;
    Progress progress;  // the built-in campaign's progress, read from the store at start-up
    std::optional<uint64_t> pause_mission;  // the mission being played, set every frame
    // The briefing of that mission when it comes from a document (the tutorial, a campaign file,
    // the league) rather than the built-in campaign; kept in step with the match every frame.
    std::optional<DocBriefing> pause_briefing;
    std::string story_title;
    std::string story_text;
    CampaignDoc campaign = new_campaign_doc();
    uint64_t selected_mission = 0;
    bool campaign_file_requested = false;
    std::optional<CampaignDoc> coop_doc;
    uint64_t coop_builtin_mission = 0;
    uint64_t coop_custom_mission = 0;
    bool coop_from_doc = false;
    bool coop_use_league = false;
    std::vector<uint8_t> partners;  // sides allied with the viewer in a networked match
    LobbyView lobby_view;
    uint64_t gold_target = 0;  // index into partners for the gold gift
    std::string language_code;  // copies of the settings, refreshed by every drawing
    uint64_t match_size = 128;
    bool has_autosave = false;     // an autosave exists: the title offers Continue
    // The autosave Continue goes on with could not be written: the next start would not find it.
    bool autosave_unkept = false;
    bool online_session = false;   // the running match is a networked session
    bool editor_test_play = false;  // the running match is an editor test play
    bool match_over = false;        // the running match has ended: its end screen covers the help
    bool hall_toggle = false;  // the hall shows the fallen (true) or the achievements (false)
    Profile hall_copy;         // the profile as the hall shows it, copied each frame it is shown
};

// A state on the title screen with empty lists and nothing saved.
MenuState new_menu_state();

}  // namespace bm
