// block_palette: the 23 block kinds as the editor shows them: kind names, palette categories and
// their colours, the content of a new block, the block box and the weather choice.
#include "editor/block_palette.h"

#include "base/lang.h"
#include "editor/block_value_editor.h"
#include "editor/widgets.h"

#include <algorithm>

namespace bm {

namespace {

// In the order of the alternatives of Block::b, because block_kind_name indexes this table with
// the variant's index. The same names link palette_rows, new_palette_block and the "blk." language
// keys, so a rename must reach them all.
constexpr std::string_view kind_names[] = {
    "message", "objective", "hint",   "spawn",   "wave",    "gold",    "mana",    "setvar",
    "addvar",  "if",        "repeat", "until",   "dountil", "wait",    "win",     "lose",
    "reveal",  "camera",    "terrain", "kill",   "trigger", "weather", "talentxp",
};
// Checks the count only; two names swapped would still compile and label blocks wrongly.
static_assert(std::size(kind_names) == std::variant_size_v<decltype(Block::b)>);

// Parallel to block_categories: block_category_colour finds a category's index there and reads the
// colour here, so both must keep the same order and length.
const Color category_colours[] = {
    unit_color(0.42f, 0.25f, 0.55f), unit_color(0.58f, 0.2f, 0.18f), unit_color(0.3f, 0.42f, 0.2f),
    unit_color(0.62f, 0.4f, 0.12f),  unit_color(0.18f, 0.34f, 0.58f), unit_color(0.55f, 0.47f, 0.14f),
};

constexpr Color notch_colour = unit_color(0.04f, 0.03f, 0.03f);
constexpr Color selection_gold = unit_color(0.95f, 0.8f, 0.4f);
constexpr Color highlight_colour = unit_color(1.0f, 0.84f, 0.25f);

// The player's gold above 1000: the condition of a new If, Until and DoUntil.
Val gold_above_1000() { return Val{val::Cmp{">", Val{val::Gold{}}, Val{val::Num{1000.0}}}}; }

// Amounts in blocks are Val expressions, so even a plain number is wrapped.
Val num(double n) { return Val{val::Num{n}}; }

// Scales one colour byte, capped at full brightness: 200 at 1.3 gives 260 / 255, cut to 1, while
// at 0.6 it gives about 0.47. Without the cap a bright colour would go past the unit range.
uint8_t scaled(uint8_t c, float f) { return unit_to_byte(std::min(f * static_cast<float>(c) / 255.0f, 1.0f)); }

}  // namespace

// The number is an index into block_categories. draw_palette picks the rows of the open category
// in this order, so the order here is the order on screen. A new kind needs a row here, a name in
// kind_names and a case in new_palette_block.
const std::array<PaletteRow, 23> palette_rows = {{
    {0, "message"}, {0, "objective"}, {0, "hint"},
    {1, "spawn"},   {1, "wave"},      {1, "kill"},
    {2, "terrain"}, {2, "reveal"},    {2, "camera"}, {2, "gold"}, {2, "mana"}, {2, "weather"}, {2, "talentxp"},
    {3, "if"},      {3, "repeat"},    {3, "until"},  {3, "dountil"}, {3, "wait"}, {3, "trigger"},
    {4, "setvar"},  {4, "addvar"},
    {5, "win"},     {5, "lose"},
}};

std::string_view block_kind_name(const Block& block) { return kind_names[block.b.index()]; }

std::string_view block_category(const Block& block) {
    const std::string_view kind = block_kind_name(block);
    // Found by name, so a block takes the colour of the category it is offered under. A kind
    // without a row falls back to the last category.
    for (const PaletteRow& row : palette_rows) {
        if (row.kind == kind) return block_categories[row.category];
    }
    return block_categories[5];
}

Color block_category_colour(std::string_view category) {
    for (size_t i = 0; i < block_categories.size(); ++i) {
        if (block_categories[i] == category) return category_colours[i];
    }
    // An unknown category name takes the last colour.
    return category_colours[5];
}

// Builds a fresh block on each call, so the one put into the drag shares nothing with the palette.
// The names compared must match those in palette_rows; any other gives none.
std::optional<Block> new_palette_block(std::string_view kind) {
    if (kind == "message") return Block{block::Message{}};
    if (kind == "objective") return Block{block::Objective{}};
    if (kind == "hint") return Block{block::Hint{}};
    if (kind == "spawn") return Block{block::Spawn{1, "Knight", num(1), num(1), Place{place::Core{}}, ""}};
    if (kind == "wave") return Block{block::Wave{num(1)}};
    if (kind == "kill") return Block{block::Kill{"", 1}};
    if (kind == "terrain") return Block{block::Terrain{"", "floor"}};
    if (kind == "reveal") return Block{block::Reveal{}};
    if (kind == "camera") return Block{block::Camera{}};
    if (kind == "gold") return Block{block::Gold{num(500)}};
    if (kind == "mana") return Block{block::Mana{num(100)}};
    if (kind == "weather") return Block{block::Weather{"storm", num(0)}};
    if (kind == "talentxp") return Block{block::TalentXp{num(300)}};
    // The condition is filled in from the start, while both branches begin empty; the other blocks
    // that hold a body begin with it empty too.
    if (kind == "if") return Block{block::If{gold_above_1000(), {}, {}}};
    if (kind == "repeat") return Block{block::Repeat{num(3), {}}};
    if (kind == "until") return Block{block::Until{gold_above_1000(), {}}};
    if (kind == "dountil") return Block{block::DoUntil{gold_above_1000(), {}}};
    if (kind == "wait") return Block{block::Wait{num(5)}};
    if (kind == "trigger") return Block{block::Trigger{"", true}};
    if (kind == "setvar") return Block{block::SetVar{"", num(0)}};
    if (kind == "addvar") return Block{block::AddVar{"", num(1)}};
    if (kind == "win") return Block{block::Win{}};
    if (kind == "lose") return Block{block::Lose{}};
    return std::nullopt;
}

void draw_block_box(Gfx& gfx, Rect rect, Color colour, bool selected, bool matched, float ui_scale) {
    const float s = ui_scale;
    const float x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    // The edges keep the alpha of `colour`, so the see-through block in hand has see-through edges
    // as well.
    const Color light{scaled(colour.r, 1.3f), scaled(colour.g, 1.3f), scaled(colour.b, 1.3f), colour.a};
    const Color dark{scaled(colour.r, 0.6f), scaled(colour.g, 0.6f), scaled(colour.b, 0.6f), colour.a};
    gfx.draw_rect(rect, colour);
    // The edge strips are 2 and 3 units thick whatever the scale; only the notch and the tab grow
    // with it.
    gfx.draw_rect({x, y, w, 2.0f}, light);
    gfx.draw_rect({x, y + h - 3.0f, w, 3.0f}, dark);
    gfx.draw_rect({x + 24.0f * s, y, 18.0f * s, 4.0f * s}, notch_colour);
    // The tab hangs 4 s below `rect`, straight under the notch. Callers must leave room for it:
    // palette rows are 28.8 s high and 35.2 s apart, which leaves a gap of 6.4 s.
    gfx.draw_rect({x + 24.0f * s, y + h, 18.0f * s, 4.0f * s}, colour);
    if (selected) gfx.draw_rect_lines({x - 1.0f, y - 1.0f, w + 2.0f, h + 2.0f}, 3.0f, selection_gold);
    // Set further out than the selection frame, 3 units against 1, and drawn after it, so a block
    // can be both selected and a search match. The palette passes hovering as `selected`.
    if (matched) gfx.draw_rect_lines({x - 3.0f, y - 3.0f, w + 6.0f, h + 6.0f}, 2.0f, highlight_colour);
}

void weather_choices(Gfx& gfx, EditorState& editor, const BitmapFont& font, std::string& kind, uint64_t id,
                     FlowCursor& flow) {
    std::vector<std::string> entries;
    // Entries follow the order of weather_names, so the picked index leads straight back to a
    // name.
    for (std::string_view name : weather_names) entries.push_back(tr("weather." + std::string(name)));
    const Rect rect = place_in_flow(flow, 144.0f * editor.frame.scale, editor.frame.scale);
    // The box shows the translated name, but `kind` keeps the untranslated one, so the script does
    // not depend on the language. `kind` is left as it was until an entry is picked.
    if (std::optional<size_t> picked = ed_choice_box(gfx, editor, font, id, rect, tr("weather." + kind), entries)) {
        if (*picked < weather_names.size()) kind = std::string(weather_names[*picked]);
    }
}

}  // namespace bm
