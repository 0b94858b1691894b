// settings_screen: the six-tab settings screen, the language chooser row and the key-capture box.
#pragma once

#include <cstdint>

#include "menu/menu_widgets.h"
#include "model/settings.h"

namespace bm {

// Draws the tab's rows (or the keys list on tab 5) with the tab buttons and Back, recording
// their hits; the keys tab also sets the list's scroll and page. `touch_now` is the touch mode
// in force, shown by the automatic touch row; `size_drawn_as` the largest interface size the
// window draws as tall as the chosen one, named by the interface size row where it is larger.
void draw_settings(MenuState& menu, const MenuUi& ui, const Settings& settings, uint64_t tab, bool touch_now,
                   uint8_t size_drawn_as);

// The language chooser row: the shown language's flag and name with the drop-down arrow;
// records the row's hit.
void draw_language_list(MenuState& menu, const MenuUi& ui, float x, float y, float w);

// The box asking for a key over the keys tab; nothing underneath stays clickable.
void draw_key_capture(MenuState& menu, const MenuUi& ui, const Settings& settings, uint64_t action, bool from_title);

}  // namespace bm
