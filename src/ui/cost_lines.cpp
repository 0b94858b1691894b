// cost_lines: tool prices as texts.
#include "ui/cost_lines.h"

#include "base/lang.h"

#include <array>

namespace bm {

namespace {

// Indexed by forge kind, so the order is the kinds' numbering: kind 3 costs 80. A new kind needs
// its entry at the matching position.
constexpr std::array<uint32_t, 10> forge_work = {40, 60, 75, 80, 25, 70, 60, 35, 70, 110};
constexpr std::array<uint32_t, 9> spell_mana = {40, 70, 30, 40, 100, 50, 80, 90, 80};

std::string num(uint32_t v) { return std::to_string(v); }

}  // namespace

// The bound check comes before the read because a uint8_t can hold up to 255; kind 10 already
// yields 0.
uint32_t forge_work_of(uint8_t kind) { return kind < forge_work.size() ? forge_work[kind] : 0; }
uint32_t spell_mana_of(uint8_t spell) { return spell < spell_mana.size() ? spell_mana[spell] : 0; }

// Apart from forge work and mana, the amounts are literals here, so a price changed elsewhere does
// not reach these texts.
std::string tool_cost_text(const Tool& tool) {
    switch (tool.tag) {
        case ToolTag::Tower:
            switch (tool.arg) {
                case 1: return tr_args("cost.tower", {"450", "350", "500"});
                // The two translated texts are joined directly; any separator has to come from the
                // translations.
                case 2: return tr_args("cost.tower", {"350", "300", "450"}) + tr_args("cost.per_shot", {"8"});
                case 3: return tr_args("best.cost_rune", {"800", "1200"});
                // Takes arg 0 and anything above 3.
                default: return tr_args("cost.tower", {"250", "200", "300"});
            }
        case ToolTag::Bridge: return tr_args("cost.bridge", {"10", "2", "75"});
        case ToolTag::Steel: return tr_args("cost.steel", {"80", "40"});
        case ToolTag::Drawbridge: return tr_args("cost.drawbridge", {"120", "4", "150"});
        case ToolTag::Wall: return tr_args("cost.gold_tile", {"50"});
        case ToolTag::Siege:
            if (tool.arg == 0) return tr_args("cost.gold_wood", {"250", "15"});
            return tr_args("cost.gold_wood", {"350", "25"});
        case ToolTag::Forge: return tr_args("cost.work", {num(forge_work_of(tool.arg))});
        case ToolTag::Spell: return tr_args("cost.mana", {num(spell_mana_of(tool.arg))});
        // Listed without a default, so compiler switch warnings can point out a newly added tag.
        case ToolTag::Dig:
        case ToolTag::Hand:
        case ToolTag::Room:
        case ToolTag::Sell:
        case ToolTag::Flag:
        case ToolTag::Lightning:
        case ToolTag::Heal:
        case ToolTag::Summon:
        case ToolTag::Order: return {};
    }
    return {};
}

}  // namespace bm
