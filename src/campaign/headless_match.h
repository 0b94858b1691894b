// headless_match: plays a free game without a window: a seed, a map size, scripted commands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "campaign/campaign_doc.h"
#include "campaign/skirmish.h"

namespace bm {

// Who opposes the player; the seed decides, so a wish is met by trying the following seeds.
enum class Opponents : uint8_t { Any, Gate, Rivals };

// An act the player queues before the given step runs (steps count from 0).
struct ScriptedCommand {
    uint64_t step = 0;
    CommandAct act;
};

struct HeadlessMatchSetup {
    // The seed of a free game; for a campaign-file mission its run seed.
    uint32_t seed = 1;
    // A mission instead of a free game: of `campaign` when one is given, else of the built-in
    // campaign; started alone, without a carry. A campaign without that mission plays a free game.
    std::optional<uint64_t> mission;
    std::optional<CampaignDoc> campaign;
    FreeGameSettings settings;
    Opponents opponents = Opponents::Any;
    std::vector<ScriptedCommand> script;
    uint64_t steps = 0;
    // Hands the player the first portal of the map at the start, as its workers would claim it
    // once they have dug their way there; it lets arrivals be watched from the first minute.
    bool claim_first_portal = false;
};

struct MatchTotals {
    float gold = 0.0f;        // the player's gold
    float reserve = 0.0f;     // of it, what lies outside the treasury tiles
    float mana = 0.0f;
    uint64_t creatures = 0;   // the player's creatures (no workers, traders or chained)
    uint64_t workers = 0;     // the player's workers
    uint64_t heroes = 0;      // heroes alive
    uint64_t units = 0;       // every unit in the match
    uint64_t room_tiles = 0;  // the player's room tiles
    uint64_t masters = 0;     // masters in play, the player included
};

struct HeadlessMatchResult {
    uint32_t seed = 0;        // the seed played (the first that gave the wished opponents)
    bool gate = false;
    uint64_t steps = 0;
    uint64_t hash = 0;
    MatchTotals totals;
    std::vector<std::string> messages;  // every message key the player was shown, in order
};

// The first seed from `seed` on whose free game has the wished opponents.
uint32_t seed_with_opponents(uint32_t seed, Opponents opponents);

// A small opening for the player around its Core: treasury, lair and farm, a guard mark,
// a summoned worker and a heal, given in the first steps.
std::vector<ScriptedCommand> opening_script(const Game& game);

MatchTotals match_totals(const Game& game);

// A headless match under way.
struct HeadlessMatch {
    uint32_t seed = 0;
    Game game;
    std::vector<ScriptedCommand> script;  // in step order
    size_t next = 0;                      // the next scripted act
    uint64_t step = 0;                    // steps run
    std::vector<std::string> messages;
};

HeadlessMatch start_headless_match(const HeadlessMatchSetup& setup);
// Runs steps one at a time, queueing each scripted act before its step as the player would.
void run_headless_steps(HeadlessMatch& match, uint64_t steps);
HeadlessMatchResult headless_result(const HeadlessMatch& match);

// Starts the free game or the mission and runs `setup.steps` steps.
HeadlessMatchResult run_headless_match(const HeadlessMatchSetup& setup);

}  // namespace bm
