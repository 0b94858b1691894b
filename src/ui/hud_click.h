// hud_click: one press of the primary button resolved against the rectangles and buttons that the
// previous frame recorded, and the minimap's point-to-map conversion.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/hud_state.h"
#include "ui/tools.h"

namespace bm {

struct Game;

enum class HudActionKind : uint8_t {
    None, EndChoice1, EndChoice2, OpenBriefing, ToolLocked, OpenMenu, SelectTool, CameraTo, Close,
    NewGame, LanguageChosen, ChatChannel, ChatSend, SendGold, LearnTalent, Consumed,
};

// What a click means; only the payload of its kind is set.
struct HudAction {
    HudActionKind kind = HudActionKind::None;
    Tool tool;               // SelectTool
    float x = 0.0f;          // CameraTo, map coordinates
    float y = 0.0f;
    std::string language;    // LanguageChosen
    uint8_t channel = 0;     // ChatChannel: 0 all, 1 team
    uint8_t side = 0;        // SendGold
    int32_t amount = 0;      // SendGold
    uint8_t tree = 0;        // LearnTalent
};

// The action of a press at interface point (x, y); `now` is the clock for the tool flash. Changes
// only the HUD fields the rules name (palette, windows, scroll, gift target, flash, locked tool,
// chat channel). Carrying the action out is the caller's.
HudAction hud_click(HudState& hud, const Game& game, float x, float y, double now);

// Map coordinates (with fractions) of a point of the minimap picture, by the thread's map size.
std::pair<float, float> minimap_to_tile(const HudState& hud, double x, double y);

// Slots whose locked click says "research it" rather than "locked".
bool is_research_message_slot(uint64_t slot);

// The message key that tells why a slot the acting master may not use is locked: "research it"
// while the library can still learn it, else plainly locked. Said over the tool itself.
std::string_view locked_tool_message(const Game& game, uint64_t slot);

// The same refusal said where the tool is not in sight (the feed): its key, which names the
// tool, and the key reference of the tool's name as its one argument.
struct LockedToolRefusal {
    std::string_view key;
    std::string name_ref;
};
LockedToolRefusal locked_tool_refusal(const Game& game, uint64_t slot);

}  // namespace bm
