// abilities: the table of the special ability each unit kind gains at a level.
#include "rules/abilities.h"

namespace bm {

std::optional<CreatureAbility> creature_ability(UnitKind kind) {
    switch (kind) {
        case UnitKind::Worker: return CreatureAbility{"dig", 3};
        case UnitKind::Kobold: return CreatureAbility{"dash", 5};
        case UnitKind::Spider: return CreatureAbility{"web", 4};
        case UnitKind::Mage: return CreatureAbility{"teleport", 6};
        case UnitKind::Ogre: return CreatureAbility{"stomp", 4};
        case UnitKind::Jailer: return CreatureAbility{"shackle", 7};
        case UnitKind::Priestess: return CreatureAbility{"pulse", 5};
        case UnitKind::Chainbreaker: return CreatureAbility{"whirl", 6};
        case UnitKind::Bat: return CreatureAbility{"shriek", 5};
        case UnitKind::Gargoyle: return CreatureAbility{"stoneform", 5};
        case UnitKind::Owl: return CreatureAbility{"volley", 5};
        case UnitKind::Wyrm: return CreatureAbility{"inferno", 7};
        case UnitKind::Cogling: return CreatureAbility{"bomb", 4};
        case UnitKind::Revenant: return CreatureAbility{"drain", 5};
        case UnitKind::Dwarf:
        case UnitKind::Knight:
        case UnitKind::Archer:
        case UnitKind::Priest:
        case UnitKind::Paladin:
        case UnitKind::Giant:
        case UnitKind::Fairy:
        case UnitKind::BattleMage:
        case UnitKind::Ram:
        case UnitKind::Catapult:
        case UnitKind::CaveBear:
        case UnitKind::Beetle:
        case UnitKind::Trader:
        case UnitKind::Thief:
        case UnitKind::Monk:
        case UnitKind::Ranger:
        case UnitKind::Inquisitor: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace bm
