// cost_lines: the translated price text of a tool, written out as the constants a player reads.
#pragma once

#include <string>

#include "ui/tools.h"

namespace bm {

// Gold, wood, mana or forge work of a tower, bridge piece, wall, siege engine, forge item or
// spell; empty for tools without a cost line. Base prices, no talents applied.
std::string tool_cost_text(const Tool& tool);

// Forge work of a trap or door kind 0-9, and the base mana of a spell 0-8 (out of range: 0).
uint32_t forge_work_of(uint8_t kind);
uint32_t spell_mana_of(uint8_t spell);

}  // namespace bm
