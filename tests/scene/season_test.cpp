// Tests of the season: the date rule, the clock reading and the per-thread cache.
#include "scene/season.h"

#include "model/thread_state.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

// One row of the date table: days goes into season_of_day and season is the code it must return,
// while date only labels a failure. Nothing checks the text against the number, so a new row needs
// both worked out together.
struct SeasonDay {
    const char* date;
    int64_t days;  // since 1970-01-01
    uint8_t season;
};

TEST(Season, DateTable) {
    // The rows sit in pairs on either side of a change: 20380 gives 0 and 20381 gives 1. The 2024
    // pair shows that winter lasts through 29 February in a leap year.
    const SeasonDay cases[] = {
        {"2025-10-19", 20380, 0}, {"2025-10-20", 20381, 1}, {"2025-11-05", 20397, 1},
        {"2025-11-06", 20398, 0}, {"2025-11-30", 20422, 0}, {"2025-12-01", 20423, 2},
        {"2026-02-28", 20512, 2}, {"2026-03-01", 20513, 0}, {"2024-02-29", 19782, 2},
        {"2024-03-01", 19783, 0}, {"1970-01-01", 0, 2},
    };
    for (const SeasonDay& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(season_of_day(c.days), c.season);
    }
}

TEST(Season, CivilDatesAcrossLeapDaysAndCenturies) {
    EXPECT_EQ(civil_from_days(0).year, 1970);
    // 1 January 2000 is day 10957 (30 * 365 plus 7 leap days); 31 + 28 more days reach 11016, so
    // this fails if the century year loses its leap day.
    const CivilDate leap = civil_from_days(11016);
    EXPECT_EQ(leap.year, 2000);
    EXPECT_EQ(leap.month, 2u);
    EXPECT_EQ(leap.day, 29u);
    // A negative count must step back into 1969 rather than round towards zero.
    const CivilDate eve = civil_from_days(-1);
    EXPECT_EQ(eve.year, 1969);
    EXPECT_EQ(eve.month, 12u);
    EXPECT_EQ(eve.day, 31u);
}

TEST(Season, ClockReadingsTurnAtUtcMidnight) {
    const int64_t oct20 = 20381 * int64_t{86400};
    // The almost full fraction must not round the reading up into the next day.
    EXPECT_EQ(season_at({oct20 - 1, 999'000'000}), 0);
    EXPECT_EQ(season_at({oct20, 0}), 1);
    EXPECT_EQ(season_at({20423 * int64_t{86400} + 3600, 5}), 2);
}

TEST(Season, ClockBefore1970GivesOrdinarySeason) {
    // 31 December 1969 would be winter by the date rule.
    EXPECT_EQ(season_at({-1, 0}), 0);
    EXPECT_EQ(season_at({-1, 500'000'000}), 0);
    EXPECT_EQ(season_at({-86400 * int64_t{40}, 0}), 0);
}

// Shared with the clock function below, which takes no arguments. Each test that counts reads sets
// it to zero first.
int clock_reads = 0;
CalendarTime counting_festival_clock() {
    ++clock_reads;
    return CalendarTime{20381 * int64_t{86400} + 12 * 3600, 0};
}

TEST(Season, ReadsTheClockOncePerThread) {
    // Earlier tests on this thread may have filled the cache; without this reset the first call
    // could be answered from it and the count would stay 0.
    const ScopedSeason unread{season_unread};
    clock_reads = 0;
    EXPECT_EQ(current_season(counting_festival_clock), 1);
    EXPECT_EQ(current_season(counting_festival_clock), 1);
    EXPECT_EQ(clock_reads, 1);
    EXPECT_EQ(cached_season(), 1);
}

TEST(Season, ScopedSeasonPinsAndRestores) {
    const ScopedSeason outer{season_unread};
    {
        const ScopedSeason winter{season_winter};
        clock_reads = 0;
        // The clock would give 1, so a 2 can only come from the pinned value.
        EXPECT_EQ(current_season(counting_festival_clock), 2);
        EXPECT_EQ(clock_reads, 0);
    }
    EXPECT_EQ(cached_season(), season_unread);
}

}  // namespace
}  // namespace bm
