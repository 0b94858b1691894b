// names: unit references in messages and the translated cause of death.
#include "model/names.h"

#include "base/lang.h"
#include "model/unit_kinds.h"

#include <charconv>

namespace bm {

MessageArg unit_ref(const Ent& unit) {
    if (unit.name == 0) return MessageArg{"@", unit_kind_info(unit.kind).name};
    // "%" and three numbers of at most ten digits each fit the argument's own 32 characters.
    MessageArg arg;
    char* at = arg.own.data();
    char* const end = at + arg.own.size();
    *at++ = '%';
    at = std::to_chars(at, end, static_cast<unsigned>(unit.kind)).ptr;
    *at++ = '.';
    at = std::to_chars(at, end, unit.name).ptr;
    *at++ = '.';
    at = std::to_chars(at, end, unit.level).ptr;
    arg.own_size = static_cast<uint8_t>(at - arg.own.data());
    return arg;
}

MessageArg kind_ref(UnitKind kind) { return MessageArg{"@", unit_kind_info(kind).name}; }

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
