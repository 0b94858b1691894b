// online_screens: the login, account and saves screens in the frame: drawn, clicked and typed
// into.
#pragma once

#include "gfx/frame_input.h"
#include "gfx/gfx.h"
#include "shell/app_state.h"

namespace bm {

// The Account button of the title is offered only with a stored login and the service online.
bool account_button_shown(const CloudClient& client);

// Opening the account screen: fields emptied, focus 0, no message, then the user list asked for.
void open_account_screen(AppState& state);

// Draws the shown screen when it is the login, account or saves screen, recording its items.
void draw_online_screen(Gfx& gfx, AppState& state);

// A click at the interface point on one of those screens: takes the pending confirmation out,
// finds the first recorded item under the point and carries it out. False when another screen
// is shown, so the caller resolves the click itself.
bool click_online_screen(AppState& state, Vec2 ui_point);

// Enter on the login screen logs in, on the account screen submits the focused form, on the
// saves screen in save mode uploads a new save.
void submit_online_form(AppState& state, const FrameInput& input);

}  // namespace bm
