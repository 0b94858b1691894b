// failed_searches: the ground of the last searches that found nothing, compared tile by tile with
// the map before it answers. Kept per thread and reused, so the unit step allocates nothing here
// once it has met its map.
#include "rules/failed_searches.h"

#include "model/ground_side.h"
#include "model/thread_state.h"
#include "model/tile_watch.h"
#include "world/masters.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <optional>
#include <utility>

namespace bm {
namespace {

// Whether the acting side counts as allied with each owner code a map holds.
std::array<bool, side_count> allies_of(const Game& game) {
    std::array<bool, side_count> allied{};
    for (uint8_t o = 0; o < side_count; ++o) {
        const auto owner = static_cast<Side>(o);
        allied[o] = owner != Side::None && owner != Side::Hero &&
                    are_allied(game, game.cur_side, side_of_owner(owner));
    }
    return allied;
}

// The danger table as the claim test reads it, when it covers the map (else null).
const uint8_t* danger_table(const Game& game) {
    return game.enemy_near.size() == game.map.t.size() ? game.enemy_near.data() : nullptr;
}

// A tile as four words of its bytes. The step rule and the goal tests read its kind, owner, dig
// mark and mark side, reservation and reinforcement; a door's or drawbridge's bar (its state
// byte) and a Mushroom's growth only for those kinds. Its hit points, gold, occupant and look
// are left out: digging and delivering change them all the time.
static_assert(std::endian::native == std::endian::little && sizeof(Tile) == 32);
static_assert(offsetof(Tile, k) == 0 && offsetof(Tile, o) == 1 && offsetof(Tile, m) == 12 &&
              offsetof(Tile, r) == 16 && offsetof(Tile, f) == 20 && offsetof(Tile, rf) == 29 &&
              offsetof(Tile, rs) == 30 && offsetof(Tile, mb) == 31);
constexpr uint8_t look_bar = 1, look_growth = 2, look_danger = 4;

struct Masks {
    uint64_t word[4];
};
constexpr Masks masks_for(uint8_t look) {
    return {{0x000000000000FFFFull, 0x000000FF00000000ull,
             0x00000000FFFFFFFFull | ((look & look_growth) != 0 ? 0xFFFFFFFF00000000ull : 0),
             0xFF00FF0000000000ull | ((look & look_bar) != 0 ? 0x00FF000000000000ull : 0)}};
}
constexpr std::array<Masks, 4> masks = {masks_for(0), masks_for(1), masks_for(2), masks_for(3)};

inline uint64_t word_at(const unsigned char* tile, int w) {
    uint64_t v;
    std::memcpy(&v, tile + 8 * w, sizeof v);
    return v;
}

uint8_t look_of(const Tile& t, bool danger) {
    const TileKind k = t.k.v;
    uint8_t look = danger ? look_danger : 0;
    if (k == TileKind::Door || k == TileKind::Drawbridge) look |= look_bar;
    if (k == TileKind::Mushroom) look |= look_growth;
    return look;
}

FailedSearches::Print print_of(const Tile& t, TileIndex i, bool danger) {
    FailedSearches::Print p;
    p.tile = static_cast<uint32_t>(i);
    p.look = look_of(t, danger);
    const auto* at = reinterpret_cast<const unsigned char*>(&t);
    const Masks& m = masks[p.look & 3];
    for (int w = 0; w < 4; ++w) p.bytes[w] = word_at(at, w) & m.word[w];
    return p;
}

// The side a search's goal is read for: the worker's own for digging, the acting side otherwise.
SideIndex side_of(const Game& game, const SearchAsked& asked) {
    return asked.kind == WorkerSearch::Dig ? asked.side : game.cur_side;
}

bool serves(const FailedSearches& f, const Game& game) {
    return f.game == &game && f.printed.size() == game.map.t.size();
}

using Ground = FailedSearches::Ground;

bool on_ground(const Ground& g, TileIndex tile) {
    return g.kept && tile < g.settled.size() && g.settled[tile] == g.stamp;
}

// The tile watch's epoch and count of writes, when it sees every write into this game's map: a
// watch pointed away and back again missed the writes in between, and its epoch tells.
std::optional<std::pair<uint64_t, uint64_t>> watched_writes(const Game& game) {
    const TileWatch& watch = tile_watch();
    if (watch.base != reinterpret_cast<const std::byte*>(game.map.t.data()) ||
        watch.bytes != game.map.t.size() * sizeof(Tile) || watch.tile_bytes != sizeof(Tile))
        return std::nullopt;
    return std::pair{watch.epoch, watch.writes};
}

// Whether the runs of `g` (those of `looks` when not 0, else all) still hold their bytes and
// danger.
bool runs_hold(const Ground& g, const Game& game, uint8_t looks) {
    const uint8_t* const danger = danger_table(game);
    const auto* const tiles = reinterpret_cast<const unsigned char*>(game.map.t.data());
    for (const Ground::Run& run : g.runs) {
        if (looks != 0 && (run.look & looks) == 0) continue;
        const Masks& m = masks[run.look & 3];
        const unsigned char* at = tiles + sizeof(Tile) * run.tile;
        const uint64_t* want = g.words.data() + 4 * static_cast<size_t>(run.at);
        uint64_t differ = 0;
        for (uint32_t i = 0; i < run.count; ++i, at += sizeof(Tile), want += 4)
            for (int w = 0; w < 4; ++w) differ |= (word_at(at, w) & m.word[w]) ^ want[w];
        if (danger != nullptr) {
            const uint8_t in_danger = (run.look & look_danger) != 0 ? 1 : 0;
            for (uint32_t i = 0; i < run.count; ++i) differ |= (danger[run.tile + i] != 0 ? 1 : 0) ^ in_danger;
        }
        if (differ != 0) return false;
    }
    return true;
}

// Whether the ground still holds what it held, for the worker with `key`.
bool ground_holds(Ground& g, const Game& game, uint32_t key) {
    if (game.cur_side != g.acting || game.cur_owner != g.owner || allies_of(game) != g.allied ||
        (danger_table(game) != nullptr) != g.danger) {
        g.kept = false;
        return false;
    }
    // A tile this worker reserved may pass its goal.
    if (std::binary_search(g.reserved.begin(), g.reserved.end(), key)) return false;
    // The danger table is made before the unit step and stands through it; the watch sees every
    // other byte compared but a bar's and a growth's.
    const std::optional<std::pair<uint64_t, uint64_t>> writes = watched_writes(game);
    const bool unwritten = writes && g.held_at == writes;
    if (!runs_hold(g, game, unwritten ? look_bar | look_growth : 0)) {
        // Changed since: it answers no more, and the next search that fails there is kept instead.
        g.kept = false;
        return false;
    }
    g.held_at = writes;
    return true;
}

// Keeps the ground the search just settled in `g`, printed for the worker with `key`.
void keep_ground(FailedSearches& f, Ground& g, const Game& game, uint32_t key) {
    g.kept = false;
    std::fill(std::begin(g.failed), std::end(g.failed), false);
    if (++g.stamp == 0) {
        std::fill(g.settled.begin(), g.settled.end(), 0u);
        g.stamp = 1;
    }
    if (++f.print_stamp == 0) {
        std::fill(f.printed.begin(), f.printed.end(), 0u);
        f.print_stamp = 1;
    }
    std::vector<FailedSearches::Print>& prints = f.prints;
    prints.clear();
    const int64_t w = static_cast<int64_t>(game.map.w);
    const int64_t h = static_cast<int64_t>(game.map.h);
    const uint8_t* const danger = danger_table(game);
    for (const TileIndex t : f.recording) g.settled[t] = g.stamp;
    for (const TileIndex t : f.recording) {
        const int64_t x = static_cast<int64_t>(t % game.map.w);
        const int64_t y = static_cast<int64_t>(t / game.map.w);
        for (int64_t ny = std::max<int64_t>(y - 1, 0); ny <= std::min(y + 1, h - 1); ++ny) {
            for (int64_t nx = std::max<int64_t>(x - 1, 0); nx <= std::min(x + 1, w - 1); ++nx) {
                const auto n = static_cast<TileIndex>(ny * w + nx);
                if (f.printed[n] == f.print_stamp) continue;
                f.printed[n] = f.print_stamp;
                const Tile& tile = game.map.t[n];
                // Reserved by this worker, its goal read that tile as no other worker's would;
                // an owner code no side has (a damaged game's) is not kept.
                if (tile.r.v == key || static_cast<uint8_t>(tile.o.v) >= side_count) return;
                prints.push_back(print_of(tile, n, danger != nullptr && danger[n] != 0));
            }
        }
    }
    // In tile order, the map is read front to back when the ground is compared.
    std::sort(prints.begin(), prints.end(),
              [](const FailedSearches::Print& a, const FailedSearches::Print& b) { return a.tile < b.tile; });
    // Runs of neighbouring tiles of one look, compared a run at a time.
    g.runs.clear();
    g.words.clear();
    g.reserved.clear();
    for (const FailedSearches::Print& p : prints) {
        Ground::Run* last = g.runs.empty() ? nullptr : &g.runs.back();
        if (last == nullptr || last->look != p.look || last->tile + last->count != p.tile)
            last = &g.runs.emplace_back(Ground::Run{p.tile, 0, static_cast<uint32_t>(g.words.size() / 4), p.look});
        ++last->count;
        g.words.insert(g.words.end(), std::begin(p.bytes), std::end(p.bytes));
        g.reserved.push_back(static_cast<uint32_t>(p.bytes[2]));
    }
    std::sort(g.reserved.begin(), g.reserved.end());
    g.reserved.erase(std::unique(g.reserved.begin(), g.reserved.end()), g.reserved.end());
    g.held_at = watched_writes(game);
    g.count = f.recording.size();
    g.allied = allies_of(game);
    g.danger = danger != nullptr;
    g.acting = game.cur_side;
    g.owner = game.cur_owner;
    g.kept = true;
}

}  // namespace

FailedSearches& failed_searches() {
    static thread_local FailedSearches searches;
    return searches;
}

void ready_failed_searches(size_t tiles) {
    FailedSearches& f = failed_searches();
    if (f.printed.size() == tiles) return;
    // Room for the whole map at once: a search never settles more, nor is more printed.
    f.printed.assign(tiles, 0);
    f.recording.reserve(tiles);
    f.prints.reserve(tiles);
    for (Ground& g : f.grounds) {
        g.settled.assign(tiles, 0);
        g.runs.reserve(tiles);
        g.words.reserve(4 * tiles);
        g.reserved.reserve(tiles);
    }
}

void open_failed_searches(const Game& game) {
    FailedSearches& f = failed_searches();
    f.game = nullptr;
    for (Ground& g : f.grounds) g.kept = false;
    const size_t n = game.map.t.size();
    const MapSize size = map_size();
    if (n == 0 || size.w != game.map.w || size.h != game.map.h || n != size.w * size.h) return;
    ready_failed_searches(n);
    f.recording.clear();
    f.game = &game;
}

void close_failed_searches() {
    FailedSearches& f = failed_searches();
    for (Ground& g : f.grounds) g.kept = false;
    f.game = nullptr;
}

bool known_to_fail(const Game& game, const SearchAsked& asked) {
    FailedSearches& f = failed_searches();
    if (!serves(f, game)) return false;
    const auto kind = static_cast<size_t>(asked.kind);
    const SideIndex side = side_of(game, asked);
    for (Ground& g : f.grounds) {
        if (!on_ground(g, asked.start) || !g.failed[kind] || g.side[kind] != side) continue;
        if (!ground_holds(g, game, asked.key)) continue;
        g.used = ++f.uses;
        ++f.answered;
        return true;
    }
    return false;
}

std::vector<TileIndex>* begin_search(const Game& game) {
    FailedSearches& f = failed_searches();
    if (!serves(f, game)) return nullptr;
    ++f.searched;
    f.recording.clear();
    return &f.recording;
}

void note_failed(const Game& game, const SearchAsked& asked) {
    FailedSearches& f = failed_searches();
    if (!serves(f, game)) return;
    const auto kind = static_cast<size_t>(asked.kind);
    // The same ground, holding what it held: the search settled all of it again.
    Ground* same = nullptr;
    for (Ground& g : f.grounds)
        if (on_ground(g, asked.start) && f.recording.size() == g.count && ground_holds(g, game, asked.key)) same = &g;
    if (same == nullptr) {
        // Kept instead of a ground the search started on (it has changed), else of the one
        // longest unused.
        Ground* replaced = &f.grounds[0];
        for (Ground& g : f.grounds) {
            if (on_ground(g, asked.start)) {
                replaced = &g;
                break;
            }
            if (!g.kept || (replaced->kept && g.used < replaced->used)) replaced = &g;
        }
        keep_ground(f, *replaced, game, asked.key);
        if (!replaced->kept) return;
        same = replaced;
    }
    same->failed[kind] = true;
    same->side[kind] = side_of(game, asked);
    same->used = ++f.uses;
}

void count_failed_search_disagreement() { ++failed_searches().disagreements; }

}  // namespace bm
