// unit_ref: the compact message argument naming a unit.
#include "model/names.h"

#include "model/unit_kinds.h"

namespace bm {

std::string unit_ref(const Ent& unit) {
    if (unit.name != 0) {
        return "%" + std::to_string(static_cast<unsigned>(unit.kind)) + "." + std::to_string(unit.name) + "." +
               std::to_string(unit.level);
    }
    return "@" + std::string(unit_kind_info(unit.kind).name);
}

}  // namespace bm
