// skirmish: the start of a free game on a generated map from the new-game settings.
#include "campaign/skirmish.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "base/rng.h"
#include "campaign/opponent_ways.h"
#include "model/feedback.h"
#include "rules/cores.h"
#include "rules/research.h"
#include "world/dwarves.h"
#include "world/fog.h"
#include "world/job_search.h"
#include "world/mapgen.h"
#include "world/masters.h"
#include "world/newgame.h"
#include "world/surface.h"
#include "world/wilds.h"

namespace bm {
namespace {

// Settings files can be edited by hand: a start never takes a size the generator would not.
uint64_t clamp_size(uint64_t v) { return std::clamp<uint64_t>(v, 64, 256); }

}  // namespace

// Clearing the lowest bit gives seeds 6 and 7 the same answer. As the constant is odd, the
// starting state is never 0, a state a xorshift generator could not leave.
bool skirmish_has_gate(uint32_t seed) {
    XorShift32 x{(seed & ~1u) ^ 0x9e3779b9u};
    // The first five draws are thrown away; another number of them would change which seeds get a
    // gate.
    for (int i = 0; i < 5; ++i) rng_next(x);
    return rng_real(x) < 0.5f;
}

SkirmishOpponents skirmish_opponents(uint32_t seed, const FreeGameSettings& settings) {
    const bool gate = skirmish_has_gate(seed);
    // 16384 is 128 x 128, so a map of that size still counts as small and 192 x 192 as large. A
    // small map gets the gate or one rival, a large one the gate with one rival or two rivals.
    const bool large = clamp_size(settings.map_w) * clamp_size(settings.map_h) > 16384;
    return SkirmishOpponents{gate, gate ? (large ? 1u : 0u) : (large ? 2u : 1u)};
}

SkirmishOpponents match_opponents(const Game& game) {
    if (game.session_mode == 2) return SkirmishOpponents{game.gate_on, static_cast<uint32_t>(game.rivals.size())};
    // As the end of a network match counts them: the sides in play and the rivals of other teams.
    const int32_t own = team_of(game, game.viewer_side);
    std::vector<SideIndex> others;
    // A side found by both loops counts once, but two sides of the same other team count as two.
    const auto note = [&](SideIndex side) {
        if (team_of(game, side) != own && std::find(others.begin(), others.end(), side) == others.end())
            others.push_back(side);
    };
    for (SideIndex side : master_sides(game)) note(side);
    for (const Rival& r : game.rivals) note(r.side);
    // The gate is reported only when no side of another team was found.
    return SkirmishOpponents{game.gate_on && others.empty(), static_cast<uint32_t>(others.size())};
}

OpponentsNaming opponents_naming(const SkirmishOpponents& opponents) {
    if (opponents.gate) return opponents.rivals == 0 ? OpponentsNaming::HeroGate : OpponentsNaming::RivalAndGate;
    // Without a gate, a count of 0 also falls under Rivals.
    return opponents.rivals == 1 ? OpponentsNaming::OneRival : OpponentsNaming::Rivals;
}

// The opponents are settled from the seed and size first, because the map generator has to know
// whether to make a gate.
SkirmishStart start_skirmish(uint32_t seed, const FreeGameSettings& settings) {
    const SkirmishOpponents opponents = skirmish_opponents(seed, settings);
    const bool gate = opponents.gate;
    const uint64_t req_w = clamp_size(settings.map_w), req_h = clamp_size(settings.map_h);

    MapGenOptions options;
    options.hero_gate = gate;
    SkirmishStart start{new_game(generate_map(seed, req_w, req_h, options), seed), {}, {}};
    Game& game = start.game;
    const int32_t w = static_cast<int32_t>(game.map.w), h = static_cast<int32_t>(game.map.h);

    game.gate_on = gate;
    if (gate) {
        int32_t d = std::abs(game.map.core.x - game.map.gate.x) + std::abs(game.map.core.y - game.map.gate.y);
        // The wait is 300 up to 45 tiles of horizontal plus vertical distance, then grows by 1.5 a
        // tile: 390 at 105 tiles, and at most 600, reached at 245.
        game.wave_timer = 300.0f + std::min(300.0f, std::max(0.0f, 1.5f * static_cast<float>(d - 45)));
    } else {
        game.gate_hp = 0.0f;
    }
    spawn_treasure_guards(game);

    // A lone rival sits mid-height, or in the half of the map away from the gate; two split it.
    std::vector<int32_t> rows;
    if (!gate && opponents.rivals == 1) rows = {h / 2};
    if (!gate && opponents.rivals == 2) rows = {h / 4, 3 * h / 4};
    // With h = 64 and the gate at row 40, the rival goes to row 16; with the gate at row 10, to
    // row 48.
    if (gate && opponents.rivals == 1) rows = {game.map.gate.y >= h / 2 ? h / 4 : 3 * h / 4};
    for (size_t k = 0; k < rows.size(); ++k) {
        int32_t row = std::clamp(rows[k], 8, h - 9);
        // Rivals take sides 2 and 3 in row order, each 14 columns in from the right edge.
        place_core(game, static_cast<SideIndex>(2 + k), w - 14, row, settings.difficulty);
    }
    refresh_torches(game);

    post_message(game, "msg.welcome1");
    post_message(game, "msg.welcome2");
    const char* welcome = rows.empty() ? "msg.welcome_humans" : gate ? "msg.welcome_both" : "msg.welcome_rivals";
    post_message(game, welcome, {std::to_string(rows.size())});

    generate_wilds(game, seed, true);
    tool_unlocks_for(game, UnlockMode::FreePlay, 0);
    reset_fog(game);
    generate_dwarf_caves(game, seed);
    if (settings.surface) {
        // The count grows with the requested height: 3 at 64, 4 at 128, 6 at 256.
        generate_surface(game, seed, static_cast<uint32_t>(req_h / 64 + 2), 0.5f);
        reset_fog(game);
    }
    // The fog was last reset before this call, so it is reset again, but only when the call
    // reports a count above 0.
    if (open_opponent_ways(game, gate ? WavesCome::Yes : WavesCome::No) > 0) reset_fog(game);
    if (settings.events && !game.mission) {
        // The draw comes from the match's own generator, so turning events on also shifts the
        // later draws from it. A draw of 0.5 gives 600.
        game.happenings = Events{480.0f + 240.0f * rng_real(game.rng)};
    } else {
        game.happenings.reset();
    }

    start.cam = start_camera(game.map.core);
    start.anchor = start_anchor(start.cam);
    return start;
}

}  // namespace bm
