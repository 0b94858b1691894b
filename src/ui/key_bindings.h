// key_bindings: the 66 bindable actions, their stored names and default keys, the key-name
// table, looking a key up in the settings, rebinding with swap and resetting.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/settings.h"

namespace bm {

// Tag 0 with a tool slot 0-51, or a command tag 1-14 with index 0.
struct KeyAction {
    uint32_t tag = 0;
    uint32_t index = 0;
};

// Same tag and, for tools, the same slot.
bool operator==(const KeyAction& a, const KeyAction& b);

constexpr uint16_t no_key = 511;

inline KeyAction tool_action(uint32_t slot) { return KeyAction{0, slot}; }

// 1 cam_forward ... 14 help, in that order.
enum class KeyCommand : uint32_t {
    CamForward = 1, CamBack, CamLeft, CamRight, RotateLeft, RotateRight, TiltUp, TiltDown, Pause, Mute,
    VolumeUp, VolumeDown, Outlines, Help,
};
inline KeyAction command_action(KeyCommand command) { return KeyAction{static_cast<uint32_t>(command), 0}; }

// The 52 tools by slot, then the 14 commands: the order of the settings' keys tab.
std::vector<KeyAction> bindable_actions();
// "tool0" ... "tool51", or the command's name.
std::string key_action_name(const KeyAction& action);
uint16_t default_key(const KeyAction& action);

// The stored binding when it names a key of the table (the empty text names no key), else the
// default. Reads the map every time: nothing is cached.
uint16_t key_for_action(const std::map<std::string, std::string>& keys, const KeyAction& action);

// Binds `key` to `action`; every other action that had that key takes the action's old key.
// A key that is none is stored as the empty text.
void rebind_key(Settings& settings, const KeyAction& action, uint16_t key);
void reset_key_bindings(Settings& settings);

// "-" for no key, the table's name, or "?" for a key the table lacks: the name that is stored.
std::string key_name(uint16_t key);

// The key as the player reads it on screen: the stored name, except that a key named by a word
// (Space, Enter, …) is named in the player's language and the minus key is spelled out ("Minus"),
// since a lone "-" reads as a missing key; no key gives the empty text,
// which each screen says in its own words ("ui.no_key").
std::string key_label(uint16_t key);

// The key as the Keys tab spells it: its label, or the translated word for no key.
std::string key_shown(uint16_t key);
// The key bound now to `command`, spelled as the Keys tab spells it.
std::string command_key(const std::map<std::string, std::string>& keys, KeyCommand command);

}  // namespace bm
