// talents_spend: the master spending talent points on ranks of the four trees.
#include "rules/talents_spend.h"

#include "model/feedback.h"
#include "model/stats.h"

#include <array>
#include <numeric>
#include <string>
#include <string_view>

namespace bm {

namespace {

// Spends one talent point on a rank; the points already used are worked out as the sum of the
// ranks, so 2, 1, 0 and 0 mean 3 spent. The keys must stay in branch order.
constexpr uint8_t max_rank = 5;
constexpr std::array<std::string_view, 4> tree_keys = {"talent.builder", "talent.warlord", "talent.warlock",
                                                       "talent.merchant"};

}  // namespace

void learn_talent(Game& game, uint8_t branch) {
    Talents& t = game.talents;
    const uint32_t spent = std::accumulate(t.lv.begin(), t.lv.end(), 0u);
    // The range test stands first because branch indexes t.lv right after it.
    if (branch >= t.lv.size() || t.lv[branch] >= max_rank || spent >= talent_level(t.xp)) {
        queue_sound(game, 28);
        return;
    }
    t.lv[branch] += 1;
    post_message(game, "msg.talent_learned", {MessageArg{"@", tree_keys[branch]}, std::to_string(t.lv[branch])});
    queue_sound(game, 20);
}

}  // namespace bm
