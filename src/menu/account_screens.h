// account_screens: the login screen and the account screen of the account service, drawn each
// frame with their clickable rectangles.
#pragma once

#include <cstdint>

#include "gfx/bitmap_font.h"
#include "gfx/gfx.h"
#include "menu/cloud_client.h"
#include "menu/menu_state.h"
#include "menu/menu_widgets.h"
#include "menu/online_items.h"

namespace bm {

// What the online screens are drawn into: the virtual screen W x H, the integer interface scale
// S, the pointer in interface pixels and the running time in seconds (for the caret).
struct OnlineScreenFrame {
    const BitmapFont* font = nullptr;
    Vec2 screen;
    float s = 1.0f;
    Vec2 mouse{-1.0e6f, -1.0e6f};
    double now = 0.0;
};


// The login panel's measures: the panel at (x0, y0) of `cols` x `rows` cells, inner left `xi`,
// inner width `w`, and its two buttons.
struct LoginLayout {
    int32_t cols = 0;
    int32_t rows = 0;
    float x0 = 0.0f;
    float y0 = 0.0f;
    float xi = 0.0f;
    float w = 0.0f;
    Rect standalone;
    Rect login;
};
LoginLayout login_layout(const OnlineScreenFrame& frame, bool needs_setup);

// A labelled text field over menu field `field`; the password fields show one "*" per character.
enum class FieldMask : uint8_t { Plain, Masked };
void draw_online_text_field(Gfx& gfx, const OnlineScreenFrame& frame, const MenuState& menu, OnlineMenu& online,
                            std::string_view label, uint64_t field, FieldMask mask, float x, float y, float w);

// The name with its shadow, the login or admin set-up form, the message line and the buttons.
// Buttons show no hover while a request is pending.
void draw_login_screen(Gfx& gfx, const OnlineScreenFrame& frame, const CloudClient& client, const MenuState& menu,
                       OnlineMenu& online);

struct AccountLayout {
    int32_t cols = 0;
    int32_t rows = 0;
    float x0 = 0.0f;
    float y0 = 0.0f;
};
AccountLayout account_layout(const OnlineScreenFrame& frame, bool admin);

// The password change, for an admin the user form and list, the message line, Back and Log out.
// Writes the list's `scroll` and `scroll_page`.
void draw_account_screen(Gfx& gfx, const OnlineScreenFrame& frame, const CloudClient& client, MenuState& menu,
                         OnlineMenu& online);

}  // namespace bm
