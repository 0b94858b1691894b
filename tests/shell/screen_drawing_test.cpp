// Tests of the frame's layering: which overlay is drawn, the cursor record handed to the 3D
// view, hover over the interface, and the toast's life.
#include "shell/screen_drawing.h"

#include <gtest/gtest.h>

#include "../ui/drawn_text.h"
#include "../ui/hud_fixture.h"
#include "base/lang.h"
#include "gfx/recording_gfx.h"
#include "model/game.h"

namespace bm {
namespace {

using hud_test::drawn_texts;
using hud_test::find_text;
using hud_test::full_font;

// Owns what `ctx` points to. The context stores addresses of sibling members and its callback
// captures `this`, so a copied or moved Frame would still refer to the old object; build one in
// place, as each test does.
struct Frame {
    Game game = hud_test::floored_game(16, 16);
    BitmapFont font = full_font();
    HudState hud;
    Settings settings;
    InterfaceCells cells = hud_test::cells_of(1280, 800);
    std::optional<std::string> toast;
    ScreenContext ctx;
    std::optional<SceneCursor> seen;
    RecordingGfx gfx;

    Frame() {
        game.ents.clear();
        hud.current_tool.tag = ToolTag::Room;
        ctx.game = &game;
        ctx.font = &font;
        ctx.hud = &hud;
        ctx.settings = &settings;
        ctx.cells = &cells;
        ctx.toast = &toast;
        // The camera target is the middle of the 16 by 16 map and the pointer the middle of the
        // 1280 by 800 window, so an unmodified frame hovers a floor tile.
        ctx.cam.tx = 8;
        ctx.cam.tz = 8;
        ctx.screen = {1280, 800, 1};
        ctx.pointer = {640, 400};
        ctx.now = 100.0;
        ctx.view_now = 100.0;
        // Stands in for the 3D view: it draws nothing and only copies the cursor record, which the
        // tests read back through `seen`.
        ctx.draw_world = [this](Gfx&, const SceneCursor& c, double) { seen = c; };
    }

    // Clearing the calls first limits the returned texts to one frame. The HUD, the toast and
    // `seen` carry over, so successive draws act as consecutive frames.
    std::vector<hud_test::DrawnText> draw() {
        gfx.calls.clear();
        cells.mouse = ctx.pointer;
        draw_screen(gfx, ctx);
        return drawn_texts(gfx.calls, font);
    }
};

bool has(const std::vector<hud_test::DrawnText>& texts, const std::string& text) { return find_text(texts, text).has_value(); }

TEST(ScreenDrawing, OverlayPaths) {
    select_language("en");
    const std::string pause = tr("ui.pause");
    const std::string help = "BryndleMarch";
    const std::string victory = tr("end.victory");
    const std::string banner = tr("net.spectating");
    struct Case {
        const char* name;
        MenuScreenKind menu;
        bool help, paused, spectator;
        uint8_t state;
        std::vector<std::string> shown;
    };
    // Each row lists which of the four texts must appear, and the loop requires the rest to be
    // absent. A paused match with state 1 thus expects the victory text and fails if the pause
    // text is drawn too.
    for (const Case& c : {
             Case{"menu covers all", MenuScreenKind::Pause, false, true, true, 1, {}},
             Case{"help wins over pause", MenuScreenKind::None, true, true, false, 0, {help}},
             Case{"ended and paused", MenuScreenKind::None, false, true, false, 1, {victory}},
             Case{"spectator then pause", MenuScreenKind::None, false, true, true, 0, {banner, pause}},
             Case{"help over a menu", MenuScreenKind::Settings, true, false, false, 0, {help}},
         }) {
        SCOPED_TRACE(c.name);
        Frame f;
        f.ctx.menu.screen = c.menu;
        f.hud.help_shown = c.help;
        f.game.paused = c.paused;
        f.game.state = c.state;
        if (c.spectator) {
            f.game.session_mode = 0;
            f.game.out_sides = {0};
        }
        const auto texts = f.draw();
        for (const std::string& t : {pause, help, victory, banner}) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), t) != c.shown.end();
            EXPECT_EQ(has(texts, t), expected) << t;
        }
    }
}

TEST(ScreenDrawing, CursorRecord) {
    select_language("en");
    Frame f;
    f.hud.current_tool = Tool{ToolTag::Spell, 7, 0};  // Quake
    f.ctx.pointer_state.dragging = true;
    f.ctx.pointer_state.drag_start = {2, 3};
    f.draw();
    // Stops the test before the optional is dereferenced empty. Later draws overwrite the record
    // without resetting it.
    ASSERT_TRUE(f.seen);
    EXPECT_EQ(f.seen->hover, 1u);
    EXPECT_EQ(f.seen->dragging, 1u);
    EXPECT_EQ(f.seen->drag_from, (TilePoint{2, 3}));
    EXPECT_EQ(f.seen->ring, 1u);
    EXPECT_EQ(f.seen->ring_radius, 3.0f);
    EXPECT_EQ(f.seen->dig_tool, 0);

    // Off the map: no hover, no drag; the drag end stays clamped to the map.
    f.ctx.cam.tx = 40;
    // Tile indices run from 0 to 15, so a target of 40 puts the pointer past the far edge.
    // `dragging` is still set in the pointer state, so the zero expected below comes from the lost
    // hover.
    f.ctx.cam.tz = 40;
    f.draw();
    EXPECT_EQ(f.seen->hover, 0u);
    EXPECT_EQ(f.seen->dragging, 0u);
    EXPECT_EQ(f.seen->drag_to, (TilePoint{15, 15}));
    f.ctx.cam.tx = -40;
    f.ctx.cam.tz = -40;
    f.draw();
    EXPECT_EQ(f.seen->drag_to, (TilePoint{0, 0}));

    // Dig: the colour by the viewer's side.
    f.hud.current_tool = Tool{ToolTag::Dig, 0, 0};
    // The camera is still at -40, so colour and dig flag are expected even with no tile hovered.
    f.game.viewer_side = 3;
    f.draw();
    EXPECT_EQ(f.seen->colour, (std::array<float, 4>{0.35f, 0.55f, 1.0f, 1.0f}));
    EXPECT_EQ(f.seen->dig_tool, 1);
}

TEST(ScreenDrawing, OverPanelNoHighlightRingOrHover) {
    select_language("en");
    Frame f;
    f.hud.current_tool = Tool{ToolTag::Lightning, 0, 0};
    auto texts = f.draw();
    EXPECT_EQ(f.seen->hover, 1u);
    EXPECT_EQ(f.seen->ring, 1u);
    EXPECT_TRUE(has(texts, tr("tile.floor")));
    // A panel the last frame recorded under the pointer.
    f.hud.panels = {{600, 380, 80, 40}};
    // The panel spans x 600 to 680 and y 380 to 420, around the pointer at (640, 400). Nothing
    // else changed since the first draw, so the panel alone accounts for the difference.
    texts = f.draw();
    EXPECT_EQ(f.seen->hover, 0u);
    EXPECT_EQ(f.seen->ring, 0u);
    EXPECT_FALSE(has(texts, tr("tile.floor")));
}

TEST(ScreenDrawing, ToastDroppedAfterFourSeconds) {
    select_language("en");
    Frame f;
    // The toast box is the menu's: it shows while a menu does.
    MenuState menu = new_menu_state();
    menu.screen = PauseScreen{};
    f.ctx.menu_state = &menu;
    f.ctx.menu.screen = MenuScreenKind::Pause;
    f.toast = "Saved.";
    f.ctx.toast_time = 97.0;
    EXPECT_TRUE(has(f.draw(), "Saved."));
    // The toast was 3 seconds old at the first draw (100 - 97) and is now 4.5, past the limit.
    // Drawing also empties the optional through the context's pointer, as the last check shows.
    f.ctx.now = 101.5;
    EXPECT_FALSE(has(f.draw(), "Saved."));
    EXPECT_FALSE(f.toast);
}

TEST(ScreenDrawing, TouchModeHasNoHandCursor) {
    Frame f;
    f.ctx.cursor_textures.cursor_strip = {77};
    f.draw();
    // Reads the recorded calls anew each time; since `draw` clears them, the second count covers
    // the touch frame alone.
    auto uses = [&] {
        return std::count_if(f.gfx.calls.begin(), f.gfx.calls.end(),
                             [](const GfxCall& c) { return c.op == GfxOp::DrawTexture && c.handle == 77; });
    };
    EXPECT_EQ(uses(), 1);
    // Touch mode is held in both the context and the interface cells, so the test sets the two
    // together.
    f.ctx.touch_mode = true;
    f.cells.touch_mode = true;
    f.draw();
    EXPECT_EQ(uses(), 0);
}

}  // namespace
}  // namespace bm
