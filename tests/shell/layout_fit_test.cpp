// Every screen fits its window: drawn through the real frame at each window size and interface
// size with each key's longest translation, no button, label or value leaves the window or lies
// over another button.
#include "shell/main_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "editor/map_tab.h"
#include "editor/scripts_tab.h"
#include "gfx/bitmap_font.h"
#include "gfx/pixel_presentation.h"
#include "gfx/recording_gfx.h"
#include "../support/data_dir.h"
#include "../support/longest_texts.h"
#include "../support/shown_screens.h"

namespace bm {
namespace {

// A text as drawn: a row of glyphs of one size and colour at one height, spaces between them
// included.
struct DrawnText {
    Rect rect;
};

struct DrawnLayout {
    std::vector<Rect> buttons;  // filled and outlined rectangles: buttons, fields, boxes
    std::vector<DrawnText> texts;
};

bool same_rect(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// Overlap beyond a shared edge.
bool overlaps(const Rect& a, const Rect& b) {
    const float e = 0.5f;
    return a.x + e < b.x + b.w && b.x + e < a.x + a.w && a.y + e < b.y + b.h && b.y + e < a.y + a.h;
}

bool contains(const Rect& outer, const Rect& inner) {
    const float e = 0.5f;
    return inner.x + e >= outer.x && inner.y + e >= outer.y && inner.x + inner.w <= outer.x + outer.w + e &&
           inner.y + inner.h <= outer.y + outer.h + e;
}

// The cells of the frame and block characters, which draw panels and bars, not text.
std::set<std::pair<float, float>> frame_cells(const BitmapFont& font) {
    std::set<std::pair<float, float>> cells;
    for (uint32_t cp = 0x2500; cp <= 0x259F; ++cp)
        if (auto cell = glyph_cell(font, cp)) cells.emplace(static_cast<float>(cell->x), static_cast<float>(cell->y));
    return cells;
}

// Buttons are a filled rectangle outlined at once; texts are the glyph runs of the interface.
// The 3D view and the marks over its units (drawn once the view is copied into the interface's
// picture, before the interface takes its camera again or draws its first outline) are the
// world's, not the layout's.
DrawnLayout read_layout(const RecordingGfx& gfx, const BitmapFont& font) {
    const std::set<std::pair<float, float>> frames = frame_cells(font);
    DrawnLayout out;
    enum class Layer { Interface, World, WorldMarks } layer = Layer::Interface;
    std::optional<DrawnText> run;
    float run_end = 0.0f;
    Color run_color;
    auto close_run = [&] {
        if (run) out.texts.push_back(*run);
        run.reset();
    };
    for (size_t i = 0; i < gfx.calls.size(); ++i) {
        const GfxCall& c = gfx.calls[i];
        if (c.op == GfxOp::SetCamera3D) layer = Layer::World;
        else if (c.op == GfxOp::SetCamera2D || c.op == GfxOp::SetDefaultCamera)
            layer = layer == Layer::World ? Layer::WorldMarks : Layer::Interface;
        else if (c.op == GfxOp::DrawRectLines && layer == Layer::WorldMarks)
            layer = Layer::Interface;
        if (layer != Layer::Interface) {
            close_run();
            continue;
        }
        if (c.op == GfxOp::DrawRect && i + 1 < gfx.calls.size() && gfx.calls[i + 1].op == GfxOp::DrawRectLines &&
            same_rect(c.rect, gfx.calls[i + 1].rect))
            out.buttons.push_back(c.rect);
        const TextureDraw& t = c.texture_draw;
        const bool glyph = c.op == GfxOp::DrawTexture && c.handle == font.atlas.id && t.source.w == glyph_width &&
                           t.source.h == glyph_height;
        if (!glyph || frames.count({t.source.x, t.source.y})) {
            if (c.op == GfxOp::DrawTexture || c.op == GfxOp::DrawRect || c.op == GfxOp::DrawRectLines) close_run();
            continue;
        }
        const float advance = t.size.x;
        const bool continues = run && run->rect.y == c.a.y && run->rect.h == t.size.y && run_color == c.color &&
                               c.a.x > run_end - 0.5f && c.a.x <= run_end + 2.0f * advance + 0.5f;
        if (!continues) {
            close_run();
            run = DrawnText{Rect{c.a.x, c.a.y, t.size.x, t.size.y}};
            run_color = c.color;
        }
        run->rect.w = c.a.x + t.size.x - run->rect.x;
        run_end = c.a.x + advance;
    }
    close_run();
    return out;
}

std::string describe(const Rect& r) {
    std::ostringstream s;
    s << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
    return s.str();
}

// What is wrong with one drawn screen of size w x h. What a scrolling view holds below its lower
// edge is scrolled out of sight, as the view draws its list whole.
std::vector<std::string> layout_faults(DrawnLayout layout, float w, float h, std::optional<Rect> view) {
    if (view) {
        auto scrolled_out = [&](const Rect& r) { return r.x >= view->x && r.y + r.h > view->y + view->h + 0.5f; };
        std::erase_if(layout.buttons, scrolled_out);
        std::erase_if(layout.texts, [&](const DrawnText& t) { return scrolled_out(t.rect); });
    }
    std::vector<std::string> faults;
    auto outside = [&](const Rect& r) {
        return r.x < -0.5f || r.y < -0.5f || r.x + r.w > w + 0.5f || r.y + r.h > h + 0.5f;
    };
    for (const Rect& b : layout.buttons)
        if (outside(b)) faults.push_back("button " + describe(b) + " leaves the window");
    for (const DrawnText& t : layout.texts)
        if (outside(t.rect)) faults.push_back("text " + describe(t.rect) + " leaves the window");
    for (size_t i = 0; i < layout.buttons.size(); ++i)
        for (size_t j = i + 1; j < layout.buttons.size(); ++j) {
            const Rect& a = layout.buttons[i];
            const Rect& b = layout.buttons[j];
            // One inside the other is a panel and its buttons.
            if (!overlaps(a, b) || contains(a, b) || contains(b, a)) continue;
            faults.push_back("button " + describe(a) + " and button " + describe(b) + " overlap");
        }
    for (const DrawnText& t : layout.texts)
        for (const Rect& b : layout.buttons)
            if (overlaps(t.rect, b) && !contains(b, t.rect))
                faults.push_back("text " + describe(t.rect) + " runs over button " + describe(b));
    return faults;
}

struct Screen {
    const char* name;
    std::function<void(AppState&)> show;
    // The scrolling view, for a scale step s and a screen of w x h.
    std::function<std::optional<Rect>(float s, float w, float h)> view = [](float, float, float) {
        return std::optional<Rect>();
    };
};

std::vector<Screen> screens() {
    std::vector<Screen> list = {
        {"title", [](AppState& s) { test::show_menu_screen(s, TitleScreen{}); }},
        {"new game", [](AppState& s) { test::show_menu_screen(s, NewGameScreen{}); }},
        {"pause", [](AppState& s) { test::show_menu_screen(s, PauseScreen{}); }},
        {"lobby", [](AppState& s) { test::show_menu_screen(s, LobbyScreen{true}); }},
        {"campaign page", [](AppState& s) { test::show_editor_page(s, editor_page::Campaign{}); }},
        {"block editor",
         [](AppState& s) {
             test::show_editor_page(s, editor_page::Campaign{});
             open_block_page(*s.editor, ScriptTarget{}, 0);
         },
         // The canvas, above the help bar.
         [](float s, float w, float h) {
             return std::optional<Rect>(Rect{336 * s, 51.2f * s, w - 336 * s, h - 83.2f * s});
         }},
        {"map painter",
         [](AppState& s) {
             test::show_editor_page(s, editor_page::Campaign{});
             start_map_painting(*s.editor, 0);
         }},
    };
    static const char* const tabs[] = {"settings sound",  "settings camera", "settings graphics",
                                       "settings game",   "settings debug",  "settings keys"};
    for (uint64_t tab = 0; tab < 6; ++tab)
        list.push_back({tabs[tab], [tab](AppState& s) { test::show_menu_screen(s, SettingsScreen{true, tab}); }});
    static const char* const mission_tabs[] = {"mission general", "mission goals", "mission map", "mission scripts"};
    for (uint8_t tab = 0; tab < 4; ++tab)
        list.push_back({mission_tabs[tab], [tab](AppState& s) {
                            test::show_editor_page(s, editor_page::Mission{0}, static_cast<MissionTab>(tab));
                        }});
    // The scripts tab scrolls between the tab bar and the page's lower margin.
    list.back().view = [](float s, float w, float h) {
        return std::optional<Rect>(Rect{12 * s, 88 * s, w - 24 * s, h - 104 * s});
    };
    // The zones tool with the tile shape shows the top bar's erase switch.
    list.push_back({"map painter zones", [](AppState& s) {
                        test::show_editor_page(s, editor_page::Campaign{});
                        start_map_painting(*s.editor, 0);
                        s.editor->map_painter->tool = MapTool::Zones;
                        s.editor->map_painter->zone_shape = 2;
                    }});
    list.push_back({"mission map (random)", [](AppState& s) {
                        test::show_editor_page(s, editor_page::Mission{0}, MissionTab::Map, true);
                    }});
    return list;
}

TEST(LayoutFit, EveryScreenKeepsItsButtonsAndTextsInsideAndApartInEveryWindowAndSize) {
    test::ScopedDataDir data;
    const test::LongestTexts longest;
    struct Window {
        float w, h;
    };
    const std::vector<Screen> shown = screens();
    for (const Window window : {Window{800, 500}, Window{1280, 800}, Window{1920, 1080}, Window{2560, 1440}})
        for (const uint8_t size : {0, 2, 3, 4}) {
            AppState state;
            state.hooks.start_audio_output = []() -> std::optional<AudioOutput> { return std::nullopt; };
            RecordingGfx gfx;
            gfx.screen = {window.w, window.h};
            FrameInput input;
            input.window_size = input.screen_size = {window.w, window.h};
            input.dpi_scale = 1.0f;
            input.frame_time = 0.05;
            input.mouse = {-5000.0f, -5000.0f};
            double now = 0.0;
            auto step = [&] {
                input.now = now;
                gfx.calls.clear();
                run_frame(state, input, gfx);
                now += 0.05;
            };
            step();
            state.first_run = false;
            state.hud.language_select = false;
            state.settings.ui_factor = size;
            state.ui.ui_factor = size;
            for (const Screen& screen : shown) {
                screen.show(state);
                step();
                step();
                const Vec2 room = ui_screen_size(state.ui);
                const DrawnLayout drawn = read_layout(gfx, state.font);
                // Every screen was drawn, or there is nothing to judge.
                EXPECT_FALSE(drawn.buttons.empty() || drawn.texts.empty()) << screen.name;
                const float scale = static_cast<float>(ui_scale(state.ui));
                const std::optional<Rect> view = screen.view(scale, room.x, room.y);
                for (const std::string& fault : layout_faults(drawn, room.x, room.y, view))
                    ADD_FAILURE() << window.w << "x" << window.h << " size " << int(size) << " (" << room.x << "x"
                                  << room.y << " scale " << ui_scale(state.ui) << "), " << screen.name << ": "
                                  << fault;
            }
        }
}

}  // namespace
}  // namespace bm
