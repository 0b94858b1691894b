// block_palette: the 23 block kinds as the editor shows them: kind names, palette categories and
// their colours, the content of a new block, the block box and the weather choice.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editor/editor_state.h"
#include "gfx/bitmap_font.h"
#include "gfx/geometry.h"
#include "gfx/text_widgets.h"
#include "gfx/gfx.h"
#include "model/script_records.h"

namespace bm {

constexpr std::array<std::string_view, 6> block_categories = {"say",  "units", "world",
                                                              "logic", "vars", "mission"};

// One palette entry: the index of its category and the kind name of its block.
struct PaletteRow {
    uint8_t category = 0;
    std::string_view kind;
};

// In palette order; a category shows its rows in this order.
extern const std::array<PaletteRow, 23> palette_rows;

// "message" … "talentxp": the lower-case name of the block's variant.
std::string_view block_kind_name(const Block& block);
// The category name of the block's palette row.
std::string_view block_category(const Block& block);
// The colour of a category; "mission" and every unknown name give the mission colour.
Color block_category_colour(std::string_view category);

// A new block of a palette kind with the content the palette gives it; none for another name.
std::optional<Block> new_palette_block(std::string_view kind);

// Paints a block box: fill, light top and dark bottom edge, the notch cut into the top and the
// tab hanging below, the gold selection frame and the search highlight frame outside it.
void draw_block_box(Gfx& gfx, Rect rect, Color colour, bool selected, bool matched, float ui_scale);

// The four weather names the Weather block and the WeatherIs value choose from.
constexpr std::array<std::string_view, 4> weather_names = {"fair", "rain", "fog", "storm"};

// A choice box for a weather name in a block head's flow, 144 x s wide, with the caller's id;
// its label is the translation of "weather." and the name.
void weather_choices(Gfx& gfx, EditorState& editor, const BitmapFont& font, std::string& kind, uint64_t id,
                     FlowCursor& flow);

}  // namespace bm
