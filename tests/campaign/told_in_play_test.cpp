// told_in_play: what the player is told of what other sides do, in free games played step by step
// with the player's opening as scripted input: a fallen master's towers razed by heroes are nobody's
// loss, a kill between two rivals pays the player nothing, the last word of an attack before its
// blow is the attack, whether it wavered within seconds or went out again after a told turning
// back, and a gold vein is news only where the player has an imp to bring it. Each match is one
// where the old rule told the player what it should not; each message is read in English and in
// Romanian as the player reads it.
#include "campaign/rival_trial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/lang.h"
#include "model/feedback.h"
#include "model/game.h"
#include "model/master_swap.h"
#include "model/unit_kinds.h"
#include "rules/commands.h"
#include "rules/step.h"

namespace bm {
namespace {

struct English {
    ~English() { select_language("en"); }
};

// A message the player was told, and when.
struct Told {
    float time = 0.0f;
    LogMessage message;
};

// A free game: its size, the seed given to seed_with_opponents with the opponents wished, and the
// rivals' difficulty.
struct FreeGame {
    uint64_t size;
    uint32_t seed;
    Opponents opponents;
    uint8_t difficulty;
};

std::string name_of(const FreeGame& g) {
    const char* against = g.opponents == Opponents::Gate ? "Gate" : g.opponents == Opponents::Rivals ? "Rivals" : "Any";
    return "free " + std::to_string(g.size) + " seed_with_opponents(" + std::to_string(g.seed) + ", " + against +
           ") difficulty " + std::to_string(g.difficulty);
}

// A free game played with the trial's opening, one step at a time, keeping what the player is told
// with its words' arguments (the feed shows them in the player's language).
struct PlayedMatch {
    HeadlessMatch match;
    std::vector<Told> told;

    explicit PlayedMatch(const FreeGame& g) {
        HeadlessMatchSetup setup;
        setup.seed = g.seed;
        setup.opponents = g.opponents;
        setup.settings.map_w = setup.settings.map_h = g.size;
        setup.settings.difficulty = g.difficulty;
        match = start_headless_match(setup);
        match.script = rival_trial_opening(match.game);
    }
    Game& game() { return match.game; }

    // One step as the headless match runs it, the log read before it is handed back.
    void step() {
        Game& game = match.game;
        while (match.next < match.script.size() && match.script[match.next].step <= match.step)
            queue_command(game, match.script[match.next++].act);
        std::vector<Command> commands = std::move(game.commands);
        game.commands.clear();
        step_simulation(game, commands, 1);
        for (const LogMessage& m : game.log) told.push_back({game.time, m});
        recycle_log(game);
        game.sounds.clear();
        ++match.step;
    }
    // Steps until `seconds` of game time have passed from the start or the match is over, calling
    // `each` after every step.
    void play_until(float seconds, const std::function<void()>& each = {}) {
        while (match.game.time < seconds && match.game.state == 0) {
            step();
            if (each) each();
        }
    }
    std::vector<Told> told_of(const std::string& key) const {
        std::vector<Told> out;
        for (const Told& t : told)
            if (t.message.key == key) out.push_back(t);
        return out;
    }
};

std::string said(const LogMessage& m, const char* language) {
    select_language(language);
    const std::string text = tr_args(m.key, m.args);
    select_language("en");
    return text;
}

// Whether a line the player was told reads `text` in `language`.
bool told_words(const PlayedMatch& p, const char* language, const std::string& text) {
    return std::any_of(p.told.begin(), p.told.end(), [&](const Told& t) { return said(t.message, language) == text; });
}

std::string words(const char* language, const std::string& key, const std::vector<std::string>& args) {
    select_language(language);
    const std::string text = tr_args(key, args);
    select_language("en");
    return text;
}

size_t player_imps(const Game& game) {
    return static_cast<size_t>(std::count_if(game.ents.begin(), game.ents.end(), [](const Ent& e) {
        return e.alive && !e.hero && e.side == player_side && e.kind == UnitKind::Worker;
    }));
}

size_t gold_tiles(const Game& game) {
    return static_cast<size_t>(
        std::count_if(game.map.t.begin(), game.map.t.end(), [](const Tile& t) { return t.k == TileKind::Gold; }));
}

size_t towers_on(const Game& game, Side owner) {
    return static_cast<size_t>(std::count_if(game.towers.begin(), game.towers.end(), [&](const Tower& t) {
        return !t.hero && t.tile < game.map.t.size() && game.map.t[t.tile].o == owner;
    }));
}

// Free 192 with the Hero Gate and one rival at Hard: the heroes break Mossgrim's Core at about 14
// minutes; under the old rule his four arrow towers stood on nobody's ground and the heroes razing
// them told the player, who built none, "Your Arrow tower has been destroyed!" four times. The
// first of these matches whose rival falls with a tower standing, a minute before its end, is read
// (the others are there should the rules move the first one's course).
TEST(ToldInPlay, AFallenMastersTowersRazedByHeroesAreNobodysLoss) {
    English english;
    const FreeGame games[] = {
        {192, 2, Opponents::Gate, 2},
        {256, 1, Opponents::Gate, 0},
    };
    for (const FreeGame& g : games) {
        PlayedMatch p(g);
        if (!p.game().gate_on || p.game().rivals.size() != 1) continue;
        const Side rival = owner_of_side(p.game().rivals[0].side);
        size_t rival_towers = 0;
        std::optional<float> fell;
        size_t most_player_towers = 0;
        while (p.game().time < 25.0f * 60.0f && p.game().state == 0 && !(fell && p.game().time > *fell + 60.0f)) {
            p.step();
            const Game& game = p.game();
            most_player_towers = std::max(most_player_towers, towers_on(game, Side::Player));
            if (!fell && game.rivals[0].alive) rival_towers = towers_on(game, rival);
            if (!fell && !game.rivals[0].alive) fell = game.time;
        }
        if (!fell || rival_towers == 0 || p.game().time < *fell + 60.0f) continue;
        SCOPED_TRACE(name_of(g));
        EXPECT_EQ(most_player_towers, 0u);
        // Nothing of his stands on the ground he left.
        EXPECT_EQ(towers_on(p.game(), Side::None), 0u);
        EXPECT_TRUE(p.told_of("msg.tower_destroyed").empty());
        for (const char* language : {"en", "ro"}) {
            SCOPED_TRACE(language);
            for (const char* kind : {"@tower.arrow", "@tower.cannon", "@tower.magic", "@tower.rune"})
                EXPECT_FALSE(told_words(p, language, words(language, "msg.tower_destroyed", {kind}))) << kind;
        }
        EXPECT_EQ(words("en", "msg.tower_destroyed", {"@tower.arrow"}), "Your Arrow tower has been destroyed!");
        EXPECT_EQ(words("ro", "msg.tower_destroyed", {"@tower.arrow"}), "Turn distrus: Turn de săgeți!");
        return;
    }
    FAIL() << "in none of the matches did a rival fall with a tower standing";
}

// Free 192 with two rivals at Hard: from about 9 minutes Mossgrim's and Lady Nightwell's units
// kill each other's far from anything of the player's; under the old rule a kill made in the
// player's part of the step was the player's, told as "Enemy Spider slain. Loot: 30 gold." and
// paid. A kill with none of the player's units or towers within 20 tiles pays and tells nothing.
// The first of these matches with such a kill in its first 11 minutes is read.
struct Fallen {
    float time;
    UnitKind kind;
    float gold_before;
    float gold_after;
    size_t told_from;  // the first line told in its step
};

TEST(ToldInPlay, AKillBetweenTwoRivalsPaysAndTellsThePlayerNothing) {
    English english;
    const FreeGame games[] = {
        {192, 2, Opponents::Rivals, 2},
        {256, 4, Opponents::Rivals, 1},
        {192, 1, Opponents::Rivals, 2},
    };
    for (const FreeGame& g : games) {
        PlayedMatch p(g);
        if (p.game().rivals.size() != 2) continue;
        std::vector<Fallen> far_kills;
        const auto near_the_player = [&](const Game& game, MapPoint at) {
            constexpr float near = 20.0f * 20.0f;
            const auto d2 = [&](float x, float y) { return (x - at.x) * (x - at.x) + (y - at.y) * (y - at.y); };
            for (const Ent& e : game.ents)
                if (e.alive && e.side == player_side && !e.hero && d2(e.x, e.y) < near) return true;
            for (const Tower& t : game.towers) {
                if (t.hero || game.map.t[t.tile].o != Side::Player) continue;
                const MapPoint c = tile_center(t.tile);
                if (d2(c.x, c.y) < near) return true;
            }
            return false;
        };
        const auto rival_unit = [](const Ent& e) {
            return e.alive && !e.hero && e.side != player_side && e.side != neutral_side && e.side != hero_side;
        };
        while (p.game().time < 11.0f * 60.0f && p.game().state == 0) {
            Game& game = p.game();
            std::vector<Ent> alive;
            for (const Ent& e : game.ents)
                if (rival_unit(e)) alive.push_back(e);
            const float gold = game.gold;
            const size_t told_from = p.told.size();
            p.step();
            std::vector<Fallen> fallen;
            bool any_near = false;
            for (const Ent& was : alive) {
                // A unit that fell may be gone from the list by the step's end: where it stood before.
                const auto now =
                    std::find_if(game.ents.begin(), game.ents.end(), [&](const Ent& e) { return e.id == was.id; });
                if (now != game.ents.end() && now->alive) continue;
                if (near_the_player(game, MapPoint{was.x, was.y})) any_near = true;
                fallen.push_back({game.time, was.kind, gold, game.gold, told_from});
            }
            if (!any_near) far_kills.insert(far_kills.end(), fallen.begin(), fallen.end());
        }
        const bool paid_kind = std::any_of(far_kills.begin(), far_kills.end(),
                                           [](const Fallen& f) { return unit_kind_info(f.kind).wage > 0; });
        // A kill of a unit with loot, so that a payment would show.
        if (!paid_kind) continue;
        SCOPED_TRACE(name_of(g));
        for (const Fallen& f : far_kills) {
            SCOPED_TRACE(std::to_string(f.time) + " s");
            const std::string loot = std::to_string(unit_kind_info(f.kind).wage / 2);
            const std::string kind = "@" + std::string(unit_kind_info(f.kind).name);
            EXPECT_FALSE(f.gold_after > f.gold_before)
                << "the player's gold rose from " << f.gold_before << " to " << f.gold_after;
            for (size_t i = f.told_from; i < p.told.size() && p.told[i].time == f.time; ++i) {
                EXPECT_NE(p.told[i].message.key, "msg.rival_unit_slain");
                for (const char* language : {"en", "ro"}) {
                    const std::string slain = words(language, "msg.rival_unit_slain", {kind, loot});
                    EXPECT_NE(said(p.told[i].message, language), slain) << language;
                }
            }
        }
        EXPECT_EQ(words("en", "msg.rival_unit_slain", {"@unit.spider", "30"}), "Enemy Spider slain. Loot: 30 gold.");
        EXPECT_EQ(words("ro", "msg.rival_unit_slain", {"@unit.spider", "30"}), "Dușman ucis: Păianjen. Pradă: 30 aur.");
        return;
    }
    FAIL() << "in none of the matches did a rival's unit with loot fall far from the player's";
}

// One rival's attacks on the player in a played match: when an attack on the player's Core went
// out and when it was called off, the first blow its creatures struck at the Core, and the keys of
// what the player is told of them.
struct AttackCourse {
    SideIndex side = 0;
    std::string attack_key, turn_back_key;
    std::vector<float> launched, called_off;
    std::optional<float> struck;
};

const char* rival_key_stem(SideIndex side) {
    return side == 2 ? "msg.rival1_" : side == 3 ? "msg.rival2_" : "msg.rival3_";
}

// Whether the rival of `side` attacks the player: its flag stands beside the player's Core.
bool attacks_player(const Game& game, const Rival& rival) {
    const MasterState* master = waiting_master(game, rival.side);
    if (!rival.attacking || master == nullptr || !master->flag) return false;
    const TilePoint f = tile_xy(*master->flag);
    return std::abs(game.map.core.x + 1 - f.x) <= 4 && std::abs(game.map.core.y + 1 - f.y) <= 4;
}

// Whether a creature of `side` stands at the player's Core, where its blows fall.
bool at_player_core(const Game& game, SideIndex side) {
    const float cx = static_cast<float>(game.map.core.x) + 1.5f, cy = static_cast<float>(game.map.core.y) + 1.5f;
    return std::any_of(game.ents.begin(), game.ents.end(), [&](const Ent& e) {
        return e.alive && !e.hero && e.side == side && std::abs(e.x - cx) < 2.5f && std::abs(e.y - cy) < 2.5f;
    });
}

// Plays the match until a rival's creatures strike the player's Core (or `minutes` have passed),
// following each rival's attacks on the player.
std::vector<AttackCourse> play_to_the_first_blow(PlayedMatch& p, float minutes) {
    std::vector<AttackCourse> courses;
    for (const Rival& r : p.game().rivals) {
        const std::string stem = rival_key_stem(r.side);
        courses.push_back({r.side, stem + "attack", stem + "retreat", {}, {}, std::nullopt});
    }
    std::vector<bool> was(courses.size(), false);
    const Game& game = p.game();
    bool struck = false;
    while (!struck && game.time < minutes * 60.0f && game.state == 0) {
        const float core_hp = game.core_hp;
        p.step();
        for (size_t i = 0; i < courses.size() && i < game.rivals.size(); ++i) {
            const bool on = attacks_player(game, game.rivals[i]);
            if (on && !was[i]) courses[i].launched.push_back(game.time);
            if (!on && was[i]) courses[i].called_off.push_back(game.time);
            was[i] = on;
            if (game.core_hp < core_hp && at_player_core(game, courses[i].side)) {
                courses[i].struck = game.time;
                struck = true;
            }
        }
    }
    return courses;
}

// The rival's attack and turning-back messages told before `until`, in order.
std::vector<Told> told_of_attacks(const PlayedMatch& p, const AttackCourse& c, float until) {
    std::vector<Told> out;
    for (const Told& t : p.told)
        if (t.time <= until && (t.message.key == c.attack_key || t.message.key == c.turn_back_key)) out.push_back(t);
    return out;
}

// What the player is told of a rival's attacks is true and never floods the feed: an attack
// first, then its turning back, in turn; a turning back only once the army has stayed away 20 s;
// each message at most once a minute; and the last word before its creatures strike the Core is
// the attack, read in English and in Romanian.
void expect_told_truly(const PlayedMatch& p, const AttackCourse& c) {
    ASSERT_TRUE(c.struck);
    const std::vector<Told> told = told_of_attacks(p, c, *c.struck);
    ASSERT_FALSE(told.empty());
    std::optional<float> last_attack, last_back;
    bool army_out = false;
    for (const Told& t : told) {
        SCOPED_TRACE(t.message.key + " told at " + std::to_string(t.time) + " s");
        if (t.message.key == c.attack_key) {
            EXPECT_FALSE(army_out);
            if (last_attack) {
                EXPECT_GE(t.time - *last_attack, 60.0f);
            }
            last_attack = t.time;
            army_out = true;
            continue;
        }
        EXPECT_TRUE(army_out);
        if (last_back) {
            EXPECT_GE(t.time - *last_back, 60.0f);
        }
        last_back = t.time;
        army_out = false;
        // The army has stayed away since its last call-off, at least 20 s.
        const auto off =
            std::find_if(c.called_off.rbegin(), c.called_off.rend(), [&](float o) { return o <= t.time; });
        ASSERT_NE(off, c.called_off.rend());
        EXPECT_GE(t.time - *off, 20.0f);
        EXPECT_FALSE(std::any_of(c.launched.begin(), c.launched.end(), [&](float l) { return l > *off && l <= t.time; }));
    }
    const Told& last = told.back();
    ASSERT_EQ(last.message.key, c.attack_key) << "the last word before the blow at " << *c.struck << " s, told at "
                                              << last.time << " s";
    ASSERT_EQ(last.message.args.size(), 1u);
    const std::string n = last.message.args[0];
    ASSERT_TRUE(c.side == 2 || c.side == 3);
    const std::string name = c.side == 2 ? "Mossgrim" : "Lady Nightwell";
    EXPECT_EQ(said(last.message, "en"), name + " attacks you! Creatures: " + n + ".");
    EXPECT_EQ(said(last.message, "ro"), name + " te atacă! Creaturi: " + n + ".");
}

// Free 256 with two rivals at Medium: Lady Nightwell's attack, told at 34.9 minutes, is called off
// at 35.4 and goes out again within four seconds, twice, and her creatures strike the Core at 37.5;
// under the old rule the player was told she turned back and never that she came on. An attack
// called off and relaunched within seconds is told once, and the attack is the last word before
// the blow. The first of these matches whose army wavers so before it strikes is read.
TEST(ToldInPlay, AnAttackThatWaversWithinSecondsIsToldOnceAndIsTheLastWordBeforeItsBlow) {
    English english;
    const FreeGame games[] = {
        {256, seed_with_opponents(1, Opponents::Rivals), Opponents::Rivals, 1},
        {64, 6, Opponents::Any, 2},
        {64, 38, Opponents::Any, 2},
    };
    for (const FreeGame& g : games) {
        PlayedMatch p(g);
        const std::vector<AttackCourse> courses = play_to_the_first_blow(p, 45.0f);
        for (const AttackCourse& c : courses) {
            if (!c.struck || c.launched.empty()) continue;
            const float first_told = c.launched.front();
            // Called off after the first launch and out again within 20 s, before the blow.
            const bool wavered = std::any_of(c.called_off.begin(), c.called_off.end(), [&](float off) {
                const auto soon = [&](float on) { return on > off && on - off < 20.0f; };
                return off > first_told && off < *c.struck && std::any_of(c.launched.begin(), c.launched.end(), soon);
            });
            if (!wavered) continue;
            SCOPED_TRACE(name_of(g) + ", rival side " + std::to_string(c.side));
            expect_told_truly(p, c);
            // Told once each way: the wavering adds no word.
            const std::vector<Told> told = told_of_attacks(p, c, *c.struck);
            const auto attack_since = [&](const Told& t) { return t.time >= first_told && t.message.key == c.attack_key; };
            EXPECT_EQ(std::count_if(told.begin(), told.end(), attack_since), 1);
            return;
        }
    }
    FAIL() << "in none of the matches did an attack on the player waver within seconds before it struck the Core";
}

// Free 128 at Hard: Mossgrim's attack, told at 7.2 minutes, is called off at 8.0; the turning back
// holds and is told at 8.4, and the army goes out again 34 s later and strikes the Core at 9.2;
// under the old rule an attack within a minute of a told turning back was never told, and "turns
// back" was the player's last word of it. The relaunch is told 40 s after the turning back's word,
// before the blow. The first of these matches whose army goes out again within a minute of a told
// turning back is read (the others, with the Hero Gate at Easy, are there should the rules move
// the first one's course).
TEST(ToldInPlay, AnAttackRelaunchedAfterAToldTurningBackIsToldAgainBeforeItsBlow) {
    English english;
    const FreeGame games[] = {
        {128, 21, Opponents::Any, 2},
        {192, 1, Opponents::Gate, 0},
        {256, 1, Opponents::Gate, 0},
    };
    for (const FreeGame& g : games) {
        PlayedMatch p(g);
        const std::vector<AttackCourse> courses = play_to_the_first_blow(p, 30.0f);
        for (const AttackCourse& c : courses) {
            if (!c.struck) continue;
            const std::vector<Told> told = told_of_attacks(p, c, *c.struck);
            const bool relaunched = std::any_of(told.begin(), told.end(), [&](const Told& t) {
                const auto within_a_minute = [&](float on) { return on > t.time && on - t.time < 60.0f; };
                return t.message.key == c.turn_back_key && std::any_of(c.launched.begin(), c.launched.end(), within_a_minute);
            });
            if (!relaunched) continue;
            SCOPED_TRACE(name_of(g) + ", rival side " + std::to_string(c.side));
            expect_told_truly(p, c);
            return;
        }
    }
    FAIL() << "in none of the matches did an attack on the player go out again within a minute of a told turning back";
}

// A gold vein opens in a free 64 at Easy: with one rival the player keeps its five imps and hears
// of it; with the Hero Gate its imps have fallen to the heroes by then, and nobody brings the news.
struct VeinCase {
    const char* what;
    uint32_t seed;
    Opponents opponents;
    bool imps;                 // the player has an imp when the vein opens
    const char* en;            // what the player is told, or null
    const char* ro;
};

TEST(ToldInPlay, OnlyAPlayerWithAnImpIsToldOfAGoldVein) {
    English english;
    const char* const compass[] = {"@dir.n", "@dir.ne", "@dir.e", "@dir.se", "@dir.s", "@dir.sw", "@dir.w", "@dir.nw"};
    const VeinCase cases[] = {
        {"one rival: the imps live", 2, Opponents::Rivals, true, "The imps report a new gold vein in the south-east!",
         "Drăcușorii raportează un filon nou de aur în partea de sud-est!"},
        {"the Hero Gate: the imps have fallen", 2, Opponents::Gate, false, nullptr, nullptr},
    };
    for (const VeinCase& c : cases) {
        SCOPED_TRACE(c.what);
        PlayedMatch p(FreeGame{64, c.seed, c.opponents, 0});
        std::optional<float> vein;
        size_t imps_then = 0;
        size_t told_before = 0, told_after = 0;
        size_t gold = gold_tiles(p.game());
        while (!vein && p.game().time < 12.0f * 60.0f && p.game().state == 0) {
            const size_t imps = player_imps(p.game());
            const size_t from = p.told.size();
            p.step();
            const size_t now = gold_tiles(p.game());
            if (now > gold + 1) {
                vein = p.game().time;
                imps_then = imps;
                told_before = from;
                told_after = p.told.size();
            }
            gold = now;
        }
        ASSERT_TRUE(vein) << "no vein opened";
        ASSERT_EQ(imps_then > 0, c.imps) << imps_then << " imps";
        std::vector<Told> news;
        for (size_t i = told_before; i < told_after; ++i)
            if (p.told[i].message.key == "msg.event_vein") news.push_back(p.told[i]);
        if (c.en == nullptr) {
            EXPECT_TRUE(p.told_of("msg.event_vein").empty());
            for (const char* language : {"en", "ro"}) {
                for (const char* way : compass) {
                    const std::string news_words = words(language, "msg.event_vein", {way});
                    EXPECT_FALSE(told_words(p, language, news_words)) << language << " " << way;
                }
            }
            continue;
        }
        ASSERT_EQ(news.size(), 1u);
        EXPECT_EQ(said(news[0].message, "en"), c.en);
        EXPECT_EQ(said(news[0].message, "ro"), c.ro);
    }
}

}  // namespace
}  // namespace bm
