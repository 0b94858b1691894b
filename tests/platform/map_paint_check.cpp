// map_paint_check: the map painting mode in a real window: the Map tab opened from the campaign
// editor, a map generated and painted by a click, a rectangle dragged across the view and taken
// back with Ctrl+Z, a zone line drawn, the hover highlight and the line read back from the
// picture, and Done storing the map.
#include "map_paint_check.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

#include "editor/map_mode.h"
#include "editor/mission_graph.h"
#include "gfx/image.h"
#include "injected_input.h"
#include "picture_file.h"
#include "platform/window.h"
#include "scene/screen_camera.h"
#include "shell/main_loop.h"

namespace {

using namespace bm;

void keep(const Image& shown, const char* name) { keep_in("BM_SMOKE_MAP", shown, name); }

void push_key(SDL_Keycode sym, Uint32 type, Uint16 mod) { push_key_event(sym, type, mod); }

size_t count_kind(const Game& game, TileKind kind) {
    size_t n = 0;
    for (const Tile& t : game.map.t) n += t.k == kind;
    return n;
}

// Pixels within `r` of (x, y) of the marks' sky blue (0.4, 0.85, 1), blended over the ground:
// blue and green well above red, nothing the dungeon's earth, rock or lava shows.
size_t sky_blue_pixels(const Image& shown, float x, float y, int32_t r) {
    size_t n = 0;
    for (int32_t j = -r; j <= r; ++j) {
        for (int32_t i = -r; i <= r; ++i) {
            const Color c = pixel_at(shown, static_cast<int32_t>(x) + i, static_cast<int32_t>(y) + j);
            if (c.b > 120 && c.b > c.r + 50 && c.g > c.r + 40) ++n;
        }
    }
    return n;
}

}  // namespace

int run_map_paint() {
    const CheckDataFolder data("map");
    if (data.path() == nullptr) {
        std::printf("map-paint failed: no temporary data folder\n");
        return 1;
    }

    WindowConfig config;
    config.title = "BryndleMarch";
    AppState state;
    int frames = 0;
    std::string fault;
    size_t lava_before = 0;
    const Vec2 a{760.0f, 300.0f}, b{1000.0f, 300.0f};
    auto painter = [&]() -> MapPainter* { return state.editor && state.editor->map_painter ? &*state.editor->map_painter : nullptr; };
    std::vector<std::function<void(GlGfx&)>> steps = {
        [&](GlGfx&) {
            for (const MenuHit& hit : state.menu.hits)
                if (hit.item.tag == MenuItemTag::CampaignEditor) push_click(hit.x + hit.w / 2, hit.y + hit.h / 2);
        },
        [&](GlGfx&) {
            if (!state.editor) {
                fault = "\"Campaign editor\" opened no editor";
                return;
            }
            const Rect card = card_rect(*state.editor, state.editor->doc.missions[0].pos);
            push_click(card.x + 150.0f, card.y + 60.0f);
        },
        [&](GlGfx&) { push_click(216 + 30, 48 + 14); },  // the Map tab after General and Goals
        [&](GlGfx& gfx) {
            if (state.editor->mission_tab != MissionTab::Map) {
                fault = "the Map tab did not open";
                return;
            }
            keep(gfx.read_window_pixels(), "map_tab");
            // "Generate and paint": below the heading, the hint and the ten generator rows.
            push_click(24 + 180, 96 + 25.6f + 32 + 320 + 16 + 14);
        },
        [&](GlGfx& gfx) {
            if (!painter() || state.editor->page != EditorPage{editor_page::Map{0}}) {
                fault = "\"Generate and paint\" opened no map painter";
                return;
            }
            keep(gfx.read_window_pixels(), "painter_open");
            painter()->entry = 5;  // lava: easy to count, and nothing like the blue of the marks
            lava_before = count_kind(painter()->game, TileKind::Lava);
            push_click(a.x, a.y);
        },
        [&](GlGfx&) {
            if (count_kind(painter()->game, TileKind::Lava) != lava_before + 1 || painter()->undo.size() != 1) {
                fault = "a click on the view painted no tile";
                return;
            }
            lava_before = count_kind(painter()->game, TileKind::Lava);
            push_click(360 + 12 + 12 + 12 * 5 + 120 + 10, 12 + 12);  // "Rectangle" in the top bar
        },
        [&](GlGfx&) {
            if (!painter()->rect) {
                fault = "the Rectangle box did not turn on";
                return;
            }
            push_motion(a.x, a.y);
            push_button(SDL_MOUSEBUTTONDOWN, a.x, a.y);
        },
        [&](GlGfx&) { push_motion((a.x + b.x) / 2, (a.y + b.y) / 2); },
        [&](GlGfx&) { push_motion(b.x, b.y); },
        [&](GlGfx& gfx) {
            keep(gfx.read_window_pixels(), "rect_drag");
            push_button(SDL_MOUSEBUTTONUP, b.x, b.y);
        },
        [&](GlGfx& gfx) {
            keep(gfx.read_window_pixels(), "rect_painted");
            const size_t lava = count_kind(painter()->game, TileKind::Lava);
            if (lava < lava_before + 20) {
                fault = "the rectangle drag painted " + std::to_string(lava - lava_before) + " tiles";
                return;
            }
            push_key(SDLK_LCTRL, SDL_KEYDOWN, KMOD_LCTRL);
            push_key(SDLK_z, SDL_KEYDOWN, KMOD_LCTRL);
        },
        [&](GlGfx&) {
            push_key(SDLK_z, SDL_KEYUP, KMOD_LCTRL);
            push_key(SDLK_LCTRL, SDL_KEYUP, KMOD_NONE);
            if (count_kind(painter()->game, TileKind::Lava) != lava_before) {
                fault = "Ctrl+Z did not take the rectangle back";
                return;
            }
            // The hover highlight under the resting pointer.
            push_motion(b.x, b.y);
        },
        [&](GlGfx& gfx) {
            const Image shown = gfx.read_window_pixels();
            keep(shown, "hover");
            if (sky_blue_pixels(shown, b.x, b.y, 24) == 0) {
                fault = "no hover highlight near the pointer";
                return;
            }
            // A zone line across the view: the Zones group, the line shape, a drag.
            MapPainter& p = *painter();
            p.tool = MapTool::Zones;
            p.zone_shape = 3;
            push_motion(a.x, b.y);
            push_button(SDL_MOUSEBUTTONDOWN, a.x, b.y);
        },
        [&](GlGfx&) { push_motion(b.x, a.y); },
        [&](GlGfx&) { push_button(SDL_MOUSEBUTTONUP, b.x, a.y); },
        [&](GlGfx&) {
            painter()->tool = MapTool::Terrain;  // the line in its resting colour
            push_motion(1100.0f, 700.0f);
        },
        [&](GlGfx& gfx) {
            const Image shown = gfx.read_window_pixels();
            keep(shown, "zone_line");
            if (state.editor->doc.missions[0].zones.size() != 1) {
                fault = "the zone drag made no zone";
                return;
            }
            const Vec2 mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
            if (sky_blue_pixels(shown, mid.x, mid.y, 32) == 0) {
                fault = "no zone line in the middle of the drag";
                return;
            }
            push_click(90, 23);  // Done, the left half of the top row beside Back
        },
        [&](GlGfx& gfx) {
            keep(gfx.read_window_pixels(), "done");
            const MissionDoc& m = state.editor->doc.missions[0];
            if (state.editor->page != EditorPage{editor_page::Mission{0}} || m.map.kind != MapKind::Fixed)
                fault = "Done did not store a painted map";
        },
    };
    size_t step = 0;
    Status ran = run_window(config, [&](const FrameInput& input, GlGfx& gfx) {
        run_frame(state, input, gfx);
        if (!state.stop_message.empty()) return FrameReply{false, false};
        ++frames;
        const int at = frames - 3;
        if (at >= 0 && at % 2 == 0) {
            if (step >= steps.size() || !fault.empty()) return FrameReply{false, false};
            steps[step++](gfx);
        }
        return FrameReply{};
    });
    if (!ran || !state.stop_message.empty()) {
        std::printf("map-paint failed: the window or the start-up failed\n");
        return 1;
    }
    if (!fault.empty()) {
        std::printf("map-paint failed: %s\n", fault.c_str());
        return 1;
    }
    std::printf("map-paint: painted by a click and a rectangle, undone with Ctrl+Z, a zone line drawn, Done\n"
                "1 passed, 0 failed\n");
    return 0;
}
