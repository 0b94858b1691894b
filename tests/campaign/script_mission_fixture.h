// script_mission_fixture: a hand-made mission script for a free game: raiders on a timer, a
// zone that counts them in, a loop that pays and waits, and a win once enough were seen.
#pragma once

#include "campaign/headless_match.h"
#include "model/script_records.h"
#include "script/script_state.h"

namespace bm::test {

using bm::HeadlessMatch;

inline Val script_num(double n) { return Val{val::Num{n}}; }

// The start script and the two triggers meet in the variable `seen`: raid spawns a raider inside
// the zone, arrive adds one for it, and the loop ends once `seen` reaches `goal`. At one raider
// per 15 s, four take about a minute, so a match stopped at 40 s is still in the loop.
inline void add_raid_mission(Game& game) {
    const MapPoint centre{static_cast<float>(game.map.core.x) + 1.0f, static_cast<float>(game.map.core.y) + 1.0f};
    ZoneDoc home;
    home.name = "home";
    home.shape = "circle";
    home.at = centre;
    home.radius = 5.0f;

    MissionScripts s;
    // `goal` is set first because the objective's text reads it: it comes out as "See 4 raiders".
    s.start = {
        Block{block::SetVar{"goal", script_num(4)}},
        Block{block::Objective{"See {goal} raiders"}},
        Block{block::Until{Val{val::Cmp{">=", Val{val::Var{"seen"}}, Val{val::Var{"goal"}}}},
                           {Block{block::Gold{Val{val::Random{script_num(10), script_num(50)}}}},
                            Block{block::Wait{script_num(2)}}}}},
        Block{block::Message{"{seen} raiders seen"}},
        Block{block::Win{}},
    };
    TriggerDoc raid;
    raid.name = "raid";
    raid.kind = TriggerKind{trigger::Timer{15.0, true}};
    // Fired only once, raid would leave `seen` at 1, short of the 4 the loop waits for.
    raid.once = false;
    raid.script = {Block{block::Spawn{1, "knight", script_num(1), script_num(1), Place{place::Zone{"home"}}, "raider"}}};
    TriggerDoc arrive;
    arrive.name = "arrive";
    arrive.kind = TriggerKind{trigger::ZoneEnter{"home", 1, ""}};
    arrive.once = false;
    arrive.script = {Block{block::AddVar{"seen", script_num(1)}},
                     Block{block::Spawn{0, "kobold", script_num(1), script_num(2), Place{place::Event{}}, ""}}};
    s.triggers = {raid, arrive};
    // The scripts know the zone only by the name "home", so the zone itself is handed over beside
    // them.
    game.script = make_script_state(s, {home}, 0, 7);
}

// The mission goes in after the start, since its zone is placed around the started map's Core.
inline HeadlessMatch raid_match(uint32_t seed) {
    HeadlessMatchSetup setup;
    setup.seed = seed;
    setup.settings.map_w = 64;
    setup.settings.map_h = 64;
    HeadlessMatch m = start_headless_match(setup);
    add_raid_mission(m.game);
    return m;
}

}  // namespace bm::test
