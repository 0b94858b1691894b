// creature_beds: the bed model of each creature kind on its claimed Lair or Aerie tile.
#pragma once

#include <cstdint>

#include "gfx/gfx.h"
#include "model/ent.h"

namespace bm {

// The bed that fits `kind`, at floor point `base`, turned by the tile hash's low two bits.
// Every box and line goes through the pop-in scale.
void draw_creature_bed(Gfx& gfx, UnitKind kind, Vec3 base, uint32_t hash, float tint);

// The pop-in factor of a bed at progress p (0 < p < 1): grows with a small overshoot.
float bed_popin_factor(float p);

}  // namespace bm
