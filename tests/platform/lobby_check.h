// lobby_check: the lobby screen through the real window and frame loop, as a player finds it.
#pragma once

// In a fresh data folder at 1280 x 800 (direct mode, scale 1): clicks Multiplayer on the title,
// and checks that the lobby screen shows its offline state: the view copied from the client says
// offline, the status line is drawn in gold where it belongs, "Guest" is the name, and Back
// returns to the title. The picture is kept as $BM_SMOKE_LOBBY when set. Returns 0 when it
// passed, 1 when it failed.
int run_lobby();
