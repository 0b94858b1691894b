// settings_rows: the settings screen's tabs and rows, what each row shows and how one step
// changes it, the music-track choices and the label of a key action.
#include "menu/settings_rows.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "audio/music_table.h"
#include "base/lang.h"
#include "base/utf8.h"
#include "ui/tools.h"

namespace bm {

namespace {

// Maps numeric row ids to the settings they show and change. A tab lists ids in display order, and
// the same id selects the label key, the value text and the field that a step edits, so these
// tables and switches must agree on it. Flags go through one shared lookup before the switch in
// both the reading and the stepping path; the other rows find their current position in a short
// list and move around it. Music choices come from a list built once from the module table.
constexpr std::array<const char*, settings_tab_count> tab_keys = {
    "set.tab.sound", "set.tab.camera", "set.tab.graphics", "set.tab.game", "set.tab.debug", "set.tab.keys",
};
// Ids are positions in label_keys, not screen positions: the fourth sound row is id 25, the track.
// Ids 0 to 25 each appear in exactly one tab, so a new setting needs an id here, a label and its
// switch cases.
constexpr std::array<uint32_t, 6> sound_rows = {0, 1, 2, 25, 3, 24};
constexpr std::array<uint32_t, 5> camera_rows = {4, 5, 6, 7, 8};
constexpr std::array<uint32_t, 5> graphics_rows = {9, 10, 11, 12, 13};
constexpr std::array<uint32_t, 4> game_rows = {20, 21, 22, 23};
constexpr std::array<uint32_t, 6> debug_rows = {14, 15, 16, 17, 18, 19};

// Indexed by row id, so the order is fixed; inserting a key in the middle would shift the labels
// of the ids after it. Row 13 takes its label from here, while its value and steps use pixel_rows.
constexpr std::array<const char*, 26> label_keys = {
    "set.language", "set.volume", "set.music", "set.mute", "set.rotate_speed", "set.pan_speed", "set.zoom_speed",
    "set.edge_scroll", "set.invert", "set.outlines", "set.wall_detail", "set.lights", "set.ui_scale",
    "set.render_scale", "set.debug_fps", "set.debug_frame_time", "set.debug_ping", "set.debug_trigger_zones",
    "set.debug_command_markers", "set.debug_path_lines", "set.game_speed", "set.hints", "set.events",
    "set.touch_ui", "set.voice", "set.track",
};

// The flag a toggle row inverts; none for the other rows.
bool* toggle_of(uint32_t row, Settings& s) {
    // Both setting_value_text and adjust_setting ask here first, so a row listed here needs no
    // case in their own switches.
    switch (row) {
        case 3: return &s.muted;
        case 7: return &s.edge_scroll;
        case 8: return &s.invert_mouse;
        case 9: return &s.outlines;
        case 14: return &s.debug_fps;
        case 15: return &s.debug_frame_time;
        case 16: return &s.debug_ping;
        case 17: return &s.debug_trigger_zones;
        case 18: return &s.debug_command_markers;
        case 19: return &s.debug_path_lines;
        case 21: return &s.hints;
        case 22: return &s.events;
        case 24: return &s.voice;
        default: return nullptr;
    }
}

const char* on_off(bool on) { return on ? "val.on" : "val.off"; }

// The name of a manual interface size: 2 Large, 3 Medium, 4 Small.
const char* size_name_key(uint8_t size) { return size == 2 ? "val.large" : size == 3 ? "val.medium" : "val.small"; }

// Rounds before the cast, since truncation would show one percent less whenever the float lies
// just under a whole value.
std::string percent(float value) { return std::to_string(static_cast<int64_t>(std::round(value * 100.0f))) + "%"; }

// The integer percentage moved by one step of `size`, clamped, divided back.
float stepped_percent(float value, int32_t step, float size, float lo, float hi) {
    // Rounding to a whole percent keeps float error from building up over repeated steps. The
    // limits are percentages too: volume 0.95 plus one step of 0.1 gives 105, is clamped to 100
    // and returns 1.0. A value off the step grid stays off it: 0.33 becomes 0.43.
    const float p = std::round((value + static_cast<float>(step) * size) * 100.0f);
    return std::clamp(p, lo, hi) / 100.0f;
}

// (position + step) taken into 0..n-1.
size_t wrapped(size_t position, int32_t step, size_t n) {
    // Signed arithmetic lets a backward step go below zero. The remainder keeps the sign of the
    // dividend, so position 0 with step -1 of 4 gives -1, and adding 4 yields 3. n must not be 0.
    const int64_t m = static_cast<int64_t>(n);
    const int64_t v = (static_cast<int64_t>(position) + step) % m;
    return static_cast<size_t>(v < 0 ? v + m : v);
}

template <typename T, size_t N>
T cycle(const std::array<T, N>& values, size_t position, int32_t step) {
    return values[wrapped(position, step, N)];
}

// Limits the track row to these kinds; tracks of other kinds stay in the music table but cannot be
// picked by stepping.
bool offered(MusicKind kind) {
    return kind == MusicKind::Title || kind == MusicKind::Build || kind == MusicKind::MoodTorture ||
           kind == MusicKind::MoodTemple || kind == MusicKind::Surface;
}

std::string trimmed(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    // Text of white space alone moves a up to the end, so the second loop does not run and the
    // result is empty.
    size_t a = 0, b = text.size();
    while (a < b && space(text[a])) ++a;
    while (b > a && space(text[b - 1])) --b;
    return std::string(text.substr(a, b - a));
}

}  // namespace

const char* settings_tab_key(uint64_t tab) { return tab < tab_keys.size() ? tab_keys[tab] : ""; }

// The spans point at constants with static lifetime, so callers may keep them.
std::span<const uint32_t> settings_tab_rows(uint64_t tab) {
    switch (tab) {
        case 0: return sound_rows;
        case 1: return camera_rows;
        case 2: return graphics_rows;
        case 3: return game_rows;
        case 4: return debug_rows;
        default: return {};
    }
}

const char* setting_label_key(uint32_t row) { return row < label_keys.size() ? label_keys[row] : ""; }

std::string setting_value_text(uint32_t row, const Settings& s, bool touch_now, uint8_t drawn_as) {
    // The const_cast only serves to share toggle_of with adjust_setting; the flag is read here and
    // not written.
    if (const bool* flag = toggle_of(row, const_cast<Settings&>(s))) return tr(on_off(*flag));
    switch (row) {
        case 0: {
            for (const auto& [code, name] : language_list())
                if (code == s.language) return name;
            // A code absent from the language list is shown as it is stored.
            return s.language;
        }
        case 1: return percent(s.volume);
        case 2: return percent(s.music_volume);
        case 4: return percent(s.rotate_speed);
        case 5: return percent(s.pan_speed);
        case 6: return percent(s.zoom_speed);
        case 10: return tr(s.wall_detail == 1 ? "val.low" : s.wall_detail == 3 ? "val.high" : "val.medium");
        case 11: return std::to_string(s.max_lights);
        case 12: {
            if (s.ui_factor < 2 || s.ui_factor > 4) return tr("val.auto_plain");
            // The plain name is used unless a larger size is drawn equally tall; smaller numbers
            // are larger sizes. Factor 4 with drawn_as 3 goes on to the "as Medium" text, while
            // factor 2 always stops here.
            if (drawn_as < 2 || drawn_as >= s.ui_factor) return tr(size_name_key(s.ui_factor));
            return tr_args(s.ui_factor == 3 ? "val.medium_as" : "val.small_as", {tr(size_name_key(drawn_as))});
        }
        case 13: return tr_args("set.pixel_rows_val", {std::to_string(s.pixel_rows)});
        case 20: {
            const float g = s.game_speed;
            // Truncated toward zero; a value the integer cannot hold shows as 0.
            const int64_t whole = std::isfinite(g) && std::fabs(g) < 9.0e18f ? static_cast<int64_t>(g) : 0;
            return std::to_string(whole) + "x";
        }
        case 23:
            if (s.touch_ui == 1) return tr("val.on");
            if (s.touch_ui == 2) return tr("val.off");
            // Automatic mode also tells which state is in force now, which the stored value alone
            // cannot show.
            return tr_args("val.auto_state", {tr(on_off(touch_now))});
        case 25: return track_title(s.music_track);
        default: return {};
    }
}

void adjust_setting(uint32_t row, Settings& s, int32_t step) {
    // A toggle ignores the size and sign of the step: either arrow inverts it.
    if (bool* flag = toggle_of(row, s)) {
        *flag = !*flag;
        return;
    }
    switch (row) {
        case 0: {
            const auto list = language_list();
            // An empty list would make wrapped divide by zero.
            if (list.empty()) return;
            // A language not in the list counts as the first entry, so a step forward picks the
            // second.
            size_t at = 0;
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i].first == s.language) at = i;
            s.language = list[wrapped(at, step, list.size())].first;
            return;
        }
        case 1: s.volume = stepped_percent(s.volume, step, 0.1f, 0.0f, 100.0f); return;
        case 2: s.music_volume = stepped_percent(s.music_volume, step, 0.1f, 0.0f, 100.0f); return;
        case 4: s.rotate_speed = stepped_percent(s.rotate_speed, step, 0.25f, 25.0f, 250.0f); return;
        case 5: s.pan_speed = stepped_percent(s.pan_speed, step, 0.25f, 25.0f, 250.0f); return;
        case 6: s.zoom_speed = stepped_percent(s.zoom_speed, step, 0.25f, 25.0f, 250.0f); return;
        case 10: {
            // Unlisted values count as position 0. From 3, a step forward wraps to 1.
            const size_t at = s.wall_detail == 3 ? 2 : s.wall_detail == 2 ? 1 : 0;
            s.wall_detail = cycle(std::array<uint8_t, 3>{1, 2, 3}, at, step);
            return;
        }
        case 11: {
            const size_t at = s.max_lights == 24 ? 2 : s.max_lights == 16 ? 1 : 0;
            s.max_lights = cycle(std::array<uint8_t, 3>{8, 16, 24}, at, step);
            return;
        }
        case 12: {
            // The list skips 1, so sizes 2, 3 and 4 sit at positions 1, 2 and 3. Anything else
            // counts as automatic, from which a step back gives 4.
            const size_t at = s.ui_factor >= 2 && s.ui_factor <= 4 ? s.ui_factor - 1u : 0;
            s.ui_factor = cycle(std::array<uint8_t, 4>{0, 2, 3, 4}, at, step);
            return;
        }
        case 13: {
            // An unlisted height counts as the middle entry: from 400, one step forward gives 480
            // and one back 270.
            const size_t at = s.pixel_rows == 270 ? 0 : s.pixel_rows == 480 ? 2 : 1;
            s.pixel_rows = cycle(std::array<uint16_t, 3>{270, 360, 480}, at, step);
            return;
        }
        case 20: {
            const uint32_t p = s.game_speed == 2.0f ? 1u : 0u;
            // With two speeds only the parity of the step matters: an odd step in either direction
            // swaps them, an even one does not. A speed between them, such as 1.5, counts as 1.
            s.game_speed = ((p ^ static_cast<uint32_t>(step)) & 1u) ? 2.0f : 1.0f;
            return;
        }
        case 23: {
            const size_t at = s.touch_ui == 2 ? 2 : s.touch_ui == 1 ? 1 : 0;
            s.touch_ui = cycle(std::array<uint8_t, 3>{0, 1, 2}, at, step);
            return;
        }
        case 25: {
            const std::vector<std::string>& list = track_choices();
            const auto it = std::find(list.begin(), list.end(), s.music_track);
            // An unknown key counts as the automatic entry at position 0. The list holds at least
            // that entry, so wrapped gets a nonzero length.
            const size_t at = it == list.end() ? 0 : static_cast<size_t>(it - list.begin());
            s.music_track = list[wrapped(at, step, list.size())];
            return;
        }
        default: return;
    }
}

const std::vector<std::string>& track_choices() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. The empty string placed first is the automatic choice.
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out{""};
        for (const MusicEntry& e : music_table())
            if (offered(e.kind)) out.emplace_back(e.key);
        return out;
    }();
    return list;
}

std::string track_title(const std::string& key) {
    const std::optional<size_t> track = key.empty() ? std::nullopt : music_track_by_key(key);
    if (!track) return tr("val.track_auto");
    const std::string_view data = music_table()[*track].data;
    std::string name;
    // Reads at most 20 bytes, 17 to 36, and ends early at a zero byte or the end of the data. The
    // unsigned cast keeps bytes from 0x80 up from turning into negative codes.
    for (size_t i = 17; i < 37 && i < data.size() && data[i] != '\0'; ++i) {
        // Each byte is the Latin-1 character of its code.
        append_code_point(name, static_cast<unsigned char>(data[i]));
    }
    // Trimmed before the prefix test, since leading blanks would hide the prefix, and again after
    // it for blanks the removal exposes. A repeated prefix is removed each time; if nothing is
    // left, the key serves as the title.
    name = trimmed(name);
    constexpr std::string_view prefix = "BryndleMarch - ";
    while (name.starts_with(prefix)) name.erase(0, prefix.size());
    name = trimmed(name);
    return name.empty() ? key : name;
}

std::string binding_label(const KeyAction& action) {
    // Tag 0 marks a tool slot, whose index selects the tool; other tags are commands named through
    // the language table.
    if (action.tag != 0) return tr("key." + key_action_name(action));
    return tool_info(tool_at_slot(action.index)).name;
}

}  // namespace bm
