// settings: the user's settings record and the defaults a fresh install starts from.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace bm {

// The fields keep the order of the stored form. Values a hand-edited file brings in are kept as
// they are; their readers decide how to treat values outside the settings screen's choices.
struct Settings {
    std::string language = "en";  // interface language code
    float volume = 0.7f;           // sound effects, 0..1
    float music_volume = 0.6f;     // 0..1
    bool muted = false;
    bool voice = true;             // speech blips of message texts
    std::string music_track;       // a music module's key; empty: chosen by the state of play
    float rotate_speed = 1.0f;     // camera speed factors
    float pan_speed = 1.25f;
    float zoom_speed = 1.0f;
    bool edge_scroll = true;
    bool invert_mouse = false;
    bool outlines = true;          // tile outlines in the 3D view
    uint8_t wall_detail = 2;       // 1 low, 2 medium, 3 high
    uint8_t max_lights = 24;       // 8, 16 or 24
    uint8_t ui_factor = 0;         // interface scale; 0 automatic, else 2, 3 or 4
    uint8_t render_scale = 1;      // kept and written, used by nothing
    uint16_t pixel_rows = 360;     // 270, 360 or 480
    uint8_t touch_ui = 0;          // 0 automatic, 1 on, 2 off
    bool debug_fps = false;
    bool debug_frame_time = false;
    bool debug_ping = false;
    bool debug_trigger_zones = false;
    bool debug_command_markers = false;
    bool debug_path_lines = false;
    float game_speed = 1.0f;       // the simulation runs frame time x max(game_speed, 1)
    bool hints = true;
    uint8_t difficulty = 1;        // free game: 0 easy, 1 medium, 2 hard (the rivals' tier)
    uint64_t map_w = 64;           // free game map width in tiles
    uint64_t match_size = 128;     // side of a multiplayer match's square map, tiles
    uint64_t map_h = 64;           // free game map height in tiles
    bool surface = false;          // free game: half of the land above ground
    bool events = true;            // random world events
    std::map<std::string, std::string> keys;  // action name -> key name, only keys the user set
};

}  // namespace bm
