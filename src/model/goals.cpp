// goals: the test of one mission goal.
#include "model/goals.h"

#include <algorithm>

namespace bm {

namespace {

// A captive hero (`captive` not 0) does not count, so a goal of killing all heroes can be met
// while some are still held. With no heroes in `ents` this is false.
bool free_hero_alive(const Game& game) {
    return std::any_of(game.ents.begin(), game.ents.end(),
                       [](const Ent& e) { return e.alive && e.hero && e.captive == 0; });
}

// Garrisons that guard or patrol do not keep a mission from being survived.
bool free_marching_hero_alive(const Game& game) {
    return std::any_of(game.ents.begin(), game.ents.end(), [](const Ent& e) {
        return e.alive && e.hero && e.captive == 0 && !e.guard && e.patrol.empty();
    });
}

}  // namespace

bool goal_met(const Game& game, GoalKind goal, uint32_t amount) {
    switch (goal) {
        // Without a mission the threshold is 0, so this goal counts as met at once.
        case GoalKind::Shards: return game.shards_taken >= (game.mission ? game.mission->shards : 0u);
        case GoalKind::Heart: return game.gate_hp <= 0.0f;
        case GoalKind::KillAll: return !free_hero_alive(game);
        case GoalKind::Loot: return game.loot >= static_cast<float>(amount);
        case GoalKind::Towers:
            // `none_of` is true for an empty list, so a match that never had a heroes' tower meets
            // this goal; the Rivals case works alike.
            return std::none_of(game.towers.begin(), game.towers.end(), [](const Tower& t) { return t.hero; });
        case GoalKind::Survive: return game.wave >= amount && !free_marching_hero_alive(game);
        case GoalKind::Rivals:
            return std::none_of(game.rivals.begin(), game.rivals.end(), [](const Rival& r) { return r.alive; });
        case GoalKind::Springs: return game.springs >= amount;
        case GoalKind::Freed: return game.freed >= amount;
    }
    // Reached only by a `goal` value outside the listed enumerators; such a goal is never met.
    return false;
}

}  // namespace bm
