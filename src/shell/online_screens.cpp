// online_screens: the account and saves screens' drawing, clicks and Enter.
#include "shell/online_screens.h"

#include "base/unicode_text.h"
#include "menu/menu_navigation.h"
#include "menu/account_screens.h"
#include "menu/saves_screen.h"
#include "shell/cloud_saves.h"
#include "shell/online_actions.h"
#include "shell/player_input.h"

namespace bm {

namespace {

// Connects the login, account and saves screens to the actions behind them. Drawing empties the
// hit list and hands it, inside online_menu, to the draw function of the shown screen; a later
// click searches that list and passes the matching item to carry_out, so a click is resolved
// against the last drawn frame. Items that delete or overwrite need two clicks, with the armed
// item kept in online_menu.selected between them. Enter goes through the same form helpers as the
// clicks, so both submit the same fields in the same way.
bool online_screen_shown(const MenuState& menu) {
    if (!menu.screen) return false;
    return std::holds_alternative<LoginScreen>(*menu.screen) || std::holds_alternative<AccountScreen>(*menu.screen) ||
           std::holds_alternative<SavesScreen>(*menu.screen);
}

std::string trimmed(std::string_view text) { return std::string(trim_unicode_space(text)); }

// Outer spaces are cut from the first field only; the second is sent exactly as typed.
void log_in(AppState& state) {
    handle_online_action(online::LogIn{trimmed(state.menu.fields[0]), state.menu.fields[1]}, state);
}
void change_password(AppState& state) {
    handle_online_action(online::ChangePassword{state.menu.fields[0], state.menu.fields[1]}, state);
}
// Two forms of the account screen share the fields array: 0 and 1 change the password, 2 and 3
// create a user. The focus test in submit_online_form relies on this split.
void create_user(AppState& state) {
    handle_online_action(online::CreateUser{trimmed(state.menu.fields[2]), state.menu.fields[3]}, state);
}
void upload_new(AppState& state) { upload_running_game(state, std::nullopt, trimmed(state.menu.save_name)); }

// Select-then-confirm: true when the click confirms the item taken out; otherwise it is armed.
bool confirmed(AppState& state, const std::optional<OnlineItem>& taken, const OnlineItem& item) {
    if (taken && online_item_eq(*taken, item)) return true;
    // Only one item can be armed: after a click on slot 3, a click on slot 4 arms 4 and leaves 3
    // needing two clicks again.
    state.online_menu.selected = item;
    return false;
}

// Needs menu.screen to be set, since it is dereferenced at once; click_online_screen has checked
// it. taken is the item armed before this click, already removed from online_menu.
void carry_out(AppState& state, const OnlineItem& item, const std::optional<OnlineItem>& taken) {
    MenuState& menu = state.menu;
    const SavesScreen* saves = std::get_if<SavesScreen>(&*menu.screen);
    const std::vector<CloudSaveEntry>& list = state.cloud.saves;
    switch (item.kind) {
        case OnlineItemKind::LogIn: log_in(state); break;
        case OnlineItemKind::Standalone: handle_online_action(online::Standalone{}, state); break;
        case OnlineItemKind::TextField:
            menu.focus = item.index;
            handle_online_action(online::FieldTapped{item.index}, state);
            break;
        case OnlineItemKind::ChangePassword: change_password(state); break;
        case OnlineItemKind::CreateUser: create_user(state); break;
        case OnlineItemKind::DeleteUser:
            // The index was recorded at drawing time, so it is checked against the current list
            // before the item can be armed or used.
            if (item.index >= state.cloud.users.size() || !confirmed(state, taken, item)) break;
            handle_online_action(online::DeleteUser{state.cloud.users[item.index].name}, state);
            break;
        case OnlineItemKind::LogOut: handle_online_action(online::LogOut{}, state); break;
        case OnlineItemKind::Back: menu_back(menu); break;
        case OnlineItemKind::SaveNamePrompt: break;
        case OnlineItemKind::SaveAsNew: upload_new(state); break;
        case OnlineItemKind::SaveSlot:
            if (item.index >= list.size()) break;
            // Loading takes one click. In save mode the same slot would overwrite a stored save,
            // so it goes through the confirmation.
            if (saves && !saves->save_mode) {
                fetch_cloud_save(state, list[item.index].id);
            } else if (confirmed(state, taken, item)) {
                const CloudSaveEntry& save = list[item.index];
                upload_running_game(state, save.id, save.name);
            }
            break;
        case OnlineItemKind::DeleteSave:
            if (item.index >= list.size() || !confirmed(state, taken, item)) break;
            cloud_delete_save(state.cloud, list[item.index].id);
            break;
        case OnlineItemKind::ScrollList: {
            // A page of 0 counts as 1, so a click still moves the list. Scrolling back stops at 0
            // without unsigned wrap: with a page of 5, scroll 12 becomes 7 and scroll 3 becomes 0.
            const uint64_t page = std::max<uint64_t>(menu.scroll_page, 1);
            menu.scroll = item.step < 0 ? (menu.scroll > page ? menu.scroll - page : 0) : menu.scroll + page;
            break;
        }
        case OnlineItemKind::ExportFile: export_running_game(state); break;
        case OnlineItemKind::ImportFile: import_save_file(state); break;
    }
}

}  // namespace

bool account_button_shown(const CloudClient& client) { return cloud_saves_available(client); }

void open_account_screen(AppState& state) {
    MenuState& menu = state.menu;
    for (std::string& field : menu.fields) field.clear();
    menu.focus = 0;
    menu.account_message.reset();
    menu.screen = AccountScreen{};
    handle_online_action(online::ListUsers{}, state);
}

void draw_online_screen(Gfx& gfx, AppState& state) {
    // Emptied before the screen test, so no hits are left over from a screen that has since
    // closed.
    state.online_menu.hits.clear();
    MenuState& menu = state.menu;
    if (!online_screen_shown(menu)) return;
    OnlineScreenFrame frame;
    frame.font = &state.font;
    frame.screen = ui_screen_size(state.ui);
    frame.s = static_cast<float>(ui_scale(state.ui));
    frame.mouse = ui_mouse(state.ui);
    frame.now = state.now;
    if (std::holds_alternative<LoginScreen>(*menu.screen))
        draw_login_screen(gfx, frame, state.cloud, menu, state.online_menu);
    else if (std::holds_alternative<AccountScreen>(*menu.screen))
        draw_account_screen(gfx, frame, state.cloud, menu, state.online_menu);
    else
        draw_saves_screen(gfx, frame, state.cloud, std::get<SavesScreen>(*menu.screen).save_mode, menu,
                          state.online_menu);
}

bool click_online_screen(AppState& state, Vec2 ui_point) {
    if (!online_screen_shown(state.menu)) return false;
    const std::optional<OnlineItem> taken = state.online_menu.selected;
    state.online_menu.selected.reset();
    // A copy, because carry_out gets the whole state and may change the menu while the loop still
    // refers to a hit.
    const std::vector<OnlineHit> hits = state.online_menu.hits;
    for (const OnlineHit& hit : hits) {
        const Rect& r = hit.rect;
        if (ui_point.x < r.x || ui_point.x > r.x + r.w || ui_point.y < r.y || ui_point.y > r.y + r.h) continue;
        carry_out(state, hit.item, taken);
        break;
    }
    // True even when no item was under the point: the screen still owns the click, and the caller
    // must not resolve it a second time. The pending confirmation is gone by then too.
    return true;
}

void submit_online_form(AppState& state, const FrameInput& input) {
    if (!online_screen_shown(state.menu)) return;
    if (!is_key_pressed(input, key_enter) && !is_key_pressed(input, key_kp_enter)) return;
    const MenuScreen& screen = *state.menu.screen;
    if (std::holds_alternative<LoginScreen>(screen)) {
        log_in(state);
    } else if (std::holds_alternative<AccountScreen>(screen)) {
        if (state.menu.focus < 2)
            change_password(state);
        else
            create_user(state);
    } else if (std::get<SavesScreen>(screen).save_mode) {
        upload_new(state);
    }
}

}  // namespace bm
