// settings_rows: the settings screen's tabs and rows, what each row shows and how one step
// changes it, the music-track choices and the label of a key action.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/settings.h"
#include "ui/key_bindings.h"

namespace bm {

constexpr size_t settings_tab_count = 6;

// The title key of a tab (0..5).
const char* settings_tab_key(uint64_t tab);
// The row ids of a tab, top to bottom; empty for the keys tab and beyond.
std::span<const uint32_t> settings_tab_rows(uint64_t tab);

// The label key of a row id (0..25).
const char* setting_label_key(uint32_t row);
// The value text of a row as the screen shows it; `touch_now` is the touch mode in force.
// `drawn_as` is the largest interface size the window draws at the same height as the chosen one
// (0: not known): a manual size whose text is drawn as tall as a larger one's names that one, as
// "Small (as Medium)".
std::string setting_value_text(uint32_t row, const Settings& settings, bool touch_now, uint8_t drawn_as = 0);

// Steps one row's setting by `step`; every cycle wraps both ways.
void adjust_setting(uint32_t row, Settings& settings, int32_t step);

// The music choices of the track row: automatic (empty) first, then 27 module keys.
const std::vector<std::string>& track_choices();
// The module's own name from its header, or the automatic text for an empty or unknown key.
std::string track_title(const std::string& key);

// A command's translated name, or the name of the tool in that slot.
std::string binding_label(const KeyAction& action);

}  // namespace bm
