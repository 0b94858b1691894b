// towers: tower building, upgrades, and their shooting each step.
#include "rules/towers.h"

#include "model/feedback.h"
#include "model/stats.h"
#include "model/thread_state.h"

#include <array>
#include <string>

namespace bm {

namespace {

constexpr std::array<float, tower_kind_count> build_prices = {250, 450, 350, 0};
constexpr std::array<float, tower_kind_count> level2_prices = {200, 350, 300, 800};
constexpr std::array<float, tower_kind_count> level3_prices = {300, 500, 450, 1200};
constexpr std::array<const char*, tower_kind_count> name_keys = {"@tower.arrow", "@tower.cannon", "@tower.magic",
                                                                 "@tower.rune"};
constexpr uint8_t fail_sound = 28;

// Units on a new tower's tile step to the first walkable neighbour, if there is one.
void move_units_off(Game& game, TileIndex tile) {
    const MapSize size = map_size();
    const TilePoint p = tile_xy(tile);
    constexpr int dx[8] = {0, 1, 0, -1, 1, 1, -1, -1};
    constexpr int dy[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
    std::optional<TileIndex> escape;
    for (int d = 0; d < 8 && !escape; ++d) {
        const int64_t x = static_cast<int64_t>(p.x) + dx[d];
        const int64_t y = static_cast<int64_t>(p.y) + dy[d];
        if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= size.w || static_cast<uint64_t>(y) >= size.h) continue;
        const TileIndex n = static_cast<TileIndex>(y) * size.w + static_cast<TileIndex>(x);
        if (n < game.map.t.size() && is_walkable_tile(game.map.t[n])) escape = n;
    }
    if (!escape) return;
    const MapPoint c = tile_center(*escape);
    for (Ent& e : game.ents) {
        if (!e.alive || tile_at(e.x, e.y) != tile) continue;
        e.x = c.x;
        e.y = c.y;
        e.path.clear();
    }
}

void upgrade(Game& game, Tower& tower) {
    const float price = tower_upgrade_price(tower.kind, tower.level + 1);
    if (price > game.gold) {
        post_message(game, "msg.no_gold");
        queue_sound(game, fail_sound);
        return;
    }
    game.gold -= price;
    const float base = tower_kind_info(tower.kind).hp;
    const float old_factor = tower_hp_factor(tower.level);
    tower.level += 1;
    tower.hp += base * (tower_hp_factor(tower.level) - old_factor);
    const MapPoint c = tile_center(tower.tile);
    push_effect(game, 7, {255, 221, 68, 255}, c.x, c.y, c.x, c.y, 0.8f);
    queue_sound_at(game, 20, c.x, c.y);
    post_message(game, "msg.tower_upgraded",
                 {name_keys[static_cast<size_t>(tower.kind)], std::to_string(tower.level)});
}

}  // namespace

float tower_build_price(TowerKind kind) { return build_prices[static_cast<size_t>(kind)]; }

float tower_upgrade_price(TowerKind kind, uint32_t level) {
    if (level == 2) return level2_prices[static_cast<size_t>(kind)];
    if (level == 3) return level3_prices[static_cast<size_t>(kind)];
    return 0.0f;
}

// Stand-in until towers land: towers do not shoot yet.
void update_towers(Game&) {}

void place_tower(Game& game, TowerKind kind, int32_t x, int32_t y) {
    const MapSize size = map_size();
    if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= size.w || static_cast<uint64_t>(y) >= size.h) return;
    const TileIndex t = static_cast<TileIndex>(y) * size.w + static_cast<TileIndex>(x);
    if (t >= game.map.t.size()) return;

    for (Tower& tower : game.towers) {
        if (tower.tile != t) continue;
        if (tower.hero) {
            show_hint(game, hint_slot::tower_where, "hint.tower_where");
            queue_sound(game, fail_sound);
        } else if (tower.kind != kind) {
            show_hint(game, hint_slot::tower_other, "hint.tower_other");
        } else if (tower.level > 2) {
            show_hint(game, hint_slot::tower_max, "hint.tower_max");
        } else {
            upgrade(game, tower);
        }
        return;
    }

    Tile& tile = game.map.t[t];
    if (tile.k != TileKind::Floor || tile.o != game.cur_owner) {
        show_hint(game, hint_slot::tower_where, "hint.tower_where");
        queue_sound(game, fail_sound);
        return;
    }
    const float price = tower_build_price(kind);
    if (price > game.gold) {
        post_message(game, "msg.no_gold");
        queue_sound(game, fail_sound);
        return;
    }
    bool from_final = false;
    if (kind == TowerKind::Rune) {
        if (game.rune_free > 0) {
            game.rune_free -= 1;
        } else if (game.rune_final > 0) {
            game.rune_final -= 1;
            from_final = true;
        } else {
            show_hint(game, hint_slot::rune_none, "hint.rune_none");
            queue_sound(game, fail_sound);
            return;
        }
    }

    game.gold -= price;
    tile.k = TileKind::Tower;
    Tower tower;
    tower.id = game.next_id;
    game.next_id += 1;
    tower.kind = kind;
    tower.tile = t;
    tower.level = 1;
    tower.hp = tower_kind_info(kind).hp;
    tower.cd = 1.0f;
    tower.rune_final = from_final;
    game.towers.push_back(tower);
    add_stat(game, StatKind::Towers, 1.0f);
    move_units_off(game, t);

    const MapPoint c = tile_center(t);
    spawn_particles(game, 1, {c.x, c.y, 0.1f}, 2, {120, 60, 60, 255}, 0.3f, 0.2f, 0.8f, 0.12f);
    if (game.effects.size() < max_effects) {
        game.effects.push_back(
            VisualEffect{c.x, c.y, c.x, c.y, 0.0f, 0.5f, {255, 208, 64, 255}, 0.4f, 0.45f, 1.0f, 8, 0});
    }
    queue_sound_at(game, 5, c.x, c.y);
}

}  // namespace bm
