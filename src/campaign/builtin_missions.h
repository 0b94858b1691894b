// builtin_missions: the built-in campaign's missions in play order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bm {

// One mission of the built-in campaign; so far its key and its map size are carried.
struct BuiltinMission {
    std::string key;
    uint64_t map_w = 0;  // tiles; 0 until the mission table gives its size
    uint64_t map_h = 0;
};

// The built-in campaign's 30 missions in play order, built anew on each call.
std::vector<BuiltinMission> builtin_missions();

}  // namespace bm
