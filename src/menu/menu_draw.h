// menu_draw: the menu's drawing each frame: the backdrop, the current screen, the language
// drop-down and the toast, recording the hits the next frame's click is resolved against.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gfx/bitmap_font.h"
#include "gfx/pixel_presentation.h"
#include "menu/menu_state.h"
#include "menu/online_items.h"
#include "model/settings.h"

namespace bm {

// How long a toast stands, seconds: it is drawn while it is at most this old.
inline constexpr double toast_seconds = 4.0;

// How a toast is drawn besides its text: a notice that stays until the player closes it ends in
// a line that says how; a notice longer than the lines that stand above the toast's place shows
// them from line `scroll` on, with a mark where more lies above or below. Its place is a little
// above the bottom of the window, or, where `bottom` is set (interface pixels), with its lower edge
// there: the editor keeps it above its page's help.
struct ToastLook {
    bool stays = false;
    size_t scroll = 0;
    std::optional<float> bottom;
};

// Where a toast was drawn (interface pixels) and how far it scrolls, for the next frame's click
// and wheel over it.
struct ToastDrawn {
    Rect box;
    size_t scroll = 0;      // the first line drawn
    size_t max_scroll = 0;  // 0 when every line is in view
    bool operator==(const ToastDrawn&) const = default;
};

// What the menu reads of the rest of the program besides its own state and the settings.
struct MenuContext {
    double now = 0.0;         // seconds since the start, for the blinking caret
    bool touch_now = false;   // the touch mode in force, shown by the automatic touch row
    // The logged-in user while the account service is reachable: the title's account button.
    std::optional<std::string> account_user;
    // The seed the New game screen's Start gives the free game: the screen names its opponents.
    uint32_t free_game_seed = 0;
    // The login, account, saves, hall and bestiary screens, drawn by the layers above the menu
    // with the account client and the badge and sprite textures; each records its own hits.
    std::function<void(MenuState&)> draw_upper_screen;
    // Where the login, account and saves screens recorded their buttons in this frame, kept
    // clear by the toast.
    const std::vector<OnlineHit>* upper_hits = nullptr;
    // The screen is opened over a running match, whose HUD and message feed lie under it: the
    // backdrop is then opaque, so none of the match's words shows around or through the screen.
    bool over_match = false;
    // How the toast is drawn, and where it was drawn (set when one was).
    ToastLook toast_look;
    ToastDrawn* toast_drawn = nullptr;
};

// Empties the hit lists (keeping their storage) and copies the language and match size; with no
// menu closes the drop-down and draws nothing. Otherwise the backdrop (dimming the title's world,
// opaque over a match), the screen, the open drop-down and the toast (none when there is none)
// over everything, beside the buttons drawn before it.
void draw_menu(Gfx& gfx, const BitmapFont& font, const InterfaceCells& cells, MenuState& menu,
               const Settings& settings, const std::optional<std::string>& toast, const MenuContext& context);

// The toast alone, as the menu draws it: for play without a menu, where a failed write must be
// told all the same. It stands clear of `buttons` (interface pixels) wherever there is room. Every
// line of it is there: those that do not fit above its place scroll. Where it was drawn.
ToastDrawn draw_toast(Gfx& gfx, const BitmapFont& font, const InterfaceCells& cells, const std::string& text,
                      double now, std::span<const Rect> buttons, const ToastLook& look = {});

// The size of the box draw_toast draws for `text` on an interface surface of `room` at `scale`,
// before it is drawn: a page can leave it its room in the frame the toast first shows.
Vec2 toast_size(Vec2 room, float scale, const std::string& text, const ToastLook& look = {});

}  // namespace bm
