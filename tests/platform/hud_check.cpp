// hud_check: the HUD on the real window.
#include "hud_check.h"
#include "picture_file.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/lang.h"
#include "campaign/headless_match.h"
#include "model/thread_state.h"
#include "ui/hud.h"
#include "ui/hud_click.h"

namespace {

using namespace bm;

// Plays a scripted match without a window, draws its HUD in four frames at rising times, and gives
// hud_click the centres of rects those frames recorded. One HudState runs through it all: draw_hud
// records buttons, panels and the minimap's rect in it, a click changes it, and the next frame
// draws the result. So a button is looked up only after the frame that shows it, and the steps
// cannot change places.
void keep_hud_picture(const Image& shown) {
    const char* path = std::getenv("BM_SMOKE_HUD");
    if (path == nullptr || *path == '\0') return;
    write_picture_png(shown, path);
}

Vec2 centre(const HudRect& r) { return {r.x + r.w / 2.0f, r.y + r.h / 2.0f}; }

// The result points into hud.buttons, so use it before the next frame changes that list; null
// means no such button was recorded.
const HudButton* find_button(const HudState& hud, uint8_t kind, uint64_t slot) {
    for (const HudButton& b : hud.buttons)
        if (b.kind == kind && b.slot == slot) return &b;
    return nullptr;
}

// The tolerance is per channel and inclusive, and alpha is not compared: with 2, a red of 253
// passes for 255 and 252 does not.
bool near(Color c, Color want, int tolerance) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
}

}  // namespace

std::string check_hud_drawing(GlGfx& gfx, const BitmapFont& font, TextureId world_atlas) {
    select_language("en");
    HeadlessMatchSetup setup;
    setup.seed = 7;
    setup.steps = 3000;
    setup.claim_first_portal = true;
    HeadlessMatch match = start_headless_match(setup);
    match.script = opening_script(match.game);
    run_headless_steps(match, setup.steps);
    Game& game = match.game;
    ScopedMapSize size(game.map.w, game.map.h);
    ScopedCurrentSide side(game.cur_side);
    // Dig marks on a block of explored tiles next to the Core, so the picture has marked tiles.
    std::vector<size_t> marked;
    for (int32_t dy = -4; dy <= 4; ++dy)
        for (int32_t dx = 4; dx <= 7; ++dx) {
            const int64_t x = game.map.core.x + dx, y = game.map.core.y + dy;
            // Tiles off the map go before the index is formed: x equal to w would name the first
            // tile of the next row.
            if (x < 0 || y < 0 || x >= static_cast<int64_t>(game.map.w) || y >= static_cast<int64_t>(game.map.h)) continue;
            const size_t i = static_cast<size_t>(y * static_cast<int64_t>(game.map.w) + x);
            // A tile past the end of the explored list counts as explored.
            if (i < game.map.explored.size() && !game.map.explored[i]) continue;
            game.map.t[i].m = true;
            marked.push_back(i);
        }
    // Stops here, since with nothing marked the minimap check below would blame the drawing.
    if (marked.empty()) return "no explored tile near the Core to mark";

    const Vec2 screen = gfx.screen_size();
    InterfaceCells cells;
    cells.window_size = screen;
    cells.screen_size = screen;
    cells.mouse = {-1000.0f, -1000.0f};
    HudState hud;
    HudInputs inputs;
    inputs.world_atlas = world_atlas;
    inputs.view.cam = start_camera(game.map.core);
    inputs.view.screen = {screen.x, screen.y, 1.0f};
    const Settings settings;
    auto frame = [&](double now) {
        inputs.now = now;
        gfx.set_camera_2d({{0.0f, 0.0f, screen.x, screen.y}, {}});
        gfx.clear({20, 24, 30, 255});
        draw_hud(gfx, hud, game, font, cells, settings, inputs);
    };

    frame(1.0);
    const HudButton* rooms = find_button(hud, 0, 2);
    if (!rooms) return "no rooms category button was recorded";
    Vec2 p = centre(rooms->rect);
    HudAction a = hud_click(hud, game, p.x, p.y, 1.0);
    if (a.kind != HudActionKind::Consumed || !hud.category_open) return "the rooms button did not open its palette";

    frame(1.1);
    const HudButton* lair = find_button(hud, 1, 3);
    if (!lair) return "the palette has no Lair button";
    // The palette's left border runs down its first cell column, in the highlight colour.
    const HudRect palette = hud.panels.back();
    Image shown = gfx.read_window_pixels();
    const Color highlight = hud_color::highlight;
    int border = 0;
    // Leaves out 20 pixels at the top and at the bottom. In a palette 300 high, a line one pixel
    // wide gives 260 matches, against the 20 asked for below.
    for (int32_t y = static_cast<int32_t>(palette.y) + 20; y < static_cast<int32_t>(palette.y + palette.h) - 20; ++y)
        for (int32_t x = static_cast<int32_t>(palette.x); x < static_cast<int32_t>(palette.x) + 12; ++x)
            border += near(pixel_at(shown, x, y), highlight, 3);
    if (border < 20) return "the palette's border colour is not where the palette was drawn";
    p = centre(lair->rect);
    a = hud_click(hud, game, p.x, p.y, 1.1);
    if (a.kind != HudActionKind::SelectTool || !(a.tool == Tool{ToolTag::Room, 0, 1}))
        return "the Lair button gave action " + std::to_string(static_cast<int>(a.kind));
    // The click hands back the tool in its action; it is stored here so that the next frame is
    // drawn with it.
    hud.current_tool = a.tool;

    frame(1.2);
    shown = gfx.read_window_pixels();
    const HudRect map = hud.minimap_rect;
    const float per_tile = map.w / static_cast<float>(game.map.w);
    int marked_shown = 0;
    for (size_t i : marked) {
        // The index splits into column i % w and row i / w, and the half lands on the tile's
        // middle. On a map 100 wide shown 200 wide, tile 205 is column 5, row 2, read 11 right and
        // 5 down from the minimap's corner.
        const float x = map.x + per_tile * (static_cast<float>(i % game.map.w) + 0.5f);
        const float y = map.y + per_tile * (static_cast<float>(i / game.map.w) + 0.5f);
        marked_shown += near(pixel_at(shown, static_cast<int32_t>(x), static_cast<int32_t>(y)), {255, 230, 90, 255}, 2);
    }
    // Kept before the count is judged, so that a failing picture can be looked at too.
    keep_hud_picture(shown);
    if (marked_shown == 0) return "no marked tile shows (255, 230, 90) on the minimap";
    const HudButton* overview = find_button(hud, 3, 0);
    if (!overview) return "no overview button";
    p = centre(overview->rect);
    a = hud_click(hud, game, p.x, p.y, 1.2);
    if (a.kind != HudActionKind::Consumed || !hud.overview_open) return "the overview button did not open the window";

    frame(1.6);
    p = centre(hud.minimap_rect);
    a = hud_click(hud, game, p.x, p.y, 1.6);
    if (a.kind != HudActionKind::CameraTo) return "the minimap click did not move the camera";
    std::printf("hud: %zu buttons, %d of %zu marked tiles shown, camera to %.1f,%.1f\n", hud.buttons.size(),
                marked_shown, marked.size(), a.x, a.y);
    gfx.set_default_camera();
    return {};
}
