// The interface sizes keep their order on the window: chosen by clicks on the settings row, the
// text of Large is drawn at least as tall in window pixels as that of Medium, and Medium as Small,
// each taller where a smaller scale lets it, and every size leaves its screens room (800 x 450
// interface pixels a step). The row says what the player sees: a size drawn as tall as a larger
// one names that one, and sizes drawn apart never read alike.
#include "shell/main_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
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

constexpr std::array<const char*, 3> size_names = {"val.large", "val.medium", "val.small"};

// The larger size the row names beside a size's own name, or none when it names none; nullopt
// when the row says anything else.
std::optional<std::optional<size_t>> named_beside(const std::string& text, size_t size) {
    if (text == tr(size_names[size])) return std::optional<size_t>();
    const char* as_key = size == 1 ? "val.medium_as" : size == 2 ? "val.small_as" : nullptr;
    for (size_t larger = 0; as_key != nullptr && larger < size; ++larger)
        if (text == tr_args(as_key, {tr(size_names[larger])})) return std::optional<size_t>(larger);
    return std::nullopt;
}

bool drawn_alike(const DrawnSize& a, const DrawnSize& b) {
    return std::fabs(a.window - b.window) <= 1e-4f * std::max(a.window, b.window);
}

// Large, Medium and Small chosen one after the other by the row's ">" on a window of that size
// and density, each as the frame after the click drew it.
std::vector<DrawnSize> sizes_drawn(float width, float height, float density) {
    test::FrameWindow w(test::DataFolder::English);
    w.input.window_size = {width, height};
    w.input.screen_size = {width * density, height * density};
    w.input.dpi_scale = density;
    w.step();
    w.click(MenuItemTag::Settings);
    w.click(MenuItemTag::SettingsTab, 0, 2);
    EXPECT_EQ(w.state.settings.ui_factor, 0);
    std::vector<DrawnSize> sizes;
    for (uint8_t factor = 2; factor <= 4; ++factor) {
        w.click(MenuItemTag::SettingStep, 1, size_row);
        w.step();
        EXPECT_EQ(w.state.settings.ui_factor, factor);
        const std::string name = tr(size_names[factor - 2]);
        const std::optional<DrawnSize> drawn = drawn_size_row(w, name);
        if (!drawn) {
            ADD_FAILURE() << name << " not drawn";
            return {};
        }
        SCOPED_TRACE(drawn->text);
        const uint32_t scale = static_cast<uint32_t>(drawn->scale);
        EXPECT_EQ(drawn->scale, static_cast<float>(scale));
        EXPECT_LE(scale, factor);
        EXPECT_EQ(scale, ui_scale(w.state.ui));
        // Every screen has its room at that scale.
        if (scale > 1) {
            EXPECT_GE(drawn->room.x, 800.0f * static_cast<float>(scale));
            EXPECT_GE(drawn->room.y, 450.0f * static_cast<float>(scale));
        }
        sizes.push_back(*drawn);
    }
    return sizes;
}

TEST(InterfaceSize, LargerSizesAreDrawnNoShorterAndTheRowNamesTheLargerSizeDrawnAlike) {
    struct Window {
        float w, h;
    };
    for (const float density : {1.0f, 2.0f})
        for (const Window window :
             {Window{800, 500}, Window{1280, 800}, Window{1920, 1080}, Window{2560, 1440}, Window{3840, 2160}}) {
            SCOPED_TRACE(testing::Message() << window.w << "x" << window.h << " density " << density);
            const std::vector<DrawnSize> sizes = sizes_drawn(window.w, window.h, density);
            ASSERT_EQ(sizes.size(), 3u);
            std::array<std::optional<size_t>, 3> named;
            for (size_t i = 0; i < 3; ++i) {
                const std::optional<std::optional<size_t>> beside = named_beside(sizes[i].text, i);
                ASSERT_TRUE(beside) << "the row reads \"" << sizes[i].text << "\"";
                named[i] = *beside;
                // No scale inside the picture, nor any other number the player cannot check.
                EXPECT_EQ(sizes[i].text.find_first_of("0123456789"), std::string::npos) << sizes[i].text;
            }
            for (size_t larger = 0; larger < 3; ++larger)
                for (size_t smaller = larger + 1; smaller < 3; ++smaller) {
                    const DrawnSize& a = sizes[larger];
                    const DrawnSize& b = sizes[smaller];
                    SCOPED_TRACE(a.text + " over " + b.text);
                    EXPECT_LE(b.window, a.window * 1.0001f);
                    if (drawn_alike(a, b)) {
                        // As tall only where no smaller scale is left to it, and then the smaller
                        // names the largest size drawn as tall as both.
                        EXPECT_EQ(b.scale, 1.0f);
                        size_t largest = larger;
                        while (largest > 0 && drawn_alike(sizes[largest - 1], a)) --largest;
                        EXPECT_EQ(named[smaller], std::optional<size_t>(largest));
                    } else {
                        // Drawn apart: the words beside their names differ.
                        EXPECT_TRUE(!named[smaller] || named[smaller] != named[larger]);
                    }
                }
            // A size named beside another is drawn as tall as it.
            for (size_t i = 0; i < 3; ++i) {
                if (named[i]) {
                    EXPECT_TRUE(drawn_alike(sizes[*named[i]], sizes[i])) << sizes[i].text;
                }
            }
        }
}

// Where the window holds them apart, the three sizes are drawn at three heights and named alone:
// the 1920 x 1080 window of the report (Large had been drawn shorter than Small), where Small can
// only be drawn as Medium is, and a 3840 x 2160 one. On a small window all three draw alike.
TEST(InterfaceSize, TheRowSaysWhichSizesTheWindowDrawsAlike) {
    struct Case {
        float w, h;
        std::array<float, 3> heights;  // a text cell's height in window pixels, Large first
        std::array<std::string, 3> texts;
    };
    const std::vector<Case> cases = {
        {800, 500, {16, 16, 16}, {"Large", "Medium (as Large)", "Small (as Large)"}},
        {1920, 1080, {24, 16, 16}, {"Large", "Medium", "Small (as Medium)"}},
        {3840, 2160, {48, 32, 24}, {"Large", "Medium", "Small"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        const std::vector<DrawnSize> sizes = sizes_drawn(c.w, c.h, 1.0f);
        ASSERT_EQ(sizes.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(sizes[i].window, c.heights[i]) << c.texts[i];
            EXPECT_EQ(sizes[i].text, c.texts[i]);
        }
    }
}

}  // namespace
}  // namespace bm
