// builtin_missions: the built-in campaign's missions in play order.
#pragma once

#include <string>
#include <vector>

namespace bm {

// One mission of the built-in campaign; so far only its key is carried.
struct BuiltinMission {
    std::string key;
};

// The built-in campaign's 30 missions in play order, built anew on each call.
std::vector<BuiltinMission> builtin_missions();

}  // namespace bm
