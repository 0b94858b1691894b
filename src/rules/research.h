// research: the research order, room upgrades, tool unlocks, and the forge's traps and gear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/game.h"

namespace bm {

constexpr size_t tool_slot_count = 52;
constexpr size_t research_item_count = 36;
constexpr size_t room_upgrade_count = 16;

struct ResearchItem {
    uint64_t tool = 0;
    float cost = 0.0f;
};

struct RoomUpgradeStep {
    uint64_t room = 0;
    uint8_t level = 0;
    float cost = 0.0f;
};

// Which tools a start unlocks: a campaign mission by its number, anything else as free play.
enum class UnlockMode : uint8_t { FreePlay = 0, Campaign = 1 };

struct ResearchStep {
    bool upgrade_due = false;
    uint32_t step = 0;  // 0-15, meaningful when an upgrade is due
};

const ResearchItem& research_item(size_t position);
const RoomUpgradeStep& room_upgrade(size_t step);
// The mission number from which a campaign mission starts with the slot known.
uint32_t tool_threshold(size_t slot);
// A tool's name as a message argument, translated when the message is shown: "@" and its key,
// "room.<id>" for rooms, else "tool.<id>.name".
MessageArg tool_name_ref(size_t slot);
// "room.treasury" ... "room.altar"; room must be 0-13.
const char* room_key(size_t room);

// 1 + 0.25 per level above 1 of the room that `kind` is; 1 for other kinds or missing levels.
float room_level_factor(const std::vector<uint8_t>& levels, TileKind kind);

void add_research(Game& game, float points);
void tool_unlocks_for(Game& game, UnlockMode mode, uint32_t mission);
// Whether the acting master's library can still research the tool of `slot`: the research order
// holds it, and it is researchable but not known yet.
bool research_can_teach(const Game& game, size_t slot);
// Positions in the research order of the first four items still open.
std::vector<size_t> upcoming_research(const Game& game);
ResearchStep next_research_step(const Game& game);

// The three research and making steps of the master step, in this order.
void forge_step(Game& game);
void trap_upkeep(Game& game);
void research_step(Game& game);

}  // namespace bm
