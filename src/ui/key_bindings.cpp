// key_bindings: key lookups by stored name, defaults and rebinding.
#include "ui/key_bindings.h"

#include <array>
#include <optional>
#include <string_view>

#include "base/lang.h"

namespace bm {

namespace {

// A key's code, its name as the settings file stores it, and, for a key named by a word, the
// text that shows it in the player's language.
struct KeyRow {
    uint16_t code;
    std::string_view name;
    // Empty for a key that is shown by its stored name in every language.
    std::string_view word = {};
};

// Searched from the front by name or by code, so both must stay unique. The names are what
// settings hold: renaming one makes bindings saved under the old name fall back to their defaults.
constexpr std::array<KeyRow, 82> key_rows = {{
    {65, "A"}, {66, "B"}, {67, "C"}, {68, "D"}, {69, "E"}, {70, "F"}, {71, "G"}, {72, "H"},
    {73, "I"}, {74, "J"}, {75, "K"}, {76, "L"}, {77, "M"}, {78, "N"}, {79, "O"}, {80, "P"},
    {81, "Q"}, {82, "R"}, {83, "S"}, {84, "T"}, {85, "U"}, {86, "V"}, {87, "W"}, {88, "X"},
    {89, "Y"}, {90, "Z"}, {48, "0"}, {49, "1"}, {50, "2"}, {51, "3"}, {52, "4"}, {53, "5"},
    {54, "6"}, {55, "7"}, {56, "8"}, {57, "9"}, {61, "="}, {44, ","}, {46, "."}, {47, "/"},
    {59, ";"}, {39, "'"}, {91, "["}, {93, "]"}, {92, "\\"}, {65470, "F1"}, {65471, "F2"},
    {65472, "F3"}, {65473, "F4"}, {65475, "F6"}, {65476, "F7"}, {65477, "F8"}, {65478, "F9"},
    {65479, "F10"}, {65456, "Num0"}, {65457, "Num1"}, {65458, "Num2"}, {65459, "Num3"},
    {65460, "Num4"}, {65461, "Num5"}, {65462, "Num6"}, {65463, "Num7"}, {65464, "Num8"},
    {65465, "Num9"}, {65451, "Num+"}, {65453, "Num-"}, {65450, "Num*"}, {65455, "Num/"},
    // Named by a word, shown in the player's language.
    {32, "Space", "keyname.space"}, {45, "-", "keyname.minus"}, {65289, "Tab", "keyname.tab"},
    {65288, "Backspace", "keyname.backspace"}, {65293, "Enter", "keyname.enter"},
    {65379, "Insert", "keyname.insert"}, {65535, "Delete", "keyname.delete"},
    {65360, "Home", "keyname.home"}, {65367, "End", "keyname.end"},
    {65365, "PageUp", "keyname.pageup"}, {65366, "PageDown", "keyname.pagedown"},
    {65505, "Shift", "keyname.shift"}, {65507, "Ctrl", "keyname.ctrl"},
    {65513, "Alt", "keyname.alt"},
}};

// Indexed by action tag, so the order must match KeyCommand and command_defaults. Entry 0 is empty
// because tag 0 means a tool, whose name is built from its slot.
constexpr std::array<std::string_view, 15> command_names = {
    "",        "cam_forward", "cam_back", "cam_left", "cam_right",   "rotate_left", "rotate_right",
    "tilt_up", "tilt_down",   "pause",    "mute",     "volume_up",   "volume_down", "outlines",
    "help",
};

// The character literals equal the codes in key_rows, such as 'W' for 87.
constexpr std::array<uint16_t, 15> command_defaults = {
    no_key, 'W', 'S', 'A', 'D', 'Q', 'E', 'R', 'F', 'P', 'M', '=', '-', 'G', 'H',
};

// Indexed by tool slot. Slots 0 to 20 have a key here; default_key gives no_key to the slots after
// them.
constexpr std::array<uint16_t, 21> tool_defaults = {
    '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 'X', 'V', 'K', 'J', 'B', 'C', 'T', 'U', 'Y', 'O', 'N',
};

// The match is exact, including case: "w" finds nothing although "W" does.
std::optional<uint16_t> code_of_name(std::string_view name) {
    for (const KeyRow& row : key_rows) {
        if (row.name == name) return row.code;
    }
    return std::nullopt;
}

}  // namespace

bool operator==(const KeyAction& a, const KeyAction& b) {
    if (a.tag != b.tag) return false;
    // The index counts only for tools; two commands with the same tag are equal whatever their
    // index holds.
    return a.tag != 0 || a.index == b.index;
}

std::vector<KeyAction> bindable_actions() {
    std::vector<KeyAction> out;
    // 52 tools and 14 commands.
    out.reserve(66);
    for (uint32_t slot = 0; slot < 52; ++slot) out.push_back(tool_action(slot));
    for (uint32_t tag = 1; tag <= 14; ++tag) out.push_back(KeyAction{tag, 0});
    return out;
}

std::string key_action_name(const KeyAction& action) {
    if (action.tag == 0) return "tool" + std::to_string(action.index);
    if (action.tag < command_names.size()) return std::string(command_names[action.tag]);
    // A tag beyond the commands has no name, and default_key likewise gives it no key.
    return {};
}

uint16_t default_key(const KeyAction& action) {
    if (action.tag == 0) return action.index < tool_defaults.size() ? tool_defaults[action.index] : no_key;
    return action.tag < command_defaults.size() ? command_defaults[action.tag] : no_key;
}

uint16_t key_for_action(const std::map<std::string, std::string>& keys, const KeyAction& action) {
    const auto it = keys.find(key_action_name(action));
    if (it != keys.end()) {
        // An action left without a key is stored as the empty text.
        if (it->second.empty()) return no_key;
        // A stored name that the table lacks falls through to the default instead of leaving the
        // action without a key.
        if (const auto code = code_of_name(it->second)) return *code;
    }
    return default_key(action);
}

// Swaps keys so that the displaced action isn't left without one. With the defaults, binding S to
// cam_forward stores "W" for cam_back and then "S" for cam_forward.
void rebind_key(Settings& settings, const KeyAction& action, uint16_t key) {
    // Read before the map changes, since the old key is what the displaced actions receive.
    const uint16_t old = key_for_action(settings.keys, action);
    // No key must become the empty text here: key_name would give "-", which is also the stored
    // name of the minus key and would be read back as that key.
    const std::string old_name = old == no_key ? std::string() : key_name(old);
    // Compares the keys in effect, not just the stored entries, so an action still on its default
    // is displaced too and gets an entry of its own.
    for (const KeyAction& other : bindable_actions()) {
        if (other == action) continue;
        if (key_for_action(settings.keys, other) == key) settings.keys[key_action_name(other)] = old_name;
    }
    settings.keys[key_action_name(action)] = key == no_key ? std::string() : key_name(key);
}

// Clearing is enough, because an action without an entry reads as its default.
void reset_key_bindings(Settings& settings) { settings.keys.clear(); }

std::string key_name(uint16_t key) {
    if (key == no_key) return "-";
    for (const KeyRow& row : key_rows) {
        if (row.code == key) return std::string(row.name);
    }
    return "?";
}

std::string key_label(uint16_t key) {
    if (key == no_key) return {};
    // The keys named by a word are read in the player's language; the stored names stay as they
    // are, as the settings file keeps them.
    for (const KeyRow& row : key_rows)
        if (row.code == key) return row.word.empty() ? std::string(row.name) : tr(row.word);
    // Reached only for a code that is not in the table, so this gives "?".
    return key_name(key);
}

std::string key_shown(uint16_t key) {
    std::string label = key_label(key);
    return label.empty() ? tr("ui.no_key") : label;
}

// Looks the binding up on each call, so the text follows a rebinding at once.
std::string command_key(const std::map<std::string, std::string>& keys, KeyCommand command) {
    return key_shown(key_for_action(keys, command_action(command)));
}

}  // namespace bm
