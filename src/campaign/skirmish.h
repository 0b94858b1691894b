// skirmish: the start of a free game on a generated map from the new-game settings.
#pragma once

#include <cstdint>

#include "model/camera.h"
#include "model/game.h"
#include "model/settings.h"

namespace bm {

// The new-game settings a free game is built from.
struct FreeGameSettings {
    uint64_t map_w = 64;
    uint64_t map_h = 64;
    uint8_t difficulty = 1;  // the rival masters' tier
    bool surface = false;
    bool events = true;
};

struct SkirmishStart {
    Game game;
    Cam cam;
    CamAnchor anchor;
};

// Whether the seed sets the humans' Hero Gate against the player (else only rival masters).
bool skirmish_has_gate(uint32_t seed);

// Who opposes the player in a free game: the humans' Hero Gate or not, and 0 to 2 rival masters.
struct SkirmishOpponents {
    bool gate = false;
    uint32_t rivals = 0;
    bool operator==(const SkirmishOpponents&) const = default;
};

// The opponents the free game of this seed and settings gets: a gate game has one rival beyond
// 128 x 128 tiles and none up to it; a rival game has two beyond it and one up to it. The start
// and the New game screen both ask this, so the screen names what the start makes.
SkirmishOpponents skirmish_opponents(uint32_t seed, const FreeGameSettings& settings);

// The opponents a running match without a mission sets against the viewer: in play on one
// machine its Hero Gate and every rival master; in a network match the masters of other teams,
// and the Hero Gate only when there is no other team, as the end of such a match decides.
SkirmishOpponents match_opponents(const Game& game);

// The four ways the game names a free game's opponents, on the New game screen and in the help:
// the Hero Gate alone, one rival master, rival masters, or a rival master and the Hero Gate.
enum class OpponentsNaming : uint8_t { HeroGate, OneRival, Rivals, RivalAndGate };
OpponentsNaming opponents_naming(const SkirmishOpponents& opponents);

// Builds a free game: the seed decides the map and, with one draw, the opponents. Never fails.
SkirmishStart start_skirmish(uint32_t seed, const FreeGameSettings& settings);

// What a free-game start reads of the user's settings.
inline FreeGameSettings free_game_settings(const Settings& s) {
    return FreeGameSettings{s.map_w, s.map_h, s.difficulty, s.surface, s.events};
}

}  // namespace bm
