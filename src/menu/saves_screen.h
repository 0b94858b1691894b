// saves_screen: the cloud saves list of the logged-in user, in load mode or save mode.
#pragma once

#include <cstdint>
#include <string>

#include "menu/account_screens.h"
#include "menu/menu_widgets.h"

namespace bm {

// Playing time: "m:ss" under an hour, else "h:mm:ss"; negative counts as 0.
std::string played_text(double seconds);
// "YYYY-MM-DD HH:MM" in UTC; days before 1970 count down from the epoch.
std::string save_date_text(int64_t unix_seconds);

// Draws the screen of `save_mode` and records its items; writes `scroll` and `scroll_page`.
void draw_saves_screen(Gfx& gfx, const OnlineScreenFrame& frame, const CloudClient& client, bool save_mode,
                       MenuState& menu, OnlineMenu& online);

}  // namespace bm
