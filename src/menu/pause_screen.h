// pause_screen: the in-match menu with its gold gifts in a networked match.
#pragma once

#include "menu/menu_widgets.h"

namespace bm {

// The panel of buttons, the gold row when a networked match has partners (which clamps
// `gold_target`), and the version line.
void draw_pause_screen(MenuState& menu, const MenuUi& ui);

}  // namespace bm
