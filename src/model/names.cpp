// names: unit references in messages and the translated cause of death.
#include "model/names.h"

#include "base/lang.h"
#include "model/unit_kinds.h"

namespace bm {

std::string unit_ref(const Ent& unit) {
    if (unit.name != 0) {
        return "%" + std::to_string(static_cast<unsigned>(unit.kind)) + "." + std::to_string(unit.name) + "." +
               std::to_string(unit.level);
    }
    return "@" + std::string(unit_kind_info(unit.kind).name);
}

std::string death_cause_text(uint8_t bane) {
    if (bane >= 1 && bane <= unit_kind_count) {
        const UnitKind killer = static_cast<UnitKind>(bane - 1);
        return tr_args("cause.slain", {tr(unit_kind_info(killer).name)});
    }
    switch (bane) {
        case bane_snare: return tr("cause.snare");
        case bane_lightning: return tr("cause.lightning");
        case bane_lava: return tr("cause.lava");
        case bane_water: return tr("cause.water");
        default: return tr("cause.fell");
    }
}

}  // namespace bm
