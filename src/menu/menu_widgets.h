// menu_widgets: what every menu screen draws with: the drawing context with the screen's
// measures, the menu colours, the button list, the text field and the language row.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "gfx/bitmap_font.h"
#include "gfx/pixel_presentation.h"
#include "menu/menu_state.h"

namespace bm {

namespace menu_colour {
constexpr Color gold = unit_color(0.95f, 0.8f, 0.4f);
constexpr Color text = unit_color(0.9f, 0.86f, 0.78f);
constexpr Color value = unit_color(1.0f, 0.84f, 0.25f);
constexpr Color hint = unit_color(0.6f, 0.56f, 0.5f);
constexpr Color edge = unit_color(0.62f, 0.52f, 0.36f);
constexpr Color danger = unit_color(0.6f, 0.2f, 0.15f);
constexpr Color panel = unit_color(0.05f, 0.03f, 0.04f);  // opaque: nothing of a match shows through a page
constexpr Color row_fill = unit_color(0.13f, 0.09f, 0.08f);
constexpr Color lit_fill = unit_color(0.35f, 0.22f, 0.1f);
constexpr Color error = unit_color(0.95f, 0.4f, 0.35f);
}  // namespace menu_colour

// One frame's drawing of the menu: the virtual screen W x H, the scale S, the pointer read once,
// and the clock for the blinking caret.
struct MenuUi {
    Gfx& gfx;
    const BitmapFont& font;
    float s = 1.0f;
    float w = 0.0f;
    float h = 0.0f;
    Vec2 mouse;
    double now = 0.0;
};

MenuUi menu_ui(Gfx& gfx, const BitmapFont& font, const InterfaceCells& cells, double now);

bool point_in(Vec2 p, float x, float y, float w, float h);

// The x that centres `width` in the screen, snapped down to the 12 S grid.
float grid_centred_x(const MenuUi& ui, float width);

// Text glyph by glyph from (x, y) at glyph scale `scale` (advance 6 x scale), spaces skipped.
void menu_text(const MenuUi& ui, std::string_view text, float x, float y, float scale, Color colour);

// A panel of cols x rows cells with the double frame, the menu fill and the gold title.
void menu_panel(const MenuUi& ui, int32_t cols, int32_t rows, float x, float y, std::string_view title);

// A button with the menu's outline; hovered while the pointer is inside, edges included.
// Records `item` over it.
void menu_button(MenuState& menu, const MenuUi& ui, float x, float y, float w, float h, std::string_view label,
                 const MenuItem& item, Color outline = menu_colour::edge);

// A vertical list of buttons 32 S high, `pitch` apart, each recording its item in list order.
void draw_button_list(MenuState& menu, const MenuUi& ui, std::span<const std::pair<MenuItem, std::string>> items,
                      float x, float y, float width, float pitch);

// A labelled one-line field over the menu's text field `field`; records its focusing hit.
void text_input_field(MenuState& menu, const MenuUi& ui, std::string_view label, uint64_t field, bool masked,
                      float x, float y, float w);

// A language's flag and a text cut to the row.
void draw_list_row(const MenuUi& ui, std::string_view code, std::string_view text, float x, float y, float w,
                   float h, Color colour);

// The value span of a stepping row: "<", the value between the arrows and ">".
struct StepperSpan {
    float x = 0.0f;
    float w = 0.0f;
};

// The span for values of up to `value_chars` characters at 2 S, ending at `right`: 216 S, or
// wider where a value needs it, as long as a label starting at `label_x` keeps six characters.
StepperSpan stepper_span(const MenuUi& ui, float label_x, float right, size_t value_chars);

// A row's label at `label_x`, shortened to end a character before `span_x`.
void draw_row_label(const MenuUi& ui, std::string_view label, float label_x, float y, float span_x);

// A stepping row at `y`: the label at `label_x`, shortened to the room left of the span; the
// arrows; and the value centred between them. The value keeps its text (it is the row's
// meaning); only a span held back by the six-character rule shortens it. Records no hits.
void draw_stepper_row(const MenuUi& ui, std::string_view label, std::string_view value, float label_x, float y,
                      StepperSpan span);

// The version line's text.
std::string version_line();

}  // namespace bm
