// settings: the user's settings read from and written to the store, copied, and applied.
#include "menu/settings.h"

#include <algorithm>
#include <iterator>

#include "base/json_record.h"
#include "base/lang.h"

namespace bm {

namespace {

// Every field may be left out; the array form may stop early.
constexpr JsonFieldOptions opt = json_defaulted;

constexpr JsonField<Settings> settings_fields[] = {
    json_field<&Settings::language>("language", opt),
    json_field<&Settings::volume>("volume", opt),
    json_field<&Settings::music_volume>("music_volume", opt),
    json_field<&Settings::muted>("muted", opt),
    json_field<&Settings::voice>("voice", opt),
    json_field<&Settings::music_track>("music_track", opt),
    json_field<&Settings::rotate_speed>("rotate_speed", opt),
    json_field<&Settings::pan_speed>("pan_speed", opt),
    json_field<&Settings::zoom_speed>("zoom_speed", opt),
    json_field<&Settings::edge_scroll>("edge_scroll", opt),
    json_field<&Settings::invert_mouse>("invert_mouse", opt),
    json_field<&Settings::outlines>("outlines", opt),
    json_field<&Settings::wall_detail>("wall_detail", opt),
    json_field<&Settings::max_lights>("max_lights", opt),
    json_field<&Settings::ui_factor>("ui_factor", opt),
    json_field<&Settings::render_scale>("render_scale", opt),
    json_field<&Settings::pixel_rows>("pixel_rows", opt),
    json_field<&Settings::touch_ui>("touch_ui", opt),
    json_field<&Settings::debug_fps>("debug_fps", opt),
    json_field<&Settings::debug_frame_time>("debug_frame_time", opt),
    json_field<&Settings::debug_ping>("debug_ping", opt),
    json_field<&Settings::debug_trigger_zones>("debug_trigger_zones", opt),
    json_field<&Settings::debug_command_markers>("debug_command_markers", opt),
    json_field<&Settings::debug_path_lines>("debug_path_lines", opt),
    json_field<&Settings::game_speed>("game_speed", opt),
    json_field<&Settings::hints>("hints", opt),
    json_field<&Settings::difficulty>("difficulty", opt),
    json_field<&Settings::map_w>("map_w", opt),
    json_field<&Settings::match_size>("match_size", opt),
    json_field<&Settings::map_h>("map_h", opt),
    json_field<&Settings::surface>("surface", opt),
    json_field<&Settings::events>("events", opt),
    json_field<&Settings::keys>("keys", opt),
};
constexpr JsonRecord<Settings> settings_record{"Settings", settings_fields};
static_assert(std::size(settings_fields) == 33);

constexpr std::string_view settings_key = "bm.settings";

// A hand-edited volume of 50 must not reach the mixer as it stands.
float unit_volume(float v) { return v >= 0.0f ? std::min(v, 1.0f) : 0.0f; }

}  // namespace

Settings default_settings() { return Settings{}; }

Result<Settings> read_settings(std::string_view text) {
    return json_read_document<Settings>(
        text, [](JsonReader& r, Settings& s) { return read_record(r, s, settings_record); });
}

std::string settings_text(const Settings& settings) {
    JsonWriter w = json_writer(JsonLayout::Compact);
    write_record(w, settings, settings_record);
    return std::move(w.out);
}

void save_settings(KeyValueStore& store, const Settings& settings) {
    // The player's keys and volumes in a record that did not read are kept, not lost.
    keep_unreadable(store, settings_key, [](std::string_view text) { return read_settings(text).ok(); });
    store_set(store, settings_key, settings_text(settings));
}

void save_settings(const Settings& settings) { save_settings(process_store(), settings); }

Settings clone_settings(const Settings& settings) { return settings; }

void apply_settings(const Settings& settings, SceneCache& scene, InterfaceCells& ui, AudioState& audio) {
    select_language(settings.language);
    ui.ui_factor = settings.ui_factor;
    apply_scene_settings(scene, settings);
    audio.music_volume = unit_volume(settings.music_volume);
    audio.effects_volume = unit_volume(settings.volume);
    audio.muted = settings.muted;
}

StartSettings start_settings(KeyValueStore& store) {
    StartSettings start;
    if (std::optional<std::string> text = store_get(store, settings_key)) {
        if (Result<Settings> read = read_settings(*text)) {
            start.settings = clone_settings(*read);
            return start;
        }
    }
    start.settings = default_settings();
    if (std::optional<std::string> lang = store_get(store, "bm.lang")) {
        start.settings.language = *lang;
    } else {
        start.first_run = true;
    }
    return start;
}

}  // namespace bm
