// The settings screen's keys list: each action's name, whole or shortened with "…", ends an
// empty cell before its key, in every language, window and interface size.
#include "menu/settings_screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/lang.h"
#include "base/unicode_text.h"
#include "gfx/pixel_presentation.h"
#include "gfx/recording_gfx.h"
#include "menu/menu_draw.h"
#include "menu/settings.h"
#include "menu/settings_rows.h"
#include "ui/key_bindings.h"
#include "../ui/drawn_text.h"
#include "../ui/hud_fixture.h"

namespace bm {
namespace {

struct EnglishAfter {
    ~EnglishAfter() { select_language("en"); }
};

bool inside(const hud_test::DrawnText& t, const MenuHit& hit) {
    return t.x >= hit.x && t.x < hit.x + hit.w && t.y >= hit.y && t.y < hit.y + hit.h;
}

// "Πύργος ρουνικού σιδηρουργο[N]", in Greek at the Large size in a 1920 x 1080 window, read as
// one word: the name was cut to end on the cell where its key begins.
TEST(SettingsScreen, AKeyActionsNameEndsAnEmptyCellBeforeItsKey) {
    const EnglishAfter english;
    const BitmapFont font = hud_test::full_font();
    const Settings settings = default_settings();
    const std::vector<KeyAction> actions = bindable_actions();
    struct Window {
        float w, h;
    };
    for (const auto& [code, name] : language_list()) {
        select_language(code);
        for (const Window window : {Window{800, 500}, Window{1280, 800}, Window{1920, 1080}, Window{2560, 1440}})
            for (const uint8_t size : {0, 2, 3, 4}) {
                SCOPED_TRACE(testing::Message() << code << " " << window.w << "x" << window.h << " size " << int(size));
                FrameInput input;
                input.window_size = input.screen_size = {window.w, window.h};
                input.dpi_scale = 1.0f;
                input.mouse = {-1000.0f, -1000.0f};
                InterfaceCells cells;
                cells.ui_factor = size;
                update_interface_cells(cells, input, 360, size);
                const float cell = 12.0f * static_cast<float>(ui_scale(cells));
                RecordingGfx gfx;
                MenuState menu = new_menu_state();
                menu.screen = SettingsScreen{true, 5};
                draw_menu(gfx, font, cells, menu, settings, std::nullopt, MenuContext{});
                const std::vector<hud_test::DrawnText> texts = hud_test::drawn_texts(gfx.calls, font);
                size_t rows = 0;
                for (const MenuHit& hit : menu.hits) {
                    if (hit.item.tag != MenuItemTag::BindKey) continue;
                    ++rows;
                    const std::string whole = binding_label(actions[hit.item.index]);
                    std::optional<hud_test::DrawnText> label, key;
                    for (const hud_test::DrawnText& t : texts) {
                        if (!inside(t, hit)) continue;
                        if (t.color == menu_colour::text) label = t;
                        if (t.color == menu_colour::value) key = t;
                    }
                    ASSERT_TRUE(label && key) << whole;
                    // Whole, or marked as shortened: never cut bare.
                    const bool shortened = label->text.ends_with("\u2026");
                    EXPECT_TRUE(label->text == whole || shortened) << label->text << " for " << whole;
                    const float label_end = label->x + 6.0f * label->scale * static_cast<float>(text_cells(label->text));
                    EXPECT_GE(key->x - label_end, cell) << label->text << key->text;
                }
                EXPECT_GT(rows, 0u);
            }
    }
}

}  // namespace
}  // namespace bm
