// profile: the player's lifetime record, kept across matches and runs of the program.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/world_records.h"

namespace bm {

// Both maps iterate (and are written) in ascending byte order of their keys.
struct Profile {
    std::map<std::string, double> totals;      // statistic key -> lifetime sum; missing counts as 0
    std::map<std::string, uint64_t> unlocked;  // achievement id -> Unix seconds of the unlock
    std::vector<Fallen> hall;                  // fallen creatures, oldest first, at most 200
    bool operator==(const Profile&) const = default;
};

// The hall keeps this many of the newest fallen creatures.
inline constexpr size_t profile_hall_limit = 200;

}  // namespace bm
