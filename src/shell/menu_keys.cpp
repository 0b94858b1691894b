// menu_keys: what the menus take from the keyboard, the wheel and the finger before the match
// sees them: typing into their text fields, the lobby's Enter, and scrolling the language grid,
// the help, the menus' lists and the HUD's list panel.
#include "shell/menu_keys.h"

#include <algorithm>
#include <cmath>

#include "base/unicode_text.h"
#include "menu/bestiary.h"
#include "menu/menu_navigation.h"
#include "shell/menu_actions.h"
#include "ui/overlays.h"
#include "ui/hud_state.h"

namespace bm {

namespace {

// Which of the four fields Tab walks through on a screen; 0 where there is one field or none.
uint64_t field_mask(const MenuScreen& screen) {
    if (std::holds_alternative<LoginScreen>(screen)) return 1;
    if (std::holds_alternative<AccountScreen>(screen)) return 3;
    if (std::holds_alternative<LobbyScreen>(screen)) return 1;
    return 0;
}

bool typed_char_kept(char32_t c) { return c >= 32 && !(c >= 127 && c <= 159); }

void append_utf8(std::string& text, char32_t c) {
    const uint32_t cp = static_cast<uint32_t>(c);
    if (cp < 0x80) {
        text += static_cast<char>(cp);
    } else if (cp < 0x800) {
        text += static_cast<char>(0xC0 | (cp >> 6));
        text += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        text += static_cast<char>(0xE0 | (cp >> 12));
        text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (cp >> 18));
        text += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void remove_last_utf8(std::string& text) {
    while (!text.empty()) {
        const unsigned char byte = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((byte & 0xC0) != 0x80) break;
    }
}

// One row of a list: up (-1) or down (+1), never above its top.
void scroll_list(AppState& state, ScrolledList list, int32_t step) {
    HudState& hud = state.hud;
    switch (list) {
        case ScrolledList::LanguageGrid:
            if (step > 0)
                ++hud.language_scroll;
            else if (hud.language_scroll > 0)
                --hud.language_scroll;
            break;
        case ScrolledList::Menu: menu_scroll(state.menu, step); break;
        case ScrolledList::HudList: hud.list_scroll = std::max(hud.list_scroll + step, 0); break;
        case ScrolledList::BestiaryPage: scroll_bestiary(state.menu, step, true); break;
        case ScrolledList::HelpPage: scroll_help(hud, step); break;
    }
}

bool bestiary_shown(const MenuState& menu) {
    return menu.screen && std::holds_alternative<BestiaryScreen>(*menu.screen);
}

// The list a wheel or a finger at this interface point scrolls: the language grid, the help,
// the shown menu, or the HUD's open list panel under the point.
std::optional<ScrolledList> list_at(const AppState& state, Vec2 ui_point) {
    const HudState& hud = state.hud;
    if (hud.language_select) return ScrolledList::LanguageGrid;
    // The help covers the screen; what it scrolls it scrolls wherever the pointer is.
    if (hud.help_shown) return ScrolledList::HelpPage;
    // Over a bestiary page longer than its room the page scrolls; elsewhere the wheel steps the
    // entries.
    const MenuRect& page = state.menu.page_area;
    if (bestiary_shown(state.menu) && state.menu.page_last_row > 0 && ui_point.x >= page.x &&
        ui_point.x <= page.x + page.w && ui_point.y >= page.y && ui_point.y <= page.y + page.h)
        return ScrolledList::BestiaryPage;
    if (state.menu.screen) return ScrolledList::Menu;
    if (hud.overview_open && hud.overview_rect && rect_contains(*hud.overview_rect, ui_point.x, ui_point.y))
        return ScrolledList::HudList;
    return std::nullopt;
}

}  // namespace

void feed_menu_text(MenuState& menu, const FrameInput& input) {
    if (!menu.screen) return;
    const MenuScreen& screen = *menu.screen;
    const SavesScreen* saves = std::get_if<SavesScreen>(&screen);
    const bool fields_shown = std::holds_alternative<LoginScreen>(screen) ||
                              std::holds_alternative<AccountScreen>(screen) ||
                              std::holds_alternative<LobbyScreen>(screen);
    if (!fields_shown && !(saves && saves->save_mode)) return;
    const uint64_t mask = field_mask(screen);
    const auto field = [&]() -> std::string& {
        if (!fields_shown) return menu.save_name;
        return menu.fields[std::min<uint64_t>(menu.focus, 3)];
    };
    bool tabbed = false;
    for (char32_t c : input.typed) {
        if (c == U'\t') {
            menu.focus = (menu.focus + 1) & mask;
            tabbed = true;
            continue;
        }
        if (!typed_char_kept(c)) continue;
        if (char_count(field()) < menu_field_limit) append_utf8(field(), c);
    }
    if (!tabbed && is_key_pressed(input, key_tab)) menu.focus = (menu.focus + 1) & mask;
    if (is_key_pressed(input, key_backspace)) remove_last_utf8(field());
    // Enter submits the online forms, done with the account screens.
}

void submit_lobby_form(AppState& state, const FrameInput& input) {
    MenuState& menu = state.menu;
    if (!menu.screen || !std::holds_alternative<LobbyScreen>(*menu.screen)) return;
    if (!is_key_pressed(input, key_enter) && !is_key_pressed(input, key_kp_enter)) return;
    MenuAction action;
    if (menu.focus == 1) {
        action.kind = MenuActionKind::SendChat;
        action.text = std::move(menu.fields[1]);
        menu.fields[1].clear();
    } else {
        action.kind = MenuActionKind::JoinMatch;
        action.text = std::string(trim_unicode_space(menu.fields[0]));
    }
    carry_out_menu_action(state, std::move(action));
}

bool scroll_menu_lists(AppState& state, const FrameInput& input, Vec2 ui_point) {
    const float wheel = input.wheel.y;
    if (wheel == 0.0f) return false;
    const std::optional<ScrolledList> list = list_at(state, ui_point);
    if (!list) return false;
    // One row a frame, whatever the wheel's count: turned up (away from the user) towards the top.
    scroll_list(state, *list, wheel > 0.0f ? -1 : 1);
    return true;
}

void scroll_menu_pages(AppState& state, const FrameInput& input) {
    HudState& hud = state.hud;
    if (hud.help_shown && !hud.language_select) {
        const int32_t page = std::max(hud.help_page_lines, 1);
        if (is_key_pressed(input, key_page_down)) scroll_help(hud, page);
        if (is_key_pressed(input, key_page_up)) scroll_help(hud, -page);
        return;
    }
    MenuState& menu = state.menu;
    if (!bestiary_shown(menu) || menu.page_last_row == 0) return;
    const int64_t page = static_cast<int64_t>(std::max<uint64_t>(menu.scroll_page, 1));
    if (is_key_pressed(input, key_page_down)) scroll_bestiary(menu, page, true);
    if (is_key_pressed(input, key_page_up)) scroll_bestiary(menu, -page, true);
}

void scroll_by_touch(AppState& state) {
    if (!state.ui.touch_mode) {
        state.scroll_drag.active = false;
        return;
    }
    ScrollDrag& drag = state.scroll_drag;
    const float row = 32.0f * static_cast<float>(ui_scale(state.ui));
    for (const PointerEvent& e : state.pointer_events) {
        switch (e.kind) {
            case PointerKind::Down: state.touch_scrolled = false; break;
            case PointerKind::DragStart:
                if (const std::optional<ScrolledList> list = list_at(state, Vec2{e.v[0], e.v[1]})) {
                    drag = ScrollDrag{true, *list, e.v[1], 0.0f};
                    state.touch_scrolled = true;
                }
                break;
            case PointerKind::DragMove:
                if (!drag.active) break;
                drag.unspent += e.v[1] - drag.last_y;
                drag.last_y = e.v[1];
                // A finger moving up pulls the list's later rows into view.
                while (row > 0.0f && std::abs(drag.unspent) >= row) {
                    const bool up = drag.unspent < 0.0f;
                    scroll_list(state, drag.list, up ? 1 : -1);
                    drag.unspent += up ? row : -row;
                }
                break;
            case PointerKind::DragEnd:
            case PointerKind::PinchStart: drag.active = false; break;
            default: break;
        }
    }
}

}  // namespace bm
