// screen_check: whole frames of draw_screen on the real window at 1920 x 1080, clicked and read back.
#include "screen_check.h"
#include "picture_file.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/lang.h"
#include "campaign/headless_match.h"
#include "model/thread_state.h"
#include "scene/screen_camera.h"
#include "shell/screen_drawing.h"
#include "ui/hud_click.h"

namespace {

using namespace bm;

// Writes name.png into the BM_SMOKE_SCREENS directory, and does nothing when the variable is unset
// or empty. The check's result does not depend on it.
void keep_picture(const Image& shown, const char* name) {
    const char* dir = std::getenv("BM_SMOKE_SCREENS");
    if (dir == nullptr || *dir == '\0') return;
    const std::string path = std::string(dir) + "/" + name + ".png";
    write_picture_png(shown, path);
}

// Compares red, green and blue one by one, limits included, and ignores alpha: a wanted 204 with
// tolerance 3 accepts 201 to 207.
bool near(Color c, Color want, int tolerance) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance && std::abs(c.b - want.b) <= tolerance;
}

// The right and bottom edges are exclusive, and nothing is clamped, so callers pass rectangles
// that lie inside the picture.
int count_near(const Image& img, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Color want) {
    int n = 0;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) n += near(pixel_at(img, x, y), want, 3);
    return n;
}

}  // namespace

// Each stage sets flags on the game, the HUD or the settings, draws a frame, samples it and puts
// the flags back, so that one screen does not cover the next. The language and end screens are
// judged at once, as their clicks need the buttons just drawn; later stages only collect counts,
// which are judged at the end.
std::string check_screen_drawing(GlGfx& gfx, const BitmapFont& font, const CursorTextures& textures) {
    select_language("en");
    HeadlessMatchSetup setup;
    setup.seed = 11;
    setup.steps = 200;
    HeadlessMatch match = start_headless_match(setup);
    run_headless_steps(match, setup.steps);
    // A reference into match, so the changes below act on the same game that ctx draws.
    Game& game = match.game;
    ScopedMapSize size(game.map.w, game.map.h);
    ScopedCurrentSide side(game.cur_side);

    const Vec2 screen = gfx.screen_size();
    if (screen.x != 1920.0f || screen.y != 1080.0f) return "the window is not 1920 x 1080";
    InterfaceCells cells;
    cells.window_size = screen;
    cells.screen_size = screen;
    // Far outside the window, as is ctx.pointer below, so the pointer rests on nothing that is
    // sampled.
    cells.mouse = {-1000.0f, -1000.0f};
    HudState hud;
    Settings settings;
    std::optional<std::string> toast;
    ScreenContext ctx;
    // The context holds pointers to these locals, so a change to any of them shows in the next
    // frame without setting the context up again.
    ctx.game = &game;
    ctx.font = &font;
    ctx.hud = &hud;
    ctx.settings = &settings;
    ctx.cells = &cells;
    ctx.toast = &toast;
    ctx.cam = start_camera(game.map.core);
    ctx.screen = {screen.x, screen.y, 1.0f};
    ctx.pointer = {-1000.0f, -1000.0f};
    ctx.cursor_textures = textures;
    ctx.world_atlas = textures.world_atlas;
    ctx.now = ctx.view_now = 1.0;
    const auto frame = [&]() {
        // The cells live on from frame to frame, so the mark that this frame's target was begun is
        // cleared by hand before each draw.
        cells.target_begun = false;
        draw_screen(gfx, ctx);
        return gfx.read_window_pixels();
    };

    // The language screen: the German flag's bands, then a click on "Deutsch".
    hud.language_select = true;
    Image shown = frame();
    keep_picture(shown, "language");
    // Points into the HUD's own list, so it is used up before another frame is drawn.
    const HudRect* german = nullptr;
    for (const auto& [rect, code] : hud.language_buttons)
        if (code == "de") german = &rect;
    if (!german) return "the language screen has no German button";
    // The flag's corner inside the button. The three samples share one column and lie six rows
    // apart, one in each band.
    const int32_t fx = static_cast<int32_t>(german->x + 9), fy = static_cast<int32_t>(german->y + 7);
    if (!near(pixel_at(shown, fx + 12, fy + 3), {16, 16, 16, 255}, 3) || !near(pixel_at(shown, fx + 12, fy + 9), {206, 32, 41, 255}, 3) ||
        !near(pixel_at(shown, fx + 12, fy + 15), {255, 204, 0, 255}, 3))
        return "the German flag's black, red and gold bands are not at their places";
    HudAction a = hud_click(hud, game, german->x + german->w / 2, german->y + german->h / 2, 1.0);
    if (a.kind != HudActionKind::LanguageChosen || a.language != "de") return "a click on Deutsch did not choose German";
    hud.language_select = false;

    // A won free game: the gold title, and its button starts a new game.
    game.state = 1;
    game.mission.reset();
    ctx.now = ctx.view_now = 2.0;
    shown = frame();
    keep_picture(shown, "end_screen");
    if (hud.end_buttons.empty()) return "the end screen recorded no button";
    // Copied, unlike the German button's pointer, so it does not depend on the list staying as it
    // is.
    const HudRect button = hud.end_buttons[0].first;
    // The title's row: 112 to 80 pixels above the button row, inside the panel's border.
    const int32_t by = static_cast<int32_t>(button.y);
    // With the button row at y 600 this searches rows 488 to 519, in a strip 520 pixels wide
    // centred on the window.
    const int gold = count_near(shown, 700, by - 112, 1220, by - 80, {255, 214, 64, 255});
    if (gold < 400) return "the end screen's title does not carry the gold accent (" + std::to_string(gold) + " pixels)";
    a = hud_click(hud, game, button.x + button.w / 2, button.y + button.h / 2, 2.0);
    if (a.kind != HudActionKind::NewGame) return "the end screen's button did not give NewGame";
    game.state = 0;

    // The help, then the pause box, then the debug lines.
    hud.help_shown = true;
    shown = frame();
    keep_picture(shown, "help");
    const int help_border = count_near(shown, 0, 0, 1920, 1080, {242, 204, 102, 255});
    hud.help_shown = false;
    game.paused = true;
    shown = frame();
    keep_picture(shown, "pause");
    const int pause_gold = count_near(shown, 0, 370, 1920, 460, {242, 204, 102, 255});
    game.paused = false;
    settings.debug_fps = true;
    settings.debug_frame_time = true;
    ctx.debug.frame_rate = 59.5f;
    ctx.debug.frame_time = 16.66f;
    // Equal times in the whole ring make the bars the same on every run, whatever the machine's
    // speed.
    ctx.debug.frame_ring.fill(12.0f);
    shown = frame();
    keep_picture(shown, "debug");
    const int fps_gold = count_near(shown, 1700, 0, 1920, 16, {255, 204, 0, 255});
    int bars = 0;
    for (int32_t y = 900; y < 1080; ++y)
        for (int32_t x = 1600; x < 1920; ++x) {
            const Color c = pixel_at(shown, x, y);
            // Accepts a range of greens instead of one exact colour, counted only in the window's
            // bottom right 320 x 180 pixels.
            bars += c.g > 150 && c.r < 130 && c.b < 150;
        }
    settings.debug_fps = false;
    settings.debug_frame_time = false;

    // A planned wall and a trigger zone laid on the map, seen through the view's camera.
    const TileIndex plan = static_cast<TileIndex>(game.map.core.y + 4) * game.map.w + static_cast<TileIndex>(game.map.core.x + 4);
    game.wall_plans = {WallPlan{plan, game.viewer_side}};
    CampaignDoc zones;
    zones.missions.emplace_back();
    ZoneDoc ring;
    ring.name = "abc";
    ring.shape = "circle";
    ring.at = MapPoint{static_cast<float>(game.map.core.x - 5), static_cast<float>(game.map.core.y + 2)};
    ring.radius = 2.0f;
    zones.missions[0].zones.push_back(ring);
    // The zones come from a campaign made here, with mission 0 picked as the current one; both are
    // taken out of the context again after the frame.
    ctx.campaign = &zones;
    ctx.mission_index = 0;
    settings.debug_trigger_zones = true;
    shown = frame();
    keep_picture(shown, "world_shapes");
    // The extra half tile aims at the middle of the planned tile, and the same camera and matrix
    // as the drawn view give its place in the window.
    const Vec2 box = project_to_screen(screen_matrix(ctx.cam, ctx.cam_follow, ctx.screen),
                                       Vec3{game.map.core.x + 4.5f, 0.45f, game.map.core.y + 4.5f}, ctx.screen);
    const Vec2 zone = project_to_screen(screen_matrix(ctx.cam, ctx.cam_follow, ctx.screen),
                                        Vec3{game.map.core.x - 4.5f, 0.04f, game.map.core.y + 2.5f}, ctx.screen);
    // Pixels around a point whose colour leans to violet: blue over red over green.
    const auto violet_near = [&](Vec2 p, int32_t r) {
        int n = 0;
        for (int32_t y = static_cast<int32_t>(p.y) - r; y < static_cast<int32_t>(p.y) + r; ++y)
            for (int32_t x = static_cast<int32_t>(p.x) - r; x < static_cast<int32_t>(p.x) + r; ++x) {
                const Color c = pixel_at(shown, x, y);
                // The shapes may mix with the ground behind them, so the order of the channels is
                // tested, not a fixed colour: 60,40,90 counts, 60,60,90 does not.
                n += c.b > 40 && c.r > 30 && c.g < c.r && c.r < c.b;
            }
        return n;
    };
    // The wire box is thin, so a wide square of 120 x 120 pixels needs only 40 hits. The disc is
    // filled, so 150 of the 256 pixels around its middle must match.
    const int violet = violet_near(box, 60);
    const int zone_pixels = violet_near(zone, 8);
    game.wall_plans.clear();
    settings.debug_trigger_zones = false;
    ctx.campaign = nullptr;
    ctx.mission_index.reset();

    // Puts the default camera back before the collected counts are judged, so it is set whichever
    // of the results below is returned.
    gfx.set_default_camera();
    if (violet < 40) return "the planned wall's wire box is missing (" + std::to_string(violet) + " pixels)";
    if (zone_pixels < 150) return "the trigger zone's disc is missing (" + std::to_string(zone_pixels) + " pixels)";
    if (help_border < 500) return "the help page's gold frame is missing";
    if (pause_gold < 200) return "the pause box is missing";
    if (fps_gold < 50) return "the frame-rate line is missing";
    if (bars < 200) return "the frame-time bars are missing";
    std::printf("screens: language, end screen, help, pause, debug lines, wall plan and zone drawn and read back\n");
    return {};
}
