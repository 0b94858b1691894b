// rules_fixture: small hand-made matches for the rules tests.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "model/game.h"
#include "model/thread_state.h"
#include "model/unit_kinds.h"

namespace bm::test {

// A w x h match of one tile kind owned by `owner`, with MapSize set for its lifetime.
struct Match {
    ScopedMapSize size;
    Game game;

    Match(uint64_t w, uint64_t h, TileKind kind = TileKind::Floor, Side owner = Side::Player) : size(w, h) {
        game.map.w = w;
        game.map.h = h;
        Tile t;
        t.k = kind;
        t.o = owner;
        game.map.t.assign(w * h, t);
        game.hint_times.fill(-1000.0f);
    }

    Tile& at(int32_t x, int32_t y) { return game.map.t[static_cast<size_t>(y) * game.map.w + static_cast<size_t>(x)]; }

    Ent& add_unit(UnitKind kind, float x, float y, SideIndex side = 0, uint32_t level = 1) {
        Ent e;
        e.id = game.next_id++;
        e.kind = kind;
        e.x = x;
        e.y = y;
        e.side = side;
        e.level = level;
        e.max_hp = 100.0f;
        e.hp = 100.0f;
        game.ents.push_back(e);
        return game.ents.back();
    }

    bool logged(const std::string& key) const {
        return std::any_of(game.log.begin(), game.log.end(), [&](const LogMessage& m) { return m.key == key; });
    }

    bool sounded(uint8_t sound) const {
        return std::any_of(game.sounds.begin(), game.sounds.end(), [&](const SoundCue& s) { return s.sound == sound; });
    }
};

// A hero out of the unit list, as the unit step hands it over; `repath` holds off its next path search.
inline Ent hero_at(UnitKind kind, float x, float y, float repath) {
    Ent e;
    e.id = 500;
    e.kind = kind;
    e.hero = true;
    e.side = hero_side;
    e.x = x;
    e.y = y;
    e.max_hp = e.hp = unit_kind_info(kind).hp;
    e.repath = repath;
    return e;
}

}  // namespace bm::test
