// coop_league: the built-in co-operative campaign, twenty missions of the League against the
// Lightwatch.
#include "campaign/coop_league.h"

#include "base/lang.h"
#include "base/numeric.h"
#include "campaign/custom_mission.h"
#include "campaign/doc_building.h"
#include "campaign/mission_start.h"
#include "campaign/opponent_ways.h"
#include "model/room_counts.h"
#include "world/fog.h"
#include "world/job_search.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>

namespace bm {

namespace {

// The rows of league_row fill this by position, so the order of the fields is part of the table.
struct Raid {
    const char* kind;
    uint32_t count = 0;
    uint32_t level = 0;
    uint8_t zone = 0;  // index into the entry zones
    double secs = 0.0;
    bool repeat = false;
};

// The name is given to the spawned unit and is also what the "boss" trigger listens for, so both
// take it from here.
struct Boss {
    const char* kind;
    uint32_t level = 0;
    const char* name;
};

// Filled by position too. An empty goals list means that the boss's death wins the mission, so
// such a row needs a boss. The first_wave and wave_limit of a row count only when waves is true.
struct LeagueRow {
    uint64_t w = 80;
    uint64_t h = 80;
    float gold = 3000.0f;
    std::vector<std::string> goals;
    bool waves = false;
    float first_wave = 300.0f;
    uint32_t wave_limit = 0;
    uint8_t rivers = 0;
    uint8_t lava = 0;
    uint8_t forts = 0;
    uint8_t difficulty = 0;
    std::vector<Raid> raids;
    std::optional<Boss> boss;
};

// These index entry_zones and must follow its order; league_scripts also computes such indices by
// a remainder of 3.
constexpr uint8_t east = 0;
constexpr uint8_t north = 1;
constexpr uint8_t south = 2;

// The centre of an entry as fractions of the map's width and height, so one table serves every map
// size.
struct EntryZone {
    const char* name;
    float fx = 0.0f;
    float fy = 0.0f;
};
constexpr std::array<EntryZone, 3> entry_zones = {{{"east", 0.86f, 0.5f}, {"north", 0.7f, 0.16f}, {"south", 0.7f, 0.84f}}};

// Row n - 1 of the league.
LeagueRow league_row(uint32_t n) {
    switch (n) {
        case 1: return {80, 80, 3000, {"KillAll"}, false, 300, 0, 0, 0, 0, 0, {{"Knight", 3, 1, east, 150, false}}, {}};
        case 2: return {80, 80, 3000, {"Towers"}, false, 300, 0, 1, 0, 1, 0, {}, {}};
        case 3: return {80, 80, 3500, {"Survive(3)"}, true, 240, 3, 1, 0, 0, 0, {{"Ogre", 2, 2, north, 120, false}}, {}};
        case 4: return {88, 80, 3000, {"Springs(2)"}, false, 300, 0, 1, 0, 1, 0, {}, {}};
        case 5: return {88, 80, 3500, {"Freed(2)"}, false, 300, 0, 0, 1, 1, 0, {{"Spider", 4, 3, east, 200, false}}, {}};
        case 6: return {88, 88, 4000, {"Towers"}, false, 300, 0, 2, 0, 1, 1, {}, {}};
        case 7: return {96, 80, 4000, {"Loot(4000)"}, false, 300, 0, 0, 2, 1, 1, {{"Knight", 2, 3, east, 180, true}}, {}};
        case 8: return {88, 88, 4000, {"KillAll"}, false, 300, 0, 1, 0, 1, 1, {{"Priest", 1, 3, east, 60, true}}, {}};
        case 9:
            return {96, 88, 4500, {}, false, 300, 0, 1, 1, 1, 1, {{"Ogre", 2, 4, north, 150, true}},
                    Boss{"Paladin", 7, "ambassador"}};
        case 10: return {96, 96, 5000, {"Towers"}, false, 300, 0, 1, 0, 2, 1, {}, {}};
        case 11:
            return {96, 88, 5000, {"Survive(5)"}, true, 240, 5, 1, 0, 0, 1, {{"Gargoyle", 2, 4, south, 300, true}}, {}};
        case 12: return {96, 96, 5000, {"Heart"}, true, 300, 0, 2, 0, 1, 1, {}, {}};
        case 13: return {96, 96, 5000, {"Loot(5000)"}, false, 300, 0, 0, 1, 1, 2, {{"Spider", 3, 4, east, 120, true}}, {}};
        case 14:
            return {104, 96, 5500, {"KillAll"}, false, 300, 0, 2, 0, 1, 2,
                    {{"Revenant", 2, 5, north, 90, true}, {"Revenant", 2, 5, south, 90, true}}, {}};
        case 15: return {104, 96, 5500, {"Freed(1)", "Towers"}, false, 300, 0, 1, 1, 1, 2, {}, {}};
        case 16:
            return {104, 104, 6000, {"Springs(1)", "KillAll"}, false, 300, 0, 0, 2, 1, 2,
                    {{"Mage", 2, 5, east, 150, true}}, {}};
        case 17:
            return {104, 104, 6000, {"KillAll"}, false, 300, 0, 1, 1, 1, 2,
                    {{"Ogre", 2, 6, east, 60, true}, {"Wyrm", 1, 5, north, 120, true}}, {}};
        case 18: return {112, 104, 6500, {"Towers"}, false, 300, 0, 2, 1, 3, 2, {}, {}};
        case 19:
            return {112, 112, 7000, {}, false, 300, 0, 2, 0, 2, 2,
                    {{"Knight", 3, 6, north, 120, true}, {"Archer", 3, 6, south, 120, true}},
                    Boss{"Paladin", 10, "marshal"}};
        // Mission 20, and whatever other number is passed in.
        default:
            return {112, 112, 8000, {"KillAll"}, false, 300, 0, 1, 2, 2, 2,
                    {{"Ogre", 3, 7, north, 90, true}, {"Gargoyle", 2, 7, south, 90, true}},
                    Boss{"Wyrm", 10, "mossgrim"}};
    }
}

struct LeagueBases {
    std::vector<BaseDisc> discs;
    std::vector<BaseSquare> squares;
};

LeagueBases league_bases(uint32_t n) {
    const auto kind = [](UnitKind k) { return static_cast<uint8_t>(k); };
    switch (n) {
        case 4: return {{BaseDisc{0.5f, 0.2f, 2, 0, false, true}, BaseDisc{0.5f, 0.8f, 2, 1500, false, true}}, {}};
        case 5:
            return {{}, {BaseSquare{kind(UnitKind::Ogre), 5, 0.3f, 0.2f, 500}, BaseSquare{kind(UnitKind::Mage), 5, 0.3f, 0.8f, 500}}};
        case 13: return {{}, {BaseSquare{no_unit_kind, 0, 0.5f, 0.15f, 2500}, BaseSquare{no_unit_kind, 0, 0.5f, 0.85f, 2500}}};
        case 15: return {{}, {BaseSquare{kind(UnitKind::Chainbreaker), 6, 0.35f, 0.2f, 1000}}};
        case 16: return {{BaseDisc{0.5f, 0.5f, 2, 3000, true, true}}, {}};
        // The other missions get no extra bases, and carve_league_bases then changes nothing.
        default: return {};
    }
}

// Islands first, then sealed caves; the k-th island takes the mission's seed + k.
void carve_league_bases(Game& game, uint32_t n, uint32_t seed) {
    const LeagueBases bases = league_bases(n);
    for (size_t k = 0; k < bases.discs.size(); ++k) {
        // Mission 4 has seed 9104, so its two islands are carved with 9104 and 9105.
        carve_base_disc(game.map.t, bases.discs[k], game.map.w, game.map.h, seed + static_cast<uint32_t>(k));
        recount_rooms(game);
    }
    for (const BaseSquare& square : bases.squares) {
        carve_base_square(game, square, game.map.w, game.map.h);
        recount_rooms(game);
    }
}

std::string two_digits(uint32_t n) {
    // Room for the ten digits of the largest uint32_t and the closing zero.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u", n);
    return buf;
}

// Two digits, as in "c06": league_branches spells its targets out in this form, so a change here
// must be made there too.
std::string mission_key(uint32_t n) { return "c" + two_digits(n); }

// "coop.mNN." + what
std::string text_key(uint32_t n, const char* what) { return "coop.m" + two_digits(n) + "." + what; }

// The zone is not range-checked: it must be below 3. The place is passed by name, which
// carve_entry_zones gives to the zone it makes.
Block raid_spawn(const char* kind, double count, double level, uint8_t zone) {
    return spawn_block(hero_side, kind, count, level, zone_place(entry_zones[zone].name), "");
}

// True once no hero is alive and free.
Val no_hero_free() { return Val{val::Cmp{"==", Val{val::Creatures{hero_side, ""}}, num(0)}}; }

// The repeat flag goes in twice, as the timer's own and reversed as make_trigger's third argument,
// so that the two cannot disagree.
TriggerDoc timer_trigger(std::string name, double secs, bool every, std::vector<Block> script) {
    return make_trigger(std::move(name), TriggerKind{trigger::Timer{secs, every}}, !every, true, std::move(script));
}

MissionScripts league_scripts(uint32_t n, const LeagueRow& row) {
    MissionScripts s;
    s.start = {Block{block::Message{tr(text_key(n, "start"))}}, Block{block::Objective{tr(text_key(n, "goal"))}}};
    s.triggers.push_back(timer_trigger("story1", 90, false, {Block{block::Hint{tr(text_key(n, "t1"))}}}));
    s.triggers.push_back(timer_trigger("story2", 360, false, {Block{block::Hint{tr(text_key(n, "t2"))}}}));
    for (size_t i = 0; i < row.raids.size(); ++i) {
        const Raid& r = row.raids[i];
        std::vector<Block> raid = {Block{block::Message{tr("coop.raid")}}, raid_spawn(r.kind, r.count, r.level, r.zone)};
        // The first mission's map has no heroes until its raid, so its KillAll is dropped at the
        // start: the raid's thread wins it once no hero is left free.
        if (n == 1) {
            // Must follow the spawn: before it no hero is there, and the condition would hold at
            // once. The wait in the body spaces the looks.
            raid.push_back(Block{block::Until{no_hero_free(), {Block{block::Wait{num(1)}}}}});
            raid.push_back(Block{block::Win{}});
        }
        s.triggers.push_back(timer_trigger("raid" + std::to_string(i + 1), r.secs, r.repeat, std::move(raid)));
    }
    // Whole-number division raises the level by one every three missions: 7 to 9 give 3, 10 to 12
    // give 4, and 20 gives 7.
    const double level = static_cast<double>((n - 1) / 3 + 1);
    if (n >= 7) {
        // The entry changes with the mission: 7 is east, 8 north, 9 south, 10 east again.
        s.triggers.push_back(timer_trigger(
            "thieves", 420, false,
            {Block{block::Message{tr("coop.raid")}}, raid_spawn("Thief", 2, level, static_cast<uint8_t>((n - 1) % 3))}));
    }
    if (n >= 15) {
        // One entry on from the thieves' (n - 1) % 3, so the two groups never share one: in
        // mission 15 the thieves come from the south and these from the east.
        const auto zone = static_cast<uint8_t>(n % 3);
        s.triggers.push_back(timer_trigger("inquisitor", 600, false,
                                           {Block{block::Message{tr("coop.raid")}}, raid_spawn("Inquisitor", 1, level, zone),
                                            raid_spawn("Monk", 2, level, zone)}));
    }
    if (n == 20) s.triggers.push_back(timer_trigger("storm", 480, false, {Block{block::Weather{"storm", num(120)}}}));
    if (row.boss) {
        const Boss& b = *row.boss;
        s.start.push_back(spawn_block(hero_side, b.kind, 1, b.level, zone_place("east"), b.name));
        // Without goals the boss's fall wins the mission; otherwise it only marks the fall.
        Block end = row.goals.empty() ? Block{block::Win{}} : Block{block::SetVar{"boss", num(1)}};
        s.triggers.push_back(make_trigger("boss", TriggerKind{trigger::UnitDies{hero_side, "", b.name}}, true, true,
                                          {Block{block::Message{tr(text_key(n, "boss"))}}, std::move(end)}));
    }
    return s;
}

// Each branch passes over one mission: 4 leads to 6 instead of 5, and 15 to 17 instead of 16.
std::vector<BranchDoc> league_branches(uint32_t n) {
    if (n == 4) return {BranchDoc{"detour", "Loot(2000)", tr("coop.m04.branch"), "c06", 1}};
    if (n == 15) return {BranchDoc{"detour", "Loot(5000)", tr("coop.m15.branch"), "c17", 1}};
    return {};
}

int32_t zone_centre(float fraction, uint64_t size) {
    const int32_t c = to_i32(fraction * static_cast<float>(size));
    // Keeps the 5 x 5 square of carve_entry_zones, which reaches two tiles each way, inside the
    // map with two tiles to spare: for a size of 80 the centre lies in 4 to 75 and the square
    // within 2 to 77.
    return std::clamp(c, 4, static_cast<int32_t>(size) - 5);
}

// Tiles that carving an entry must leave alone, even when they lie inside its square.
bool keeps_kind(TileKind k) {
    return k == TileKind::Core || k == TileKind::Portal || k == TileKind::Gate || k == TileKind::Tower;
}

}  // namespace

// Builds each mission's map by starting a match from its document, carving that match's tiles and
// storing the result as a fixed map. So it starts twenty matches, which retell_league avoids when
// only the language changes.
CampaignDoc coop_campaign() {
    CampaignDoc doc;
    doc.name = tr("coop.name");
    doc.author = "BryndleMarch";
    doc.language = current_language();
    const KeptMapSize kept;
    for (uint32_t n = 1; n <= league_mission_count; ++n) {
        MissionDoc m = league_mission(n);
        MissionDoc plain = m;
        plain.scripts = MissionScripts{};  // the stored match carries no script of its own
        Game game = start_custom_mission(plain, n - 1, m.seed, false);
        // Before the entry zones, so that where a base and an entry overlap the entry's floor is
        // what remains.
        carve_league_bases(game, n, m.seed);
        m.zones = carve_entry_zones(game);
        // Raids come out of every entry zone and waves out of the gate: each finds its way in.
        std::vector<TilePoint> spawns;
        for (const ZoneDoc& z : m.zones)
            if (z.from && z.to) spawns.push_back({to_i32((z.from->x + z.to->x) / 2.0f), to_i32((z.from->y + z.to->y) / 2.0f)});
        open_opponent_ways(game, m.waves ? WavesCome::Yes : WavesCome::No, spawns);
        // The last tiles have changed by now; the counts, torches and fog are brought up to date
        // before the map is taken.
        recount_rooms(game);
        refresh_torches(game);
        reset_fog(game);
        // Replaces the empty map of league_mission, and has to come after all the carving to hold
        // it.
        m.map = fixed_map_of(game);
        doc.missions.push_back(std::move(m));
    }
    return doc;
}

// Swaps the texts and keeps maps, zones, goals and seeds. Missions are matched by position, so the
// document must still have them in the league's order.
void retell_league(CampaignDoc& doc) {
    if (doc.language == current_language()) return;
    doc.name = tr("coop.name");
    doc.language = current_language();
    for (size_t i = 0; i < doc.missions.size() && i < league_mission_count; ++i) {
        const MissionDoc told = league_mission(static_cast<uint32_t>(i + 1));
        MissionDoc& m = doc.missions[i];
        m.title = told.title;
        m.story = told.story;
        // Branches and scripts hold translated text inside them, so they are replaced whole; any
        // change made to them in the document is lost.
        m.branches = told.branches;
        m.scripts = told.scripts;
    }
}

// The mission without its map and zones, which coop_campaign adds. It starts no match, so it is
// cheap enough to call for the texts alone.
MissionDoc league_mission(uint32_t n) {
    const LeagueRow row = league_row(n);
    MissionDoc m;
    m.key = mission_key(n);
    m.title = tr(text_key(n, "title"));
    m.story = story_text(text_key(n, "story"));
    m.size = {row.w, row.h};
    m.seed = 9100 + n;
    m.gold = row.gold;
    m.portals = 2;
    m.treasures = 0;
    m.goals = row.goals;
    m.waves = row.waves;
    // A row without waves gets 300 and no limit, whatever the table says.
    m.first_wave = row.waves ? row.first_wave : 300.0f;
    m.wave_limit = row.waves ? row.wave_limit : 0;
    m.time_limit = 0.0f;
    // The last mission names no next one, which ends the chain.
    if (n < league_mission_count) m.next = mission_key(n + 1);
    m.branches = league_branches(n);
    m.map = MapDoc{};
    m.gen = GenDoc{row.rivers, row.lava, row.forts, 0, row.difficulty, n == league_mission_count};
    m.scripts = league_scripts(n, row);
    // Lays the missions out five to a row: mission 7 has column 1 and row 1, so it stands at 260,
    // 180.
    m.pos = {static_cast<float>(220 * ((n - 1) % 5) + 40), static_cast<float>(140 * ((n - 1) / 5) + 40)};
    return m;
}

// Changes tiles without recounting rooms, which is left to the caller. The zones come back in the
// order of entry_zones.
std::vector<ZoneDoc> carve_entry_zones(Game& game) {
    const uint64_t w = game.map.w;
    const uint64_t h = game.map.h;
    std::vector<ZoneDoc> zones;
    for (const EntryZone& z : entry_zones) {
        const int32_t cx = zone_centre(z.fx, w);
        const int32_t cy = zone_centre(z.fy, h);
        for (int32_t y = cy - 2; y <= cy + 2; ++y) {
            for (int32_t x = cx - 2; x <= cx + 2; ++x) {
                // Tiles lie row by row; zone_centre keeps x and y in range, so the index needs no
                // check.
                Tile& t = game.map.t[static_cast<uint64_t>(y) * w + static_cast<uint64_t>(x)];
                if (keeps_kind(t.k)) continue;
                t.k = TileKind::Floor;
                t.o = Side::Hero;
            }
        }
        ZoneDoc zone;
        zone.name = z.name;
        zone.shape = "rect";
        // The corners are the first and last carved tiles, so a zone spans four from corner to
        // corner but covers five tiles.
        zone.from = MapPoint{static_cast<float>(cx - 2), static_cast<float>(cy - 2)};
        zone.to = MapPoint{static_cast<float>(cx + 2), static_cast<float>(cy + 2)};
        zones.push_back(std::move(zone));
    }
    return zones;
}

}  // namespace bm
