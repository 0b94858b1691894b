// The hero waves' warnings as a player meets them: free games with the Hero Gate started from the
// title, a dungeon kept with the mouse, and the message feed read frame by frame against the
// entries the heroes of each wave are sent through and reach.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/lang.h"
#include "campaign/skirmish.h"
#include "rules/waves.h"
#include "shell/match_start.h"
#include "tests/support/dungeon_player.h"

namespace bm {
namespace {

// A start of the seed chain, from `from` on, whose next free game has the Hero Gate.
uint32_t gate_chain(uint32_t from) {
    for (uint32_t s = from;; ++s)
        if (skirmish_has_gate(next_game_seed(s))) return s;
}

// New game from the title, the map size stepped with the screen's arrows, Start, and the help
// closed.
void start_free_game_of_size(test::DungeonPlayer& p, uint64_t side) {
    p.click(MenuItemTag::NewGame);
    while (p.state.settings.map_w != side) p.click(MenuItemTag::MapWidthStep, p.state.settings.map_w < side ? 1 : -1);
    while (p.state.settings.map_h != side) p.click(MenuItemTag::MapHeightStep, p.state.settings.map_h < side ? 1 : -1);
    p.click(MenuItemTag::StartNewGame);
    p.key(key_escape);  // the help
}

// What one wave said and did: the directions each of its warnings named, the directions of the
// entries its heroes were sent through, and of those they reached.
struct WaveSeen {
    std::vector<std::vector<std::string>> named;
    std::set<std::string> sent;
    std::set<std::string> reached;
    size_t heroes = 0;
};

// One free game played from its start: a way dug to the portal, a lair and a garden, and a second
// of each once five creatures have come, so that the waves grow with the dungeon. Frames run
// until `waves` waves have come and each of their heroes has reached its entry, lost its way or
// fallen, until the match ends, or until `frames` frames have run.
std::map<uint32_t, WaveSeen> play_waves(test::DungeonPlayer& p, uint32_t waves, int frames) {
    std::map<uint32_t, WaveSeen> seen;
    EXPECT_FALSE(p.state.game.map.portals.empty());
    if (!p.state.game.map.portals.empty()) {
        EXPECT_TRUE(p.dig_to(p.state.game.map.portals.front()));
    }
    EXPECT_TRUE(p.build_room(test::lair_slot, 3, 2));
    EXPECT_TRUE(p.build_room(test::farm_slot, 3, 2));
    bool grown = false;
    std::set<uint32_t> known;  // heroes there before the wave being watched
    for (const Ent& e : p.state.game.ents)
        if (e.hero) known.insert(e.id);
    struct Marching {
        uint32_t wave;
        TilePoint entry;
    };
    std::map<uint32_t, Marching> marching;
    double read_until = -1.0;
    const TilePoint core = p.state.game.map.core;
    for (int i = 0; i < frames && p.state.game.state == 0 && (p.state.game.wave < waves || !marching.empty()); ++i) {
        const uint32_t before = p.state.game.wave;
        p.step();
        if (!grown && p.creatures() >= 5) {
            grown = true;
            EXPECT_TRUE(p.build_room(test::lair_slot, 3, 2));
            EXPECT_TRUE(p.build_room(test::farm_slot, 2, 2));
        }
        // The feed's new lines: a warning names the wave's number, then its directions.
        double newest = read_until;
        for (const FeedEntry& f : p.state.hud.feed) {
            if (!(f.arrived > read_until)) continue;
            newest = std::max(newest, f.arrived);
            if (f.msg_key != "msg.wave_warn" && f.msg_key != "msg.wave_warn_dir" && f.msg_key != "msg.wave_warn_two")
                continue;
            EXPECT_FALSE(f.msg_args.empty()) << f.msg_key;
            if (f.msg_args.empty()) continue;
            seen[static_cast<uint32_t>(std::stoul(f.msg_args[0]))].named.emplace_back(f.msg_args.begin() + 1, f.msg_args.end());
        }
        read_until = newest;
        // A launch: the heroes new in this frame are the wave's, each sent to its entry.
        if (p.state.game.wave != before && p.state.game.wave <= waves) {
            WaveSeen& wave = seen[p.state.game.wave];
            for (const Ent& e : p.state.game.ents) {
                if (!e.hero || !known.insert(e.id).second) continue;
                ++wave.heroes;
                if (!e.waypoint) continue;
                wave.sent.insert("@" + std::string(entry_direction(core, *e.waypoint)));
                marching[e.id] = {p.state.game.wave, *e.waypoint};
            }
        }
        // A hero lets go of its entry once it stands at it (one whose way failed lets go afar).
        std::map<uint32_t, const Ent*> heroes;
        for (const Ent& e : p.state.game.ents)
            if (e.hero && e.alive) heroes[e.id] = &e;
        for (auto m = marching.begin(); m != marching.end();) {
            const auto found = heroes.find(m->first);
            if (found != heroes.end() && found->second->waypoint) {
                ++m;
                continue;
            }
            if (found != heroes.end()) {
                const Ent& e = *found->second;
                const float dx = e.x - (static_cast<float>(m->second.entry.x) + 0.5f);
                const float dy = e.y - (static_cast<float>(m->second.entry.y) + 0.5f);
                if (std::abs(dx) < 4.0f && std::abs(dy) < 4.0f)
                    seen[m->second.wave].reached.insert("@" + std::string(entry_direction(core, m->second.entry)));
            }
            m = marching.erase(m);
        }
    }
    return seen;
}

// Free games with the Hero Gate, each started from the title with its seed and map size: every
// wave that comes at the player is warned of by direction, and the directions its warnings name,
// each once in a message, are those of the entries its heroes are sent through, no more and no
// fewer; every entry a hero reaches is among them. The games are played on until waves through
// one direction and waves split over two directions have both come; the seeds and sizes are
// those of games in which the dungeon grows strong enough for the second.
TEST(WaveWarnings, NameTheDirectionsTheHeroesOfAFreeGameTake) {
    select_language("en");
    struct Played {
        uint64_t side;
        uint32_t chain_from;
        uint32_t waves;  // played until this many have come
    };
    const Played games[] = {{64, 1, 1}, {96, 2, 2}};
    size_t one_way = 0, two_ways = 0, reached = 0;
    for (const Played& g : games) {
        const uint32_t chain = gate_chain(g.chain_from);
        SCOPED_TRACE(testing::Message() << g.side << "x" << g.side << ", seed chain " << chain);
        test::DungeonPlayer p;
        p.state.new_game_seed = chain;
        start_free_game_of_size(p, g.side);
        ASSERT_FALSE(p.state.game.demo);
        ASSERT_TRUE(p.state.game.gate_on);
        ASSERT_TRUE(p.state.game.rivals.empty());
        const std::map<uint32_t, WaveSeen> seen = play_waves(p, g.waves, 4000);
        if (testing::Test::HasFatalFailure()) return;
        ASSERT_GE(p.state.game.wave, g.waves) << "the waves did not come";
        for (const auto& [n, wave] : seen) {
            if (n > g.waves) continue;  // warned of while the last wave's heroes still marched
            SCOPED_TRACE(testing::Message() << "wave " << n << " of " << wave.heroes << " heroes");
            ASSERT_FALSE(wave.sent.empty()) << "no hero was sent to an entry";
            std::set<std::string> named;
            for (const std::vector<std::string>& message : wave.named) {
                const std::set<std::string> own(message.begin(), message.end());
                EXPECT_EQ(own.size(), message.size()) << "a warning names a direction twice";
                named.insert(own.begin(), own.end());
            }
            EXPECT_EQ(named, wave.sent);
            for (const std::string& d : wave.reached) EXPECT_TRUE(wave.sent.contains(d)) << d;
            one_way += wave.sent.size() == 1 ? 1 : 0;
            two_ways += wave.sent.size() == 2 ? 1 : 0;
            reached += wave.reached.size();
        }
    }
    EXPECT_GE(one_way, 1u) << "no wave came through one direction";
    EXPECT_GE(two_ways, 1u) << "no wave came split over two directions";
    EXPECT_GE(reached, 1u) << "no hero reached its entry";
}

}  // namespace
}  // namespace bm
