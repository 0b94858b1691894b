// screen_drawing: one whole frame laid together: the 3D view, world marks, the HUD and hover
// information, the menu, the one full-screen overlay, the hand cursor and the debug displays.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "campaign/campaign_doc.h"
#include "campaign/progress.h"
#include "menu/menu_draw.h"
#include "menu/menu_state.h"
#include "menu/online_items.h"
#include "gfx/bitmap_font.h"
#include "gfx/pixel_presentation.h"
#include "model/camera.h"
#include "model/settings.h"
#include "scene/scene_cursor.h"
#include "scene/screen_camera.h"
#include "ui/debug_displays.h"
#include "ui/hand_cursor.h"
#include "ui/hud_state.h"

namespace bm {

struct Game;

// The shell's pointer record.
struct PointerState {
    bool touch_active = false;
    Vec2 touch_point;  // window pixels
    bool dragging = false;
    std::array<int32_t, 2> drag_start{};  // the tile where the drag began
};

// The open menu screen as the screen drawing tells them apart; None when no menu is open.
enum class MenuScreenKind : uint8_t {
    Title, Pause, Settings, NewGame, KeyCapture, Saves, CampaignChooser, CampaignFiles, Briefing, StoryPage,
    Login, Account, Lobby, Bestiary, Hall, None = 255,
};

// The menu as far as the frame's layering reads it: the screen and its flag byte (the
// return-to-title flag, or for the briefing 1 when the HUD shows under it).
struct MenuView {
    MenuScreenKind screen = MenuScreenKind::None;
    uint8_t flag = 0;
};

// Everything one frame is drawn from. The 3D view is drawn through its callback, so the frame
// can be laid together without a scene.
struct ScreenContext {
    const Game* game = nullptr;
    const BitmapFont* font = nullptr;
    HudState* hud = nullptr;
    const Settings* settings = nullptr;
    InterfaceCells* cells = nullptr;
    MenuView menu;
    MenuState* menu_state = nullptr;  // drawn by the menu layer, which records its hits there
    Cam cam;
    CamAnchor cam_follow;  // the drawn camera target
    ScreenMetrics screen;
    Vec2 pointer;  // logical window pixels
    double now = 0.0;       // the window's clock: the menus and the toast
    double view_now = 0.0;  // the view's clock: the world, the HUD and the pointer, held with the match
    PointerState pointer_state;
    bool touch_mode = false;
    std::optional<std::string> account_user;  // the title's account button, shown while set
    uint32_t free_game_seed = 0;               // the next free game's, named by the New game screen
    std::optional<std::string>* toast = nullptr;
    double toast_time = 0.0;
    ToastLook toast_look;                  // a toast that stays is never dropped for its age
    ToastDrawn* toast_drawn = nullptr;     // where the toast was drawn, when it was
    bool test_play = false;
    bool tutorial = false;  // the tutorial is played: its open lessons' places are marked
    DebugLineInputs debug;
    const CampaignDoc* campaign = nullptr;
    const CampaignProgress* progress = nullptr;
    std::optional<uint64_t> mission_index;
    TextureId world_atlas;
    TextureId badge_atlas;
    TextureId sprite_atlas;
    CursorTextures cursor_textures;
    std::function<void(Gfx&, const SceneCursor&, double)> draw_world;
    // The login, account and saves screens, drawn under the toast, and where they recorded their
    // buttons.
    std::function<void(Gfx&)> draw_online_screen;
    const std::vector<OnlineHit>* online_hits = nullptr;
};

// The highlight colour and area-ring radius of a tool; the dig colour follows the viewer's side.
struct ToolHighlight {
    std::array<float, 4> colour = {1.0f, 1.0f, 1.0f, 1.0f};
    float ring_radius = 0.0f;  // 0: no ring
};
ToolHighlight tool_highlight(const Tool& tool, uint32_t viewer_side);

// Draws the frame. Changes only the HUD's recorded rectangles, the language scroll clamp and the
// toast (dropped 4 s after it was set, unless it stays until closed), and tells where the toast
// was drawn.
void draw_screen(Gfx& gfx, ScreenContext& ctx);

}  // namespace bm
