// Tests of the achievement catalogue, the tier check and the texts of achievements.
#include "profile/achievements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/lang.h"

namespace bm {
namespace {

// Pins the achievement catalogue's order, the unlocking of tiers from a profile's totals, and the
// names and numbers shown for an id. Ids count tiers from 1 while the tier field counts from 0, so
// heroes.4 has tier 3. The unlocking tests work on a fresh Profile, whose unlocked map keeps the
// time of the first unlock. The text tests feed in malformed ids too, which must still give a
// text.
TEST(Achievements, CatalogueHoldsTiersThenOneOffs) {
    const auto& list = achievement_catalogue();
    ASSERT_EQ(list.size(), 64u);
    EXPECT_EQ(list[0].id, "heroes.1");
    EXPECT_EQ(list[3].id, "heroes.4");
    EXPECT_EQ(list[3].tier, 3u);
    EXPECT_EQ(list[4].id, "bosses.1");
    EXPECT_EQ(list[4].badge, 1u);
    EXPECT_EQ(list[55].id, "minutes.3");
    EXPECT_EQ(list[56].id, "flawless");
    EXPECT_EQ(list[56].tier, 9u);
    EXPECT_EQ(list[60].id, "defeat");
    EXPECT_TRUE(list[60].hidden);
    EXPECT_EQ(list[63].id, "fullhand");
    EXPECT_EQ(list[63].badge, 27u);
}

TEST(Achievements, TierCheckUnlocksEveryReachedTierOnceInTableOrder) {
    Profile p;
    p.totals["heroes"] = 300;
    p.totals["dug"] = 100;  // exactly the threshold
    p.totals["lost"] = 1e9;  // no tiers
    // A total of 300 reaches three heroes tiers but not the fourth, which needs 1000. The result
    // follows the catalogue, so heroes comes before dug.
    EXPECT_EQ(check_achievement_tiers(p, 7), (std::vector<std::string>{"heroes.1", "heroes.2", "heroes.3", "dug.1"}));
    EXPECT_EQ(p.unlocked.at("heroes.3"), 7u);
    EXPECT_TRUE(check_achievement_tiers(p, 9).empty());
    EXPECT_EQ(p.unlocked.at("heroes.1"), 7u);
    // NaN must reach no threshold, so heroes.4 stays locked.
    p.totals["heroes"] = std::nan("");
    EXPECT_TRUE(check_achievement_tiers(p, 9).empty());
}

TEST(Achievements, UnlockKeepsTheFirstTime) {
    Profile p;
    EXPECT_TRUE(unlock_achievement(p, "legend", 5));
    EXPECT_FALSE(unlock_achievement(p, "legend", 9));
    EXPECT_EQ(p.unlocked.at("legend"), 5u);
}

struct TextCase {
    const char* id;
    const char* name;
    const char* desc;
};

TEST(Achievements, TextsInEnglish) {
    select_language("en");
    // A suffix past the last tier, or 0, shows V with a threshold of 0. One that is no number, or
    // too large to parse, falls back to the first tier, while "+4" counts as 4.
    const TextCase cases[] = {
        {"heroes.2", "Hero Bane II", "Heroes defeated: 50."},
        {"gold.3", "Hoarder III", "Earn 1.000.000 gold."},
        {"heroes.9", "Hero Bane V", "Heroes defeated: 0."},
        {"heroes.x", "Hero Bane I", "Heroes defeated: 1."},
        {"heroes.+4", "Hero Bane IV", "Heroes defeated: 1.000."},
        {"heroes.0", "Hero Bane V", "Heroes defeated: 0."},
        {"heroes.99999999999999999999", "Hero Bane I", "Heroes defeated: 1."},
        {"legend", "Living Legend", "A creature reaches level ten."},
    };
    for (const TextCase& c : cases) {
        auto [name, desc] = achievement_text(c.id);
        EXPECT_EQ(name, c.name) << c.id;
        EXPECT_EQ(desc, c.desc) << c.id;
    }
}

TEST(Achievements, TierNumbersOfIds) {
    EXPECT_EQ(achievement_tier_numbers("heroes.9"), (std::pair<std::string_view, double>{"V", 0.0}));
    EXPECT_EQ(achievement_tier_numbers("heroes.x"), (std::pair<std::string_view, double>{"I", 1.0}));
    // An unknown family still gets its numeral from the suffix, but its threshold is 0.
    EXPECT_EQ(achievement_tier_numbers("nothing.2"), (std::pair<std::string_view, double>{"II", 0.0}));
}

TEST(Achievements, GroupedDigits) {
    // Values round to whole numbers before grouping, so 999.5 gains a separator. NaN becomes 0,
    // and 1e30 is held at the largest signed 64-bit integer.
    const std::pair<double, const char*> cases[] = {
        {999, "999"},       {1000, "1.000"}, {1234567, "1.234.567"},
        {999.5, "1.000"},   {0, "0"},        {std::nan(""), "0"},
        {1e30, "9.223.372.036.854.775.807"}, {734.4, "734"},
    };
    for (auto [x, text] : cases) EXPECT_EQ(format_grouped(x), text) << x;
}

}  // namespace
}  // namespace bm
