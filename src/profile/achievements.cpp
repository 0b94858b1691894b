// achievements: the catalogue, the tier check, unlocking and their texts.
#include "profile/achievements.h"

#include <cmath>

#include "base/lang.h"
#include "base/numeric.h"

namespace bm {

// Turns a profile's lifetime totals into unlocked achievement ids, and ids into display text. A
// tier's id is its row key, a point and a number from 1, as in "gold.2", while a one-off's id has
// no point; the text functions tell the two apart by that point. The tier check reads totals,
// compares them with this table and records new ids through unlock_achievement. The catalogue is
// built from the same two tables, so ids and badge slots come from one place.
const std::array<TieredAchievement, 20> tiered_achievements = {{
    {"heroes", {1, 50, 250, 1000}, 4, 0},
    {"bosses", {1, 5, 20}, 3, 1},
    {"dug", {100, 1000, 10000}, 3, 2},
    {"gold", {10000, 100000, 1000000}, 3, 3},
    {"wood", {50, 500, 2000}, 3, 4},
    {"walls", {10, 100}, 2, 5},
    {"rooms", {50, 500, 2000}, 3, 6},
    {"spells", {10, 100, 500}, 3, 7},
    {"slaps", {10, 100, 1000}, 3, 8},
    {"traps", {5, 50, 200}, 3, 9},
    {"towers", {5, 50}, 2, 10},
    {"drowned", {1, 25, 100}, 3, 11},
    {"burnt", {5, 50}, 2, 12},
    {"siege", {1, 10}, 2, 13},
    {"captured", {1, 25, 100}, 3, 14},
    {"drawbridge", {1, 50}, 2, 15},
    {"wins", {1, 10, 50}, 3, 16},
    {"missions", {1, 10, 30}, 3, 17},
    {"coop", {1, 10, 20}, 3, 18},
    {"minutes", {60, 600, 3000}, 3, 19},
}};

const std::array<OneOffAchievement, 8> one_off_achievements = {{
    {"flawless", 20, false},
    {"speedrun", 21, false},
    {"campaign", 22, false},
    {"surface", 23, false},
    {"defeat", 24, true},
    {"legend", 25, false},
    {"wyrm", 26, true},
    {"fullhand", 27, true},
}};

namespace {

std::string tier_id(std::string_view key, size_t n) { return std::string(key) + "." + std::to_string(n); }

// A key with no entry counts as 0, which is below every threshold in the table, and the lookup
// adds nothing to the profile.
double total_of(const Profile& profile, std::string_view key) {
    auto it = profile.totals.find(std::string(key));
    return it == profile.totals.end() ? 0.0 : it->second;
}

// The text after the point read as an unsigned decimal (a leading "+" allowed), minus 1; every
// malformed or oversized rest gives index 0, the value 0 an index beyond every table.
uint64_t tier_index(std::string_view rest) {
    if (!rest.empty() && rest[0] == '+') rest.remove_prefix(1);
    if (rest.empty()) return 0;
    uint64_t v = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') return 0;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tested before multiplying, since v * 10 + digit would otherwise wrap silently and a huge
        // number could pass for a small tier.
        if (v > (UINT64_MAX - digit) / 10) return 0;
        v = v * 10 + digit;
    }
    return v - 1;  // 0 wraps beyond every table
}

}  // namespace

const std::vector<CatalogueEntry>& achievement_catalogue() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<CatalogueEntry> catalogue = [] {
        std::vector<CatalogueEntry> list;
        for (const TieredAchievement& row : tiered_achievements)
            for (size_t n = 1; n <= row.count; ++n) list.push_back({tier_id(row.key, n), row.badge, false, n - 1});
        for (const OneOffAchievement& one : one_off_achievements)
            list.push_back({std::string(one.id), one.badge, one.hidden, 9});
        return list;
    }();
    return catalogue;
}

bool unlock_achievement(Profile& profile, std::string_view id, uint64_t now) {
    return profile.unlocked.emplace(std::string(id), now).second;
}

std::vector<std::string> check_achievement_tiers(Profile& profile, uint64_t now) {
    std::vector<std::string> added;
    for (const TieredAchievement& row : tiered_achievements) {
        const double v = total_of(profile, row.key);
        for (size_t n = 1; n <= row.count; ++n) {
            // Written as a negated comparison so that a NaN total unlocks nothing. One call can
            // unlock several tiers: 300 heroes reach 1, 50 and 250 but not 1000.
            if (!(v >= row.thresholds[n - 1])) continue;
            std::string id = tier_id(row.key, n);
            if (unlock_achievement(profile, id, now)) added.push_back(std::move(id));
        }
    }
    return added;
}

std::pair<std::string_view, double> achievement_tier_numbers(std::string_view id) {
    static constexpr std::array<std::string_view, 5> numerals = {"I", "II", "III", "IV", "V"};
    const size_t point = id.find('.');
    const std::string_view key = id.substr(0, point);
    // "gold.2" gives index 1, so "II" and 100000. "gold.x" falls back to index 0, while "gold.9"
    // gives index 8, past the row's count, so the threshold stays 0.
    const uint64_t i = point == std::string_view::npos ? 0 : tier_index(id.substr(point + 1));
    double threshold = 0.0;
    for (const TieredAchievement& row : tiered_achievements)
        if (row.key == key && i < row.count) threshold = row.thresholds[i];
    // The clamp keeps the wrapped index of "gold.0" inside the array and shows "V". The view
    // points at static text, so it outlives the call.
    return {numerals[i < 4 ? i : 4], threshold};
}

std::pair<std::string, std::string> achievement_text(std::string_view id) {
    const size_t point = id.find('.');
    if (point == std::string_view::npos) {
        const std::string base = "ach." + std::string(id);
        return {tr(base + ".name"), tr(base + ".desc")};
    }
    const std::string base = "ach." + std::string(id.substr(0, point));
    const auto [numeral, threshold] = achievement_tier_numbers(id);
    return {tr_args(base + ".name", {std::string(numeral)}), tr_args(base + ".desc", {format_grouped(threshold)})};
}

// Must build the same key and numeral as achievement_text, or a message would show a different
// name.
std::string achievement_name_ref(std::string_view id) {
    const size_t point = id.find('.');
    if (point == std::string_view::npos) return text_ref("ach." + std::string(id) + ".name", {});
    const std::string key = "ach." + std::string(id.substr(0, point)) + ".name";
    return text_ref(key, {achievement_tier_numbers(id).first});
}

std::string format_grouped(double x) {
    const int64_t v = to_i64(std::round(x));
    const bool negative = v < 0;
    // The magnitude as unsigned, so that the lowest i64 has one too.
    uint64_t m = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    std::string digits = std::to_string(m);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A point goes in wherever the digits left are a multiple of three: 1000000 has seven, so
        // points come before positions 1 and 4, giving "1.000.000". The i > 0 test stops "100"
        // from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

}  // namespace bm
