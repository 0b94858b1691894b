// bestiary: tabs, entries, navigation and one entry's page.
#include "menu/bestiary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "base/lang.h"
#include "base/numeric.h"
#include "gfx/rank_badges.h"
#include "gfx/text_widgets.h"
#include "model/unit_kinds.h"
#include "ui/cost_lines.h"
#include "ui/tools.h"

namespace bm {

namespace {

constexpr Color title_color = unit_color(0.95f, 0.8f, 0.4f);
constexpr Color gold_color = unit_color(1.0f, 0.84f, 0.25f);
constexpr Color green_color = unit_color(0.45f, 0.9f, 0.45f);
constexpr Color red_color = unit_color(0.95f, 0.3f, 0.3f);
constexpr Color light_color = unit_color(0.9f, 0.86f, 0.78f);
constexpr Color grey_color = unit_color(0.6f, 0.56f, 0.5f);
constexpr Color blue_color = unit_color(0.5f, 0.75f, 1.0f);
constexpr Color orange_color = unit_color(0.9f, 0.6f, 0.3f);
constexpr Color button_color = unit_color(0.62f, 0.52f, 0.36f);

// The bestiary's own base numbers, by unit kind.
struct BestiaryStats {
    float hp, damage, range, speed, interval, wage, bounty;
};
// Indexed directly by the numeric value of UnitKind, with no range check, so the rows must stay in
// the enum's order and a new kind needs its row at the matching position. Numbers are for level 1;
// creature_lines scales hp, damage and wage from them.
constexpr std::array<BestiaryStats, 31> bestiary_stats = {{
    {45, 3, 1, 3.2f, 1.0f, 0, 0},       {75, 8, 1, 2.6f, 0.9f, 40, 0},      {95, 10, 1, 2.9f, 1.0f, 60, 0},
    {60, 13, 4.5f, 2.0f, 1.4f, 110, 0}, {230, 20, 1, 1.8f, 1.4f, 150, 0},   {140, 11, 1, 1.9f, 1.1f, 70, 120},
    {75, 9, 4.5f, 2.1f, 1.3f, 60, 100}, {80, 5, 3.5f, 1.9f, 1.5f, 60, 120}, {110, 9, 1, 2.0f, 1.0f, 60, 100},
    {700, 26, 1, 1.7f, 1.2f, 220, 1000}, {260, 16, 1, 1.6f, 1.3f, 140, 0}, {70, 14, 5, 2.0f, 1.6f, 120, 0},
    {600, 36, 1.1f, 2.3f, 1.1f, 400, 0}, {55, 6, 1, 3.6f, 0.7f, 30, 0},    {260, 15, 1, 2.2f, 1.2f, 120, 0},
    {70, 12, 4.5f, 2.8f, 1.3f, 100, 0}, {650, 30, 3, 2.5f, 1.4f, 380, 0},  {90, 9, 1, 2.4f, 0.9f, 70, 0},
    {160, 14, 1, 1.9f, 1.2f, 30, 0},    {900, 34, 1.1f, 1.3f, 1.6f, 200, 600}, {70, 5, 3.5f, 3.2f, 1.2f, 60, 150},
    {120, 18, 5, 1.8f, 1.8f, 120, 250}, {900, 45, 1.1f, 1.0f, 1.8f, 0, 200}, {320, 40, 7.5f, 0.9f, 3.5f, 0, 200},
    {420, 24, 1, 1.9f, 1.4f, 110, 0},   {300, 13, 1, 1.7f, 1.1f, 70, 0},    {200, 1, 1, 1.5f, 2.0f, 0, 0},
    {60, 6, 1, 3.1f, 0.9f, 50, 120},    {150, 12, 1, 2.3f, 0.7f, 80, 180},  {90, 11, 5, 2.2f, 1.4f, 80, 160},
    {70, 7, 3.5f, 1.8f, 1.6f, 90, 250},
}};

// Decides which ending creature_lines gives a page: a kind listed here shows a bounty and stops,
// any other goes on to wage, lure and nature. The heroes tab keeps its own list in
// bestiary_tab_entries, so a new hero has to be added in both.
bool hero_kind(UnitKind k) {
    using K = UnitKind;
    for (K h : {K::Knight, K::Archer, K::Priest, K::Dwarf, K::Paladin, K::Giant, K::Fairy, K::BattleMage, K::Ram,
                K::Catapult, K::Thief, K::Monk, K::Ranger, K::Inquisitor})
        if (h == k) return true;
    return false;
}

// Loves, cannot stand, ability and its level, for the dungeon's creatures.
struct CreatureNature {
    // The key creature_lines searches by, so the order of the rows in creature_natures does not
    // matter.
    UnitKind kind;
    std::string_view loves;
    std::array<UnitKind, 2> hates;
    // How many of `hates` count. The unused places hold the enum's zero value, which would read as
    // a real kind if the array were walked to its end.
    size_t hate_count;
    // Middle part of the text keys "ability.<id>.name" and "ability.<id>.desc"; empty means the
    // creature has none and the page leaves the line out.
    std::string_view ability;
    uint32_t ability_level;
};
const std::array<CreatureNature, 16> creature_natures = {{
    {UnitKind::Worker, "room.treasury", {}, 0, "dig", 3},
    {UnitKind::Kobold, "room.training", {UnitKind::Mage}, 1, "dash", 5},
    {UnitKind::Spider, "room.farm", {UnitKind::Bat}, 1, "web", 4},
    {UnitKind::Mage, "room.library", {UnitKind::Kobold, UnitKind::Ogre}, 2, "teleport", 6},
    {UnitKind::Ogre, "room.training", {UnitKind::Mage, UnitKind::Cogling}, 2, "stomp", 4},
    {UnitKind::Jailer, "room.torture", {UnitKind::Priestess}, 1, "shackle", 7},
    {UnitKind::Priestess, "room.temple", {UnitKind::Jailer}, 1, "pulse", 5},
    {UnitKind::Chainbreaker, "room.training", {}, 0, "whirl", 6},
    {UnitKind::Bat, "room.aerie", {UnitKind::Spider}, 1, "shriek", 5},
    {UnitKind::Gargoyle, "room.torture", {UnitKind::Owl}, 1, "stoneform", 5},
    {UnitKind::Owl, "room.library", {UnitKind::Gargoyle}, 1, "volley", 5},
    {UnitKind::Wyrm, "room.treasury", {UnitKind::Bat}, 1, "inferno", 7},
    {UnitKind::Cogling, "room.forge", {UnitKind::Ogre}, 1, "bomb", 4},
    {UnitKind::Revenant, "room.graveyard", {UnitKind::Priestess}, 1, "drain", 5},
    {UnitKind::CaveBear, "room.farm", {UnitKind::Spider}, 1, "", 0},
    {UnitKind::Beetle, "room.lair", {UnitKind::Bat}, 1, "", 0},
}};

// The order here is the order of the buildings tab. The values are tool slots, not positions in
// the tab: the first entry is slot 2, and the towers 14, 15, 16 and 20 stand between slots 19 and
// 22.
constexpr std::array<uint64_t, 32> dungeon_slots = {2,  3,  4,  5,  6,  12, 40, 13, 18, 21, 41, 42, 43, 44, 17, 47,
                                                    49, 19, 14, 15, 16, 20, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
// Indexed by a tool's `room`, in step with room_prices: both need the same 14 places in the same
// order, and the readers cap the index at 13.
constexpr std::array<std::string_view, 14> room_ids = {"treasury", "lair",     "farm",      "training", "library",
                                                       "torture",  "temple",   "aerie",     "forge",    "prison",
                                                       "graveyard", "guardpost", "arena",   "altar"};
constexpr std::array<float, 14> room_prices = {60, 80, 100, 140, 160, 200, 180, 120, 150, 160, 140, 90, 180, 250};
// Indexed by the `arg` of a forge tool; bestiary_body_key checks it against the size and falls
// back to another id beyond it.
constexpr std::array<std::string_view, 10> forge_ids = {"spikes", "poison", "fire",      "roller",    "alarm",
                                                        "mine",   "frost",  "door_wood", "door_iron", "door_magic"};
constexpr std::array<std::string_view, 4> tower_ids = {"arrow", "cannon", "magic", "rune"};
// This and the next three arrays are indexed by the number tower_of_slot returns, in the order of
// tower_ids.
constexpr std::array<float, 4> tower_hp = {300, 450, 300, 1400};
constexpr std::array<float, 4> tower_damage = {10, 32, 24, 55};
constexpr std::array<float, 4> tower_range = {6, 8.5f, 7, 10};
constexpr std::array<float, 4> tower_interval = {0.8f, 2.6f, 1.5f, 1.3f};
constexpr std::array<float, 3> tower_hp_factor = {1.0f, 1.4f, 1.9f};
constexpr std::array<float, 3> tower_damage_factor = {1.0f, 1.5f, 2.2f};

// The tower kind of a tower slot (14, 15, 16 and 20), else -1.
int tower_of_slot(uint64_t slot) {
    switch (slot) {
        case 14: return 0;
        case 15: return 1;
        case 16: return 2;
        case 20: return 3;
        default: return -1;
    }
}

// Written with the language's decimal mark ("2,6" in German).
std::string fixed(float v, int decimals) { return decimal_text(static_cast<double>(v), decimals); }
std::string whole(float v) { return std::to_string(to_i64(static_cast<double>(v))); }

// The id inside a creature's text keys. The cave dwarf shares UnitKind::Dwarf with the hero, so it
// needs an id of its own or both would show the same text. For the rest the first five characters
// of the name are dropped, which relies on every unit name starting with "unit.".
std::string creature_id(const BestiaryEntry& entry) {
    if (entry.cave_dwarf) return "cavedwarf";
    return std::string(unit_kind_info(entry.kind).name.substr(5));  // "unit.kobold" -> "kobold"
}

std::string rank_name(uint32_t level) { return tr("rank." + std::to_string(level)); }

// Builds the lines from the level 1 numbers plus a fixed share per level above the first: 15% hp,
// 12% damage, 10% wage. A row with 75 hp, 8 damage, interval 0.9 and wage 40 gives at level 5 (l =
// 4) 75 * 1.6 = 120 hp, 8 * 1.48 = 11.84 damage, 11.84 / 0.9 = 13.16 damage per second and a wage
// of 40 * 1.4 = 56. Range, speed and interval do not change with level.
void creature_lines(const BestiaryEntry& entry, uint32_t level, std::vector<BestiaryLine>& lines) {
    const BestiaryStats& st = bestiary_stats[static_cast<size_t>(entry.kind)];
    // Level 0 counts as level 1; without the test the unsigned subtraction would wrap to a huge
    // factor.
    const float l = level == 0 ? 0.0f : static_cast<float>(level - 1);
    lines.push_back({bestiary_entry_title(entry), title_color});
    // Rank names are looked up for 1 to 10 only, so a level outside that range shows the nearest
    // one.
    lines.push_back({tr_args("info.rank", {rank_name(std::clamp<uint32_t>(level, 1, 10))}), gold_color});
    lines.push_back({tr_args("best.hp", {whole(st.hp * (1.0f + 0.15f * l))}), green_color});
    const float d = st.damage * (1.0f + 0.12f * l);
    lines.push_back({tr_args("best.attack", {fixed(d, 0), fixed(st.interval, 1), fixed(d / st.interval, 0)}), red_color});
    // Reaches of 1 and 1.1 both read as melee; the shortest reach in the table shown as a number
    // is 3.
    if (st.range > 1.5f)
        lines.push_back({tr_args("best.range", {fixed(st.range, 1)}), light_color});
    else
        lines.push_back({tr("best.melee"), light_color});
    lines.push_back({tr_args("best.speed", {fixed(st.speed, 1)}), light_color});
    // Must come before the hero_kind test: the cave dwarf's kind is Dwarf, a hero kind, and would
    // otherwise show a bounty.
    if (entry.cave_dwarf) {
        lines.push_back({tr("best.neutral"), orange_color});
        return;
    }
    if (hero_kind(entry.kind)) {
        lines.push_back({tr_args("best.bounty", {whole(st.bounty)}), gold_color});
        return;
    }
    // A kind with wage 0 gets no wage line rather than one saying 0.
    if (st.wage >= 1.0f) lines.push_back({tr_args("best.wage", {whole(st.wage * (1.0f + 0.1f * l))}), gold_color});
    lines.push_back({tr_args("best.lure", {tr("best." + creature_id(entry) + ".lure")}), blue_color});
    const auto nature = std::find_if(creature_natures.begin(), creature_natures.end(),
                                     [&](const CreatureNature& n) { return n.kind == entry.kind; });
    // A kind without a row in creature_natures ends its page with the lure line. The 16 creatures
    // of the first tab each have a row.
    if (nature == creature_natures.end()) return;
    lines.push_back({tr_args("best.likes", {tr(nature->loves)}), green_color});
    if (nature->hate_count > 0) {
        std::string hates;
        for (size_t i = 0; i < nature->hate_count; ++i) {
            if (i > 0) hates += ", ";
            hates += tr(unit_kind_info(nature->hates[i]).name);
        }
        lines.push_back({tr_args("best.hates", {hates}), red_color});
    }
    if (!nature->ability.empty()) {
        const std::string id(nature->ability);
        // Gold once the shown level reaches the ability's level, grey before: the Kobold's "dash"
        // is grey at level 4 and gold from 5 on, so stepping the level shows when it arrives.
        lines.push_back({tr_args("best.ability", {std::to_string(nature->ability_level), tr("ability." + id + ".name"),
                                                  tr("ability." + id + ".desc")}),
                         level >= nature->ability_level ? gold_color : grey_color});
    }
}

// Tower slots get combat lines before the cost and description that other tools share. The slot is
// capped at the last tool of the table, so an entry with too high a slot shows that tool instead
// of reading past the end.
void building_lines(const BestiaryEntry& entry, uint32_t level, std::vector<BestiaryLine>& lines) {
    const Tool tool = tool_at_slot(std::min<uint64_t>(entry.slot, tool_table_size - 1));
    const ToolInfo info = tool_info(tool);
    lines.push_back({info.name, title_color});
    const int tower = tower_of_slot(entry.slot);
    if (tower >= 0) {
        const size_t t = static_cast<size_t>(tower);
        // Zero-based tower level, also the index into the factor arrays; the clamp keeps it within
        // 0 to 2 for any level passed in.
        const size_t l = std::clamp<uint32_t>(level, 1, 3) - 1;
        lines.push_back({tr_args("best.hp", {whole(tower_hp[t] * tower_hp_factor[l])}), green_color});
        // Damage is scaled, the interval is not, so damage per second rises by the same factor.
        // The "arrow" tower at level 2 has 10 * 1.5 = 15 damage, 15 / 0.8 = 18.75 per second, and
        // a range of 6 + 0.75 = 6.75.
        const float d = tower_damage[t] * tower_damage_factor[l];
        lines.push_back(
            {tr_args("best.attack", {fixed(d, 0), fixed(tower_interval[t], 1), fixed(d / tower_interval[t], 0)}),
             red_color});
        lines.push_back(
            {tr_args("best.range", {fixed(tower_range[t] + 0.75f * static_cast<float>(l), 1)}), light_color});
    }
    // Rooms are priced per tile from this file's own table; other tools ask tool_cost_text, and an
    // empty answer drops the cost line.
    const std::string cost = tool.tag == ToolTag::Room
                                 ? tr_args("cost.gold_tile", {whole(room_prices[std::min<uint64_t>(tool.room, 13)])})
                                 : tool_cost_text(tool);
    if (!cost.empty()) lines.push_back({tr_args("ui.cost", {cost}), gold_color});
    lines.push_back({info.desc, grey_color});
}

// Shows the hp and damage bonus as whole percentages. The 15 and 12 repeat the 0.15 and 0.12 of
// creature_lines and must change together with them: rank 4 shows 45 and 36.
void rank_lines(uint32_t level, std::vector<BestiaryLine>& lines) {
    const uint32_t l = level == 0 ? 0 : level - 1;
    lines.push_back({tr_args("best.rank_title", {std::to_string(level), rank_name(level)}), title_color});
    lines.push_back({tr_args("best.rank_bonus", {std::to_string(15 * l), std::to_string(12 * l)}), green_color});
    // Badge text 0 for rank 1, 1 for ranks 2 to 4, 2 for 5 to 7 and 3 from 8 up.
    const int badge = level <= 1 ? 0 : level <= 4 ? 1 : level <= 7 ? 2 : 3;
    lines.push_back({tr("best.badge." + std::to_string(badge)), gold_color});
}

// Two levels share a stage: 1 and 2 give 0, 3 and 4 give 1, up to 9 and 10 giving 4. It picks both
// the sprite's row and the body text of a rank. Level 0 is caught first because level - 1 would
// wrap and end up at stage 4.
uint64_t gear_stage(uint32_t level) { return level == 0 ? 0 : std::min<uint64_t>((level - 1) / 2, 4); }

}  // namespace

// Builds the list anew on each call. No tab is empty, and bestiary_navigate depends on that when
// it divides by the count and takes entries.size() - 1.
std::vector<BestiaryEntry> bestiary_tab_entries(uint64_t tab) {
    using K = UnitKind;
    std::vector<BestiaryEntry> out;
    auto creatures = [&](std::initializer_list<K> kinds) {
        for (K k : kinds) out.push_back(BestiaryEntry{BestiaryTag::Creature, k});
    };
    switch (tab) {
        case 0:
            creatures({K::Worker, K::Kobold, K::Spider, K::Mage, K::Ogre, K::Jailer, K::Priestess, K::Chainbreaker,
                       K::Cogling, K::Revenant, K::Bat, K::Gargoyle, K::Owl, K::Wyrm, K::CaveBear, K::Beetle});
            break;
        case 1:
            creatures({K::Knight, K::Archer, K::Priest, K::Dwarf, K::Fairy, K::Thief, K::BattleMage, K::Monk,
                       K::Giant, K::Ranger, K::Inquisitor, K::Paladin, K::Ram, K::Catapult});
            // Same kind as the hero dwarf above; only the cave_dwarf flag tells the two entries
            // apart.
            out.push_back(BestiaryEntry{BestiaryTag::Creature, K::Dwarf, true});
            break;
        case 2:
            // The kind is just a filler to reach the later fields; for a building only the slot is
            // read.
            for (uint64_t slot : dungeon_slots) out.push_back(BestiaryEntry{BestiaryTag::Building, K::Worker, false, slot});
            break;
        default:
            for (uint32_t l = 1; l <= 10; ++l) out.push_back(BestiaryEntry{BestiaryTag::Rank, K::Worker, false, 0, l});
            break;
    }
    return out;
}

uint32_t bestiary_max_level(const BestiaryEntry& entry) {
    if (entry.tag == BestiaryTag::Creature) return 10;
    if (entry.tag == BestiaryTag::Building && tower_of_slot(entry.slot) >= 0) return 3;
    // Ranks land here too: their level is part of the entry itself, so there is nothing to step on
    // the page.
    return 1;
}

std::string bestiary_entry_title(const BestiaryEntry& entry) {
    switch (entry.tag) {
        case BestiaryTag::Creature:
            return entry.cave_dwarf ? tr("best.cavedwarf.name") : tr(unit_kind_info(entry.kind).name);
        case BestiaryTag::Building:
            return tool_info(tool_at_slot(std::min<uint64_t>(entry.slot, tool_table_size - 1))).name;
        case BestiaryTag::Rank: {
            char number[16];
            // Padded to two places so that ranks 1 to 9 line up with 10 in a list of fixed-width
            // text.
            std::snprintf(number, sizeof number, "%2u", entry.level);
            return std::string(number) + "  " + rank_name(entry.level);
        }
    }
    return {};
}

// Changes the BestiaryScreen held inside menu.screen in place. A new tab starts at its first entry
// and level 1, while moving within a tab keeps the chosen level as far as the new entry allows it.
void bestiary_navigate(MenuState& menu, BestiaryItem item, int64_t argument) {
    BestiaryScreen* screen = menu.screen ? std::get_if<BestiaryScreen>(&*menu.screen) : nullptr;
    if (!screen) return;
    menu.scroll = 0;
    // Has to run after screen->entry is set, since the limit comes from the entry now selected:
    // going from a creature at level 7 to the hero Archer keeps 7, while a tower at level 3
    // followed by a room drops to 1.
    auto clamp_level = [&] {
        const std::vector<BestiaryEntry> entries = bestiary_tab_entries(screen->tab);
        const BestiaryEntry& e = entries[std::min<uint64_t>(screen->entry, entries.size() - 1)];
        screen->level = std::max<uint32_t>(1, std::min(screen->level, bestiary_max_level(e)));
    };
    const uint64_t count = bestiary_tab_entries(screen->tab).size();
    switch (item) {
        case BestiaryItem::Tab:
            screen->tab = static_cast<uint64_t>(argument);
            screen->entry = 0;
            screen->level = 1;
            break;
        case BestiaryItem::Step: {
            const int64_t n = static_cast<int64_t>(count);
            // The remainder of a negative number is negative in C++, hence the added n and second
            // remainder: from entry 0 of 16 a step of -1 gives -1, then 15, the last entry.
            const int64_t next = ((static_cast<int64_t>(screen->entry % count) + argument) % n + n) % n;
            screen->entry = static_cast<uint64_t>(next);
            clamp_level();
            break;
        }
        case BestiaryItem::Entry:
            // A position past the end picks the last entry; so does a negative one, which turns
            // into a huge number in the cast.
            screen->entry = std::min<uint64_t>(static_cast<uint64_t>(argument), count - 1);
            clamp_level();
            break;
        case BestiaryItem::Level: {
            const std::vector<BestiaryEntry> entries = bestiary_tab_entries(screen->tab);
            const BestiaryEntry& e = entries[std::min<uint64_t>(screen->entry, entries.size() - 1)];
            // Added in signed 64 bits so that a step of -1 from level 1 gives 0 and is clamped
            // back to 1 instead of wrapping.
            const int64_t level = static_cast<int64_t>(screen->level) + argument;
            screen->level = static_cast<uint32_t>(std::clamp<int64_t>(level, 1, bestiary_max_level(e)));
            break;
        }
    }
}

// Either moves the page by rows or hands over to bestiary_navigate, which also resets the scroll
// and fits the level. If page_last_row is 0 the wheel steps entries even with the pointer over the
// page.
void scroll_bestiary(MenuState& menu, int64_t step, bool over_page) {
    const BestiaryScreen* screen = menu.screen ? std::get_if<BestiaryScreen>(&*menu.screen) : nullptr;
    if (!screen) return;
    if (over_page && menu.page_last_row > 0) {
        const int64_t row = static_cast<int64_t>(menu.scroll) + step;
        menu.scroll = static_cast<uint64_t>(std::clamp<int64_t>(row, 0, static_cast<int64_t>(menu.page_last_row)));
        return;
    }
    const int64_t count = static_cast<int64_t>(bestiary_tab_entries(screen->tab).size());
    const int64_t next = static_cast<int64_t>(screen->entry) + step;
    // Checked here because Step itself wraps. A step that would leave the tab is dropped whole,
    // not shortened: at entry 14 of 16 a step of 3 moves nothing.
    if (next >= 0 && next < count) bestiary_navigate(menu, BestiaryItem::Step, step);
}

std::vector<BestiaryLine> bestiary_lines(const BestiaryEntry& entry, uint32_t level) {
    std::vector<BestiaryLine> lines;
    switch (entry.tag) {
        case BestiaryTag::Creature: creature_lines(entry, level, lines); break;
        case BestiaryTag::Building: building_lines(entry, level, lines); break;
        // A rank page takes the entry's own level; the level passed in is ignored.
        case BestiaryTag::Rank: rank_lines(entry.level, lines); break;
    }
    return lines;
}

// Creatures have one text each whatever their level, and ranks share five texts between ten levels
// through gear_stage. Buildings leave the switch and are named by their tool.
std::string bestiary_body_key(const BestiaryEntry& entry, uint32_t level) {
    switch (entry.tag) {
        case BestiaryTag::Creature: return "best." + creature_id(entry) + ".text";
        case BestiaryTag::Rank: return "best.gear." + std::to_string(gear_stage(entry.level));
        case BestiaryTag::Building: break;
    }
    const Tool tool = tool_at_slot(std::min<uint64_t>(entry.slot, tool_table_size - 1));
    // What remains when no test below matches, including a forge tool whose arg lies past
    // forge_ids.
    std::string id = "steel";
    if (tool.tag == ToolTag::Room) id = room_ids[std::min<uint64_t>(tool.room, 13)];
    else if (tower_of_slot(entry.slot) >= 0) id = tower_ids[static_cast<size_t>(tower_of_slot(entry.slot))];
    else if (tool.tag == ToolTag::Bridge) id = "bridge";
    else if (tool.tag == ToolTag::Drawbridge) id = "drawbridge";
    else if (tool.tag == ToolTag::Wall) id = "wall";
    else if (tool.tag == ToolTag::Forge && tool.arg < forge_ids.size()) id = forge_ids[tool.arg];
    return "best.b." + id + ".text";
}

namespace {

// A text of a page where it stands with the page unscrolled.
struct PageText {
    std::string text;
    float x = 0.0f;
    float y = 0.0f;
    Color color;
};

struct PageLayout {
    std::vector<PageText> texts;
    float end = 0.0f;  // below the last line
};

// The information lines beside the portrait, then the body text below both, wrapped to a text
// column `w` wide.
PageLayout lay_out_page(const BestiaryEntry& entry, uint32_t level, float x, float y, float w, float s, float m) {
    PageLayout out;
    // Characters per line at 12 s each, never under 10 so that a narrow area still wraps. With s =
    // 1, m = 12 and w = 600 the column takes (600 - 192) / 12 = 34 characters, and the body below
    // takes 50.
    const size_t width = static_cast<size_t>(std::max(10.0f, std::floor((w - 16 * m) / (12 * s))));
    float line_y = y;
    for (const BestiaryLine& line : bestiary_lines(entry, level))
        for (std::string& part : wrap_text(line.text, width)) {
            out.texts.push_back(PageText{std::move(part), x + 16 * m, line_y, line.color});
            line_y += 16 * s;
        }
    // The body starts below whichever reaches lower: the portrait with its level buttons (15 m,
    // then 32 s of buttons and a 16 s gap) or the information lines and one empty row.
    float body_y = std::max(y + 15 * m + 48 * s, line_y + 16 * s);
    const size_t body_width = static_cast<size_t>(std::max(10.0f, std::floor(w / (12 * s))));
    const std::string body = tr(bestiary_body_key(entry, level));
    size_t start = 0;
    // Stands in case the body yields no lines; afterwards `end` follows the last body line and
    // leaves out the gap added after a paragraph.
    out.end = line_y;
    while (start <= body.size()) {
        // The text marks its paragraphs with " | "; the three characters are skipped and the
        // paragraphs are set half a row apart.
        const size_t bar = body.find(" | ", start);
        const std::string paragraph = body.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        for (std::string& part : wrap_text(paragraph, body_width)) {
            out.texts.push_back(PageText{std::move(part), x, body_y, light_color});
            body_y += 16 * s;
            out.end = body_y;
        }
        body_y += 8 * s;
        if (bar == std::string::npos) break;
        start = bar + 3;
    }
    return out;
}

}  // namespace

BestiaryPage draw_bestiary_entry(Gfx& gfx, const BestiaryView& view, const BestiaryEntry& entry, uint32_t level,
                                 uint64_t first_row, float x, float y, float w, float bottom) {
    const BitmapFont& font = *view.font;
    const float s = static_cast<float>(ui_scale(*view.cells));
    const float m = std::max(12.0f * s, 3.0f);
    const float row = 16 * s;
    const Vec2 mouse = ui_mouse(*view.cells);
    BestiaryPage page;

    // A page longer than its room keeps a column on its right for the arrows that scroll it.
    const bool levels = entry.tag == BestiaryTag::Creature || bestiary_max_level(entry) == 3;
    // Lower edge of the portrait and, if present, the level buttons. A page with little text can
    // still be too long because of these.
    const float fixed_end = y + 15 * m + (levels ? 32 * s : 0.0f);
    PageLayout layout = lay_out_page(entry, level, x, y, w, s, m);
    // Half a pixel of slack keeps rounding in the float sums from calling a page that just fits
    // too long.
    const bool longer = std::max(layout.end, fixed_end) > bottom + 0.5f;
    // Leaves 36 s free on the right, for arrows 30 s wide and a gap. The narrower column can wrap
    // into more lines, so the end is taken again from this second layout.
    if (longer) layout = lay_out_page(entry, level, x, y, w - 36 * s, s, m);
    const float content_end = std::max(layout.end, fixed_end);
    // Rows needed to bring the end into view, rounded up: 100 pixels too many with 16-pixel rows
    // is 6.25, so 7. The 0.001 stops a quotient a hair above a whole number from adding an extra
    // row.
    page.last_first_row =
        longer ? static_cast<uint64_t>(std::max(0.0f, std::ceil((content_end - bottom) / row - 0.001f))) : 0;
    // The wanted row may come from a longer page or a smaller window, so it is cut to this page's
    // end and the row really used is returned.
    page.first_row = std::min(first_row, page.last_first_row);
    page.rows_shown = static_cast<uint64_t>(std::max(1.0f, std::floor((bottom - y) / row)));
    const float dy = row * static_cast<float>(page.first_row);
    // What is scrolled past either edge is left out whole, never cut.
    const auto shown = [&](float top, float h) { return top - dy >= y - 0.5f && top - dy + h <= bottom + 0.5f; };

    // Portrait.
    const bool creature = entry.tag == BestiaryTag::Creature;
    const bool rank = entry.tag == BestiaryTag::Rank;
    // Drawing uses the scrolled position, but `shown` takes the unscrolled one and subtracts dy
    // itself; passing it `py` would subtract the scroll twice.
    const float py = y - dy;
    if (shown(y, 14 * m)) {
        fill_rect_inked(gfx, &font, Rect{x, py, 14 * m, 14 * m}, unit_color(0.1f, 0.07f, 0.07f));
        gfx.draw_rect_lines(Rect{x, py, 14 * m, 14 * m}, 2.0f, button_color);
        if (creature || rank) {
            const uint32_t drawn = rank ? entry.level : level;
            // Sprites are 12 x 12, one column per unit kind and one gear stage every 24 pixels
            // down. Level 5 is stage 2, so y = 48. Rank pages use column 4 for all ranks.
            const float column = 12.0f * static_cast<float>(creature ? static_cast<int>(entry.kind) : 4);
            TextureDraw sprite;
            sprite.source = Rect{column, 24.0f * static_cast<float>(gear_stage(drawn)), 12, 12};
            sprite.size = Vec2{12 * m, 12 * m};
            gfx.draw_texture(view.sprites, Vec2{x + m, py + m}, sprite);
        } else {
            const uint32_t icon = tool_info(tool_at_slot(std::min<uint64_t>(entry.slot, tool_table_size - 1))).icon;
            TextureDraw picture;
            // The icon sheet has 16 icons of 16 pixels in a row: icon 35 is column 3, row 2, so
            // its source starts at (48, 32).
            picture.source = Rect{static_cast<float>((icon % 16) * 16), static_cast<float>((icon / 16) * 16), 16, 16};
            picture.size = Vec2{10 * m, 10 * m};
            gfx.draw_texture(view.icons, Vec2{x + 2 * m, py + 2 * m}, picture);
        }
        if (creature || rank) {
            const float k = std::max(4 * s, 2.0f);
            draw_rank_badge(gfx, rank ? entry.level : level, x + m + k, py + m + k, k, &font);
        }
    }
    // Buttons are recorded in the same step that draws them, so a pair scrolled out of view leaves
    // no clickable rectangle behind.
    if (levels && shown(y + 15 * m, 32 * s)) {
        const float row_y = py + 15 * m;
        const Rect minus{x, row_y, 30 * s, 32 * s};
        const Rect plus{x + 14 * m - 30 * s, row_y, 30 * s, 32 * s};
        for (const auto& [rect, label, step] : {std::tuple{minus, "-", -1}, std::tuple{plus, "+", 1}}) {
            const bool hovered = mouse.x >= rect.x && mouse.x <= rect.x + rect.w && mouse.y >= rect.y &&
                                 mouse.y <= rect.y + rect.h;
            draw_button(gfx, font, rect, label, hovered, button_color, s);
            page.levels.push_back({rect, step});
        }
        const std::string lv = tr_args("best.level", {std::to_string(level)});
        draw_text(gfx, font, lv, x + (14 * m - text_width(lv, 2 * s)) / 2, row_y + 8 * s, 2 * s, gold_color);
    }

    for (const PageText& t : layout.texts)
        if (shown(t.y, row)) draw_text(gfx, font, t.text, t.x, t.y - dy, 2 * s, t.color);

    // The arrows of a longer page, at its right edge: up at its top, down at its bottom.
    if (longer) {
        // Placed from y and bottom without dy, so the arrows stay put while the page moves, inside
        // the strip the second layout kept free.
        const Rect up{x + w - 30 * s, y, 30 * s, 32 * s};
        const Rect down{x + w - 30 * s, bottom - 32 * s, 30 * s, 32 * s};
        for (const auto& [rect, label, step] : {std::tuple{up, "\u25B2", -1}, std::tuple{down, "\u25BC", 1}}) {
            const bool hovered = mouse.x >= rect.x && mouse.x <= rect.x + rect.w && mouse.y >= rect.y &&
                                 mouse.y <= rect.y + rect.h;
            draw_button(gfx, font, rect, label, hovered, button_color, s);
            page.arrows.push_back({rect, step});
        }
    }
    return page;
}

}  // namespace bm
