// music_table: the built-in music modules by key and kind, in track-number order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace bm {

enum class MusicKind : uint8_t {
    Title,
    Build,
    Battle,
    Assault,
    BossPaladin,
    BossWarden,
    MoodTorture,
    MoodTemple,
    Victory,
    Defeat,
    Surface,
    SurfaceBattle,
};

struct MusicEntry {
    std::string_view key;
    MusicKind kind = MusicKind::Title;
    std::string_view data;  // the module's bytes; empty when the file is not built in
};

constexpr size_t music_track_count = 47;

// The 47 rows; the row index is the track number.
const std::array<MusicEntry, music_track_count>& music_table();

// The track number of a key, or none.
std::optional<size_t> music_track_by_key(std::string_view key);

}  // namespace bm
