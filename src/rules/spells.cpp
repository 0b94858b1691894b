// spells: the nine spells of the master's hand.
#include "rules/spells.h"

namespace bm {

// Stand-in until the spells land: nothing is cast.
void cast_spell(Game&, Spell, float, float) {}

}  // namespace bm
