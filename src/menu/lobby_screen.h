// lobby_screen: the online lobby: the relay's status, the co-operative mission chooser, the match
// size, the code and chat fields, the buttons, the open matches, the room's seats and its chat.
#pragma once

#include "menu/lobby_client.h"
#include "menu/menu_widgets.h"

#include <string>
#include <vector>

namespace bm {

// What the lobby screen shows of the client, copied before each drawing.
LobbyView lobby_view_of(const LobbyClient& lobby);

// 0 offline, 1 lobby, 2 in a room, 3 playing, 4 closed.
uint8_t lobby_phase(const LobbyClient& lobby);

// One thing the lobby screen draws, in interface pixels.
enum class LobbyElementKind : uint8_t { Text, Button, Field };
struct LobbyElement {
    LobbyElementKind kind = LobbyElementKind::Text;
    std::string text;  // a text, a button's label or a field's label
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;      // buttons and fields
    float h = 0.0f;      // buttons
    float scale = 1.0f;  // texts: glyph scale (S small, 2 S normal)
    Color colour = menu_colour::text;
    MenuItem item;       // buttons
    uint64_t field = 0;  // fields
};

// The panel of the lobby screen: `cols` x `rows` cells at (x0, y0).
struct LobbyPanel {
    int32_t cols = 0;
    int32_t rows = 0;
    float x0 = 0.0f;
    float y0 = 0.0f;
};
LobbyPanel lobby_panel(float s, float w, float h);

// The screen's contents from `menu.lobby_view` for an interface scale `s` and a virtual screen
// of w x h, in drawing order. Moves `coop_custom_mission` onto a fitting mission and clamps the
// list scroll, as the drawing does.
std::vector<LobbyElement> lobby_elements(MenuState& menu, float s, float w, float h);

// Draws the lobby screen and records its clickable rectangles.
void draw_lobby(MenuState& menu, const MenuUi& ui);

}  // namespace bm
