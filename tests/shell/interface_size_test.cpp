// The interface sizes keep their order on the window: chosen by clicks on the settings row, the
// text of Large is drawn at least as tall in window pixels as that of Medium, and Medium as Small,
// each taller where a smaller scale lets it; the row names the scale drawn, and every size leaves
// its screens room (800 x 450 interface pixels a step).
#include "shell/main_loop.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/lang.h"
#include "gfx/pixel_presentation.h"
#include "menu/menu_widgets.h"
#include "tests/support/frame_window.h"
#include "../ui/drawn_text.h"

namespace bm {
namespace {

// The interface size row as the last frame drew it.
struct DrawnSize {
    std::string text;      // the row's value
    float cell = 0.0f;     // its glyphs' height in interface pixels
    float window = 0.0f;   // the same in logical window pixels
    float scale = 0.0f;    // the scale the glyphs were drawn at (a cell is 16 per step)
    Vec2 room;             // the interface screen the camera spanned
};

// The interface size's row on the graphics tab.
constexpr uint64_t size_row = 3;

std::optional<DrawnSize> drawn_size_row(const test::FrameWindow& w, const std::string& name) {
    const MenuHit* row = w.hit_of(menu_item(MenuItemTag::SettingStep, 1, size_row));
    if (row == nullptr) return std::nullopt;
    const std::vector<GfxCall>& calls = w.gfx.calls;
    const BitmapFont& font = w.state.font;
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(calls, font)) {
        if (t.color != menu_colour::value || !t.text.starts_with(name)) continue;
        // On the size row, not on another row that says the same word (the wall detail's "Medium").
        if (t.y < row->y || t.y >= row->y + row->h) continue;
        // The camera in force where the text's first glyph was drawn.
        std::optional<Rect> camera;
        for (const GfxCall& c : calls) {
            if (c.op == GfxOp::SetCamera2D) camera = c.rect;
            if (c.op == GfxOp::DrawTexture && c.handle == font.atlas.id && c.a.x == t.x && c.a.y == t.y) break;
        }
        if (!camera || camera->h <= 0.0f) return std::nullopt;
        DrawnSize d;
        d.text = t.text;
        d.cell = 8.0f * t.scale;
        d.window = d.cell * w.input.window_size.y / camera->h;
        d.scale = d.cell / 16.0f;
        d.room = {camera->w, camera->h};
        return d;
    }
    return std::nullopt;
}

TEST(InterfaceSize, LargerSizesAreDrawnNoShorterOnTheWindowAndTheRowNamesTheScaleDrawn) {
    struct Window {
        float w, h;
    };
    const char* const names[] = {"val.large", "val.medium", "val.small"};
    for (const float density : {1.0f, 2.0f})
        for (const Window window :
             {Window{800, 500}, Window{1280, 800}, Window{1920, 1080}, Window{2560, 1440}, Window{3840, 2160}}) {
            SCOPED_TRACE(testing::Message() << window.w << "x" << window.h << " density " << density);
            test::FrameWindow w(test::DataFolder::English);
            w.input.window_size = {window.w, window.h};
            w.input.screen_size = {window.w * density, window.h * density};
            w.input.dpi_scale = density;
            w.step();
            w.click(MenuItemTag::Settings);
            w.click(MenuItemTag::SettingsTab, 0, 2);
            ASSERT_EQ(w.state.settings.ui_factor, 0);
            std::vector<DrawnSize> sizes;
            // Automatic, then Large, Medium and Small, one click on the row's ">" each.
            for (uint8_t factor = 2; factor <= 4; ++factor) {
                w.click(MenuItemTag::SettingStep, 1, size_row);
                w.step();
                ASSERT_EQ(w.state.settings.ui_factor, factor);
                const std::string name = tr(names[factor - 2]);
                const std::optional<DrawnSize> drawn = drawn_size_row(w, name);
                ASSERT_TRUE(drawn) << name << " not drawn";
                SCOPED_TRACE(drawn->text);
                // The row's "(Nx)" is the scale drawn; without it the size's own scale is.
                const uint32_t scale = static_cast<uint32_t>(drawn->scale);
                EXPECT_EQ(drawn->scale, static_cast<float>(scale));
                EXPECT_EQ(drawn->text, scale == factor ? name : name + " (" + std::to_string(scale) + "x)");
                EXPECT_LE(scale, factor);
                EXPECT_EQ(scale, ui_scale(w.state.ui));
                // Every screen has its room at that scale.
                if (scale > 1) {
                    EXPECT_GE(drawn->room.x, 800.0f * static_cast<float>(scale));
                    EXPECT_GE(drawn->room.y, 450.0f * static_cast<float>(scale));
                }
                sizes.push_back(*drawn);
            }
            for (size_t i = 1; i < sizes.size(); ++i) {
                const DrawnSize& larger = sizes[i - 1];
                const DrawnSize& smaller = sizes[i];
                EXPECT_LE(smaller.window, larger.window * 1.0001f) << smaller.text << " over " << larger.text;
                // As tall only where no smaller scale is left to it.
                if (smaller.window >= larger.window * 0.9999f) {
                    EXPECT_EQ(smaller.scale, 1.0f) << smaller.text << " as tall as " << larger.text;
                }
            }
        }
}

// Where the window holds them apart, the three sizes are drawn at three heights: the 1920 x 1080
// window of the report (Large had been drawn shorter than Small), and a 3840 x 2160 one.
TEST(InterfaceSize, TheSizesStandApartOnLargeWindows) {
    struct Case {
        float w, h;
        float large, medium, small;  // a text cell's height in window pixels
    };
    for (const Case c : {Case{1920, 1080, 24, 16, 16}, Case{3840, 2160, 48, 32, 24}}) {
        SCOPED_TRACE(c.w);
        test::FrameWindow w(test::DataFolder::English);
        w.input.window_size = w.input.screen_size = {c.w, c.h};
        w.step();
        w.click(MenuItemTag::Settings);
        w.click(MenuItemTag::SettingsTab, 0, 2);
        std::vector<float> heights;
        for (const char* name : {"val.large", "val.medium", "val.small"}) {
            w.click(MenuItemTag::SettingStep, 1, size_row);
            w.step();
            const std::optional<DrawnSize> drawn = drawn_size_row(w, tr(name));
            ASSERT_TRUE(drawn) << name;
            heights.push_back(drawn->window);
        }
        EXPECT_EQ(heights, (std::vector<float>{c.large, c.medium, c.small}));
    }
}

}  // namespace
}  // namespace bm
