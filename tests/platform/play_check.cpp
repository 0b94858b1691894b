// play_check: a free game played through the real window and frame loop with injected events.
#include "play_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "base/lang.h"
#include "gfx/pixel_presentation.h"
#include "injected_input.h"
#include "picture_file.h"
#include "platform/window.h"
#include "rules/hash.h"
#include "scene/screen_camera.h"
#include "shell/main_loop.h"

namespace {

using namespace bm;

// Does nothing unless BM_SMOKE_PLAY names a directory, so an ordinary run writes no pictures. The
// directory has to exist already; otherwise the write fails with a printed line and the check goes
// on.
void keep(const Image& shown, const char* name) {
    const char* dir = std::getenv("BM_SMOKE_PLAY");
    if (dir == nullptr || *dir == '\0') return;
    const std::string path = std::string(dir) + "/" + name + ".png";
    write_picture_png(shown, path);
}

// The motion is queued ahead of the button, so the pointer already stands at the place when the
// press or release is handled. With no button value it only moves. Fractions of a point are cut
// off: 412.7 becomes 412.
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

// Tiles lie row by row: on a map 64 wide, (3, 2) is index 2 * 64 + 3 = 131. There is no bounds
// check, so the point must already be known to lie on the map.
const Tile& tile_of(const Game& game, TilePoint p) {
    return game.map.t[static_cast<size_t>(p.y) * game.map.w + static_cast<size_t>(p.x)];
}

// SDL gives touch places as fractions of the window, so the point is divided by the screen size: x
// 640 on a width of 1280 is sent as 0.5. The finger number tells the two fingers of a pinch apart
// on one touch device.
void push_finger(Uint32 type, SDL_FingerID finger, Vec2 at, const FrameInput& input) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = at.x / input.screen_size.x;
    e.tfinger.y = at.y / input.screen_size.y;
    e.tfinger.pressure = 1.0f;
    SDL_PushEvent(&e);
}

void push_dropped_file(const std::string& path) {
    SDL_Event e{};
    e.type = SDL_DROPFILE;
    // SDL's drop event carries a string that its receiver frees with SDL_free, so the path is
    // copied with SDL's own allocator and not lent from the std::string.
    e.drop.file = SDL_strdup(path.c_str());
    SDL_PushEvent(&e);
}

// Compares each channel by itself and ignores alpha. With want 255 and tolerance 2, 253 matches
// and 252 does not.
bool near_colour(Color c, Color want, int tolerance) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
}

// The window point at the middle of a tile's minimap pixel.
Vec2 minimap_point(const AppState& state, TilePoint p) {
    // The rectangle is in interface units, and dividing by the interface factor at the end turns
    // the result into window points. The half tile aims at the middle: with a rectangle 128 wide
    // and a map of 64 tiles, tile 10 lies 10.5 * 128 / 64 = 21 units from the left edge.
    const HudRect& r = state.hud.minimap_rect;
    const float f = interface_factor(state.ui);
    const float x = r.x + (static_cast<float>(p.x) + 0.5f) * r.w / static_cast<float>(state.game.map.w);
    const float y = r.y + (static_cast<float>(p.y) + 0.5f) * r.h / static_cast<float>(state.game.map.h);
    return {x / f, y / f};
}

// The pixels of the lower half of the window in the colour of the toast.
size_t toast_pixels(const Image& shown) {
    // Other interface parts can share this colour, so the count means something only against one
    // taken before the toast appeared.
    size_t n = 0;
    // The toast box sits above the bottom edge, framed and written in the menu's value colour.
    for (int32_t y = shown.height / 2; y < shown.height; ++y)
        for (int32_t x = 0; x < shown.width; ++x) n += near_colour(pixel_at(shown, x, y), {255, 214, 64, 255}, 2);
    return n;
}

// The window point of the middle of the command bar's second category button (the hand).
std::optional<Vec2> tool_button(const AppState& state) {
    const float f = interface_factor(state.ui);
    // Slots count from zero, so slot 1 is the second button. The middle is divided by the
    // interface factor because mouse and finger events take window points. No result means the bar
    // has no such button at present.
    for (const HudButton& b : state.hud.buttons)
        if (b.kind == 0 && b.slot == 1) return Vec2{(b.rect.x + b.rect.w * 0.5f) / f, (b.rect.y + b.rect.h * 0.5f) / f};
    return std::nullopt;
}

// Two earth tiles side by side near the core whose wall tops lie well inside the window and off
// the HUD.
std::optional<std::pair<TilePoint, TilePoint>> earth_pair(const AppState& state, const FrameInput& input) {
    const Game& game = state.game;
    const ScreenMetrics screen{input.screen_size.x, input.screen_size.y, input.dpi_scale};
    const Mat4 matrix = screen_matrix(state.cam, state.cam_follow, screen);
    const float f = interface_factor(state.ui);
    // Bounds come first because the tile lookup does not check them. The drag needs a wall top
    // that can really be hit, so the projected point must keep 150 points from every window edge
    // and lie outside every HUD panel; multiplying by the interface factor brings it into the
    // panels' units.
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
    // The square around the core grows from radius 1 to 13, so a pair is taken from the smallest
    // square that holds one. Tiles of the smaller squares are tried again and fail again, which
    // changes nothing. The second tile is the first one's neighbour at x + 1.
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

// Frames of the first-run language screen before the title.
constexpr int lang_frames = 3;

// The script runs on frame counts: a frame's callback takes one branch at most, and what it pushes
// is judged some frames later. After the dig, each stage counts from the frame that ended the one
// before it. Some faults end the run at once; others are only noted, and the rest of the script
// still runs.
int run_play() {
    WindowConfig config;
    config.title = "BryndleMarch";
    AppState state;
    int frames = 0;
    std::string fault;
    std::optional<std::pair<TilePoint, TilePoint>> dug;
    bool marked = false;
    bool minimap_shown = false;
    double marked_at = 0.0;
    float zoom_before = 0.0f;
    uint64_t hash_before = 0;
    size_t toast_before = 0;
    Cam cam_before;
    int stage = 0;  // after the dig: 0 minimap, 1 tap, 2 pinch, 3 drop, 4 done
    int stage_frame = 0;
    const std::string dropped_path = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) +
                                     "/bm_smoke_dropped_" + std::to_string(getpid()) + ".txt";  // one per run: checks run side by side
    {
        std::ofstream out(dropped_path, std::ios::binary);
        // The text takes columns 1 to 16 and the two control bytes 17 and 18. 0xff, which can
        // never occur in UTF-8, stands in column 19, the number looked for in the toast.
        out << "not a saved game\x01\x02\xff";
    }
    Status ran = run_window(config, [&](const FrameInput& input, GlGfx& gfx) {
        run_frame(state, input, gfx);
        if (!state.stop_message.empty()) return FrameReply{false, false};
        const ScreenMetrics screen{input.screen_size.x, input.screen_size.y, input.dpi_scale};
        const Mat4 matrix = screen_matrix(state.cam, state.cam_follow, screen);
        ++frames;
        if (frames == 2) {
            // A fresh data folder: the language grid comes first.
            keep(gfx.read_window_pixels(), "language");
            const auto english = std::find_if(state.hud.language_buttons.begin(), state.hud.language_buttons.end(),
                                              [](const auto& button) { return button.second == "en"; });
            if (!state.hud.language_select || english == state.hud.language_buttons.end()) {
                fault = "a fresh data folder did not open on the language screen";
                return FrameReply{false, false};
            }
            const float f = interface_factor(state.ui);
            // The rectangle's middle is turned from interface units into window points, then
            // pressed and released within one frame as a plain click.
            const Vec2 at{(english->first.x + english->first.w / 2) / f, (english->first.y + english->first.h / 2) / f};
            push_mouse(at, true);
            push_mouse(at, false);
        } else if (frames == lang_frames + 1 && state.hud.language_select) {
            // Looked at on frame 4, two frames after the click, so the click has had time to
            // arrive and the screen to close.
            fault = "a click on English did not close the language screen";
            return FrameReply{false, false};
        } else if (frames == lang_frames + 3) {
            keep(gfx.read_window_pixels(), "title");
            if (!push_menu_click(state, MenuItemTag::NewGame)) fault = "the title shows no new-game button";
        } else if (frames == lang_frames + 4) {
            if (!push_menu_click(state, MenuItemTag::StartNewGame)) fault = "the new-game screen shows no start button";
        } else if (frames == lang_frames + 5) {
            if (state.game.demo) fault = "Start on the new-game screen began no free game";
            // Closes the help that covers the fresh match; the dig key and the drag that follow
            // need the match itself.
            push_key(SDLK_ESCAPE);
        } else if (frames == lang_frames + 6) {
            push_key(SDLK_1);
        } else if (frames == lang_frames + 7) {
            // The pair is chosen with the camera of this same frame, and the press below uses the
            // same camera, so the point still lies on the tile that was found.
            dug = earth_pair(state, input);
            if (!dug) {
                fault = "no earth tiles in view";
                return FrameReply{false, false};
            }
            push_mouse(project_to_screen(matrix, {dug->first.x + 0.5f, 0.95f, dug->first.y + 0.5f}, screen), true);
        } else if (frames == lang_frames + 8) {
            // The release comes a frame after the press and is projected afresh, in case the
            // camera moved. Its motion event goes out first, which makes this a drag from the
            // first tile to the second.
            push_mouse(project_to_screen(matrix, {dug->second.x + 0.5f, 0.95f, dug->second.y + 0.5f}, screen), false);
        } else if (frames == lang_frames + 13) {
            // Read once, five frames after the release, and kept for the verdict at the end. The
            // minimap test looks at the tiles again later, when one may already be dug out.
            marked = tile_of(state.game, dug->first).m && tile_of(state.game, dug->second).m;
            marked_at = state.now;
            if (state.hud.current_tool.tag != ToolTag::Dig && fault.empty()) fault = "key 1 did not choose the dig tool";
            // Moves the pointer without touching a button, so no second drag begins.
            push_mouse({640.0f, 400.0f}, std::nullopt);
        } else if (frames > lang_frames + 13 && stage == 0 && state.now > marked_at + 0.5) {
            // The minimap, refreshed since the marks, shows them in the marked colour.
            const Image shown = gfx.read_window_pixels();
            keep(shown, "marked");
            minimap_shown = true;
            for (TilePoint p : {dug->first, dug->second}) {
                if (!tile_of(state.game, p).m) continue;  // dug out already
                const Vec2 at = minimap_point(state, p);
                bool found = false;
                // Searches the 3 by 3 pixels around the computed place, as cutting the point to
                // whole pixels or scaling the minimap can shift the mark by one.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        found = found || near_colour(pixel_at(shown, static_cast<int32_t>(at.x) + dx,
                                                              static_cast<int32_t>(at.y) + dy),
                                                     {255, 230, 90, 255}, 2);
                if (!found && fault.empty())
                    fault = "the minimap does not show the marked tile (" + std::to_string(p.x) + ", " +
                            std::to_string(p.y) + ")";
            }
            stage = 1;
            stage_frame = frames;
        } else if (stage == 1 && frames == stage_frame + 1) {
            // A finger tap on the command bar's hand button.
            const std::optional<Vec2> at = tool_button(state);
            if (!at) {
                fault = "no tool button on the command bar";
                return FrameReply{false, false};
            }
            // Finger down and finger up go out on separate frames, so the game sees a touch begin
            // and then end in the same place.
            push_finger(SDL_FINGERDOWN, 7, *at, input);
        } else if (stage == 1 && frames == stage_frame + 2) {
            push_finger(SDL_FINGERUP, 7, *tool_button(state), input);
        } else if (stage == 1 && frames == stage_frame + 6) {
            // The dig tool was in hand before the tap, so any other tool proves that the touch
            // reached the bar.
            if (state.hud.current_tool.tag == ToolTag::Dig && fault.empty()) fault = "a finger tap chose no tool";
            stage = 2;
            stage_frame = frames;
            zoom_before = state.cam.zoom;
            // The fingers land 100 points apart around x 640 and are later moved to 490 and 790,
            // 300 apart around the same middle, so they spread without sliding the view sideways.
            push_finger(SDL_FINGERDOWN, 8, {590.0f, 400.0f}, input);
            push_finger(SDL_FINGERDOWN, 9, {690.0f, 400.0f}, input);
        } else if (stage == 2 && frames == stage_frame + 2) {
            push_finger(SDL_FINGERMOTION, 8, {490.0f, 400.0f}, input);
            push_finger(SDL_FINGERMOTION, 9, {790.0f, 400.0f}, input);
        } else if (stage == 2 && frames == stage_frame + 4) {
            push_finger(SDL_FINGERUP, 8, {490.0f, 400.0f}, input);
            push_finger(SDL_FINGERUP, 9, {790.0f, 400.0f}, input);
        } else if (stage == 2 && frames == stage_frame + 8) {
            // A smaller zoom value means a closer view, so spreading the fingers must lower it.
            if (!(state.cam.zoom < zoom_before) && fault.empty())
                fault = "a pinch did not zoom in (" + std::to_string(zoom_before) + " to " + std::to_string(state.cam.zoom) + ")";
            // The pause menu holds the match still while a file is dropped.
            push_key(SDLK_ESCAPE);
            stage = 3;
            stage_frame = frames;
        } else if (stage == 3 && frames == stage_frame + 3) {
            // Both baselines are taken with the pause menu open and before the drop. The held
            // match cannot change its hash by itself, and pixels the menu draws in the toast's
            // colour are counted beforehand.
            hash_before = game_state_hash(state.game);
            toast_before = toast_pixels(gfx.read_window_pixels());
            push_dropped_file(dropped_path);
        } else if (stage == 3 && frames == stage_frame + 4) {
            // The window passed the path; the game reads the file off the frame's thread and
            // shows what it found in the frame after.
            wait_save_reading(state.save_reading);
        } else if (stage == 3 && frames == stage_frame + 5) {
            const Image shown = gfx.read_window_pixels();
            keep(shown, "dropped");
            // The refusal names where the first byte that is no character stands: line 1, column 19.
            const std::string refused = tr("save.err_invalid");
            // The search limited to position 0 tests whether the toast begins with the translated
            // refusal; the place may follow anywhere behind it.
            if (!state.toasts.text || state.toasts.text->rfind(refused, 0) != 0 ||
                state.toasts.text->find("19") == std::string::npos) {
                if (fault.empty())
                    fault = "a dropped file that is no saved game showed no toast naming its fault's place (" +
                            state.toasts.text.value_or("none") + ")";
            } else if (toast_pixels(shown) < toast_before + 200 && fault.empty()) {
                // The toast has to add at least 200 pixels to the baseline: with 1000 before the
                // drop, 1199 fail and 1200 pass.
                fault = "the toast does not show (" + std::to_string(toast_pixels(shown)) + " pixels)";
            }
            if (game_state_hash(state.game) != hash_before && fault.empty()) fault = "a dropped file changed the match";
            // Closes the pause menu again, so the held keys of the last stage reach the view.
            push_key(SDLK_ESCAPE);
            stage = 4;
            stage_frame = frames;
        } else if (stage == 4 && frames == stage_frame + 5) {
            // W held moves the view, Q held turns it.
            cam_before = state.cam;
            // The key goes down here and comes up three frames later, so it is held over several
            // frames and not merely tapped. The view is compared two frames after the release.
            push_key_event(SDLK_w, SDL_KEYDOWN);
        } else if (stage == 4 && frames == stage_frame + 8) {
            push_key_event(SDLK_w, SDL_KEYUP);
        } else if (stage == 4 && frames == stage_frame + 10) {
            if (state.cam.tx == cam_before.tx && state.cam.tz == cam_before.tz && fault.empty())
                fault = "holding W did not move the view";
            // Taken afresh, so the turn is measured from where the W movement ended.
            cam_before = state.cam;
            push_key_event(SDLK_q, SDL_KEYDOWN);
        } else if (stage == 4 && frames == stage_frame + 13) {
            push_key_event(SDLK_q, SDL_KEYUP);
        } else if (stage == 4 && frames == stage_frame + 15) {
            // Only growth of the yaw passes; a turn the other way is a fault too.
            if (!(state.cam.yaw > cam_before.yaw) && fault.empty()) fault = "holding Q did not turn the view";
        } else if (stage == 4 && frames == stage_frame + 20) {
            keep(gfx.read_window_pixels(), "play");
            return FrameReply{false, false};
        }
        // Ends a run whose script has stalled, for instance if the game's clock never gets half a
        // second past the marks.
        if (frames > 2000) {
            fault = "the play did not finish";
            return FrameReply{false, false};
        }
        return FrameReply{};
    });
    // Runs after the window loop however it ended, so a failed run leaves no temporary file
    // behind.
    std::remove(dropped_path.c_str());
    // Tested before the faults, since a window that never opened leaves the script unrun and would
    // otherwise be reported as unmarked tiles.
    if (!ran || !state.stop_message.empty()) {
        std::printf("play failed: the window or the start-up failed\n");
        return 1;
    }
    // These two catch a script that ended without reaching its checks. An earlier fault is kept,
    // as it is nearer the cause.
    if (fault.empty() && !marked) fault = "the dragged earth tiles are not marked for digging";
    if (fault.empty() && !minimap_shown) fault = "the minimap was never checked";
    if (!fault.empty()) {
        std::printf("play failed: %s\n", fault.c_str());
        return 1;
    }
    // The pair surely holds a value here, because the marks can only have been found by reading
    // its two tiles.
    std::printf("play: dug (%d,%d)-(%d,%d), zoom %.1f to %.1f\n1 passed, 0 failed\n", dug->first.x, dug->first.y,
                dug->second.x, dug->second.y, zoom_before, state.cam.zoom);
    return 0;
}
