// achievements: the catalogue of 64 achievements, the tier check, unlocking and their texts.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/profile.h"

namespace bm {

// The totals key of each match statistic, in slot order.
inline constexpr size_t stat_kind_count = 17;
inline constexpr std::array<std::string_view, stat_kind_count> stat_keys = {
    "heroes", "bosses", "lost",    "dug",     "wood",   "walls",    "rooms", "spells",     "slaps",
    "traps",  "towers", "drowned", "burnt",   "siege",  "captured", "gold",  "drawbridge",
};

// A lifetime total with its ascending tier thresholds; row i shows badge slot i.
struct TieredAchievement {
    std::string_view key;
    std::array<double, 4> thresholds{};
    size_t count = 0;  // thresholds in use, 2 to 4
    size_t badge = 0;
    std::span<const double> tiers() const { return {thresholds.data(), count}; }
};
extern const std::array<TieredAchievement, 20> tiered_achievements;

// The eight one-off feats in catalogue order, with their badge slots 20 to 27.
struct OneOffAchievement {
    std::string_view id;
    size_t badge = 0;
    bool hidden = false;
};
extern const std::array<OneOffAchievement, 8> one_off_achievements;

// One row of the catalogue: the tiers row by row, then the one-offs. Tier index n - 1 for tier
// n of a row, 9 for a one-off.
struct CatalogueEntry {
    std::string id;
    size_t badge = 0;
    bool hidden = false;
    size_t tier = 0;
};
const std::vector<CatalogueEntry>& achievement_catalogue();  // 64 entries

// Inserts `id` with `now` unless present; true when it was new. A kept time never changes.
bool unlock_achievement(Profile& profile, std::string_view id, uint64_t now);
// Unlocks every reached tier not yet unlocked; their ids in table order.
std::vector<std::string> check_achievement_tiers(Profile& profile, uint64_t now);

// The translated name and description of any id, well formed or not.
std::pair<std::string, std::string> achievement_text(std::string_view id);
// The name of any id as a message argument, translated whenever the message is shown: the same
// text as achievement_text's name in every language.
std::string achievement_name_ref(std::string_view id);
// The tier numeral and threshold of a tiered id, as its texts show them: the numeral "I".."V"
// and the threshold (0 when the row has no such tier).
std::pair<std::string_view, double> achievement_tier_numbers(std::string_view id);
// Rounded half away from zero, saturated to i64, digits grouped by "." in threes.
std::string format_grouped(double x);

}  // namespace bm
