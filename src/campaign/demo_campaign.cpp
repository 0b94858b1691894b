// demo_campaign: "Demo: every trigger", two missions that show the mission scripts at work.
#include "campaign/demo_campaign.h"

#include "base/lang.h"
#include "campaign/custom_mission.h"
#include "campaign/demo_map.h"
#include "campaign/doc_building.h"
#include "model/room_counts.h"
#include "world/fog.h"

#include <algorithm>

namespace bm {

namespace {

// Builds a two-mission campaign document in memory, using short helpers for the nested script
// blocks. The first mission is made in two stages: its settings and scripts are written as data,
// then a match is started from a stripped copy, its map is carved, and the carved map and zones
// are stored in the document. The scripts refer to zones by name, so "vault", "den", "border",
// "field" and "tunnel" must match the names carve_demo_map returns. The second mission sets no map
// or zones of its own.
Block message(const char* key) { return Block{block::Message{tr(key)}}; }

Val var(const char* name) { return Val{val::Var{name}}; }
Val cmp(const char* op, Val a, Val b) { return Val{val::Cmp{op, std::move(a), std::move(b)}}; }
Val both(Val a, Val b) { return Val{val::And{std::move(a), std::move(b)}}; }

// Wraps one concrete trigger type in TriggerKind; every trigger made through here starts enabled.
template <typename K>
TriggerDoc on(const char* name, K kind, bool once, std::vector<Block> script) {
    return make_trigger(name, TriggerKind{std::move(kind)}, once, true, std::move(script));
}

// The scripts talk to each other through variables: "knight_falls" raises "kills" for the victory
// check, and "clock" raises "ticks" for the tick script. Renaming a variable or zone means
// changing each place that spells it.
MissionScripts demo_first_scripts() {
    MissionScripts s;
    // The counters are set to 0 here, ahead of the triggers that add to them. The name "captain"
    // on the spawned Knights is the one "captain_falls" looks for.
    s.start = {message("demo.start"),
               Block{block::Objective{tr("demo.objective")}},
               Block{block::SetVar{"kills", num(0)}},
               Block{block::SetVar{"ticks", num(0)}},
               Block{block::SetVar{"noted", num(0)}},
               Block{block::Terrain{"vault", "floor"}},
               Block{block::Reveal{"vault"}},
               spawn_block(hero_side, "Knight", 2, 2, zone_place("field"), "captain")};
    // "kills" starts at 0 and each run of "knight_falls" adds 1, so the eighth run makes this
    // true.
    s.victory = {Block{block::If{cmp(">=", var("kills"), num(8)), {message("demo.win"), Block{block::Win{}}}, {}}}};
    // A creature count of zero loses only when the time is also above 600; before that it has no
    // effect.
    s.defeat = {Block{block::If{both(cmp("=", Val{val::Creatures{0, ""}}, num(0)), cmp(">", Val{val::Time{}}, num(600))),
                                {message("demo.lose"), Block{block::Lose{}}},
                                {}}}};
    // "ticks" stays at 4 or more once it gets there, so without "noted" the message would come
    // again on each later run. At 30 per "clock" firing, the fourth comes at 120.
    s.tick = {Block{block::If{both(cmp(">=", var("ticks"), num(4)), cmp("=", var("noted"), num(0))),
                              {message("demo.tick"), Block{block::SetVar{"noted", num(1)}}},
                              {}}}};
    // The flag after each kind is `once`. It is false for "clock", "knight_falls", "tower_down"
    // and "spell", whose effects must add up over many firings. The "research" loop raises "bonus"
    // from 0 to 3, so it grants 100 gold three times; "captain_falls" repeats 10 mana five times.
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

// Holds what both missions share; size, seed, gold, goals and scripts are left to the callers.
// `title` and `story` are language keys, and the story goes through story_text because its line
// breaks are written as two characters.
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

CampaignDoc demo_campaign() {
    CampaignDoc doc;
    doc.name = tr("demo.name");
    doc.author = "BryndleMarch";
    // Texts are resolved by tr while the document is built, so the language is recorded with them.
    // A change of language needs a new document.
    doc.language = current_language();
    MissionDoc first = demo_first_mission();
    {
        // Must come before the match is started: start_custom_mission leaves the thread's map size
        // at the match's, and this guard puts the old one back when the block ends.
        const KeptMapSize kept;
        // The map is made before the goals and scripts are filled in.
        MissionDoc plain = first;
        // Only the copy is stripped; `first` keeps its goals and scripts for the finished
        // document.
        plain.goals.clear();
        plain.scripts = MissionScripts{};
        // Both the mission's seed and this run seed are fixed, so the demo starts from the same
        // map each time it is built.
        Game game = start_custom_mission(plain, 0, 4242, false);
        // The order matters: carving changes tiles directly, the room counts and fog are then
        // redone for the new tiles, and only then is the match written out as the fixed map.
        first.zones = carve_demo_map(game);
        recount_rooms(game);
        reset_fog(game);
        first.map = fixed_map_of(game);
    }
    doc.missions.push_back(std::move(first));
    doc.missions.push_back(demo_second_mission());
    return doc;
}

MissionDoc demo_first_mission() {
    MissionDoc m = demo_mission_base("demo1", "demo.m1.title", "demo.m1.story");
    m.size = {80, 64};
    m.seed = 4242;
    m.gold = 4000.0f;
    m.gen = GenDoc{1, 0, 1, 0, 0, false};
    m.goals = {"Towers"};
    // The normal way on and the "rich" branch both lead to "demo2", which must equal the second
    // mission's key. The branch goal is written in the form parse_goal reads.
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
    // Waves are off in the shared settings, so this timer asks for one by script at 120.
    m.scripts.triggers = {make_trigger("half_time", TriggerKind{trigger::Timer{120, false}}, true, true,
                                       {Block{block::Wave{num(1)}}, message("demo.m2.wave")})};
    return m;
}

}  // namespace bm
