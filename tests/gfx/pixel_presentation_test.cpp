// Tests of the picture, the interface scale and the present, through the recording drawing layer.
#include "gfx/pixel_presentation.h"

#include <gtest/gtest.h>

#include "gfx/recording_gfx.h"

namespace bm {
namespace {

struct Window {
    float w = 1280.0f;
    float h = 800.0f;
    float dpi = 1.0f;
    uint8_t ui_factor = 0;
    uint16_t pixel_rows = 360;
    bool touch = false;
};

InterfaceCells cells_for(const Window& win) {
    InterfaceCells cells;
    FrameInput input;
    input.window_size = {win.w, win.h};
    input.screen_size = {win.w * win.dpi, win.h * win.dpi};
    input.dpi_scale = win.dpi;
    cells.ui_factor = win.ui_factor;
    cells.touch_mode = win.touch;
    cells.present_material = MaterialId{7};
    update_interface_cells(cells, input, win.pixel_rows, win.ui_factor);
    return cells;
}

std::vector<Rect> made_targets(const RecordingGfx& gfx) {
    std::vector<Rect> sizes;
    for (const GfxCall& call : gfx.calls)
        if (call.op == GfxOp::MakeRenderTarget) sizes.push_back(call.rect);
    return sizes;
}

struct PresentCase {
    const char* name;
    Window window;
    uint32_t virtual_rows;
    Vec2 screen;
    uint32_t scale;
    Vec2 upscale;  // zero in direct mode, when the picture is the window, and when its magnified
                   // copy is the window's size
};

TEST(PixelPresentation, WindowsSettingsAndScales) {
    const PresentCase cases[] = {
        {"1280x800 direct", {}, 0, {1280, 800}, 1, {}},
        {"1920x1080 k=1", {1920, 1080}, 1080, {1920, 1080}, 1, {}},
        {"2560x1440 k=2", {2560, 1440}, 1080, {1920, 1080}, 1, {3840, 2160}},
        // A manual size steps down to the largest scale whose layouts fit (800 x 450 per step).
        {"factor 2 at 1280x800 steps down", {1280, 800, 1, 2}, 720, {1152, 720}, 1, {2304, 1440}},
        // A picture narrower than the layouts are made for (720 x 1152) is made as wide as they
        // need: here the window itself.
        {"portrait 800x1280 factor 2 steps down", {800, 1280, 1, 2}, 1280, {800, 1280}, 1, {}},
        {"4:3 1024x768 factor 2, 270 rows, widened", {1024, 768, 1, 2, 270}, 600, {800, 600}, 1, {1600, 1200}},
        {"factor 2 at 1920x1080, 480 rows", {1920, 1080, 1, 2, 480}, 960, {1707, 960}, 2, {3414, 1920}},
        // Medium and Small draw below the next larger size on the window: Large is 3 window
        // pixels a step here (scale 2 in 960 rows), Medium 2 (scale 2 in 1440), Small 1.
        {"factor 3 at 2560x1440, 480 rows, below Large", {2560, 1440, 1, 3, 480}, 1440, {2560, 1440}, 2, {}},
        {"factor 4 at 2560x1440, 480 rows, below Medium", {2560, 1440, 1, 4, 480}, 0, {2560, 1440}, 1, {}},
        {"800x600 direct", {800, 600}, 0, {800, 600}, 1, {}},
        {"800x400 dpi 2.5 touch", {800, 400, 2.5f, 0, 360, true}, 0, {2000, 1000}, 2, {}},
        {"800x400 dpi 2.5 no touch", {800, 400, 2.5f}, 0, {2000, 1000}, 1, {}},
        {"portrait 400x800 dpi 2.5 touch", {400, 800, 2.5f, 0, 360, true}, 0, {1000, 2000}, 2, {}},
        {"stored factor 200 is automatic", {1280, 800, 1, 200}, 0, {1280, 800}, 1, {}},
        {"stored factor 200 in pixel mode", {1920, 1080, 1, 200}, 1080, {1920, 1080}, 1, {}},
        {"factor 3 in direct mode steps down", {1280, 800, 1, 3}, 0, {1280, 800}, 1, {}},
        // Large is scale 1 in 720 rows, 1.39 window pixels a step: Medium's scale 2 would pass it.
        {"factor 3 in a large direct window", {3840, 1000, 1, 3}, 0, {3840, 1000}, 1, {}},
        {"300 rows act as 360", {1920, 1080, 1, 0, 300}, 1080, {1920, 1080}, 1, {}},
        {"480 rows", {1920, 1080, 1, 0, 480}, 960, {1707, 960}, 1, {3414, 1920}},
        {"zero-sized window", {0, 0}, 0, {0, 0}, 1, {}},
        // A window smaller than the layouts are made for, left so by a window manager that
        // ignores its minimum, is drawn as the least picture that holds them, shrunk onto it;
        // one whose own pixels are enough draws on them.
        {"640x400 shrunk", {640, 400}, 500, {800, 500}, 1, {800, 500}},
        {"600x700 portrait shrunk", {600, 700}, 934, {801, 934}, 1, {801, 934}},
        {"640x400 factor 2 shrunk", {640, 400, 1, 2}, 500, {800, 500}, 1, {800, 500}},
        {"700x450 dpi 2 direct", {700, 450, 2.0f}, 0, {1400, 900}, 1, {}},
        {"a sliver 2000x10 stays direct", {2000, 10}, 0, {2000, 10}, 1, {}},
    };
    for (const PresentCase& c : cases) {
        SCOPED_TRACE(c.name);
        InterfaceCells cells = cells_for(c.window);
        EXPECT_EQ(cells.virtual_rows, c.virtual_rows);
        EXPECT_EQ(ui_screen_size(cells), c.screen);
        EXPECT_EQ(ui_scale(cells), c.scale);

        RecordingGfx gfx;
        begin_pixel_target(gfx, cells);
        present_frame(gfx, cells);
        std::vector<Rect> targets = made_targets(gfx);
        if (c.virtual_rows == 0) {
            EXPECT_TRUE(targets.empty());
            continue;
        }
        // The picture is the window itself when it is the window's size.
        const bool on_window = c.screen.x == c.window.w && c.screen.y == c.window.h;
        const bool one_step = c.upscale == Vec2{};
        ASSERT_EQ(targets.size(), on_window ? 0u : one_step ? 1u : 2u);
        if (on_window) continue;
        EXPECT_EQ(targets[0], (Rect{0, 0, c.screen.x, c.screen.y}));
        if (!one_step) {
            EXPECT_EQ(targets[1], (Rect{0, 0, c.upscale.x, c.upscale.y}));
        }
    }
}

TEST(PixelPresentation, APictureOfTheWindowsOwnSizeIsTheWindow) {
    InterfaceCells cells = cells_for({1920, 1080});
    RecordingGfx gfx;
    begin_pixel_target(gfx, cells);
    gfx.draw_rect({0, 0, 10, 10}, white_color);
    begin_pixel_target(gfx, cells);
    present_frame(gfx, cells);
    std::vector<GfxOp> ops;
    for (const GfxCall& call : gfx.calls) ops.push_back(call.op);
    // Drawn on the window, cleared to transparent black once; the present only restores the camera.
    const std::vector<GfxOp> want = {GfxOp::SetCamera2D, GfxOp::Clear, GfxOp::DrawRect, GfxOp::SetCamera2D,
                                     GfxOp::SetDefaultCamera};
    ASSERT_EQ(ops, want);
    EXPECT_EQ(gfx.calls[0].handle, 0u);
    EXPECT_EQ(gfx.calls[0].rect, (Rect{0, 0, 1920, 1080}));
    EXPECT_EQ(gfx.calls[1].color, transparent_color);
    EXPECT_FALSE(cells.pixel_target);

    // A taller window needs a picture of its own again; back at 1080 rows both copies are freed.
    FrameInput input;
    input.window_size = input.screen_size = {1920, 1440};
    update_interface_cells(cells, input, 360, 0);
    begin_pixel_target(gfx, cells);
    present_frame(gfx, cells);
    ASSERT_TRUE(cells.pixel_target && cells.upscale_target);
    const uint32_t picture = cells.pixel_target->target.id, upscale = cells.upscale_target->target.id;
    input.window_size = input.screen_size = {1920, 1080};
    update_interface_cells(cells, input, 360, 0);
    gfx.calls.clear();
    begin_pixel_target(gfx, cells);
    present_frame(gfx, cells);
    EXPECT_FALSE(cells.pixel_target);
    EXPECT_FALSE(cells.upscale_target);
    std::vector<uint32_t> freed;
    for (const GfxCall& call : gfx.calls)
        if (call.op == GfxOp::FreeRenderTarget) freed.push_back(call.handle);
    EXPECT_EQ(freed, (std::vector<uint32_t>{picture, upscale}));
}

TEST(PixelPresentation, AScreenTheCallerCoversIsNotCleared) {
    // The window itself, and a picture of its own.
    for (const Window& window : {Window{1920, 1080}, Window{1280, 800, 1, 2}}) {
        SCOPED_TRACE(window.w);
        InterfaceCells cells = cells_for(window);
        RecordingGfx gfx;
        begin_pixel_target(gfx, cells, true);
        begin_pixel_target(gfx, cells);
        EXPECT_EQ(gfx.count(GfxOp::Clear), 0u);
        EXPECT_TRUE(cells.target_begun);
    }
}

TEST(PixelPresentation, APictureMagnifiedToTheWindowsSizeGoesOntoItInOneDraw) {
    // Interface size 2 at 2560 x 1440: a 1280 x 720 picture, twice that is the window.
    InterfaceCells cells = cells_for({2560, 1440, 1, 2});
    RecordingGfx gfx;
    begin_pixel_target(gfx, cells);
    present_frame(gfx, cells);
    std::vector<GfxOp> ops;
    for (const GfxCall& call : gfx.calls) ops.push_back(call.op);
    const std::vector<GfxOp> want = {
        GfxOp::MakeRenderTarget, GfxOp::SetTextureFilter, GfxOp::SetCamera2D, GfxOp::Clear,
        GfxOp::SetDefaultCamera, GfxOp::UseMaterial,      GfxOp::DrawTexture, GfxOp::UseMaterial,
    };
    ASSERT_EQ(ops, want);
    const auto& c = gfx.calls;
    EXPECT_EQ(c[0].rect, (Rect{0, 0, 1280, 720}));
    EXPECT_EQ(c[1].value, 0.0f);  // nearest: every window pixel is one pixel of the picture
    EXPECT_EQ(c[5].handle, 7u);   // the opaque material, which writes alpha 1
    EXPECT_EQ(c[6].handle, gfx.render_target_texture(RenderTargetId{c[0].handle}).id);
    EXPECT_EQ(c[6].texture_draw.size, (Vec2{2560, 1440}));
    EXPECT_EQ(c[6].a, (Vec3{0, 0, 0}));
    EXPECT_EQ(c[7].handle, 0u);
    EXPECT_FALSE(cells.upscale_target);
}

TEST(PixelPresentation, APixelFrameClearsOnceAndCopiesThroughTheOpaqueMaterial) {
    InterfaceCells cells = cells_for({1280, 800, 1, 2});
    RecordingGfx gfx;
    begin_pixel_target(gfx, cells);
    gfx.draw_rect({0, 0, 10, 10}, white_color);
    begin_pixel_target(gfx, cells);  // the view returning to interface space keeps the drawing
    present_frame(gfx, cells);
    EXPECT_FALSE(cells.target_begun);

    std::vector<GfxOp> ops;
    for (const GfxCall& call : gfx.calls) ops.push_back(call.op);
    const std::vector<GfxOp> want = {
        GfxOp::MakeRenderTarget, GfxOp::SetTextureFilter, GfxOp::SetCamera2D, GfxOp::Clear,
        GfxOp::DrawRect,         GfxOp::SetCamera2D,      GfxOp::MakeRenderTarget, GfxOp::SetTextureFilter,
        GfxOp::SetCamera2D,      GfxOp::Clear,            GfxOp::UseMaterial,   GfxOp::DrawTexture,
        GfxOp::UseMaterial,      GfxOp::SetDefaultCamera, GfxOp::DrawTexture,
    };
    ASSERT_EQ(ops, want);
    const auto& c = gfx.calls;
    uint32_t picture = c[0].handle, upscale = c[6].handle;
    EXPECT_EQ(c[1].value, 0.0f);  // the picture is nearest filtered
    EXPECT_EQ(c[2].handle, picture);
    EXPECT_EQ(c[2].rect, (Rect{0, 0, 1152, 720}));
    EXPECT_EQ(c[3].color, transparent_color);
    EXPECT_EQ(c[7].value, 1.0f);  // the magnified one linear
    EXPECT_EQ(c[8].handle, upscale);
    EXPECT_EQ(c[8].rect, (Rect{0, 0, 1152, 720}));
    EXPECT_EQ(c[9].color, black_color);
    EXPECT_EQ(c[10].handle, 7u);
    EXPECT_EQ(c[11].texture_draw.size, (Vec2{1152, 720}));
    EXPECT_EQ(c[11].color, white_color);
    EXPECT_EQ(c[12].handle, 0u);
    EXPECT_EQ(c[14].texture_draw.size, (Vec2{1280, 800}));
    EXPECT_EQ(c[14].a, (Vec3{0, 0, 0}));
}

TEST(PixelPresentation, TargetsAreRemadeOnlyWhenTheirSizeChanges) {
    InterfaceCells cells = cells_for({1920, 1200});
    RecordingGfx gfx;
    for (int frame = 0; frame < 3; ++frame) {
        begin_pixel_target(gfx, cells);
        present_frame(gfx, cells);
    }
    EXPECT_EQ(gfx.count(GfxOp::MakeRenderTarget), 2u);
    EXPECT_EQ(gfx.count(GfxOp::FreeRenderTarget), 0u);
    EXPECT_EQ(gfx.count(GfxOp::Clear), 6u);  // each frame clears the picture and the copy once

    // A taller window keeps the picture's height but needs k = 2.
    FrameInput input;
    input.window_size = input.screen_size = {1920, 1440};
    update_interface_cells(cells, input, 360, 0);
    begin_pixel_target(gfx, cells);
    present_frame(gfx, cells);
    std::vector<Rect> targets = made_targets(gfx);
    ASSERT_EQ(targets.size(), 4u);
    EXPECT_EQ(targets[2], (Rect{0, 0, 1440, 1080}));
    EXPECT_EQ(targets[3], (Rect{0, 0, 2880, 2160}));
    EXPECT_EQ(gfx.count(GfxOp::FreeRenderTarget), 2u);
}

TEST(PixelPresentation, DirectModeDrawsOnTheWindowAndPresentsNothing) {
    InterfaceCells cells = cells_for({800, 400, 2.5f});
    RecordingGfx gfx;
    begin_pixel_target(gfx, cells);
    ASSERT_EQ(gfx.calls.size(), 1u);
    EXPECT_EQ(gfx.calls[0].op, GfxOp::SetCamera2D);
    EXPECT_EQ(gfx.calls[0].handle, 0u);
    EXPECT_EQ(gfx.calls[0].rect, (Rect{0, 0, 2000, 1000}));
    present_frame(gfx, cells);
    ASSERT_EQ(gfx.calls.size(), 2u);
    EXPECT_EQ(gfx.calls[1].op, GfxOp::SetDefaultCamera);
}

TEST(PixelPresentation, AFrameThatNeverBeganOnlyRestoresTheWindowCamera) {
    InterfaceCells cells = cells_for({1920, 1080});
    RecordingGfx gfx;
    begin_pixel_target(gfx, cells);
    present_frame(gfx, cells);
    size_t before = gfx.calls.size();
    present_frame(gfx, cells);
    ASSERT_EQ(gfx.calls.size(), before + 1);
    EXPECT_EQ(gfx.calls.back().op, GfxOp::SetDefaultCamera);
}

TEST(PixelPresentation, GridCentreOffsetSnapsToCharacterCells) {
    EXPECT_EQ(grid_center_offset(cells_for({}), 1000, 300), 348.0f);
    EXPECT_EQ(grid_center_offset(cells_for({1920, 1080, 1, 2, 480}), 1000, 300), 336.0f);
    EXPECT_EQ(grid_center_offset(cells_for({}), 300, 1000), -360.0f);
}

TEST(PixelPresentation, PointerInInterfacePixels) {
    InterfaceCells pixel = cells_for({1280, 800, 1, 2});
    pixel.mouse = {100, 400};
    EXPECT_EQ(ui_mouse(pixel), (Vec2{90, 360}));
    InterfaceCells direct = cells_for({800, 400, 2.5f});
    direct.mouse = {100, 40};
    EXPECT_EQ(ui_mouse(direct), (Vec2{250, 100}));
    direct.touch_mode = true;
    EXPECT_EQ(ui_mouse(direct), (Vec2{-100000, -100000}));
}

TEST(PixelPresentation, ColoursFromFractionsRoundToTheNearestByte) {
    for (int n = 0; n < 256; ++n) {
        float f = static_cast<float>(n) / 255.0f;
        EXPECT_EQ(color_from_unit(f, f, f, f), (Color{uint8_t(n), uint8_t(n), uint8_t(n), uint8_t(n)})) << n;
    }
    EXPECT_EQ(color_from_unit(0.6f, 0.85f, -1.0f, 2.0f), (Color{153, 217, 0, 255}));
}

}  // namespace
}  // namespace bm
