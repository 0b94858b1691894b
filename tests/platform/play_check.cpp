// play_check: a free game played through the real window and frame loop with injected events.
#include "play_check.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "gfx/pixel_presentation.h"
#include "platform/window.h"
#include "scene/screen_camera.h"
#include "shell/main_loop.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

using namespace bm;

void keep(const Image& shown, const char* name) {
    const char* dir = std::getenv("BM_SMOKE_PLAY");
    if (dir == nullptr || *dir == '\0') return;
    const std::string path = std::string(dir) + "/" + name + ".png";
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i + 3 < shown.pixels.size(); i += 4)
        rgb.insert(rgb.end(), {shown.pixels[i], shown.pixels[i + 1], shown.pixels[i + 2]});
    if (stbi_write_png(path.c_str(), shown.width, shown.height, 3, rgb.data(), shown.width * 3) == 0)
        std::printf("could not write %s\n", path.c_str());
}

void push_key(SDL_Keycode sym) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
}

void push_mouse(Vec2 at, std::optional<bool> button_down) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = static_cast<Sint32>(at.x);
    move.motion.y = static_cast<Sint32>(at.y);
    SDL_PushEvent(&move);
    if (!button_down) return;
    SDL_Event b{};
    b.type = *button_down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    b.button.button = SDL_BUTTON_LEFT;
    b.button.state = *button_down ? SDL_PRESSED : SDL_RELEASED;
    b.button.x = static_cast<Sint32>(at.x);
    b.button.y = static_cast<Sint32>(at.y);
    SDL_PushEvent(&b);
}

// Clicks the middle of the item's last drawn rectangle (direct mode: interface = window pixels).
bool click_item(const AppState& state, MenuItemTag tag) {
    const float f = interface_factor(state.ui);
    for (const MenuHit& hit : state.menu.hits)
        if (hit.item.tag == tag) {
            push_mouse({(hit.x + hit.w / 2) / f, (hit.y + hit.h / 2) / f}, true);
            push_mouse({(hit.x + hit.w / 2) / f, (hit.y + hit.h / 2) / f}, false);
            return true;
        }
    return false;
}

const Tile& tile_of(const Game& game, TilePoint p) {
    return game.map.t[static_cast<size_t>(p.y) * game.map.w + static_cast<size_t>(p.x)];
}

// Two earth tiles side by side near the core whose wall tops lie well inside the window and off
// the HUD.
std::optional<std::pair<TilePoint, TilePoint>> earth_pair(const AppState& state, const FrameInput& input) {
    const Game& game = state.game;
    const ScreenMetrics screen{input.screen_size.x, input.screen_size.y, input.dpi_scale};
    const Mat4 matrix = screen_matrix(state.cam, state.cam_follow, screen);
    const float f = interface_factor(state.ui);
    const auto usable = [&](TilePoint p) {
        if (p.x < 0 || p.y < 0 || p.x >= static_cast<int32_t>(game.map.w) || p.y >= static_cast<int32_t>(game.map.h))
            return false;
        if (tile_of(game, p).k != TileKind::Earth) return false;
        const Vec2 w = project_to_screen(matrix, {p.x + 0.5f, 0.95f, p.y + 0.5f}, screen);
        if (w.x < 150.0f || w.y < 150.0f || w.x > input.window_size.x - 150.0f || w.y > input.window_size.y - 150.0f)
            return false;
        for (const HudRect& r : state.hud.panels)
            if (rect_contains(r, w.x * f, w.y * f)) return false;
        return true;
    };
    for (int32_t r = 1; r < 14; ++r)
        for (int32_t dy = -r; dy <= r; ++dy)
            for (int32_t dx = -r; dx <= r; ++dx) {
                const TilePoint a{game.map.core.x + dx, game.map.core.y + dy};
                const TilePoint b{a.x + 1, a.y};
                if (usable(a) && usable(b)) return std::pair{a, b};
            }
    return std::nullopt;
}

}  // namespace

int run_play() {
    WindowConfig config;
    config.title = "BryndleMarch";
    AppState state;
    int frames = 0;
    std::string fault;
    std::optional<std::pair<TilePoint, TilePoint>> dug;
    bool marked = false;
    Status ran = run_window(config, [&](const FrameInput& input, GlGfx& gfx) {
        run_frame(state, input, gfx);
        if (!state.stop_message.empty()) return FrameReply{false, false};
        const ScreenMetrics screen{input.screen_size.x, input.screen_size.y, input.dpi_scale};
        const Mat4 matrix = screen_matrix(state.cam, state.cam_follow, screen);
        ++frames;
        if (frames == 3) {
            keep(gfx.read_window_pixels(), "title");
            if (!click_item(state, MenuItemTag::NewGame)) fault = "the title shows no new-game button";
        } else if (frames == 4) {
            if (!click_item(state, MenuItemTag::StartNewGame)) fault = "the new-game screen shows no start button";
        } else if (frames == 5) {
            if (state.game.demo) fault = "Start on the new-game screen began no free game";
            push_key(SDLK_ESCAPE);
        } else if (frames == 6) {
            push_key(SDLK_1);
        } else if (frames == 7) {
            dug = earth_pair(state, input);
            if (!dug) {
                fault = "no earth tiles in view";
                return FrameReply{false, false};
            }
            push_mouse(project_to_screen(matrix, {dug->first.x + 0.5f, 0.95f, dug->first.y + 0.5f}, screen), true);
        } else if (frames == 8) {
            push_mouse(project_to_screen(matrix, {dug->second.x + 0.5f, 0.95f, dug->second.y + 0.5f}, screen), false);
        } else if (frames == 13) {
            marked = tile_of(state.game, dug->first).m && tile_of(state.game, dug->second).m;
            push_mouse({640.0f, 400.0f}, std::nullopt);
        } else if (frames == 41) {
            keep(gfx.read_window_pixels(), "play");
            return FrameReply{false, false};
        }
        return FrameReply{};
    });
    if (!ran || !state.stop_message.empty()) {
        std::printf("play failed: the window or the start-up failed\n");
        return 1;
    }
    if (fault.empty() && !marked) fault = "the dragged earth tiles are not marked for digging";
    if (fault.empty() && state.hud.current_tool.tag != ToolTag::Dig) fault = "key 1 did not choose the dig tool";
    if (!fault.empty()) {
        std::printf("play failed: %s\n", fault.c_str());
        return 1;
    }
    std::printf("play: dug (%d,%d)-(%d,%d)\n1 passed, 0 failed\n", dug->first.x, dug->first.y, dug->second.x,
                dug->second.y);
    return 0;
}
