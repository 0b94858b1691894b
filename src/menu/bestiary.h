// bestiary: the book of creatures, heroes, dungeon buildings and ranks: its tabs and entries,
// their titles, the navigation between entries and levels, and one entry's page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/bitmap_font.h"
#include "gfx/geometry.h"
#include "gfx/gfx.h"
#include "gfx/pixel_presentation.h"
#include "menu/menu_state.h"
#include "model/ent.h"

namespace bm {

enum class BestiaryTag : uint8_t { Creature, Building, Rank };

struct BestiaryEntry {
    BestiaryTag tag = BestiaryTag::Creature;
    UnitKind kind = UnitKind::Worker;  // Creature
    bool cave_dwarf = false;           // Creature
    uint64_t slot = 0;                 // Building: the tool slot
    uint32_t level = 1;                // Rank
    bool operator==(const BestiaryEntry&) const = default;
};

// The entries of a tab (any tab above 3 is the ranks): 16, 15, 32 and 10 of them.
std::vector<BestiaryEntry> bestiary_tab_entries(uint64_t tab);
// 10 for a creature, 3 for a tower, 1 for anything else.
uint32_t bestiary_max_level(const BestiaryEntry& entry);
std::string bestiary_entry_title(const BestiaryEntry& entry);

// The bestiary's items: 80 tab, 81 step through the tab (wrapping), 82 pick an entry, 83 step the
// level. Each sets the menu's scroll to 0; nothing happens unless the bestiary shows.
enum class BestiaryItem : uint8_t { Tab = 80, Step = 81, Entry = 82, Level = 83 };
void bestiary_navigate(MenuState& menu, BestiaryItem item, int64_t argument);

// The wheel steps the entry only while it stays inside the tab; over a page longer than its room
// (`over_page`) it scrolls the page a row, within its ends.
void scroll_bestiary(MenuState& menu, int64_t step, bool over_page = false);

// One information line of a page.
struct BestiaryLine {
    std::string text;
    Color color;
};
// The lines of an entry's page at a shown level, before wrapping.
std::vector<BestiaryLine> bestiary_lines(const BestiaryEntry& entry, uint32_t level);
// The key of the page's body text.
std::string bestiary_body_key(const BestiaryEntry& entry, uint32_t level);

// A recorded level button: its rectangle and its step.
struct BestiaryLevelHit {
    Rect rect;
    int32_t step = 0;
};

// What a page is drawn with.
struct BestiaryView {
    const BitmapFont* font = nullptr;
    const InterfaceCells* cells = nullptr;
    TextureId sprites;  // the creature sprite sheet
    TextureId icons;    // the tool icon sheet (the world atlas)
};

// What a drawn page recorded: its level buttons, the arrows of a page longer than its room (-1
// up, +1 down), and where it stands: the first row shown (of 16 S), the last first row it can
// take (0 when the page fits) and how many rows its room holds.
struct BestiaryPage {
    std::vector<BestiaryLevelHit> levels;
    std::vector<BestiaryLevelHit> arrows;
    uint64_t first_row = 0;
    uint64_t last_first_row = 0;
    uint64_t rows_shown = 1;
};

// Draws one entry's page in the area from (x, y), `w` wide, ending above `bottom`, scrolled by
// `first_row` rows (no further than its end). What is scrolled past the area's edges is left out
// whole; a page longer than its room shows arrows at its right edge.
BestiaryPage draw_bestiary_entry(Gfx& gfx, const BestiaryView& view, const BestiaryEntry& entry, uint32_t level,
                                 uint64_t first_row, float x, float y, float w, float bottom);

}  // namespace bm
