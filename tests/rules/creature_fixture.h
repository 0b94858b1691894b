// creature_fixture: a small player-owned floor with rooms, creatures and chosen random draws,
// for the tests of the unit step, creature behaviour, needs and work.
#pragma once

#include "base/rng.h"
#include "model/room_counts.h"
#include "rules_fixture.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace bm::test {

struct DrawRange {
    float lo = 0.0f;
    float hi = 1.0f;
};

// A generator whose next draws fall in the given ranges, in order: the first state that gives
// them, trying states from 1 on.
inline XorShift32 rng_drawing(std::initializer_list<DrawRange> ranges) {
    for (uint32_t s = 1;; ++s) {
        XorShift32 r{s};
        bool fits = true;
        for (const DrawRange& d : ranges) {
            const float v = rng_real(r);
            if (v < d.lo || v >= d.hi) {
                fits = false;
                break;
            }
        }
        if (fits) return XorShift32{s};
    }
}

// How many steps lead from `before` to `after` (at most 64; -1 when none does).
inline int draws_between(XorShift32 before, XorShift32 after) {
    for (int n = 0; n <= 64; ++n) {
        if (before.state == after.state) return n;
        rng_next(before);
    }
    return -1;
}

// A rival master's Core standing with its top-left tile at `core`, as far as a march on it needs:
// the rival's record alone, without its land, its master or its workers.
inline void stand_rival_core(Game& game, SideIndex side, TilePoint core) {
    Rival rival;
    rival.side = side;
    rival.core = core;
    rival.hp = 2000.0f;
    rival.alive = true;
    game.rivals.push_back(rival);
}

// A 16 x 16 floor of the player, the player acting.
struct Dungeon : Match {
    Dungeon() : Match(16, 16) {}

    // Makes the rectangle (inclusive) of `kind`, owned by `owner`, and recounts the rooms.
    void room(int32_t x0, int32_t y0, int32_t x1, int32_t y1, TileKind kind, Side owner = Side::Player) {
        for (int32_t y = y0; y <= y1; ++y) {
            for (int32_t x = x0; x <= x1; ++x) {
                at(x, y).k = kind;
                at(x, y).o = owner;
            }
        }
        recount_rooms(game);
    }

    TileIndex index(int32_t x, int32_t y) const { return static_cast<TileIndex>(y) * game.map.w + static_cast<TileIndex>(x); }

    // A settled, rested, fed and happy creature at the centre of tile (x, y).
    Ent creature(UnitKind kind, int32_t x, int32_t y, SideIndex side = 0) {
        Ent e;
        e.id = game.next_id++;
        e.kind = kind;
        e.x = static_cast<float>(x) + 0.5f;
        e.y = static_cast<float>(y) + 0.5f;
        e.side = side;
        e.max_hp = 100.0f;
        e.hp = 100.0f;
        e.energy = 1.0f;
        e.happy = 1.0f;
        e.hunger = 0.0f;
        e.settled = true;
        return e;
    }

    // The creature added to the list; returns its index.
    size_t place(const Ent& e) {
        game.ents.push_back(e);
        return game.ents.size() - 1;
    }
};

}  // namespace bm::test
