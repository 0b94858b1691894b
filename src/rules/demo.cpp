// demo: the title-screen demo world's fighters and towers, which its director places.
#include "rules/demo.h"

namespace bm {

// Stand-ins until the demo world lands: its director places nothing.
void spawn_demo_fighter(Game&, bool) {}
void demo_place_tower(Game&, int32_t, int32_t, TowerKind, bool) {}

}  // namespace bm
