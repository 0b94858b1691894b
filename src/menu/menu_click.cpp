// menu_click: a click on the menu resolved against the last drawn rectangles, and the clicked
// item's own effect; what it leaves to the main routine comes back as a menu action.
#include "menu/menu_click.h"

#include <algorithm>
#include <array>

#include "base/lang.h"
#include "campaign/builtin_missions.h"
#include "campaign/carry_over.h"
#include "campaign/coop_league.h"
#include "menu/bestiary.h"
#include "menu/briefing_screen.h"
#include "menu/menu_navigation.h"
#include "menu/settings_rows.h"
#include "ui/key_bindings.h"

namespace bm {

namespace {

// The edges count as inside, so a point on the shared edge of two touching rectangles lies in
// both; the callers below then take the first one in their list.
bool inside(float x, float y, float w, float h, Vec2 p) { return x <= p.x && p.x <= x + w && y <= p.y && p.y <= y + h; }

// The other fields keep the defaults of MenuAction (index 0, flag false, empty texts, no
// document), so a case sets just the payload its action needs.
MenuAction action(MenuActionKind kind) {
    MenuAction a;
    a.kind = kind;
    return a;
}

// Returned after the Settings object has already been altered; the action only tells the caller
// that something in it changed.
MenuAction settings_changed() { return action(MenuActionKind::SettingsChanged); }

// Strips blanks from both ends and keeps those in the middle: for "  ab " a stops at 2 and b at 4,
// which leaves "ab". For a text of blanks alone a runs up to b, the second loop does not start and
// the result is empty.
std::string trim(const std::string& text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    size_t a = 0, b = text.size();
    while (a < b && space(text[a])) ++a;
    while (b > a && space(text[b - 1])) --b;
    return text.substr(a, b - a);
}

// The return flag a screen opened by a click gets.
bool from_title(const MenuState& menu) {
    if (!menu.screen) return false;
    if (std::holds_alternative<TitleScreen>(*menu.screen)) return true;
    // The settings and key capture screens hand on their own flag, so the origin survives the way
    // from the title through the settings to a key capture.
    if (const auto* s = std::get_if<SettingsScreen>(&*menu.screen)) return s->from_title;
    if (const auto* s = std::get_if<KeyCaptureScreen>(&*menu.screen)) return s->from_title;
    return false;
}

// Tells which items need two clicks in a row. A save slot needs them only in save mode, where the
// click writes to an existing slot; fetching a save goes ahead at once.
bool needs_confirmation(const MenuState& menu, const MenuItem& item) {
    switch (item.tag) {
        case MenuItemTag::SaveSlot: {
            const auto* saves = menu.screen ? std::get_if<SavesScreen>(&*menu.screen) : nullptr;
            return saves && saves->save_mode;
        }
        case MenuItemTag::DeleteSave:
        case MenuItemTag::DeleteMission:
        case MenuItemTag::DeleteUser:
        case MenuItemTag::ResetKeys:
        case MenuItemTag::AbortMatch: return true;
        default: return false;
    }
}

// An item whose index lies past its list does nothing, not even arm itself.
bool index_in_list(const MenuState& menu, const MenuItem& item, const MenuLists& lists) {
    // Runs before the confirmation step, so a stale index cannot become the armed item. Tags under
    // default either carry no list index or are checked in their own case, as CampaignMission is;
    // a new tag that indexes a list needs a check in one of the two places.
    switch (item.tag) {
        case MenuItemTag::SaveSlot:
        case MenuItemTag::DeleteSave: return item.index < lists.saves;
        case MenuItemTag::DeleteUser: return item.index < lists.users.size();
        case MenuItemTag::SelectMission: return item.index < menu.campaign.missions.size();
        case MenuItemTag::BindKey: return item.index < bindable_actions().size();
        case MenuItemTag::JoinRoom: return item.index < menu.lobby_view.rooms.size();
        case MenuItemTag::SeatSide:
        case MenuItemTag::SeatAi:
        case MenuItemTag::SeatTeam: return item.index < menu.lobby_view.seats.size();
        default: return true;
    }
}

// The match sizes a lobby offers; a size between two counts as the larger one.
constexpr std::array<uint64_t, 7> match_sizes = {80, 96, 128, 160, 192, 224, 256};

// Finds the first offered size not below the given one and moves from there, stopping at both
// ends. For 100 that is 128, so a step of -1 gives 96 and +1 gives 160.
uint64_t stepped_match_size(uint64_t size, int32_t step) {
    // The starting entry when no size is large enough: anything above 256 counts as 128.
    int64_t at = 2;
    for (size_t i = 0; i < match_sizes.size(); ++i)
        if (match_sizes[i] >= size) {
            at = static_cast<int64_t>(i);
            break;
        }
    at = std::clamp<int64_t>(at + step, 0, static_cast<int64_t>(match_sizes.size()) - 1);
    return match_sizes[static_cast<size_t>(at)];
}

// Moves a map side by 32 per step and holds it within 64 to 256: 240 with +1 gives 272 and so 256,
// and 64 with -1 stays 64. A side off the grid keeps its offset, as 100 becomes 132.
uint64_t stepped_map_side(uint64_t side, int32_t step) {
    // The cap before the cast keeps a huge unsigned value from turning negative, and the 64-bit
    // product keeps a large step from overflowing.
    const int64_t v = static_cast<int64_t>(std::min<uint64_t>(side, 1u << 30)) + 32 * static_cast<int64_t>(step);
    return static_cast<uint64_t>(std::clamp<int64_t>(v, 64, 256));
}

// The menu has a single scroll position for whichever screen is open, so it must go back to the
// top or the new screen would start at the old one's offset.
void open_screen(MenuState& menu, MenuScreen screen) {
    menu.screen = std::move(screen);
    menu.scroll = 0;
}

}  // namespace

// Carries out one item in three stages: the index check, the confirmation, then the item's case.
// Effects on the menu or the settings happen here; the returned action names what is left for the
// caller.
MenuAction carry_out_menu_item(MenuState& menu, Settings& settings, const MenuItem& item, const MenuRect& rect,
                               const std::optional<MenuItem>& previous, const MenuLists& lists) {
    if (!index_in_list(menu, item, lists)) return action(MenuActionKind::None);
    // The first click only stores the item in menu.selected and does nothing else. The second
    // passes because resolve_menu_click hands the stored item over as `previous`. It has also
    // cleared menu.selected by then, so a third click would have to arm the item again.
    if (needs_confirmation(menu, item) && !(previous && menu_item_eq(*previous, item))) {
        menu.selected = item;
        return action(MenuActionKind::None);
    }
    // Both values are read before the switch because many cases replace menu.screen. They differ:
    // `r` is also true on a settings screen reached from the title, `title` only on the title
    // itself.
    const bool r = from_title(menu);
    const bool title = menu.screen && std::holds_alternative<TitleScreen>(*menu.screen);
    switch (item.tag) {
        case MenuItemTag::Continue: return action(MenuActionKind::Continue);
        case MenuItemTag::Resume:
            // An empty screen means that no menu is open; from then on resolve_menu_click answers
            // NoMenu.
            menu.screen.reset();
            return action(MenuActionKind::Resume);
        case MenuItemTag::NewGame: menu.screen = NewGameScreen{}; break;
        case MenuItemTag::LoadGame: {
            MenuAction a = action(MenuActionKind::Load);
            a.flag = title;
            return a;
        }
        case MenuItemTag::SaveGame: return action(MenuActionKind::Save);
        case MenuItemTag::Settings: menu.screen = SettingsScreen{r, 0}; break;
        case MenuItemTag::Help: return action(MenuActionKind::Help);
        case MenuItemTag::MainMenu: return action(MenuActionKind::MainMenu);
        case MenuItemTag::Back: menu_back(menu); break;
        // A change of tab builds a new settings screen, so the flag of the old one is passed on
        // through `r`.
        case MenuItemTag::SettingsTab: open_screen(menu, SettingsScreen{r, item.index}); break;
        case MenuItemTag::SettingStep: {
            // The item's index is a row of the tab on show, not the number of a setting;
            // settings_tab_rows translates it. That is why the open screen and its tab are needed,
            // and why the row is checked here rather than in index_in_list.
            const auto* s = menu.screen ? std::get_if<SettingsScreen>(&*menu.screen) : nullptr;
            if (!s || s->tab > 4) break;
            const std::span<const uint32_t> rows = settings_tab_rows(s->tab);
            if (item.index >= rows.size()) break;
            adjust_setting(rows[item.index], settings, item.arg);
            return settings_changed();
        }
        case MenuItemTag::MapWidthStep:
            settings.map_w = stepped_map_side(settings.map_w, item.arg);
            return settings_changed();
        case MenuItemTag::MatchSizeStep:
            settings.match_size = stepped_match_size(settings.match_size, item.arg);
            return settings_changed();
        case MenuItemTag::LandToggle:
            settings.surface = !settings.surface;
            return settings_changed();
        case MenuItemTag::MapHeightStep:
            settings.map_h = stepped_map_side(settings.map_h, item.arg);
            return settings_changed();
        case MenuItemTag::DifficultyStep: {
            // Wraps among 0, 1 and 2. The remainder keeps the sign of its left operand in C++, so
            // 0 with a step of -1 gives -1 and needs the added 3 to become 2.
            const int64_t v = (static_cast<int64_t>(settings.difficulty) + item.arg) % 3;
            settings.difficulty = static_cast<uint8_t>(v < 0 ? v + 3 : v);
            return settings_changed();
        }
        case MenuItemTag::StartNewGame: return action(MenuActionKind::NewGame);
        case MenuItemTag::BindKey:
            // Only opens the capture screen for this action; the binding itself is not changed
            // here.
            if (item.index < bindable_actions().size()) menu.screen = KeyCaptureScreen{r, item.index};
            break;
        case MenuItemTag::ResetKeys:
            reset_key_bindings(settings);
            return settings_changed();
        // Shares the UploadSave action with SaveSlot. Here the flag stays false and the name
        // counts; there the flag is true and the index names the slot.
        case MenuItemTag::SaveAsNew: {
            MenuAction a = action(MenuActionKind::UploadSave);
            a.text = trim(menu.save_name);
            return a;
        }
        case MenuItemTag::SaveSlot: {
            if (item.index >= lists.saves) break;
            const auto* saves = menu.screen ? std::get_if<SavesScreen>(&*menu.screen) : nullptr;
            MenuAction a = action(saves && saves->save_mode ? MenuActionKind::UploadSave : MenuActionKind::FetchSave);
            a.index = item.index;
            a.flag = true;  // an existing slot
            return a;
        }
        case MenuItemTag::DeleteSave: {
            if (item.index >= lists.saves) break;
            MenuAction a = action(MenuActionKind::DeleteSave);
            a.index = item.index;
            return a;
        }
        case MenuItemTag::ScrollList: {
            // A page length of 0 counts as 1, so the button still moves the list.
            const int64_t page = static_cast<int64_t>(std::max<uint64_t>(menu.scroll_page, 1));
            // Computed with a sign so that scrolling up past the start is caught: scroll 3 with a
            // page of 5 and arg -1 gives -2, which becomes 0. The far end is not limited here.
            const int64_t v = static_cast<int64_t>(menu.scroll) + static_cast<int64_t>(item.arg) * page;
            menu.scroll = static_cast<uint64_t>(std::max<int64_t>(v, 0));
            break;
        }
        case MenuItemTag::ExportFile: return action(MenuActionKind::Export);
        case MenuItemTag::ImportFile: return action(MenuActionKind::Import);
        case MenuItemTag::SaveNamePrompt: return action(MenuActionKind::SaveNamePrompt);
        case MenuItemTag::Campaign: open_screen(menu, CampaignChooserScreen{}); break;
        case MenuItemTag::CampaignEditor: open_screen(menu, CampaignFilesScreen{}); break;
        case MenuItemTag::NewCampaign: return action(MenuActionKind::NewCampaign);
        case MenuItemTag::OpenCampaign: return action(MenuActionKind::OpenCampaign);
        case MenuItemTag::SaveCampaign: return action(MenuActionKind::SaveCampaign);
        case MenuItemTag::AddMission: return action(MenuActionKind::AddMission);
        case MenuItemTag::DeleteMission: return action(MenuActionKind::DeleteMission);
        case MenuItemTag::CampaignNamePrompt: return action(MenuActionKind::CampaignNamePrompt);
        case MenuItemTag::MissionTitlePrompt: return action(MenuActionKind::MissionTitlePrompt);
        case MenuItemTag::MissionGoalsPrompt: return action(MenuActionKind::MissionGoalsPrompt);
        case MenuItemTag::MissionNextPrompt: return action(MenuActionKind::MissionNextPrompt);
        case MenuItemTag::MissionBranchesPrompt: return action(MenuActionKind::MissionBranchesPrompt);
        case MenuItemTag::MissionScriptPrompt: return action(MenuActionKind::MissionScriptPrompt);
        case MenuItemTag::TestMission: return action(MenuActionKind::TestMission);
        case MenuItemTag::SelectMission:
            if (item.index >= menu.campaign.missions.size()) break;
            menu.selected_mission = item.index;
            // Starts the newly chosen mission at the top instead of at the offset of the one
            // before.
            menu.scroll = 0;
            break;
        case MenuItemTag::CampaignMission:
            // This is the only check of a built-in mission's index, since index_in_list lets the
            // tag through.
            if (item.index >= builtin_missions().size()) break;
            open_screen(menu, BriefingScreen{false, item.index});
            break;
        case MenuItemTag::StartMission: {
            // The mission comes from the open briefing, not from the item, so without a briefing
            // on screen the click does nothing.
            const auto* b = menu.screen ? std::get_if<BriefingScreen>(&*menu.screen) : nullptr;
            if (!b) break;
            MenuAction a = action(MenuActionKind::StartMission);
            a.index = b->mission;
            return a;
        }
        case MenuItemTag::Briefing:
            open_goals_briefing(menu, GoalsFrom::PauseMenu);
            break;
        case MenuItemTag::TextField: {
            menu.focus = item.index;
            // The screens share menu.fields, so an index alone is ambiguous: field 0 is a login
            // name on one screen and a match code in the lobby. The action kind tells the two
            // apart.
            const bool lobby = menu.screen && std::holds_alternative<LobbyScreen>(*menu.screen);
            MenuAction a = action(lobby ? MenuActionKind::LobbyFieldTapped : MenuActionKind::FieldTapped);
            a.index = item.index;
            return a;
        }
        case MenuItemTag::LogIn: {
            MenuAction a = action(MenuActionKind::LogIn);
            // Blanks around the name are dropped, but the password goes out exactly as typed
            // because blanks may belong to it.
            a.text = trim(menu.fields[0]);
            a.text2 = menu.fields[1];
            return a;
        }
        case MenuItemTag::Account:
            menu.screen = AccountScreen{};
            // Fields 0 and 1 may still hold the name and password from the login, and
            // ChangePassword reads those same two fields.
            menu.fields = {};
            menu.focus = 0;
            menu.account_message.reset();
            return action(MenuActionKind::ListUsers);
        case MenuItemTag::Standalone: return action(MenuActionKind::Standalone);
        case MenuItemTag::ChangePassword: {
            MenuAction a = action(MenuActionKind::ChangePassword);
            a.text = menu.fields[0];
            a.text2 = menu.fields[1];
            return a;
        }
        case MenuItemTag::LogOut: return action(MenuActionKind::LogOut);
        case MenuItemTag::CreateUser: {
            MenuAction a = action(MenuActionKind::CreateUser);
            // The new user's name and password have fields 2 and 3, apart from the two that
            // ChangePassword reads.
            a.text = trim(menu.fields[2]);
            a.text2 = menu.fields[3];
            return a;
        }
        case MenuItemTag::DeleteUser: {
            if (item.index >= lists.users.size()) break;
            MenuAction a = action(MenuActionKind::DeleteUser);
            // Sends the name instead of the index, so the action does not depend on the order of
            // the list when it is handled.
            a.text = lists.users[item.index];
            return a;
        }
        case MenuItemTag::Multiplayer:
            menu.screen = LobbyScreen{r};
            // The lobby uses this field for the chat text, while LogIn and ChangePassword use it
            // for a password. Without the clearing, SendChat could send that password to the room.
            menu.fields[1].clear();
            menu.focus = 0;
            menu.account_message.reset();
            menu.selected.reset();
            menu.scroll = 0;
            return action(MenuActionKind::OpenLobby);
        case MenuItemTag::JoinByCode: {
            MenuAction a = action(MenuActionKind::JoinMatch);
            a.text = trim(menu.fields[0]);
            return a;
        }
        case MenuItemTag::JoinRoom: {
            if (item.index >= menu.lobby_view.rooms.size()) break;
            MenuAction a = action(MenuActionKind::JoinMatch);
            // Joins by the listed code through the same action as a typed one. The index fits
            // because lobby_view is the copy that the screen was drawn from.
            a.text = menu.lobby_view.rooms[item.index].code;
            return a;
        }
        case MenuItemTag::CreateMatch: return action(MenuActionKind::CreateMatch);
        case MenuItemTag::CoopMissionPrev:
        case MenuItemTag::CoopMissionNext: {
            const int32_t step = item.tag == MenuItemTag::CoopMissionPrev ? -1 : 1;
            if (menu.coop_from_doc) {
                // The document on offer is the league's when that is chosen and loaded, otherwise
                // the edited campaign. CoopSolo and CoopResume choose in the same way.
                const CampaignDoc& doc = menu.coop_use_league && menu.coop_doc ? *menu.coop_doc : menu.campaign;
                menu.coop_custom_mission = step_coop_custom_mission(doc.missions, menu.coop_custom_mission, step);
            } else {
                menu.coop_builtin_mission = step_coop_builtin_mission(menu.coop_builtin_mission, step);
            }
            menu.selected.reset();
            // A refusal told of the mission chosen before.
            menu.account_message.reset();
            break;
        }
        case MenuItemTag::CoopSource: {
            // Built-in missions, then the league, then the edited campaign when it has missions.
            if (!menu.coop_from_doc) {
                // The league document is made on first use and then kept, so later rounds through
                // the sources reuse it.
                if (!menu.coop_doc) menu.coop_doc = coop_campaign();
                menu.coop_from_doc = true;
                menu.coop_use_league = true;
            } else if (menu.coop_use_league && !menu.campaign.missions.empty()) {
                menu.coop_use_league = false;
            } else {
                // Also reached from the league when the edited campaign has no missions; the round
                // is then just built-in, league, built-in.
                menu.coop_from_doc = false;
                menu.coop_use_league = false;
            }
            if (menu.coop_from_doc) {
                // The league flag can be true here only by way of the first branch, which has
                // filled coop_doc, so the pointer-like access needs no check. A new branch that
                // sets the flag must fill the document too.
                const CampaignDoc& doc = menu.coop_use_league ? *menu.coop_doc : menu.campaign;
                // An index into the previous source means nothing in this one, so the choice
                // starts again from 0 with a step of 0.
                menu.coop_custom_mission = step_coop_custom_mission(doc.missions, 0, 0);
            } else {
                menu.coop_custom_mission = 0;
            }
            menu.selected.reset();
            menu.account_message.reset();
            break;
        }
        case MenuItemTag::CoopCreate: {
            MenuAction a = action(menu.coop_from_doc ? MenuActionKind::CoopEditor : MenuActionKind::CoopBuiltin);
            // The index counts within the source that the action kind names, and the document
            // itself is not sent along; CoopSolo does attach it.
            a.index = menu.coop_from_doc ? menu.coop_custom_mission : menu.coop_builtin_mission;
            return a;
        }
        case MenuItemTag::CoopSolo: {
            MenuAction a = action(MenuActionKind::CoopSolo);
            if (menu.coop_from_doc) {
                // Copies the whole campaign into the action, so later edits in the menu do not
                // reach it. For a built-in mission the document stays empty and the index refers
                // to the built-in missions.
                a.doc = menu.coop_use_league && menu.coop_doc ? *menu.coop_doc : menu.campaign;
                a.index = menu.coop_custom_mission;
            } else {
                a.index = menu.coop_builtin_mission;
            }
            return a;
        }
        case MenuItemTag::CoopResume: {
            MenuAction a = action(MenuActionKind::CoopResume);
            a.doc = menu.coop_use_league && menu.coop_doc ? *menu.coop_doc : menu.campaign;
            return a;
        }
        case MenuItemTag::SeatSide:
        case MenuItemTag::SeatAi:
        case MenuItemTag::SeatTeam: {
            if (item.index >= menu.lobby_view.seats.size()) break;
            const LobbyView& view = menu.lobby_view;
            const MatchSeat& seat = view.seats[item.index];
            // Side 0 is the host's seat, which cannot be handed to the computer.
            if (item.tag == MenuItemTag::SeatAi && seat.side == 0) break;
            MenuAction a = action(item.tag == MenuItemTag::SeatSide ? MenuActionKind::TakeSide
                                  : item.tag == MenuItemTag::SeatAi ? MenuActionKind::SetAi
                                                                    : MenuActionKind::SetTeam);
            a.side = seat.side;
            // The flag is the state asked for, not the present one: a seat without AI sends true.
            if (item.tag == MenuItemTag::SeatAi) a.flag = !seat.ai;
            if (item.tag == MenuItemTag::SeatTeam) {
                // Goes round the four teams, A to D, so a seat in team 3 goes back to 0.
                a.team = static_cast<uint8_t>((seat.team + 1) % 4);
                // True when the seat is the player's own. have_side must be asked first because 0
                // is a real side and cannot stand for having none.
                a.flag = view.have_side && seat.side == view.side;
            }
            return a;
        }
        case MenuItemTag::GoldTarget:
            // The lower bound of 1 avoids a remainder by zero when there are no partners; the
            // target is then 0. With three partners 2 goes back to 0.
            menu.gold_target = (menu.gold_target + 1) % std::max<uint64_t>(menu.partners.size(), 1);
            break;
        case MenuItemTag::SendGold: {
            // Must come before the lookup below, where size() - 1 would wrap to a huge number for
            // an empty list.
            if (menu.partners.empty()) break;
            MenuAction a = action(MenuActionKind::SendGold);
            a.amount = item.arg;
            // A target past the end falls to the last partner: 2 with two partners picks entry 1.
            // SendGold is the one kind between 34 and 59 that is_online_action leaves to the main
            // routine.
            a.side = menu.partners[std::min<uint64_t>(menu.gold_target, menu.partners.size() - 1)];
            return a;
        }
        case MenuItemTag::Ready: {
            MenuAction a = action(MenuActionKind::Ready);
            // Asks for the opposite of the state last copied from the lobby. my_ready is not
            // touched here, so the menu shows the change only once the view is copied again.
            a.flag = !menu.lobby_view.my_ready;
            return a;
        }
        case MenuItemTag::StartMatch: return action(MenuActionKind::StartMatch);
        case MenuItemTag::ResumeMatch: return action(MenuActionKind::ResumeMatch);
        case MenuItemTag::AbortMatch: return action(MenuActionKind::AbortMatch);
        case MenuItemTag::LeaveLobby: return action(MenuActionKind::LeaveLobby);
        case MenuItemTag::SendChat: {
            MenuAction a = action(MenuActionKind::SendChat);
            a.text = std::move(menu.fields[1]);
            // A moved-from string has an unspecified content, so the clear is what makes the chat
            // field reliably empty.
            menu.fields[1].clear();
            return a;
        }
        case MenuItemTag::Bestiary: open_screen(menu, BestiaryScreen{r, 1, 0, 1}); break;
        case MenuItemTag::Achievements:
            // The button opens the achievements, whichever page the hall showed last.
            menu.hall_toggle = false;
            open_screen(menu, HallScreen{r});
            break;
        case MenuItemTag::HallToggle:
            menu.hall_toggle = !menu.hall_toggle;
            // Both pages belong to the same screen, so open_screen is not called and the scroll
            // has to be reset here.
            menu.scroll = 0;
            break;
        case MenuItemTag::Tutorial: return action(MenuActionKind::Tutorial);
        case MenuItemTag::BestiaryTab:
            // Tab and Entry pass the item's index, a position, whereas Step and Level pass its
            // signed arg.
            bestiary_navigate(menu, BestiaryItem::Tab, static_cast<int64_t>(item.index));
            break;
        case MenuItemTag::BestiaryStep: bestiary_navigate(menu, BestiaryItem::Step, item.arg); break;
        case MenuItemTag::BestiaryEntry:
            bestiary_navigate(menu, BestiaryItem::Entry, static_cast<int64_t>(item.index));
            break;
        case MenuItemTag::BestiaryLevel: bestiary_navigate(menu, BestiaryItem::Level, item.arg); break;
        case MenuItemTag::LanguageList: {
            // The button's rectangle becomes the open dropdown. While it is set,
            // resolve_menu_click sends the next click to the dropdown and not to the buttons.
            menu.dropdown = rect;
            const auto list = language_list();
            uint64_t at = 0;
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i].first == settings.language) at = i;
            // Scrolls so that the current language is the fourth row: entry 7 gives 4. The first
            // three entries start at 0, which also keeps the unsigned subtraction from wrapping.
            // An unknown language counts as entry 0.
            menu.dropdown_scroll = at >= 3 ? at - 3 : 0;
            break;
        }
        case MenuItemTag::BackToEditor:
            menu.editor_test_play = false;
            return action(MenuActionKind::BackToEditor);
    }
    // Cases that end in a break come here: their effect is already in the menu state, or a check
    // found nothing to do.
    return action(MenuActionKind::None);
}

// Turns a point into at most one effect. NoMenu tells the caller that no menu was open, whereas
// None means that a menu took the click and nothing is left to do.
MenuAction resolve_menu_click(MenuState& menu, Settings& settings, Vec2 point, const MenuLists& lists) {
    if (!menu.screen) return action(MenuActionKind::NoMenu);
    if (menu.dropdown) {
        // Closed before the rows are searched, so a click beside them just shuts the list and does
        // not reach a button underneath. The rows are kept in their own list and stay usable after
        // the reset.
        menu.dropdown.reset();
        for (const DropdownRow& row : menu.dropdown_rows)
            if (inside(row.x, row.y, row.w, row.h, point)) {
                settings.language = row.code;
                return settings_changed();
            }
        return action(MenuActionKind::None);
    }
    // Copied before the reset, since carry_out_menu_item needs it to recognise a second click. The
    // reset comes before the search so that even a click on an empty spot disarms the item.
    const std::optional<MenuItem> previous = menu.selected;
    menu.selected.reset();
    // The first rectangle that contains the point wins, so the order of recording matters where
    // they overlap. The item is passed on as a reference into menu.hits; a case that changed that
    // list would lose the item it is working on.
    for (const MenuHit& hit : menu.hits)
        if (inside(hit.x, hit.y, hit.w, hit.h, point))
            return carry_out_menu_item(menu, settings, hit.item, MenuRect{hit.x, hit.y, hit.w, hit.h}, previous, lists);
    return action(MenuActionKind::None);
}

}  // namespace bm
