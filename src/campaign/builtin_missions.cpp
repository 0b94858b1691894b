// builtin_missions: the built-in campaign's missions in play order.
#include "campaign/builtin_missions.h"

#include <cstdio>

namespace bm {

std::vector<BuiltinMission> builtin_missions() {
    std::vector<BuiltinMission> missions;
    missions.reserve(30);
    for (int i = 1; i <= 30; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "m%02d", i);
        missions.push_back({key});
    }
    return missions;
}

}  // namespace bm
