// season: whether the world wears its ordinary, late-autumn festival or winter dress, from the date.
#pragma once

#include <cstdint>

namespace bm {

inline constexpr uint8_t season_ordinary = 0;
inline constexpr uint8_t season_festival = 1;  // 20 October to 5 November
inline constexpr uint8_t season_winter = 2;    // December, January and February

// A date of the proleptic Gregorian calendar; month 1-12, day 1-31.
struct CivilDate {
    int64_t year = 1970;
    uint32_t month = 1;
    uint32_t day = 1;
};

// The date `days` days after 1970-01-01 (negative days count back).
CivilDate civil_from_days(int64_t days);

// The season of a calendar date.
uint8_t season_of_date(uint32_t month, uint32_t day);

// The season of the UTC day `days` days after 1970-01-01.
uint8_t season_of_day(int64_t days);

// A calendar clock reading since 1970-01-01 00:00 UTC; nanoseconds 0 ... 999,999,999.
struct CalendarTime {
    int64_t seconds = 0;
    int64_t nanoseconds = 0;
};

// The season at a clock reading; a clock that reads before 1970 gives season_ordinary.
uint8_t season_at(CalendarTime time);

// The operating system's calendar clock.
CalendarTime read_calendar_clock();

using CalendarClock = CalendarTime (*)();

// The season of this thread: read from `clock` at the first call and cached in the thread state
// (ScopedSeason pins it); later calls return the cached value without reading the clock.
uint8_t current_season(CalendarClock clock = read_calendar_clock);

}  // namespace bm
