// stats: statistic counters and talent experience.
#include "model/stats.h"

#include "model/feedback.h"
#include "model/master_swap.h"

#include <array>
#include <cassert>

namespace bm {

namespace {

struct StatRow {
    std::string_view key;
    float weight;
};

// Rows are looked up by StatKind value, so they must stay in the enum's order. A weight of 0 earns
// no experience; at 0.02, 100 gold earns 2.
constexpr std::array<StatRow, stat_kind_count> stat_rows = {{
    {"heroes", 0}, {"bosses", 0}, {"lost", 0}, {"dug", 2}, {"wood", 0}, {"walls", 2},
    {"rooms", 3}, {"spells", 5}, {"slaps", 0}, {"traps", 8}, {"towers", 25}, {"drowned", 0},
    {"burnt", 0}, {"siege", 20}, {"captured", 0}, {"gold", 0.02f}, {"drawbridge", 0},
}};

constexpr uint32_t max_talent_level = 20;
constexpr uint8_t talent_point_sound = 20;

}  // namespace

std::string_view stat_key(StatKind stat) { return stat_rows[static_cast<size_t>(stat)].key; }

float stat_xp_weight(StatKind stat) { return stat_rows[static_cast<size_t>(stat)].weight; }

uint32_t talent_level(float xp) {
    uint32_t level = 0;
    for (uint32_t n = 1; n <= max_talent_level; ++n) {
        // Thresholds rise with n, so the last one met is the highest: 300 for level 1, 750 for
        // level 2, 34500 for level 20. Below 300 the level stays 0.
        if (xp >= static_cast<float>(75 * n * (n + 3))) level = n;
    }
    return level;
}

void add_talent_xp(Game& game, float xp) {
    // The negated test also turns away NaN, and the zero that weightless statistics pass in.
    if (!(xp > 0.0f) || is_title_demo(game)) return;
    const uint32_t old_level = talent_level(game.talents.xp);
    game.talents.xp += xp;
    const uint32_t new_level = talent_level(game.talents.xp);
    if (new_level > old_level && game.cur_side == game.viewer_side) {
        post_message(game, "msg.talent_point");
        queue_sound(game, talent_point_sound);
    }
}

void add_stat(Game& game, StatKind stat, float amount) {
    // Comes before the viewer check, so that rival masters earn experience too.
    add_talent_xp(game, stat_xp_weight(stat) * amount);
    if (game.cur_side != game.viewer_side || is_title_demo(game)) return;
    // The counter list may be shorter than the enum; it is extended with zeros before being
    // indexed.
    if (game.stats.c.size() < stat_kind_count) game.stats.c.resize(stat_kind_count, 0.0f);
    game.stats.c[static_cast<size_t>(stat)] += amount;
}

void count_viewer_stat(Game& game, StatKind stat) {
    const SideIndex acting = game.cur_side;
    // add_stat credits whoever acts, so the viewer is swapped in for the call and the acting
    // master restored afterwards.
    if (acting != game.viewer_side) switch_master(game, game.viewer_side);
    add_stat(game, stat, 1.0f);
    if (game.cur_side != acting) switch_master(game, acting);
}

void tally_viewer_stat(Game& game, StatKind stat) {
    // No experience is granted on this path, so a weighted statistic would lose its share.
    assert(stat_xp_weight(stat) == 0.0f);
    if (is_title_demo(game)) return;
    if (game.stats.c.size() < stat_kind_count) game.stats.c.resize(stat_kind_count, 0.0f);
    game.stats.c[static_cast<size_t>(stat)] += 1.0f;
}

}  // namespace bm
