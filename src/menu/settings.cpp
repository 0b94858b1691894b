// settings: the user's settings read from and written to the store, copied, and applied.
#include "menu/settings.h"

#include <algorithm>
#include <iterator>

#include "base/json_record.h"
#include "base/lang.h"
#include "base/store.h"

namespace bm {

namespace {

// Every field may be left out; the array form may stop early.
constexpr JsonFieldOptions opt = json_defaulted;

// A settings number must fit a double: "1e999" refuses the record like NaN does, rather than
// reach the camera as an infinity. Within a double it takes the nearest float, and the range of
// its setting is applied once the record is read.
bool read_setting_number(JsonReader& r, float& out) {
    if (r.failed) return false;
    JsonNumber n;
    double wide = 0.0;
    if (json_peek(r) != '-' && (json_peek(r) < '0' || json_peek(r) > '9')) return read_json(r, out);
    return json_read_number(r, n) && json_number_f64(r, n, wide) && json_number_f32(r, n, out);
}

template <auto Member>
constexpr JsonField<Settings> number_field(std::string_view name) {
    return json_field<Member, read_setting_number>(name, opt);
}

constexpr JsonField<Settings> settings_fields[] = {
    json_field<&Settings::language>("language", opt),
    number_field<&Settings::volume>("volume"),
    number_field<&Settings::music_volume>("music_volume"),
    json_field<&Settings::muted>("muted", opt),
    json_field<&Settings::voice>("voice", opt),
    json_field<&Settings::music_track>("music_track", opt),
    number_field<&Settings::rotate_speed>("rotate_speed"),
    number_field<&Settings::pan_speed>("pan_speed"),
    number_field<&Settings::zoom_speed>("zoom_speed"),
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
    number_field<&Settings::game_speed>("game_speed"),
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


// A hand-edited volume of 50 must not reach the mixer as it stands.
float unit_volume(float v) { return v >= 0.0f ? std::min(v, 1.0f) : 0.0f; }

// The ranges the settings screen steps within; a number read outside goes to the nearer end (a
// rotation speed of 1e30 would turn the camera to an infinite angle at the first key press).
struct NumberRange {
    float Settings::*field;
    float low;
    float high;
};
constexpr NumberRange number_ranges[] = {
    {&Settings::volume, 0.0f, 1.0f},         {&Settings::music_volume, 0.0f, 1.0f},
    {&Settings::rotate_speed, 0.25f, 2.5f},  {&Settings::pan_speed, 0.25f, 2.5f},
    {&Settings::zoom_speed, 0.25f, 2.5f},    {&Settings::game_speed, 1.0f, 2.0f},
};

void clamp_numbers(Settings& settings) {
    for (const NumberRange& range : number_ranges) {
        // An infinity (past the float range, within a double's) goes to its end as well.
        float& v = settings.*range.field;
        v = std::clamp(v, range.low, range.high);
    }
}

}  // namespace

Settings default_settings() { return Settings{}; }

Result<Settings> read_settings(std::string_view text) {
    Result<Settings> read = json_read_document<Settings>(
        text, [](JsonReader& r, Settings& s) { return read_record(r, s, settings_record); });
    if (read) clamp_numbers(*read);
    return read;
}

std::string settings_text(const Settings& settings) {
    JsonWriter w = json_writer(JsonLayout::Compact);
    write_record(w, settings, settings_record);
    return std::move(w.out);
}

void save_settings(KeyValueStore& store, const Settings& settings) {
    // The player's keys and volumes in a record that did not read are kept, not lost.
    store_replace(store, settings_key, settings_text(settings),
                  [](std::string_view text) { return read_settings(text).ok(); });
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
