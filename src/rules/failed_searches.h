// failed_searches: the workers' searches for claimable ground, dig jobs and walls to reinforce that
// found nothing during the unit step, kept so that a crowd deciding in the same step does not
// flood the same ground once for each of its workers.
//
// A search that finds nothing settles every tile it can reach, whatever it looks for. Kept with
// that ground is what each of its tiles and of their neighbours holds that the walking step rule
// or a goal test reads (kind, owner, reservation, dig mark and its side, reinforcement, a door's
// bar, a Mushroom's growth, danger), whom the acting side was allied with, and which searches
// found nothing there. A later search of one of those kinds for the same side, starting on that
// ground, while all of it holds the same and no tile there is reserved by either worker, can reach
// no tile the kept one did not, and no tile there passes its goal: it finds nothing as well, and
// is answered so without searching. The answers are the searches' own; only the work is saved.
#pragma once

#include "model/game.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace bm {

enum class WorkerSearch : uint8_t { Claim, Dig, Reinforce };
inline constexpr size_t worker_search_kinds = 3;

// One search's question: its kind, where it starts, the worker's reservation key and side.
struct SearchAsked {
    WorkerSearch kind = WorkerSearch::Claim;
    TileIndex start = 0;
    uint32_t key = 0;
    SideIndex side = 0;
};

struct FailedSearches {
    const Game* game = nullptr;  // the game served; null while closed

    // What one kept tile held: its bytes as they were, of which `look` says which are read.
    struct Print {
        uint32_t tile = 0;
        uint8_t look = 0;     // which bytes count for its kind (a bar, a growth), and its danger
        uint64_t bytes[4] = {};
    };
    // Ground where searches found nothing: `settled[tile] == stamp` for its `count` tiles.
    struct Ground {
        bool kept = false;
        uint32_t stamp = 0;
        size_t count = 0;
        std::vector<uint32_t> settled;
        // Its tiles and their neighbours as they are compared: runs of neighbouring tiles of one
        // look in tile order, their bytes side by side, and the reservations held there.
        struct Run {
            uint32_t tile = 0;
            uint32_t count = 0;
            uint32_t at = 0;  // its first tile's words in `words`
            uint8_t look = 0;
        };
        std::vector<Run> runs;
        std::vector<uint64_t> words;
        std::vector<uint32_t> reserved;  // the reservations of its tiles, sorted, each once
        // The tile watch's epoch and count of writes when the ground was last known to hold (none
        // when the watch was not on the map): while no watched field of the map has been written
        // since, only the bytes the watch does not see (a door's bar, a Mushroom's growth) are
        // compared again.
        std::optional<std::pair<uint64_t, uint64_t>> held_at;
        SideIndex acting = 0;                    // the acting side they were printed for
        Side owner = Side::None;                 // the acting owner
        std::array<bool, side_count> allied{};   // whether the acting side was allied with each owner code
        bool danger = false;                     // whether the danger table covered the map
        bool failed[worker_search_kinds] = {};   // per kind: found nothing there
        SideIndex side[worker_search_kinds] = {};  // for which side (the worker's own for digging)
        uint64_t used = 0;                       // when it last answered or was kept
    };
    // Workers in pockets apart decide in turn: each pocket keeps its own ground.
    static constexpr size_t grounds_kept = 4;
    std::array<Ground, grounds_kept> grounds;
    uint64_t uses = 0;

    std::vector<TileIndex> recording;  // the tiles the running search has settled
    std::vector<Print> prints;         // the ground being kept, printed before it is sorted into runs
    std::vector<uint32_t> printed;     // stamps: the tiles printed for the ground being kept
    uint32_t print_stamp = 0;

    bool check = false;  // tests: every search answered as failed is also run
    uint64_t disagreements = 0;
    uint64_t answered = 0;  // searches answered without searching
    uint64_t searched = 0;  // searches run; tests count work with these
};
FailedSearches& failed_searches();

// Taken with the unit step and dropped after it; outside it every search runs.
void open_failed_searches(const Game& game);
// Makes the tables for a map of `tiles` tiles ahead of the step that first opens them.
void ready_failed_searches(size_t tiles);
void close_failed_searches();

// Whether the search asked is known to find nothing. When it is not known, the caller runs it,
// adding every tile it settles to the list `begin_search` gives (when it gives one), and calls
// `note_failed` when it found nothing.
bool known_to_fail(const Game& game, const SearchAsked& asked);
std::vector<TileIndex>* begin_search(const Game& game);
void note_failed(const Game& game, const SearchAsked& asked);

// In check mode: a search answered as failed that did find something.
void count_failed_search_disagreement();

}  // namespace bm
