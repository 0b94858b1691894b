// season: whether the world wears its ordinary, late-autumn festival or winter dress, from the date.
#include "scene/season.h"

#include "base/numeric.h"
#include "model/thread_state.h"

#include <chrono>

namespace bm {

CivilDate civil_from_days(int64_t days) {
    // Counted from 0000-03-01 in 400-year eras, so that the leap day ends a year.
    const int64_t z = days + 719468;
    // Integer division truncates towards zero, so negative values are shifted first to get the
    // floor: z = -1 gives era -1 and day_of_era 146096, the last day of that era.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t day_of_era = z - era * 146097;
    // Takes the leap days out so that dividing by 365 works; the last day of an era gives 145999 /
    // 365, year 399.
    const int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    // Months count from March as 0, and five of them from there span 153 days. Day 0 of 1970 has
    // day_of_year 306, which gives mp 10, month 1 and day 1; January and February then belong to
    // the next civil year.
    const int64_t mp = (5 * day_of_year + 2) / 153;
    const int64_t day = day_of_year - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    return CivilDate{year_of_era + era * 400 + (month <= 2 ? 1 : 0), static_cast<uint32_t>(month),
                     static_cast<uint32_t>(day)};
}

uint8_t season_of_date(uint32_t month, uint32_t day) {
    if (month == 12 || month == 1 || month == 2) return season_winter;
    if (month == 10 && day >= 20 && day <= 31) return season_festival;
    if (month == 11 && day >= 1 && day <= 5) return season_festival;
    return season_ordinary;
}

uint8_t season_of_day(int64_t days) {
    const CivilDate date = civil_from_days(days);
    return season_of_date(date.month, date.day);
}

uint8_t season_at(CalendarTime time) {
    const double since_epoch =
        static_cast<double>(time.seconds) + static_cast<double>(time.nanoseconds) / 1e9;
    if (!(since_epoch >= 0.0)) return season_ordinary;
    const int64_t seconds = to_i64(since_epoch);
    // Seconds are not negative here, so truncating is the floor.
    return season_of_day(seconds / 86400);
}

CalendarTime read_calendar_clock() {
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    int64_t seconds = ns / 1000000000;
    int64_t rest = ns % 1000000000;
    // The remainder takes the sign of the count, so a time before 1970 borrows a second: -1 ns
    // becomes -1 s and 999,999,999 ns.
    if (rest < 0) {
        rest += 1000000000;
        seconds -= 1;
    }
    return CalendarTime{seconds, rest};
}

uint8_t current_season(CalendarClock clock) {
    const uint8_t cached = cached_season();
    // Any cached value above season_winter means that no season has been stored yet.
    if (cached <= season_winter) return cached;
    const uint8_t season = season_at(clock());
    set_cached_season(season);
    return season;
}

}  // namespace bm
