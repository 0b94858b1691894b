// tools: the tool table, tool descriptions, categories and availability.
#include "ui/tools.h"

#include "base/lang.h"
#include "model/game.h"
#include "rules/research.h"


namespace bm {

namespace {

// Defines the tools by their slot, the position in tool_table, and answers what a tool is called,
// which icon it has, which category holds it and whether the game offers it. Slots tie the parts
// together: the category lists, the availability flags and the siege test in
// tool_available_in_palette all use them as plain numbers. A Tool carries a tag and, for some
// tags, a room kind or an arg, which index the id and icon tables. The id then forms the
// translation keys that tool_info looks up.
constexpr Tool room_tool(uint64_t kind) { return Tool{ToolTag::Room, 0, kind}; }
constexpr Tool arg_tool(ToolTag tag, uint8_t arg) { return Tool{tag, arg, 0}; }
constexpr Tool plain(ToolTag tag) { return Tool{tag, 0, 0}; }

// The position is the slot, so an entry inserted in the middle would shift every later one away
// from the lists and flags that name it. Kinds therefore need not be in a row: room 8 is slot 21
// but room 9 is slot 40, and spell 7 is slot 39 but spell 8 is slot 48.
constexpr std::array<Tool, tool_table_size> tool_table = {
    plain(ToolTag::Dig), plain(ToolTag::Hand), room_tool(0), room_tool(1), room_tool(2), room_tool(3),
    room_tool(4), plain(ToolTag::Sell), plain(ToolTag::Flag), plain(ToolTag::Lightning),
    plain(ToolTag::Heal), plain(ToolTag::Summon), room_tool(5), room_tool(6),
    arg_tool(ToolTag::Tower, 0), arg_tool(ToolTag::Tower, 1), arg_tool(ToolTag::Tower, 2),
    plain(ToolTag::Bridge), room_tool(7), plain(ToolTag::Steel), arg_tool(ToolTag::Tower, 3),
    room_tool(8), arg_tool(ToolTag::Forge, 0), arg_tool(ToolTag::Forge, 1), arg_tool(ToolTag::Forge, 2),
    arg_tool(ToolTag::Forge, 3), arg_tool(ToolTag::Forge, 4), arg_tool(ToolTag::Forge, 5),
    arg_tool(ToolTag::Forge, 6), arg_tool(ToolTag::Forge, 7), arg_tool(ToolTag::Forge, 8),
    arg_tool(ToolTag::Forge, 9), arg_tool(ToolTag::Spell, 0), arg_tool(ToolTag::Spell, 1),
    arg_tool(ToolTag::Spell, 2), arg_tool(ToolTag::Spell, 3), arg_tool(ToolTag::Spell, 4),
    arg_tool(ToolTag::Spell, 5), arg_tool(ToolTag::Spell, 6), arg_tool(ToolTag::Spell, 7),
    room_tool(9), room_tool(10), room_tool(11), room_tool(12), room_tool(13),
    arg_tool(ToolTag::Order, 0), arg_tool(ToolTag::Order, 1), plain(ToolTag::Drawbridge),
    arg_tool(ToolTag::Spell, 8), plain(ToolTag::Wall), arg_tool(ToolTag::Siege, 0),
    arg_tool(ToolTag::Siege, 1),
};

// Indexed by room kind, as room_icons is; the two must keep the same order and length.
constexpr std::array<const char*, 14> room_ids = {
    "treasury", "lair", "farm", "training", "library", "torture", "temple",
    "aerie", "forge", "prison", "graveyard", "guardpost", "arena", "altar",
};
constexpr std::array<uint32_t, 14> room_icons = {24, 28, 32, 36, 40, 76, 84, 126, 144, 166, 170, 174, 178, 182};
constexpr std::array<const char*, 4> tower_ids = {"arrow", "cannon", "magic", "rune"};
constexpr std::array<uint32_t, 4> tower_icons = {81, 82, 83, 143};
constexpr std::array<const char*, 10> forge_ids = {
    "spikes", "poison", "fire", "roller", "alarm", "mine", "frost", "door_wood", "door_iron", "door_magic",
};
constexpr std::array<const char*, 9> spell_ids = {
    "eye", "cavein", "haste", "stoneskin", "goldrain", "invisible", "plague", "quake", "freeze",
};

// The slot lists of the categories. Together they hold each of the 52 slots exactly once, so a new
// tool needs an entry here as well as in the table. A category is not tied to a tag: bridge (17),
// drawbridge (47) and wall (49) stand with the rooms, steel (19) and the siege engines (50, 51)
// with the traps, sell (7) with the orders.
constexpr std::array<uint64_t, 1> dig_slots = {0};
constexpr std::array<uint64_t, 1> hand_slots = {1};
constexpr std::array<uint64_t, 17> room_slots = {2, 3, 4, 5, 6, 12, 40, 13, 18, 21, 41, 42, 43, 44, 17, 47, 49};
constexpr std::array<uint64_t, 4> tower_slots = {14, 15, 16, 20};
constexpr std::array<uint64_t, 13> trap_slots = {22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 19, 50, 51};
constexpr std::array<uint64_t, 12> spell_slots = {9, 10, 11, 32, 33, 34, 35, 36, 37, 38, 39, 48};
constexpr std::array<uint64_t, 4> order_slots = {8, 45, 46, 7};

// The order here gives the index that tool_category takes.
const std::array<ToolCategory, tool_category_count> categories = {{
    {"cat.dig", dig_slots},
    {"cat.hand", hand_slots},
    {"cat.rooms", room_slots},
    {"cat.towers", tower_slots},
    {"cat.traps", trap_slots},
    {"cat.spells", spell_slots},
    {"cat.orders", order_slots},
}};

// Kinds above 13 share the last entry, so a stray kind still reads within the 14-entry tables.
size_t room_index(uint64_t kind) { return kind > 12 ? 13 : static_cast<size_t>(kind); }

uint32_t tool_icon(const Tool& tool) {
    switch (tool.tag) {
        case ToolTag::Dig: return 65;
        case ToolTag::Hand: return 66;
        case ToolTag::Room: return room_icons[room_index(tool.room)];
        case ToolTag::Sell: return 67;
        case ToolTag::Flag: return 68;
        case ToolTag::Lightning: return 69;
        case ToolTag::Heal: return 70;
        case ToolTag::Summon: return 71;
        case ToolTag::Tower: return tower_icons[tool.arg > 3 ? 0 : tool.arg];
        case ToolTag::Bridge: return 114;
        case ToolTag::Steel: return 134;
        case ToolTag::Drawbridge: return 193;
        case ToolTag::Wall: return 208;
        case ToolTag::Siege: return tool.arg == 0 ? 209 : 210;
        case ToolTag::Forge: return 148 + (tool.arg > 9 ? 0 : tool.arg);
        // Spells 0 to 7 use icons 158 to 165 in a row. Spell 8 has its own number because 166 is
        // already the icon of room 10.
        case ToolTag::Spell: return tool.arg >= 8 ? 194 : 158 + tool.arg;
        case ToolTag::Order: return tool.arg == 0 ? 186 : 187;
    }
    // Reached when the tag is none of the cases above; gives the dig icon, as tool_id gives the
    // dig id.
    return 65;
}

}  // namespace

// Compares the one field that the tag uses and ignores the other, so two Dig tools are equal
// whatever their arg. tool_slot relies on this to find a tool in the table.
bool operator==(const Tool& a, const Tool& b) {
    if (a.tag != b.tag) return false;
    switch (a.tag) {
        case ToolTag::Room: return a.room == b.room;
        case ToolTag::Tower:
        case ToolTag::Siege:
        case ToolTag::Forge:
        case ToolTag::Spell:
        case ToolTag::Order: return a.arg == b.arg;
        case ToolTag::Dig:
        case ToolTag::Hand:
        case ToolTag::Sell:
        case ToolTag::Flag:
        case ToolTag::Lightning:
        case ToolTag::Heal:
        case ToolTag::Summon:
        case ToolTag::Bridge:
        case ToolTag::Steel:
        case ToolTag::Drawbridge:
        case ToolTag::Wall: return true;
    }
    return true;
}

// The slot must be below tool_table_size, as it indexes the table directly.
Tool tool_at_slot(uint64_t slot) { return tool_table[slot]; }

// The reverse of tool_at_slot: no two table entries are equal, so the first match is the one
// match. A tool not in the table gives 0, which is also the slot of Dig.
uint64_t tool_slot(const Tool& tool) {
    for (size_t i = 0; i < tool_table.size(); ++i) {
        if (tool_table[i] == tool) return i;
    }
    return 0;
}

// These ids become parts of translation keys, so renaming one means renaming its texts. An arg out
// of range falls back to the first entry, but for spells to the last, in step with the icon that
// tool_icon picks.
std::string tool_id(const Tool& tool) {
    switch (tool.tag) {
        case ToolTag::Dig: return "dig";
        case ToolTag::Hand: return "hand";
        case ToolTag::Room: return room_ids[room_index(tool.room)];
        case ToolTag::Sell: return "sell";
        case ToolTag::Flag: return "flag";
        case ToolTag::Lightning: return "lightning";
        case ToolTag::Heal: return "heal";
        case ToolTag::Summon: return "summon";
        case ToolTag::Tower: return tower_ids[tool.arg > 3 ? 0 : tool.arg];
        case ToolTag::Bridge: return "bridge";
        case ToolTag::Steel: return "steel";
        case ToolTag::Drawbridge: return "drawbridge";
        case ToolTag::Wall: return "wall";
        case ToolTag::Siege: return tool.arg == 0 ? "ram" : "catapult";
        case ToolTag::Forge: return forge_ids[tool.arg > 9 ? 0 : tool.arg];
        case ToolTag::Spell: return spell_ids[tool.arg > 8 ? 8 : tool.arg];
        case ToolTag::Order: return tool.arg == 0 ? "order_attack" : "order_guard";
    }
    return "dig";
}

ToolInfo tool_info(const Tool& tool) {
    const std::string id = tool_id(tool);
    ToolInfo info;
    info.label = tr("tool." + id + ".label");
    info.desc = tr("tool." + id + ".desc");
    // A room takes its name from the "room." texts and its label and description from the "tool."
    // texts: slot 2 reads "room.treasury" but "tool.treasury.label".
    info.name = tool.tag == ToolTag::Room ? tr("room." + id) : tr("tool." + id + ".name");
    info.icon = tool_icon(tool);
    return info;
}

const ToolCategory& tool_category(size_t index) { return categories[index]; }

bool tool_available(const Game& game, uint64_t slot) {
    // A filled `known` list decides alone and the mission is not asked. In both lists a slot past
    // the end counts as available, so a list of 50 flags leaves 50 and 51 open.
    if (!game.known.empty()) return slot >= game.known.size() || game.known[slot];
    if (!game.mission) return true;
    const auto& tools = game.mission->tools;
    return slot >= tools.size() || tools[slot];
}

bool tool_available_in_palette(const Game& game, uint64_t slot) {
    if (!tool_available(game, slot)) return false;
    // Slots 50 and 51 are the two Siege entries of tool_table. They have this further condition,
    // so tool_available can say yes where the palette says no.
    if (slot == 50 || slot == 51) return game.counts[8] > 0;
    return true;
}

// Level 2 or lower reads "II" and anything higher "III".
std::string room_upgrade_level(size_t step) { return room_upgrade(step).level <= 2 ? "II" : "III"; }

// The translated room name followed by the level numeral, both taken from the same upgrade step.
std::string room_upgrade_name(size_t step) {
    return tr(room_key(room_upgrade(step).room)) + " " + room_upgrade_level(step);
}

}  // namespace bm
