// claim_refusal: why the acting side's workers leave a tile unclaimed, as the claim rule answers it.
#pragma once

#include <cstdint>

namespace bm {

// The first test of the claim rule a tile fails, in the order the rule asks them.
enum class ClaimRefusal : uint8_t {
    None,              // the tile may be claimed
    Own,               // the acting side's own already
    Allied,            // an ally's ground
    GroveGround,       // a grove nobody owns: walked, never claimed
    Kind,              // any other kind the rule does not claim from this owner
    EnemyNear,         // taken ground with a unit hostile to the player within two tiles
    Reserved,          // another worker holds it
    NoOwnGroundBeside, // none of the four tiles beside it is the acting side's
    UnderEnemyTower,   // ground of nobody or the heroes in range of a tower not allied
    Unguarded,         // another master's ground the side's army does not hold
};

}  // namespace bm
