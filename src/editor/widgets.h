// widgets: the editor's immediate-mode widget set (text field and its editing keys, list row,
// check box, stepper, button, choice box with its popup list) and the widget ids.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_state.h"
#include "gfx/bitmap_font.h"
#include "gfx/gfx.h"

namespace bm {

// The colours of the widget set.
namespace ed_color {
constexpr Color field_fill = unit_color(0.12f, 0.09f, 0.08f);
constexpr Color button_fill = unit_color(0.13f, 0.09f, 0.08f);
constexpr Color hover_fill = unit_color(0.35f, 0.22f, 0.1f);
constexpr Color selected_fill = unit_color(0.22f, 0.15f, 0.09f);
constexpr Color gold = unit_color(0.95f, 0.8f, 0.4f);
constexpr Color tan = unit_color(0.62f, 0.52f, 0.36f);
constexpr Color dim = unit_color(0.3f, 0.24f, 0.18f);
constexpr Color text = unit_color(0.9f, 0.86f, 0.78f);
constexpr Color value = unit_color(1.0f, 0.84f, 0.25f);
constexpr Color arrow = unit_color(0.6f, 0.56f, 0.5f);
// A page's help and the labels beside its fields.
constexpr Color help = unit_color(0.6f, 0.56f, 0.5f);
constexpr Color popup_fill = unit_color(0.05f, 0.035f, 0.04f);
// Beyond the widgets: the pages' green play buttons, red warnings and dark panels.
constexpr Color green = unit_color(0.45f, 0.9f, 0.45f);
constexpr Color red = unit_color(0.95f, 0.3f, 0.3f);
constexpr Color panel_fill = unit_color(0.07f, 0.05f, 0.06f);
// A page's header over its scrolled content: the panel's colour, hiding all under it.
constexpr Color header_fill = unit_color(0.07f, 0.05f, 0.06f);
}  // namespace ed_color

constexpr uint64_t fnv_prime_64 = 1099511628211ull;

// The id of a text field or choice box: (row key XOR the widget's constant) x the FNV prime,
// wrapping. Every kind of field or box has a constant of its own.
constexpr uint64_t widget_id(uint64_t row_key, uint64_t salt) { return (row_key ^ salt) * fnv_prime_64; }

// The widget constants of the editor's pages; tests check that they are all distinct.
namespace widget_salt {
constexpr uint64_t campaign_name = 0x6e616d6543414d50ull;
constexpr uint64_t campaign_author = 0x617574686f724341ull;
constexpr uint64_t campaign_language = 0x6c616e6743414d50ull;
constexpr uint64_t template_box = 0x74656d706c617465ull;
constexpr uint64_t mission_title = 0x7469746c654d4953ull;
constexpr uint64_t mission_briefing = 0x6272696566494e47ull;
constexpr uint64_t goal_kind = 0x676f616c4b494e44ull;
constexpr uint64_t next_mission = 0x6e6578744d495353ull;
constexpr uint64_t branch_goal = 0x6272616e63474f41ull;
constexpr uint64_t branch_next = 0x6272616e634e4558ull;
constexpr uint64_t trigger_name = 0x747269674e414d45ull;
constexpr uint64_t trigger_kind = 0x747269674b494e44ull;
constexpr uint64_t panel_zone = 0x70616e656c5a4f4eull;
constexpr uint64_t panel_side = 0x70616e656c534944ull;
constexpr uint64_t panel_unit_kind = 0x70616e656c554e49ull;
constexpr uint64_t panel_compare = 0x70616e656c434d50ull;
constexpr uint64_t panel_value_kind = 0x70616e656c56414cull;
constexpr uint64_t panel_variable = 0x70616e656c564152ull;
constexpr uint64_t panel_unit_name = 0x70616e656c4e414dull;
constexpr uint64_t panel_tower_side = 0x70616e656c544f57ull;
constexpr uint64_t panel_room = 0x70616e656c524f4full;
constexpr uint64_t panel_spell = 0x70616e656c535045ull;
}  // namespace widget_salt

// Every constant above, for the distinctness check.
std::vector<uint64_t> editor_widget_salts();

enum class TextLines : uint8_t { Single, Multi };

// Inclusive on all four edges.
bool point_in_rect(float px, float py, Rect rect);
bool pointer_in(const EditorState& ed, Rect rect);

// Text of the editor: one glyph every 6 x scale, spaces advance without drawing.
void ed_draw_text(Gfx& gfx, const BitmapFont& font, std::string_view text, float x, float y, float scale,
                  Color color);

// What a notice stands clear of this frame: the widgets below record their rectangles as they draw,
// and a page records its own controls and help (interface pixels).
void keep_notice_clear(EditorState& ed, Rect rect);

// The top of the band a notice stands on along the page's bottom, where the frame puts it (its
// height measured from the notice's text this frame, so that the band stands from the notice's
// first frame on), kept at or below `least`; the window's height when no notice is shown.
float notice_band_top(const EditorState& ed, float least);

// Content that scrolls inside `area` and runs on beneath what stands around it (a header, a help
// bar, a notice's band), which the page draws over it afterwards: while the content draws, the
// pointer outside the area reaches none of it. `pointer_back` gives the pointer back.
struct KeptPointer {
    float mouse_x = 0.0f;
    float mouse_y = 0.0f;
};
KeptPointer pointer_within(EditorState& ed, Rect area);
void pointer_back(EditorState& ed, const KeptPointer& kept);

// Takes this frame's click when it lands in `rect`, so that a control the page draws over its
// content (the top bar, a notice's band) answers the click and the content beneath never sees it.
bool ed_take_click(EditorState& ed, Rect rect);

// A page laid out in the room above a notice: while it draws, the frame's height is
// the band's top and the pointer over the band reaches nothing; `leave_room_above_notice` gives
// the frame back, fills the band over whatever ran into it, and leaves the notice its band.
struct RoomAboveNotice {
    float band_top = 0.0f;
    float height = 0.0f;   // the window's
    float mouse_y = 0.0f;  // the pointer's, as sampled
};
RoomAboveNotice enter_room_above_notice(EditorState& ed, float least);
void leave_room_above_notice(Gfx& gfx, EditorState& ed, const RoomAboveNotice& room);

// A line of a page's help (or a field's label) in the help colour at `scale`; no notice covers it.
void ed_draw_help(Gfx& gfx, EditorState& ed, const BitmapFont& font, std::string_view text, float x, float y,
                  float scale);
// Whether `key` went down this frame.
bool key_pressed(const EditorState& ed, KeyCode key);
// How many characters `per_char` pixels wide fit in `room` pixels; 0 when none.
size_t chars_in(float room, float per_char);
// The width of a text drawn at twice the scale, the size of the editor's labels.
float text_width_2s(std::string_view text, float s);


// A single-line text field editing `text` (at most `limit` code points); true when the text
// changed this frame. A click inside takes the focus with the caret at the end. A text longer
// than the field shows the columns around the caret, "…" in the first or last column where
// text is hidden before or after them; the whole text selected is drawn on a lit ground.
bool ed_text_field(Gfx& gfx, EditorState& ed, const BitmapFont& font, uint64_t id, Rect rect, std::string& text,
                   size_t limit);

// The editing keys of the focused text: typed characters, Backspace, Delete, and in single-line
// mode Left, Right, Home, End and Enter; Escape ends the editing. Ctrl+A selects the whole text,
// which the next typed characters, Backspace or Delete replace, and a caret key ends the
// selection at that end. True when the text changed.
// The caret counts code points; the keys move and delete over a character together with the
// invisible (Default_Ignorable) ones that go with it.
bool ed_edit_text(EditorState& ed, std::string& text, size_t limit, TextLines lines);

// Whether the focused text is selected whole (Ctrl+A).
bool text_all_selected(const EditorState& ed);

// A list row; a selected row turns `text_color` gold. True when clicked.
bool ed_list_row(Gfx& gfx, EditorState& ed, const BitmapFont& font, Rect rect, std::string_view label, bool selected,
                 Color& text_color);

// A check box with its label at (x, y); toggles `value` and returns true when clicked.
bool ed_check_box(Gfx& gfx, EditorState& ed, const BitmapFont& font, std::string_view label, bool& value, float x,
                  float y);

// A number stepper showing `value_text`: -1, 0 or +1 from its buttons or the wheel, x10 with Shift.
int32_t ed_stepper(Gfx& gfx, EditorState& ed, const BitmapFont& font, Rect rect, std::string_view value_text);

// A button; its border is gold while hovered. True when clicked.
bool ed_button(Gfx& gfx, EditorState& ed, const BitmapFont& font, Rect rect, std::string_view label, Color border);

// A choice box showing `label`; a click opens its list. The index of the entry picked this
// frame from its list, if any.
std::optional<size_t> ed_choice_box(Gfx& gfx, EditorState& ed, const BitmapFont& font, uint64_t id, Rect rect,
                                    std::string_view label, const std::vector<std::string>& entries);

// Opens the list of box `id` (rectangle `rect`) with these entries, the current label chosen.
void open_choice_popup(EditorState& ed, uint64_t id, Rect rect, std::string_view label,
                       const std::vector<std::string>& entries);

// Frame start: the open list's wheel and click, or the focus cleared by a click with no list
// open. True when a click is left pending (no list was open).
bool run_popup_input(EditorState& ed);

// Draws the open list over everything drawn so far.
void draw_choice_popup(Gfx& gfx, const EditorState& ed, const BitmapFont& font);

}  // namespace bm
