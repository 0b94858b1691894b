// settings: the user's settings read from and written to the store, copied, and pushed into the
// language, the interface scale, the 3D view and the sound.
#pragma once

#include <string>
#include <string_view>

#include "audio/engine.h"
#include "base/result.h"
#include "base/store.h"
#include "gfx/pixel_presentation.h"
#include "model/settings.h"
#include "scene/scene_cache.h"

namespace bm {

Settings default_settings();

inline constexpr std::string_view settings_key = "bm.settings";

// The stored text: an object (members in any order, unknown ones skipped, a repeated one
// refused) or an array of at most 33 values in field order, nothing but white space after it.
// Integers must be whole, non-negative and fit their field; null reads as the default only in a
// float field, where the writer put it for a value that was not finite. A number must fit a
// double ("1e999" refuses the text); the volumes (0..1), camera speeds (0.25..2.5) and game
// speed (1..2) are brought into their range.
Result<Settings> read_settings(std::string_view text);

// The compact stored form: every field in order, floats in their shortest form with a digit
// after the point, `keys` last in byte order.
std::string settings_text(const Settings& settings);

// Stores the settings under "bm.settings"; a stored text that does not read is moved aside first.
void save_settings(KeyValueStore& store, const Settings& settings);
void save_settings(const Settings& settings);

Settings clone_settings(const Settings& settings);

// Language, interface scale, the view's outlines, wall detail, light limit and pixel rows, then
// the sound. The stored values stay as they are; the sound takes the volumes clamped to 0..1.
void apply_settings(const Settings& settings, SceneCache& scene, InterfaceCells& ui, AudioState& audio);

// What the start-up takes: the stored settings when they read, else the defaults with the
// language last chosen; `first_run` when no language was ever chosen.
struct StartSettings {
    Settings settings;
    bool first_run = false;
};

// Reads only; nothing is written to the store.
StartSettings start_settings(KeyValueStore& store);

}  // namespace bm
