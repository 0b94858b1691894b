// mission_template: a mission of the built-in campaign copied into a campaign document.
#include "campaign/mission_template.h"

#include "base/lang.h"
#include "campaign/builtin_missions.h"
#include "campaign/doc_building.h"
#include "campaign/mission_start.h"

#include <algorithm>

namespace bm {

namespace {

// Compares whole keys exactly, so keys that differ only in case count as different.
bool key_taken(std::string_view key, const std::vector<MissionDoc>& existing) {
    return std::any_of(existing.begin(), existing.end(), [key](const MissionDoc& m) { return m.key == key; });
}

// The built-in stories part their paragraphs by " | "; a campaign file keeps blank lines.
std::string paragraphs_as_blank_lines(const std::string& text) {
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(" | ", start);
        // The rest after the last separator, or the whole text when it has none. Each round moves
        // past the three characters of a separator, so the loop ends.
        if (at == std::string::npos) return out + text.substr(start);
        out += text.substr(start, at - start);
        out += "\n\n";
        start = at + 3;
    }
}

}  // namespace

std::string unique_mission_key(std::string_view key, const std::vector<MissionDoc>& existing) {
    std::string candidate(key);
    // The number is put after the original key, not the last candidate: with "fort" and "fort_2"
    // taken the result is "fort_3", never "fort_2_3".
    for (uint64_t n = 2; key_taken(candidate, existing); ++n) candidate = std::string(key) + "_" + std::to_string(n);
    return candidate;
}

std::string goal_string(const Goal& goal) {
    std::string text(goal_kind_name(goal.kind));
    if (goal_has_count(goal.kind)) text += "(" + std::to_string(goal.count) + ")";
    return text;
}

MissionDoc mission_to_campaign_doc(uint64_t index, const std::vector<MissionDoc>& existing) {
    const std::vector<BuiltinMission> table = builtin_missions();
    // Clamped once and used for both the record and the match, so that text and map belong to the
    // same mission.
    const uint64_t i = std::min<uint64_t>(index, table.size() - 1);
    const BuiltinMission& b = table[i];
    // Started without carry and as single play, so rival cores are placed and no earlier win adds
    // gold or creatures.
    const Game game = start_mission_index(i, std::nullopt, false);
    MissionDoc m;
    m.key = unique_mission_key(b.key, existing);
    m.title = tr("camp." + b.key + ".title");
    m.story = paragraphs_as_blank_lines(tr("camp." + b.key + ".story"));
    for (const Goal& g : b.goals) m.goals.push_back(goal_string(g));
    m.size = {b.width, b.height};
    m.portals = b.portals;
    m.treasures = b.treasures;
    m.seed = b.seed;
    m.gold = b.gold;
    m.wave_limit = b.wave_limit;
    m.first_wave = b.first_wave;
    m.time_limit = b.time_limit;
    m.waves = b.waves;
    m.pos = {0.0f, 0.0f};
    m.gen = GenDoc{1, 0, 1, 0, 1, false};
    // Taken from the started match, so rivers, forts and opened ways are in it, which the size and
    // seed above do not describe.
    m.map = fixed_map_of(game);
    return m;
}

}  // namespace bm
