// tutorial_campaign: "First Steps", the one-mission tutorial.
#include "campaign/tutorial_campaign.h"

#include "base/lang.h"
#include "campaign/custom_mission.h"
#include "campaign/doc_building.h"
#include "model/room_counts.h"
#include "world/fog.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <string>

namespace bm {

namespace {

struct TutorialGeometry {
    std::array<int32_t, 4> tunnel_x{};
    int32_t y1 = 0;
    int32_t y2 = 0;
    int32_t x0 = 0;
    int32_t x1 = 0;
    int32_t y0 = 0;
    int32_t y_end = 0;  // the hall's last row
    int32_t kx = 0;
    int32_t ky = 0;
};

TutorialGeometry tutorial_geometry(const Game& game) {
    const int32_t cx = game.map.core.x;
    const int32_t cy = game.map.core.y;
    const int32_t w = static_cast<int32_t>(game.map.w);
    const int32_t h = static_cast<int32_t>(game.map.h);
    const auto clamp_x = [w](int32_t x) { return std::clamp(x, 3, w - 4); };
    const auto clamp_y = [h](int32_t y) { return std::clamp(y, 3, h - 4); };
    TutorialGeometry g;
    for (int32_t k = 0; k < 4; ++k) g.tunnel_x[static_cast<size_t>(k)] = clamp_x(cx + 4 + k);
    g.y1 = clamp_y(cy + 1);
    g.y2 = clamp_y(cy + 2);
    g.x0 = clamp_x(cx + 8);
    g.x1 = clamp_x(cx + 15);
    g.y0 = clamp_y(cy - 2);
    g.y_end = clamp_y(cy + 5);
    g.kx = clamp_x(cx + 22);
    g.ky = clamp_y(cy + 1);
    return g;
}

Tile* tile_at_xy(Game& game, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= game.map.w || static_cast<uint64_t>(y) >= game.map.h)
        return nullptr;
    return &game.map.t[static_cast<uint64_t>(y) * game.map.w + static_cast<uint64_t>(x)];
}

// The hall's tiles lose owner, gold and reinforcement along with their new kind.
void set_hall_tile(Game& game, int32_t x, int32_t y, TileKind kind) {
    Tile* t = tile_at_xy(game, x, y);
    if (!t) return;
    t->k = kind;
    t->o = Side::None;
    t->g = 0;
    t->rf = false;
}

void set_unowned(Game& game, int32_t x, int32_t y, TileKind kind) {
    Tile* t = tile_at_xy(game, x, y);
    if (!t) return;
    t->k = kind;
    t->o = Side::None;
}

bool is_portal_tile(Game& game, TilePoint portal, int32_t x, int32_t y) {
    const Tile* t = tile_at_xy(game, x, y);
    return t != nullptr && t->k == TileKind::Portal && x >= portal.x && x < portal.x + 3 && y >= portal.y &&
           y < portal.y + 3;
}

// Creatures come only through a claimed portal, and the lessons never ask to dig to it: a short
// claimed way runs from the hall to the first portal, down (or up) a hall column nearest to it,
// then along its middle row, so that the imps who reach the hall go on to claim the portal.
void carve_portal_way(Game& game, const TutorialGeometry& g) {
    if (game.map.portals.empty()) return;
    const TilePoint portal = game.map.portals.front();
    const int32_t w = static_cast<int32_t>(game.map.w);
    const int32_t h = static_cast<int32_t>(game.map.h);
    const auto claim = [&](int32_t x, int32_t y) {
        if (x < 1 || y < 1 || x > w - 2 || y > h - 2 || is_portal_tile(game, portal, x, y)) return;
        set_hall_tile(game, x, y, TileKind::Floor);
        tile_at_xy(game, x, y)->o = Side::Player;
    };
    const int32_t px = portal.x + 1;
    const int32_t py = portal.y + 1;
    const int32_t column = std::clamp(px, g.x0, g.x1);
    int32_t y = py;
    if (py > g.y_end) {
        for (y = g.y_end + 1; y < py && !is_portal_tile(game, portal, column, y); ++y) claim(column, y);
    } else if (py < g.y0) {
        for (y = g.y0 - 1; y > py && !is_portal_tile(game, portal, column, y); --y) claim(column, y);
    }
    const int32_t step = px > column ? 1 : -1;
    for (int32_t x = column; x != px && !is_portal_tile(game, portal, x, y); x += step) {
        if (y < g.y0 || y > g.y_end || x < g.x0 || x > g.x1) claim(x, y);
    }
}

Block message(const char* key) { return Block{block::Message{tr(key)}}; }
Block objective(const char* key) { return Block{block::Objective{tr(key)}}; }
Block switch_on(const char* name) { return Block{block::Trigger{name, true}}; }
Block switch_off(const char* name) { return Block{block::Trigger{name, false}}; }
Block set_var(const char* name, double n) { return Block{block::SetVar{name, num(n)}}; }
Val var_is(const char* name, const char* op, double n) { return Val{val::Cmp{op, Val{val::Var{name}}, num(n)}}; }

// The variable "lesson" holds the number of the lesson open now: 1 the tunnel, 2 the lair, 3 the
// garden, 4 the creatures, 5 the slap, 6 the knights. A lesson that asks for something the
// player may have before it opens (a lair, a garden, two creatures) is counted by a trigger that
// watches from the start and notes it in a variable of its own; the lesson before it, once done,
// teaches it at once when that variable is set.
struct KeptLesson {
    int number;
    const char* trigger;
    const char* noted;  // set once the trigger has counted it
};
constexpr KeptLesson kept_lessons[] = {
    {2, "lair", "has_lair"}, {3, "farm", "has_farm"}, {4, "creatures", "has_creatures"}};

// What follows lesson `done`: its praise, the next objective, and the next lesson taught at once
// when the player already has what it asks for.
std::vector<Block> lesson_done(int done) {
    static constexpr const char* praise[] = {"tut.dug", "tut.lair", "tut.farm", "tut.creatures"};
    static constexpr const char* next_objective[] = {"tut.obj2", "tut.obj3", "tut.obj4", "tut.obj5"};
    const size_t i = static_cast<size_t>(done - 1);
    std::vector<Block> out = {set_var("lesson", done + 1), message(praise[i]), objective(next_objective[i])};
    const KeptLesson* next = nullptr;
    for (const KeptLesson& k : kept_lessons)
        if (k.number == done + 1) next = &k;
    if (next)
        out.push_back(Block{block::If{var_is(next->noted, ">=", 1), lesson_done(done + 1), {}}});
    else
        out.push_back(switch_on("slap"));
    return out;
}

// The trigger of a kept lesson, on from the start: what it counts is noted for later, and taught
// at once when its lesson is the one open.
TriggerDoc kept_lesson_trigger(const KeptLesson& k, TriggerKind kind) {
    return make_trigger(k.trigger, std::move(kind), true, true,
                        {set_var(k.noted, 1),
                         Block{block::If{var_is("lesson", "==", k.number), lesson_done(k.number), {}}}});
}

// The tunnel is dug when every one of its tiles has been: each tile is a zone of its own whose
// trigger counts it once, however many are dug in one step, and "dug" teaches the lesson when the
// count is full. Until then each tile not yet dug stays marked on the map.
constexpr int tunnel_tiles = 8;

std::string tunnel_tile_name(int k) { return "tunnel " + std::to_string(k + 1); }

// A player may dig the way into the hall elsewhere than over the marked tunnel; the first lesson
// also counts when one of the player's units walks into the hall, as the imps do as soon as a
// way from the heart is open. Whichever of "dug" and "way" comes first teaches the lesson and
// switches the other off, with the tunnel's tiles; the lesson's number keeps both from teaching
// it when they fire in the same run.
std::vector<Block> first_lesson_script(const char* other) {
    std::vector<Block> taught = {switch_off(other)};
    for (int k = 0; k < tunnel_tiles; ++k) taught.push_back(Block{block::Trigger{tunnel_tile_name(k), false}});
    for (Block& b : lesson_done(1)) taught.push_back(std::move(b));
    return {Block{block::If{var_is("lesson", "<", 2), std::move(taught), {}}}};
}

MissionScripts tutorial_scripts() {
    MissionScripts s;
    s.start = {message("tut.start"), objective("tut.obj1"), set_var("lesson", 1), set_var("knights", 0),
               Block{block::Camera{"tunnel"}}};
    s.victory = {Block{block::If{Val{val::Cmp{">=", Val{val::Var{"knights"}}, num(2)}},
                                 {message("tut.win"), Block{block::Win{}}},
                                 {}}}};
    s.triggers = {
        make_trigger("dug", TriggerKind{trigger::Value{"var", "tunnel_dug", ">=", tunnel_tiles}}, true, true,
                     first_lesson_script("way")),
        kept_lesson_trigger(kept_lessons[0], TriggerKind{trigger::RoomBuilt{"Lair"}}),
        kept_lesson_trigger(kept_lessons[1], TriggerKind{trigger::RoomBuilt{"Farm"}}),
        kept_lesson_trigger(kept_lessons[2], TriggerKind{trigger::Value{"creatures", "", ">=", 2}}),
        make_trigger("slap", TriggerKind{trigger::Slap{}}, true, false,
                     {set_var("lesson", 6), message("tut.slap"), objective("tut.obj6"), Block{block::Wait{num(20)}},
                      spawn_block(hero_side, "Knight", 2, 1, zone_place("knights"), ""), message("tut.knights"),
                      Block{block::Camera{"knights"}}, switch_on("knight")}),
        make_trigger("knight", TriggerKind{trigger::UnitDies{hero_side, "", ""}}, false, false,
                     {Block{block::AddVar{"knights", num(1)}}}),
        make_trigger("way", TriggerKind{trigger::ZoneEnter{"hall", player_side, ""}}, true, true,
                     first_lesson_script("dug")),
    };
    for (int k = 0; k < tunnel_tiles; ++k)
        s.triggers.push_back(make_trigger(tunnel_tile_name(k), TriggerKind{trigger::ZoneDug{tunnel_tile_name(k)}}, true,
                                          true, {Block{block::AddVar{"tunnel_dug", num(1)}}}));
    return s;
}

}  // namespace

CampaignDoc tutorial_campaign() {
    CampaignDoc doc;
    doc.name = tr("tut.name");
    doc.author = "BryndleMarch";
    doc.language = current_language();
    MissionDoc m = tutorial_mission();
    {
        const KeptMapSize kept;
        MissionDoc plain = m;
        plain.scripts = MissionScripts{};
        Game game = start_custom_mission(plain, 0, 777, false);
        m.zones = carve_tutorial_map(game);
        recount_rooms(game);
        reset_fog(game);
        m.map = fixed_map_of(game);
    }
    doc.missions.push_back(std::move(m));
    assert(doc.missions.size() == tutorial_mission_count);
    return doc;
}

void retell_tutorial(CampaignDoc& doc) {
    if (doc.language == current_language()) return;
    doc.name = tr("tut.name");
    doc.language = current_language();
    if (doc.missions.empty()) return;
    const MissionDoc told = tutorial_mission();
    MissionDoc& m = doc.missions.front();
    m.title = told.title;
    m.story = told.story;
    m.scripts = told.scripts;
}

MissionDoc tutorial_mission() {
    MissionDoc m;
    m.key = "tutorial";
    m.title = tr("tut.title");
    m.story = story_text("tut.story");
    m.size = {64, 64};
    m.seed = 777;
    m.gold = 3000.0f;
    m.portals = 1;
    m.treasures = 0;
    m.waves = false;
    m.first_wave = 300.0f;
    m.wave_limit = 0;
    m.time_limit = 0.0f;
    m.gen = GenDoc{0, 0, 0, 0, 0, false};
    m.pos = {40.0f, 60.0f};
    m.scripts = tutorial_scripts();
    return m;
}

std::vector<ZoneDoc> carve_tutorial_map(Game& game) {
    const TutorialGeometry g = tutorial_geometry(game);
    for (int32_t x : g.tunnel_x) {
        for (int32_t y : {g.y1, g.y2}) {
            Tile* t = tile_at_xy(game, x, y);
            t->k = TileKind::Earth;
            t->o = Side::None;
            t->h = 3.0f;
        }
    }
    for (int32_t x = g.x0; x <= g.x1 + 1; ++x) {
        set_hall_tile(game, x, g.y0 - 1, TileKind::Earth);
        set_hall_tile(game, x, g.y_end + 1, TileKind::Earth);
    }
    for (int32_t y = g.y0; y <= g.y_end; ++y) {
        for (int32_t x = g.x0; x <= g.x1; ++x) set_hall_tile(game, x, y, TileKind::Floor);
        set_hall_tile(game, g.x1 + 1, y, TileKind::Earth);
    }
    for (int32_t y = g.ky - 2; y <= g.ky + 2; ++y) {
        for (int32_t x = g.kx - 2; x <= g.kx + 2; ++x) set_unowned(game, x, y, TileKind::Floor);
    }
    // The corridor's row is not clamped; near the east edge it may be empty.
    for (int32_t x = g.x1 + 1; x <= g.kx - 3; ++x) set_unowned(game, x, game.map.core.y + 1, TileKind::Earth);
    carve_portal_way(game, g);
    std::erase_if(game.ents, [](const Ent& e) { return e.hero; });

    ZoneDoc tunnel;
    tunnel.name = "tunnel";
    tunnel.shape = "tiles";
    tunnel.tiles = std::vector<TilePoint>{};
    for (int32_t x : g.tunnel_x) {
        tunnel.tiles->push_back({x, g.y1});
        tunnel.tiles->push_back({x, g.y2});
    }
    ZoneDoc hall;
    hall.name = "hall";
    hall.shape = "rect";
    hall.from = MapPoint{static_cast<float>(g.x0), static_cast<float>(g.y0)};
    hall.to = MapPoint{static_cast<float>(g.x1), static_cast<float>(g.y_end)};
    ZoneDoc knights;
    knights.name = "knights";
    knights.shape = "circle";
    knights.at = MapPoint{static_cast<float>(g.kx), static_cast<float>(g.ky)};
    knights.radius = 1.5f;
    std::vector<ZoneDoc> zones = {std::move(tunnel), std::move(hall), std::move(knights)};
    for (int k = 0; k < tunnel_tiles; ++k) {
        ZoneDoc tile;
        tile.name = tunnel_tile_name(k);
        tile.shape = "tiles";
        tile.tiles = std::vector<TilePoint>{(*zones[0].tiles)[static_cast<size_t>(k)]};
        zones.push_back(std::move(tile));
    }
    return zones;
}

}  // namespace bm
