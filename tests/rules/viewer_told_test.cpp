// What the player is told of what another side does to it, whoever acts when it happens: its own
// dead, its own towers and no one else's, its Core struck, an attack on it called off. Each story
// runs through the real step, the player's orders given as commands and the rival acting in its
// own turn; each message is read in English and in German, as the feed shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/lang.h"
#include "model/command.h"
#include "model/feedback.h"
#include "model/master_swap.h"
#include "model/names.h"
#include "model/units.h"
#include "rules/cores.h"
#include "rules/hash.h"
#include "rules/step.h"
#include "rules/towers.h"
#include "rules_fixture.h"
#include "world/mapgen.h"

namespace bm {
namespace {

constexpr SideIndex mossgrim = 2;
constexpr uint8_t warning_sound = 15;

struct Heard {
    float time = 0.0f;
    std::string key;
    std::vector<std::string> args;
};

// One language's text of a message, as the feed shows it.
struct Said {
    const char* language;
    std::string text;
};

std::string shown(const Heard& h, const char* language) {
    select_language(language);
    std::string text = tr_args(h.key, h.args);
    select_language("en");
    return text;
}

void expect_said(const Heard& h, const std::vector<Said>& table) {
    for (const Said& s : table) {
        SCOPED_TRACE(s.language);
        EXPECT_EQ(shown(h, s.language), s.text);
    }
}

// A 40 x 15 field of open floor: the player's base on the left and Mossgrim's on the right, each
// set up as a free game sets it up; Mossgrim plays easy, so that he keeps no guards at home. The
// player acts, hints are off and the Hero Gate is shut: nothing comes but what the story sends.
struct Field : test::Match {
    ScopedCurrentSide side_guard{0};
    std::vector<Heard> heard;
    std::vector<Heard> cues;  // key empty, the sound in args
    int32_t seq = 0;

    Field() : Match(40, 15, TileKind::Floor, Side::None) {
        stamp_core_area(game.map.t, player_side, 6, 6);
        game.map.core = TilePoint{6, 6};
        place_core(game, mossgrim, 32, 7, 0);
        game.gate_on = false;
        game.hints_on = false;
    }

    // A unit of `side` made as its own master makes it (heroes as a wave makes them).
    uint32_t spawn(SideIndex side, UnitKind kind, float x, float y) {
        const SideIndex acting = game.cur_side;
        const bool hero = side == hero_side;
        if (!hero) switch_master(game, side);
        const uint32_t id = spawn_unit(game, kind, hero, 1, x, y);
        if (hero) game.ents.back().side = hero_side;
        switch_master(game, acting);
        return id;
    }

    Ent& find(uint32_t id) {
        for (Ent& e : game.ents)
            if (e.id == id) return e;
        return game.ents.back();
    }

    const Ent* unit(uint32_t id) const {
        for (const Ent& e : game.ents)
            if (e.id == id) return &e;
        return nullptr;
    }

    // Four heroes' catapults in a row along the bottom edge, one volley enough for a new tower
    // (the workers of its side mend a tower struck more slowly).
    void siege_train(float x) {
        for (int i = 0; i < 4; ++i) spawn(hero_side, UnitKind::Catapult, x + static_cast<float>(i), 13.5f);
    }

    // The rival builds as its own turn does.
    void rival_tower(TowerKind kind, int32_t x, int32_t y) {
        switch_master(game, mossgrim);
        place_tower(game, kind, x, y);
        switch_master(game, player_side);
    }

    void order(CommandAct act) { step_simulation(game, {Command{act, seq++, player_side}}, 0); }

    // Plays `seconds` of the match step by step, keeping what the player was told and heard.
    void play(float seconds, const std::function<bool()>& done = {}) {
        collect();
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
            step_simulation(game, {}, 1);
            collect();
            if (done && done()) return;
        }
    }

    void collect() {
        for (const LogMessage& m : game.log) heard.push_back(Heard{game.time, m.key, m.args});
        recycle_log(game);
        for (const SoundCue& s : game.sounds) cues.push_back(Heard{game.time, "", {std::to_string(s.sound)}});
        game.sounds.clear();
    }

    std::vector<Heard> told(const std::string& key) const {
        std::vector<Heard> out;
        for (const Heard& h : heard)
            if (h.key == key) out.push_back(h);
        return out;
    }

    bool sounded_at(uint8_t sound, float time) const {
        return std::any_of(cues.begin(), cues.end(),
                           [&](const Heard& c) { return c.time == time && c.args[0] == std::to_string(sound); });
    }

    uint64_t creatures_of(SideIndex side) const {
        return static_cast<uint64_t>(std::count_if(game.ents.begin(), game.ents.end(), [&](const Ent& e) {
            return e.alive && !e.hero && e.side == side && e.kind != UnitKind::Worker;
        }));
    }

    // Knights that march on Mossgrim's Core from the far side of his land, as a wave sent at him.
    void march_on_mossgrim(int knights) {
        for (int i = 0; i < knights; ++i) {
            const uint32_t id = spawn(hero_side, UnitKind::Knight, 38.5f, 2.5f + static_cast<float>(i));
            find(id).target = mossgrim;
        }
    }

    // Mossgrim's army of four kobolds beside his core, moments before an easy rival may first
    // attack.
    void muster() {
        for (int i = 0; i < 4; ++i) spawn(mossgrim, UnitKind::Kobold, 30.5f, 3.5f + static_cast<float>(i));
        game.time = 935.0f;
    }
};

TEST(ViewerTold, ARivalsArmyOnTheCoreRaisesTheAlarmWithHintsOffAndItsKillsAreTold) {
    Field f;
    f.muster();
    const uint32_t imp = f.spawn(player_side, UnitKind::Worker, 12.5f, 7.5f);
    const MessageArg ref = unit_ref(*f.unit(imp));
    const std::string imp_name = std::string(ref.head) + std::string(ref.own.data(), ref.own_size);
    f.play(100.0f);

    const std::vector<Heard> launched = f.told("msg.rival1_attack");
    ASSERT_EQ(launched.size(), 1u);
    expect_said(launched[0], {{"en", "Mossgrim attacks you! Creatures: 4."},
                              {"de", "Mossgrim greift Euch an! Kreaturen: 4."}});

    // The blows fall in Mossgrim's turns; the alarm sounds with its warning at the first and then
    // again only once 30 s have passed.
    ASSERT_LT(f.game.core_hp, 2000.0f);
    const std::vector<Heard> alarms = f.told("hint.core_attacked");
    ASSERT_GE(alarms.size(), 2u);
    for (size_t i = 0; i < alarms.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(f.sounded_at(warning_sound, alarms[i].time));
        if (i > 0) {
            EXPECT_GT(alarms[i].time - alarms[i - 1].time, 30.0f);
        }
    }
    expect_said(alarms[0], {{"en", "The Soul Core is under attack!"}, {"de", "Der Seelenkern wird angegriffen!"}});

    // The imp, slain by Mossgrim's kobolds in their turns, is mourned by name.
    EXPECT_EQ(f.unit(imp), nullptr);
    const std::vector<Heard> died = f.told("msg.creature_died");
    ASSERT_EQ(died.size(), 1u);
    EXPECT_EQ(died[0].args, std::vector<std::string>{imp_name});
    const Heard name{0.0f, "{0}", died[0].args};  // the name as each language writes it
    expect_said(died[0], {{"en", shown(name, "en") + " has died."}, {"de", shown(name, "de") + " ist gestorben."}});
}

// An attack on the player announced at its launch and then called off is told, with the
// creatures Mossgrim has left, once the turning back has held for 20 s: when the player's towers
// thin his army, and when knights march on his Core and he turns home to drive them off.
struct CallOff {
    const char* what;
    std::function<void(Field&)> before;  // the player's orders before the hour
    std::function<void(Field&)> after;   // what comes once the army strikes the Core
};

TEST(ViewerTold, AnAttackOnThePlayerCalledOffIsTold) {
    const CallOff rows[] = {
        {"two arrow towers by the core thin the army",
         [](Field& f) {
             f.order(act_with_tile(CommandTag::Tower, TilePoint{10, 5}, 0));
             f.order(act_with_tile(CommandTag::Tower, TilePoint{10, 9}, 0));
         },
         nullptr},
        {"three knights march on Mossgrim's Core while his army is away", [](Field&) {},
         [](Field& f) { f.march_on_mossgrim(3); }},
    };
    for (const CallOff& row : rows) {
        SCOPED_TRACE(row.what);
        Field f;
        f.muster();
        row.before(f);
        f.play(60.0f, [&] { return !f.told("msg.rival1_attack").empty(); });
        EXPECT_EQ(f.told("msg.rival1_attack").size(), 1u);
        if (row.after) {
            f.play(60.0f, [&] { return !f.told("hint.core_attacked").empty(); });
            EXPECT_FALSE(f.told("hint.core_attacked").empty());
            row.after(f);
        }
        float turned = 0.0f;
        f.play(90.0f, [&] {
            if (f.game.rivals[0].attacking) turned = f.game.time;
            return !f.told("msg.rival1_retreat").empty();
        });
        const std::vector<Heard> back = f.told("msg.rival1_retreat");
        EXPECT_EQ(back.size(), 1u);
        if (back.empty()) continue;
        EXPECT_FALSE(f.game.rivals[0].attacking);
        EXPECT_GE(back[0].time - turned, 20.0f) << "told " << back[0].time << " s, turned back " << turned << " s";
        const std::string left = std::to_string(f.creatures_of(mossgrim));
        expect_said(back[0], {{"en", "Mossgrim turns back! Creatures: " + left + "."},
                              {"de", "Mossgrim zieht sich zurück! Kreaturen: " + left + "."}});
    }
}

// A tower's fall is told to its owner as its own and to the side whose blow felled it as an
// enemy's; heroes razing Mossgrim's tower tell the player nothing, however the turns fall.
struct TowerFall {
    const char* what;
    std::function<void(Field&)> set_up;
    std::vector<std::string> told;  // what the player hears of it
    std::vector<Said> words;        // of the one it hears
};

void hero_tower(Field& f, int32_t x, int32_t y) {
    Tile& t = f.at(x, y);
    t.k = TileKind::Tower;
    t.o = Side::Hero;
    Tower tower;
    tower.id = f.game.next_id++;
    tower.kind = TowerKind::Arrow;
    tower.tile = static_cast<TileIndex>(y) * f.game.map.w + static_cast<TileIndex>(x);
    tower.level = 1;
    tower.hp = 300.0f;
    tower.cd = 1.0f;
    tower.hero = true;
    f.game.towers.push_back(tower);
}

TEST(ViewerTold, ATowersFallIsToldToItsOwnerAndToTheSideThatFelledIt) {
    const TowerFall rows[] = {
        {"a siege train razes Mossgrim's tower right after the player's imp has had its turn",
         [](Field& f) {
             f.rival_tower(TowerKind::Arrow, 29, 11);
             f.spawn(player_side, UnitKind::Worker, 4.5f, 4.5f);
             f.siege_train(24.5f);
         },
         {},
         {}},
        {"a siege train razes the player's tower right after Mossgrim's kobold has had its turn",
         [](Field& f) {
             f.order(act_with_tile(CommandTag::Tower, TilePoint{11, 11}, 0));
             f.spawn(mossgrim, UnitKind::Kobold, 35.5f, 4.5f);
             f.siege_train(16.5f);
         },
         {"msg.tower_destroyed"},
         {{"en", "Your Arrow tower has been destroyed!"}, {"de", "Zerstört: Euer Pfeilturm!"}}},
        {"the player's ogres, ordered to, raze a heroes' tower",
         [](Field& f) {
             hero_tower(f, 13, 13);
             f.spawn(player_side, UnitKind::Ogre, 10.5f, 10.5f);
             f.spawn(player_side, UnitKind::Ogre, 10.5f, 11.5f);
             f.order(act_attack(MapPoint{13.5f, 13.5f}, std::nullopt));
         },
         {"msg.enemy_tower_destroyed"},
         {{"en", "Enemy Arrow tower destroyed!"}, {"de", "Feindlichen Turm zerstört: Pfeilturm!"}}},
        {"Mossgrim's tower shoots down a heroes' tower in the player's part of the step",
         [](Field& f) {
             for (int i = 0; i < 3; ++i) f.rival_tower(TowerKind::Arrow, 28, 11);  // built, raised to 3
             hero_tower(f, 24, 13);
         },
         {},
         {}},
    };
    for (const TowerFall& row : rows) {
        SCOPED_TRACE(row.what);
        Field f;
        row.set_up(f);
        std::vector<uint32_t> standing;
        for (const Tower& t : f.game.towers) standing.push_back(t.id);
        const auto one_fell = [&] {
            return std::any_of(standing.begin(), standing.end(), [&](uint32_t id) {
                return std::none_of(f.game.towers.begin(), f.game.towers.end(), [&](const Tower& t) { return t.id == id; });
            });
        };
        f.play(150.0f, one_fell);
        ASSERT_TRUE(one_fell());
        std::vector<std::string> told;
        for (const Heard& h : f.heard)
            if (h.key == "msg.tower_destroyed" || h.key == "msg.enemy_tower_destroyed") told.push_back(h.key);
        EXPECT_EQ(told, row.told);
        if (!told.empty()) expect_said(f.told(told[0])[0], row.words);
    }
}

// When Mossgrim's Core falls, what he built falls with it: heroes that come by later find no
// tower of his to raze, and nobody is told of one as their own.
TEST(ViewerTold, AFallenMastersTowerIsToldToNobodyAsTheirOwn) {
    Field f;
    f.rival_tower(TowerKind::Arrow, 29, 11);
    f.spawn(player_side, UnitKind::Worker, 4.5f, 4.5f);
    ASSERT_EQ(f.game.towers.size(), 1u);
    core_destroyed(f.game, 0);
    f.siege_train(24.5f);
    f.play(150.0f);
    EXPECT_TRUE(f.told("msg.tower_destroyed").empty());
    EXPECT_TRUE(f.told("msg.enemy_tower_destroyed").empty());
    EXPECT_TRUE(f.game.towers.empty());
    EXPECT_EQ(f.at(29, 11).k, TileKind::Floor);
}

// A kill pays its loot and tells its news to the side whose unit or tower made it, whoever acts
// when the blow falls: kills in the player's part of the step that the player did not make pay
// and tell the player nothing.
struct Kill {
    const char* what;
    std::function<uint32_t(Field&)> set_up;  // gives the victim
    const char* told;                        // what the player hears of it, or null
    std::vector<Said> words;
};

TEST(ViewerTold, TheLootOfAKillGoesToTheSideThatMadeIt) {
    constexpr SideIndex brakka = 3;
    const Kill rows[] = {
        {"Mossgrim's tower shoots a hero",
         [](Field& f) {
             f.rival_tower(TowerKind::Arrow, 29, 11);
             const uint32_t id = f.spawn(hero_side, UnitKind::Knight, 27.5f, 11.5f);
             f.find(id).hp = 1.0f;
             return id;
         },
         nullptr,
         {}},
        {"Mossgrim's tower shoots a kobold of Brakka's",
         [](Field& f) {
             place_core(f.game, brakka, 20, 1, 0);
             f.rival_tower(TowerKind::Arrow, 29, 11);
             // On Mossgrim's land: before its hour its tower shoots an enemy's units nowhere else.
             f.at(27, 11).o = owner_of_side(mossgrim);
             const uint32_t id = f.spawn(brakka, UnitKind::Kobold, 27.5f, 11.5f);
             f.find(id).hp = 1.0f;
             return id;
         },
         nullptr,
         {}},
        {"a hero slays Mossgrim's kobold in the player's turn",
         [](Field& f) {
             const uint32_t id = f.spawn(mossgrim, UnitKind::Kobold, 20.5f, 11.5f);
             f.find(id).hp = 1.0f;
             f.spawn(player_side, UnitKind::Worker, 4.5f, 4.5f);  // the hero acts under the player
             f.spawn(hero_side, UnitKind::Knight, 21.5f, 11.5f);
             return id;
         },
         nullptr,
         {}},
        {"the player's tower shoots a hero",
         [](Field& f) {
             f.order(act_with_tile(CommandTag::Tower, TilePoint{11, 11}, 0));
             const uint32_t id = f.spawn(hero_side, UnitKind::Knight, 13.5f, 11.5f);
             f.find(id).hp = 1.0f;
             return id;
         },
         "msg.hero_slain",
         {{"en", "Hero slain: Knight. Bounty: 120 gold."}, {"de", "Held erschlagen: Ritter. Kopfgeld: 120 Gold."}}},
    };
    for (const Kill& row : rows) {
        SCOPED_TRACE(row.what);
        Field f;
        const uint32_t victim = row.set_up(f);
        f.game.gold = 0.0f;
        const float gold = f.game.gold;
        f.play(30.0f, [&] { return f.unit(victim) == nullptr || !f.unit(victim)->alive; });
        ASSERT_TRUE(f.unit(victim) == nullptr || !f.unit(victim)->alive);
        std::vector<Heard> loot;
        for (const Heard& h : f.heard)
            if (h.key == "msg.hero_slain" || h.key == "msg.rival_unit_slain" || h.key == "msg.hero_captured")
                loot.push_back(h);
        if (row.told == nullptr) {
            EXPECT_TRUE(loot.empty());
            EXPECT_EQ(f.game.gold, gold);
            continue;
        }
        ASSERT_EQ(loot.size(), 1u);
        EXPECT_EQ(loot[0].key, row.told);
        EXPECT_GT(f.game.gold, gold);
        expect_said(loot[0], row.words);
    }
}

// An army that wavers at its border says nothing more: Mossgrim's attack is announced, turns back
// when a hero comes onto his land, and goes out again within seconds once the hero is slain,
// twice; neither the relaunches nor the turnings back, none of which held, are told, and the
// attack stays the player's last word of it.
TEST(ViewerTold, AnAttackCalledOffAndRelaunchedWithinSecondsIsToldOnce) {
    Field f;
    f.muster();
    f.play(60.0f, [&] { return !f.told("msg.rival1_attack").empty(); });
    ASSERT_EQ(f.told("msg.rival1_attack").size(), 1u);
    int launches = 1;
    bool was = f.game.rivals[0].attacking;
    float longest_off = 0.0f, off_since = 0.0f;
    const auto count = [&] {
        const bool now = f.game.rivals[0].attacking;
        if (now && !was) {
            ++launches;
            longest_off = std::max(longest_off, f.game.time - off_since);
        }
        if (!now && was) off_since = f.game.time;
        was = now;
        return false;
    };
    const float start = f.game.time;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        f.play(40.0f, [&] { count(); return f.game.rivals[0].attacking && !f.told("hint.core_attacked").empty(); });
        f.spawn(hero_side, UnitKind::Knight, 35.5f, 10.5f);
        f.play(30.0f, [&] { count(); return !f.game.rivals[0].attacking; });
        EXPECT_FALSE(f.game.rivals[0].attacking);
        f.play(25.0f, [&] { count(); return f.game.rivals[0].attacking; });
    }
    EXPECT_LT(f.game.time - start, 120.0f);
    EXPECT_GE(launches, 3);
    EXPECT_LT(longest_off, 20.0f);
    f.play(30.0f);
    EXPECT_TRUE(f.game.rivals[0].attacking);
    const std::vector<Heard> out = f.told("msg.rival1_attack");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(f.told("msg.rival1_retreat").empty());
    expect_said(out[0], {{"en", "Mossgrim attacks you! Creatures: 4."},
                         {"de", "Mossgrim greift Euch an! Kreaturen: 4."}});
}

// A turning back that held is told, and the attack that follows it is told again, 40 s after the
// turning back's word at the soonest, so that each word comes at most once a minute: Mossgrim's
// army of eight strikes the player's Core, turns home when three knights march on his, and holds
// there while three more follow; once they are slain it goes out again within seconds of the word.
TEST(ViewerTold, AnAttackAfterAToldTurningBackIsToldAgainOnceAMinuteHasPassed) {
    Field f;
    f.muster();
    for (int i = 0; i < 4; ++i) f.spawn(mossgrim, UnitKind::Kobold, 29.5f, 3.5f + static_cast<float>(i));
    std::vector<float> launched{0.0f};
    bool was = false;
    const auto watch = [&] {
        if (f.game.rivals[0].attacking && !was) launched.push_back(f.game.time);
        was = f.game.rivals[0].attacking;
        return false;
    };
    f.play(60.0f, [&] { watch(); return !f.told("hint.core_attacked").empty(); });
    f.march_on_mossgrim(3);
    f.play(16.0f, watch);
    f.march_on_mossgrim(3);
    f.play(90.0f, [&] { watch(); return f.told("msg.rival1_attack").size() > 1 || f.game.core_hp <= 0.0f; });

    const std::vector<Heard> out = f.told("msg.rival1_attack");
    const std::vector<Heard> back = f.told("msg.rival1_retreat");
    ASSERT_EQ(out.size(), 2u);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_LT(out[0].time, back[0].time);
    EXPECT_LT(back[0].time, out[1].time);
    // The army went out again within seconds of the word and a minute of the first attack's, and
    // is told of at the first of Mossgrim's turns (5.2 s apart at most) once the 40 s have passed.
    ASSERT_GE(launched.size(), 3u);
    EXPECT_LT(launched.back() - back[0].time, 20.0f);
    EXPECT_LT(launched.back() - out[0].time, 60.0f);
    EXPECT_GE(out[1].time - back[0].time, 40.0f);
    EXPECT_LT(out[1].time - back[0].time, 40.0f + 1.15f * 5.2f);
    EXPECT_GE(out[1].time - out[0].time, 60.0f);
    EXPECT_TRUE(f.game.rivals[0].attacking);
    EXPECT_GT(f.game.core_hp, 0.0f);
    const std::string left = std::to_string(f.creatures_of(mossgrim));
    expect_said(out[1], {{"en", "Mossgrim attacks you! Creatures: " + left + "."},
                         {"de", "Mossgrim greift Euch an! Kreaturen: " + left + "."}});
}

// What the attacked player last heard is part of the match, so it is the same on every machine
// of a network match whoever views it: the player's towers thin Mossgrim's attack, seen on the
// attacked player's machine and on a fellow player's (side 3), the two matches step for step
// alike; only the attacked player hears of it.
TEST(ViewerTold, WhatTheAttackedPlayerHeardIsTheSameMatchOnEveryPlayersMachine) {
    std::vector<uint64_t> hashes[2];
    size_t words[2] = {0, 0};
    for (const SideIndex viewer : {SideIndex{0}, SideIndex{3}}) {
        SCOPED_TRACE(static_cast<int>(viewer));
        Field f;
        f.game.participants = {player_side, 3};
        f.game.viewer_side = viewer;
        f.muster();
        f.order(act_with_tile(CommandTag::Tower, TilePoint{10, 5}, 0));
        f.order(act_with_tile(CommandTag::Tower, TilePoint{10, 9}, 0));
        std::vector<uint64_t>& seen = hashes[viewer == 0 ? 0 : 1];
        int step = 0;
        f.play(150.0f, [&] {
            if (++step % 50 == 0) seen.push_back(game_state_hash(f.game));
            return false;
        });
        words[viewer == 0 ? 0 : 1] = f.told("msg.rival1_attack").size() + f.told("msg.rival1_retreat").size();
    }
    EXPECT_EQ(words[0], 2u) << "the attacked player hears of the attack and its turning back";
    EXPECT_EQ(words[1], 0u);
    ASSERT_EQ(hashes[0].size(), hashes[1].size());
    for (size_t i = 0; i < hashes[0].size(); ++i) {
        ASSERT_EQ(hashes[0][i], hashes[1][i]) << "the matches part at " << i + 1 << " s";
    }
}

}  // namespace
}  // namespace bm
