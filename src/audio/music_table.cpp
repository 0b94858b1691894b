// music_table: keys and kinds of the built-in modules, with their embedded bytes.
#include "audio/music_table.h"

#include <string>

#include "base/assets.h"

namespace bm {

namespace {

// Pairs each built-in track key with its kind and attaches the embedded file bytes. The constant
// rows are the single source: build_table walks them once to fill the entries that music_table
// hands out, and music_track_by_key searches the same rows. A track number found by key therefore
// indexes the table directly.
struct KeyKind {
    std::string_view key;
    MusicKind kind;
};

using K = MusicKind;

// The position of a row is its track number, so inserting or reordering rows renumbers the tracks
// after it. The kind can't be derived from the key: "battle2" is an Assault track.
constexpr std::array<KeyKind, music_track_count> rows = {{
    {"title", K::Title},
    {"title2", K::Title},
    {"build1", K::Build},
    {"build2", K::Build},
    {"build3", K::Build},
    {"build4", K::Build},
    {"build5", K::Build},
    {"build6", K::Build},
    {"build7", K::Build},
    {"build8", K::Build},
    {"build9", K::Build},
    {"build10", K::Build},
    {"build11", K::Build},
    {"build12", K::Build},
    {"build13", K::Build},
    {"build14", K::Build},
    {"build15", K::Build},
    {"battle1", K::Battle},
    {"battle3", K::Battle},
    {"battle4", K::Battle},
    {"battle5", K::Battle},
    {"battle6", K::Battle},
    {"battle7", K::Battle},
    {"battle8", K::Battle},
    {"build16", K::Build},
    {"build17", K::Build},
    {"build18", K::Build},
    {"build19", K::Build},
    {"battle9", K::Battle},
    {"battle10", K::Battle},
    {"surface1", K::Surface},
    {"surface2", K::Surface},
    {"surface3", K::Surface},
    {"surface4", K::Surface},
    {"surface_battle1", K::SurfaceBattle},
    {"surface_battle2", K::SurfaceBattle},
    {"battle2", K::Assault},
    {"assault2", K::Assault},
    {"assault3", K::Assault},
    {"assault4", K::Assault},
    {"boss_paladin", K::BossPaladin},
    {"boss_warden", K::BossWarden},
    {"mood_torture", K::MoodTorture},
    {"mood_temple", K::MoodTemple},
    {"victory", K::Victory},
    {"victory2", K::Victory},
    {"defeat", K::Defeat},
}};

std::array<MusicEntry, music_track_count> build_table() {
    std::array<MusicEntry, music_track_count> table;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string path = "music/" + std::string(rows[i].key) + ".xm";
        // A missing asset leaves data empty but keeps the row, so later track numbers do not
        // shift.
        table[i] = MusicEntry{.key = rows[i].key, .kind = rows[i].kind, .data = find_asset(path).value_or("")};
    }
    return table;
}

}  // namespace

const std::array<MusicEntry, music_track_count>& music_table() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::array<MusicEntry, music_track_count> table = build_table();
    return table;
}

// A linear scan with an exact match; it does not build the table or look up assets.
std::optional<size_t> music_track_by_key(std::string_view key) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].key == key) return i;
    return std::nullopt;
}

}  // namespace bm
