// worker_fixture: small matches drawn as text for the worker and movement tests.
#pragma once

#include "model/game.h"
#include "model/thread_state.h"
#include "rules/workers.h"
#include "../support/grid.h"

#include <initializer_list>
#include <string_view>
#include <utility>

namespace bm::test {

// A match on a drawn map (see grid.h for the letters), the player acting and watching.
struct Drawn {
    Game game;
    bool owns_size = true;  // the one alive fixture puts the map size back at its end

    explicit Drawn(std::initializer_list<std::string_view> rows) {
        game.map.t = grid(rows);
        game.map.w = map_size().w;
        game.map.h = map_size().h;
    }
    Drawn(Drawn&& other) noexcept : game(std::move(other.game)) { other.owns_size = false; }
    Drawn(const Drawn&) = delete;
    Drawn& operator=(const Drawn&) = delete;
    Drawn& operator=(Drawn&&) = delete;
    ~Drawn() {
        if (owns_size) reset_map_size();
    }

    Tile& tile(int x, int y) { return game.map.t[at(x, y)]; }

    // A unit at the centre of tile (x, y); returns its index in ents.
    size_t add(UnitKind kind, int x, int y, SideIndex side = 0, uint32_t level = 1) {
        Ent e;
        e.id = game.next_id++;
        e.kind = kind;
        e.x = static_cast<float>(x) + 0.5f;
        e.y = static_cast<float>(y) + 0.5f;
        e.side = side;
        e.level = level;
        e.max_hp = 100.0f;
        e.hp = 100.0f;
        e.energy = 1.0f;
        game.ents.push_back(e);
        return game.ents.size() - 1;
    }

    Ent& unit(size_t i) { return game.ents[i]; }

    // One worker step with the unit taken out of the list, as the unit step does it.
    void step(size_t i, float dt = 0.02f) {
        Ent gone;
        gone.alive = false;
        Ent e = std::exchange(game.ents[i], gone);
        e.think -= dt;
        e.working = false;
        e.moving = false;
        worker_step(game, e, dt);
        game.ents[i] = std::move(e);
    }

    // Steps the worker until its job is None again (or the step limit runs out); returns the
    // number of steps taken.
    int work_until_idle(size_t i, int limit = 100000) {
        int n = 0;
        while (n < limit) {
            step(i);
            ++n;
            if (game.ents[i].job.kind == JobKind::None) break;
        }
        return n;
    }
};

}  // namespace bm::test
