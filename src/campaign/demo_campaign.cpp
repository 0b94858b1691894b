// demo_campaign: "Demo: every trigger", two missions that show the mission scripts at work.
#include "campaign/demo_campaign.h"

#include "base/lang.h"
#include "campaign/doc_building.h"
#include "rules/script_zones.h"
#include "rules/tile_changes.h"

#include <algorithm>

namespace bm {

namespace {

MapPoint point(int32_t x, int32_t y) { return MapPoint{static_cast<float>(x), static_cast<float>(y)}; }

ZoneDoc zone_of(const char* name, const char* shape) {
    ZoneDoc z;
    z.name = name;
    z.shape = shape;
    return z;
}

std::vector<ZoneDoc> demo_zones(const Game& game) {
    const int32_t cx = game.map.core.x;
    const int32_t cy = game.map.core.y;
    const int32_t w = static_cast<int32_t>(game.map.w);
    const int32_t h = static_cast<int32_t>(game.map.h);
    const auto cl_x = [w](int32_t x) { return std::clamp(x, 2, w - 3); };
    const auto cl_y = [h](int32_t y) { return std::clamp(y, 2, h - 3); };

    ZoneDoc vault = zone_of("vault", "rect");
    vault.from = point(cl_x(cx + 7), cl_y(cy - 2));
    vault.to = point(cl_x(cx + 10), cl_y(cy + 2));
    ZoneDoc den = zone_of("den", "circle");
    // The den keeps clear of the west edge by more than the other zones.
    den.at = point(std::min(std::max(cx - 11, 5), w - 3), cl_y(cy + 1));
    den.radius = 2.5f;
    ZoneDoc border = zone_of("border", "line");
    border.from = point(cl_x(cx + 14), cl_y(cy - 8));
    border.to = point(cl_x(cx + 14), cl_y(cy + 8));
    ZoneDoc field = zone_of("field", "rect");
    field.from = point(cl_x(cx + 16), cl_y(cy - 5));
    field.to = point(cl_x(cx + 22), cl_y(cy + 5));
    ZoneDoc tunnel = zone_of("tunnel", "tiles");
    tunnel.tiles = std::vector<TilePoint>{};
    for (int32_t k = 5; k <= 7; ++k) {
        tunnel.tiles->push_back({cl_x(cx - k), cl_y(cy + 1)});
        tunnel.tiles->push_back({cl_x(cx - k), cl_y(cy + 2)});
    }
    return {std::move(vault), std::move(den), std::move(border), std::move(field), std::move(tunnel)};
}

constexpr uint64_t den_wall_kinds = kind_bit(TileKind::Rock) | kind_bit(TileKind::Earth) | kind_bit(TileKind::Gold) |
                                    kind_bit(TileKind::Silver) | kind_bit(TileKind::Ruby) |
                                    kind_bit(TileKind::Diamond) | kind_bit(TileKind::Steel);
constexpr uint64_t den_dug_kinds = den_wall_kinds | kind_bit(TileKind::Water) | kind_bit(TileKind::Lava);

void carve_den(Game& game, const ZoneDoc& den) {
    const std::vector<TileIndex> tiles = zone_tiles(den);
    const auto in_den = [&tiles](TileIndex i) { return std::find(tiles.begin(), tiles.end(), i) != tiles.end(); };
    const int64_t w = static_cast<int64_t>(game.map.w);
    const int64_t h = static_cast<int64_t>(game.map.h);
    constexpr int dirs[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (TileIndex i : tiles) {
        const int64_t x = static_cast<int64_t>(i) % w;
        const int64_t y = static_cast<int64_t>(i) / w;
        for (const auto& d : dirs) {
            const int64_t nx = x + d[0];
            const int64_t ny = y + d[1];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            const auto n = static_cast<TileIndex>(ny * w + nx);
            if (in_den(n)) continue;
            Tile& t = game.map.t[n];
            if (kind_in(t.k, den_wall_kinds)) continue;
            t.k = TileKind::Earth;
            t.o = Side::None;
        }
    }
    for (TileIndex i : tiles) {
        if (kind_in(game.map.t[i].k, den_dug_kinds)) dig_out_tile(game, i);
    }
    for (TileIndex i : tiles) game.map.t[i].o = Side::None;
}

Block message(const char* key) { return Block{block::Message{tr(key)}}; }

Val var(const char* name) { return Val{val::Var{name}}; }
Val cmp(const char* op, Val a, Val b) { return Val{val::Cmp{op, std::move(a), std::move(b)}}; }
Val both(Val a, Val b) { return Val{val::And{std::move(a), std::move(b)}}; }

template <typename K>
TriggerDoc on(const char* name, K kind, bool once, std::vector<Block> script) {
    return make_trigger(name, TriggerKind{std::move(kind)}, once, true, std::move(script));
}

MissionScripts demo_first_scripts() {
    MissionScripts s;
    s.start = {message("demo.start"),
               Block{block::Objective{tr("demo.objective")}},
               Block{block::SetVar{"kills", num(0)}},
               Block{block::SetVar{"ticks", num(0)}},
               Block{block::SetVar{"noted", num(0)}},
               Block{block::Terrain{"vault", "floor"}},
               Block{block::Reveal{"vault"}},
               spawn_block(hero_side, "Knight", 2, 2, zone_place("field"), "captain")};
    s.victory = {Block{block::If{cmp(">=", var("kills"), num(8)), {message("demo.win"), Block{block::Win{}}}, {}}}};
    s.defeat = {Block{block::If{both(cmp("=", Val{val::Creatures{0, ""}}, num(0)), cmp(">", Val{val::Time{}}, num(600))),
                                {message("demo.lose"), Block{block::Lose{}}},
                                {}}}};
    s.tick = {Block{block::If{both(cmp(">=", var("ticks"), num(4)), cmp("=", var("noted"), num(0))),
                              {message("demo.tick"), Block{block::SetVar{"noted", num(1)}}},
                              {}}}};
    s.triggers = {
        on("den_enter", trigger::ZoneEnter{"den", 0, ""}, true,
           {message("demo.den"), spawn_block(player_side, "Ogre", 1, 3, Place{place::Event{}}, "")}),
        on("den_leave", trigger::ZoneLeave{"den", 0, ""}, true, {message("demo.den_leave")}),
        on("border", trigger::LineCross{"border", 1, ""}, true,
           {Block{block::Hint{tr("demo.border")}}, Block{block::Camera{"border"}}}),
        on("vault_claimed", trigger::ZoneClaimed{"vault"}, true,
           {message("demo.vault"), Block{block::Gold{num(500)}}}),
        on("tunnel_dug", trigger::ZoneDug{"tunnel"}, true, {message("demo.tunnel")}),
        on("crowd", trigger::ZoneCount{"field", 1, "", ">=", 4}, true,
           {message("demo.crowd"), Block{block::Camera{"field"}}}),
        on("reinforcements", trigger::Timer{90, false}, true,
           {message("demo.wave"),
            Block{block::Until{cmp(">=", Val{val::InZone{"field", 1, ""}}, num(4)),
                               {spawn_block(hero_side, "Archer", 1, 2, zone_place("field"), ""),
                                Block{block::Wait{num(15)}}}}}}),
        on("clock", trigger::Timer{30, true}, false, {Block{block::AddVar{"ticks", num(1)}}}),
        on("knight_falls", trigger::UnitDies{1, "", ""}, false,
           {Block{block::AddVar{"kills", num(1)}}, message("demo.kills")}),
        on("captain_falls", trigger::UnitDies{1, "", "captain"}, true,
           {message("demo.captain"), Block{block::Repeat{num(5), {Block{block::Mana{num(10)}}}}}}),
        on("tower_down", trigger::TowerFalls{1}, false,
           {message("demo.tower"), Block{block::Gold{Val{val::Random{num(100), num(300)}}}}}),
        on("rich", trigger::Value{"gold", "", ">=", 8000}, true, {message("demo.rich")}),
        on("lair", trigger::RoomBuilt{"Lair"}, true, {Block{block::Hint{tr("demo.lair")}}}),
        on("spell", trigger::SpellCast{""}, false, {Block{block::Mana{num(10)}}}),
        on("slap", trigger::Slap{}, true, {message("demo.slap")}),
        on("research", trigger::Research{}, true,
           {message("demo.research"), Block{block::SetVar{"bonus", num(0)}},
            Block{block::DoUntil{cmp(">=", var("bonus"), num(3)),
                                 {Block{block::Gold{num(100)}}, Block{block::AddVar{"bonus", num(1)}},
                                  Block{block::Wait{num(1)}}}}}}),
    };
    return s;
}

MissionDoc demo_mission_base(const char* key, const char* title, const char* story) {
    MissionDoc m;
    m.key = key;
    m.title = tr(title);
    m.story = story_text(story);
    m.portals = 1;
    m.treasures = 0;
    m.waves = false;
    m.first_wave = 300.0f;
    m.wave_limit = 0;
    m.time_limit = 0.0f;
    return m;
}

}  // namespace

MissionDoc demo_first_mission() {
    MissionDoc m = demo_mission_base("demo1", "demo.m1.title", "demo.m1.story");
    m.size = {80, 64};
    m.seed = 4242;
    m.gold = 4000.0f;
    m.gen = GenDoc{1, 0, 1, 0, 0, false};
    m.goals = {"Towers"};
    m.next = "demo2";
    m.branches = {BranchDoc{"rich", "Loot(2000)", tr("demo.branch"), "demo2", 1}};
    m.pos = {40.0f, 60.0f};
    m.scripts = demo_first_scripts();
    return m;
}

MissionDoc demo_second_mission() {
    MissionDoc m = demo_mission_base("demo2", "demo.m2.title", "demo.m2.story");
    m.size = {72, 64};
    m.seed = 77;
    m.gold = 3000.0f;
    m.goals = {"KillAll"};
    m.gen = GenDoc{1, 1, 1, 0, 0, false};
    m.pos = {300.0f, 60.0f};
    m.scripts.start = {message("demo.m2.start")};
    m.scripts.triggers = {make_trigger("half_time", TriggerKind{trigger::Timer{120, false}}, true, true,
                                       {Block{block::Wave{num(1)}}, message("demo.m2.wave")})};
    return m;
}

std::vector<ZoneDoc> carve_demo_map(Game& game) {
    // The den's tiles are looked up on the game's own map.
    ScopedMapSize size(game.map.w, game.map.h);
    std::vector<ZoneDoc> zones = demo_zones(game);
    carve_den(game, zones[1]);
    for (const TilePoint& p : *zones[4].tiles) {
        Tile& t = game.map.t[static_cast<uint64_t>(p.y) * game.map.w + static_cast<uint64_t>(p.x)];
        t.k = TileKind::Earth;
        t.o = Side::None;
    }
    return zones;
}

}  // namespace bm
