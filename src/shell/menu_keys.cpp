// menu_keys: what the menus take from the keyboard and the wheel before the match sees them:
// typing into their text fields and scrolling the language grid and the HUD's list panel.
#include "shell/menu_keys.h"

#include <cmath>

#include "menu/menu_navigation.h"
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

bool scroll_menu_lists(AppState& state, const FrameInput& input, Vec2 ui_point) {
    const float wheel = input.wheel.y;
    if (wheel == 0.0f) return false;
    HudState& hud = state.hud;
    // A wheel turned up (away from the user) scrolls towards the top.
    if (hud.language_select) {
        if (wheel > 0.0f) {
            if (hud.language_scroll > 0) --hud.language_scroll;
        } else {
            ++hud.language_scroll;
        }
        return true;
    }
    if (state.menu.screen) {
        // A notch up (away from the user) moves towards the top.
        const int32_t notches = static_cast<int32_t>(std::lround(wheel));
        menu_scroll(state.menu, notches != 0 ? -notches : (wheel > 0.0f ? -1 : 1));
        return true;
    }
    if (hud.overview_open && hud.overview_rect && rect_contains(*hud.overview_rect, ui_point.x, ui_point.y)) {
        hud.list_scroll = wheel > 0.0f ? std::max(hud.list_scroll - 1, 0) : hud.list_scroll + 1;
        return true;
    }
    return false;
}

}  // namespace bm
