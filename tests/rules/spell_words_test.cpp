// The words of every spell, trap and glow against what it does. Each is cast or set off on a small
// map with one of each kind of unit in reach: the player's creature, an imp, a rival's creature, a
// rival's imp, a wild beast, a hero and a monk. Who was struck is compared with whom the English text names as
// struck or spared, and each language's text must name the same groups and the same side effects,
// so that a translation that drops a claim fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/lang.h"
#include "rules/bridges.h"
#include "rules/flag.h"
#include "rules/rooms.h"
#include "rules/spells.h"
#include "rules/traps.h"
#include "rules/weather.h"
#include "rules_fixture.h"
#include "tests/support/word_stems.h"

namespace bm {
namespace {

using test::Match;

// Used as an index, so its order must match group_names, the `who` table in add_everyone and the
// `groups` array of each language. It is an unscoped enum so that it converts to size_t without a
// cast.
enum Group : size_t { Yours, Imp, Rival, RivalImp, Beast, Hero, Monk };
constexpr size_t group_count = 7;
constexpr std::array<std::string_view, group_count> group_names = {
    "the player's creature", "an imp", "a rival's creature", "a rival's imp", "a wild beast", "a hero", "a monk",
};

// What a text says besides whom it strikes, each checked against a run of its own.
enum class Extra { Bridge, Lava, RoomsStand, ManaTaken, ManaKept, EdgeStands, StaysWithoutGround, StruckOnce,
                   LandsOnStandingGround };
// Must equal the number of Extra values: the first test casts 0 to 8 back to Extra and uses the
// same number to index extra_names, so a new value needs a name at the same position and a scene
// in does().
constexpr size_t extra_count = 9;
constexpr std::array<std::string_view, extra_count> extra_names = {
    "sets a bridge alight", "freezes lava", "leaves room tiles standing",
    "takes its mana with nothing to act on", "keeps its mana with nothing to act on",
    "brings nothing down within two tiles of the map's edge", "leaves a unit in place with no ground to throw it to",
    "strikes a unit once however many tiles fall under it",
    "throws a unit only onto ground the same cast leaves standing",
};

// One claim of the English text: `phrase` (or one of its "|" alternatives) is in it.
struct GroupClaim {
    Group group;
    // Struck means touched in any way that struck() notices, for good or ill: the creatures that
    // heal or haste helps count as struck just like those a trap hurts.
    bool struck;
    // Must be found in each English text of the row. A trap has two texts, so alternatives serve
    // where they word the same thing differently, as the alarm's "calls your creatures|Your
    // creatures hurry to the spot" does.
    std::string_view phrase;
};
struct ExtraClaim {
    // At most one of ManaTaken and ManaKept fits a row, since does() answers them with opposite
    // results from the same scene.
    Extra extra;
    std::string_view phrase;
};

struct Row {
    // Builds the text keys in texts_of, and also picks the special scenes for "cavein" and
    // "goldrain" in does(), so renaming a row means changing it there too.
    std::string_view id;               // the tool's key part
    // Besides adding the second text, this moves the units to the trap's east side, keeps floor
    // under the trap in the bridge scene and lifts the demand for a claim about mana.
    bool trap = false;                 // its bestiary page says the same
    // Gets a freshly built match and returns nothing; the tests read what happened from the units,
    // tiles, mana and burning bridges afterwards.
    std::function<void(Match&)> act;   // cast at, or set off around, the centre of tile (8, 8)
    // May be empty only if the act strikes none of the seven units, as for summon, eye and
    // goldrain. Otherwise a group left out here fails the first test.
    std::vector<GroupClaim> groups;
    std::vector<ExtraClaim> extras;
};

// The middle of tile (8, 8), with eight tiles on each side on the 17 x 17 field, so effects around
// the spot stay well clear of the map's edge.
constexpr float cx = 8.5f;
constexpr float cy = 8.5f;
// The index of tile (8, 8), 8 * 17 + 8 = 144. It holds for a width of 17, so it has to change
// together with the size in Field.
constexpr TileIndex centre_tile = 8 * 17 + 8;

// Lightning, heal and summon have functions of their own and are called directly in the table; the
// other spells go through this helper.
void cast(Match& m, Spell s) { cast_spell(m.game, s, cx, cy); }

// A trap installed on the centre tile, given a second and a half of passes.
void set_off(Match& m, TrapKind kind) {
    // The trap is put straight into the game's list instead of being bought and built, so the
    // caller's mana and gold are left as they were.
    Trap t;
    t.id = 900;
    t.kind = kind;
    t.tile = centre_tile;
    t.stage = 3;
    t.hp = 150.0f;
    // The loop below counts `fired` upwards, so a start of 99 stands for a trap whose last firing
    // is long past.
    t.fired = 99.0f;
    m.game.traps.push_back(t);
    // 75 passes of 0.02 seconds make the second and a half. Effects that need several passes, such
    // as a boulder on its way, get that long to reach the units.
    for (int i = 0; i < 75; ++i) {
        // This helper runs update_traps alone, not a whole game step, so it moves both clocks
        // itself. They advance before the update, so that each pass already sees the new time.
        for (Trap& trap : m.game.traps) {
            trap.cd -= 0.02f;
            trap.fired += 0.02f;
        }
        update_traps(m.game);
    }
}

// The table is a function-local static: it is built on the first call and then shared, so callers
// hold references into it for as long as the tests run. The acts capture nothing and can be run
// again on any number of matches.
const std::vector<Row>& rows() {
    // The groups a text names together, and whether they are struck.
    const auto all = [](std::initializer_list<Group> groups, bool struck, std::string_view phrase) {
        // Turns one phrase into a claim per group. For example, {Yours, Imp} with "your creatures
        // and imps are spared" gives two claims that differ only in the group.
        std::vector<GroupClaim> out;
        for (Group g : groups) out.push_back({g, struck, phrase});
        return out;
    };
    const auto join = [](std::initializer_list<std::vector<GroupClaim>> parts) {
        // Strings the parts together in the order given. Each group should appear in one part
        // only, because the first test keeps a single answer per group and a later claim would
        // replace an earlier one.
        std::vector<GroupClaim> out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // A shorter phrase for lightning's rivals and beast; it is found inside the longer sentence
    // that the row also requires for the player's own units.
    constexpr std::string_view rivals_and_imps = "rivals' creatures and imps";
    // The phrases must follow the English texts, and the flags must follow the rules, so a change
    // to either shows up as a failure in the first test. Rows with no group claims still say
    // something: their act must leave all seven units unchanged. A side effect listed here is also
    // demanded of every translation.
    static const std::vector<Row> table = {
        {"lightning", false, [](Match& m) { cast_lightning(m.game, cx, cy); },
         join({all({Hero}, true, "Strikes the heroes at the spot"), all({Monk}, false, "monks shrug it off"),
               all({Yours, Imp}, false, "Your creatures and imps, rivals' creatures and imps, and wild beasts are never struck"),
               all({Rival, RivalImp, Beast}, false, rivals_and_imps)}),
         {{Extra::Bridge, "A bridge or drawbridge over water at the spot catches fire"},
          {Extra::ManaTaken, "Takes its mana even when nobody is there"}}},
        {"heal", false, [](Match& m) { cast_heal(m.game, cx, cy); },
         join({all({Yours, Imp}, true, "Heals everyone near the spot by half their health: your creatures and imps"),
               all({Rival, RivalImp, Beast}, true, "but also rivals' creatures and imps, and wild beasts"),
               all({Hero, Monk}, false, "Heroes and monks are never healed")}),
         {{Extra::ManaTaken, "Takes its mana even when nobody is there"}}},
        {"summon", false, [](Match& m) { cast_summon(m.game, cx, cy); }, {}, {}},
        {"eye", false, [](Match& m) { cast(m, Spell::Eye); }, {}, {}},
        {"cavein", false, [](Match& m) { cast(m, Spell::CaveIn); },
         join({all({Hero}, true, "Everyone there takes 60 damage"),
               all({Monk, Rival, RivalImp, Beast, Yours, Imp}, true,
                   "heroes, monks, rivals' creatures and imps, wild beasts, and your own creatures and imps too")}),
         {{Extra::RoomsStand, "room tiles stay standing"}, {Extra::ManaKept, "Without open floor it keeps its mana"},
          {Extra::EdgeStands, "nothing falls within two tiles of the map's edge"},
          {Extra::StaysWithoutGround, "or stays where it is when there is none"},
          {Extra::StruckOnce, "once per cast"},
          {Extra::LandsOnStandingGround, "onto walkable ground that the cast leaves standing"}}},
        {"haste", false, [](Match& m) { cast(m, Spell::Haste); },
         join({all({Yours, Imp}, true, "Your creatures and imps near the spot move, fight and work faster"),
               all({Hero, Monk, Rival, RivalImp, Beast}, false,
                   "Heroes, monks, rivals' creatures and imps, and wild beasts are never hastened")}),
         {{Extra::ManaKept, "With none of yours near, it keeps its mana"}}},
        {"stoneskin", false, [](Match& m) { cast(m, Spell::Stoneskin); },
         join({all({Yours, Imp}, true, "Your creatures and imps near the spot take only half damage"),
               all({Hero, Monk, Rival, RivalImp, Beast}, false,
                   "Heroes, monks, rivals' creatures and imps, and wild beasts never get it")}),
         {{Extra::ManaKept, "With none of yours near, it keeps its mana"}}},
        {"goldrain", false, [](Match& m) { cast(m, Spell::GoldRain); }, {},
         {{Extra::ManaKept, "while the treasury is full, it keeps its mana"}}},
        {"invisible", false, [](Match& m) { cast(m, Spell::Invisible); },
         join({all({Yours}, true, "Your creature nearest the spot turns invisible"), all({Imp}, false, "Never your imps"),
               all({Hero, Monk, Rival, RivalImp, Beast}, false,
                   "nor heroes, monks, rivals' creatures or imps, or wild beasts")}),
         {{Extra::ManaKept, "With no creature of yours near, it keeps its mana"}}},
        {"plague", false, [](Match& m) { cast(m, Spell::Plague); },
         join({all({Hero, Rival, RivalImp, Beast}, true,
                   "Infects the heroes, rivals' creatures and imps, and wild beasts near the spot"),
               all({Monk}, false, "Monks never catch it"), all({Yours, Imp}, false, "nor do your creatures and imps")}),
         {{Extra::ManaKept, "With nobody to infect, it keeps its mana"}}},
        {"quake", false, [](Match& m) { cast(m, Spell::Quake); },
         join({all({Hero, Rival, RivalImp, Beast}, true,
                   "heroes, rivals' creatures and imps, and wild beasts nearby take 40 damage and are stunned"),
               all({Monk}, false, "Monks stand firm"), all({Yours, Imp}, false, "your creatures and imps are spared")}),
         {{Extra::ManaTaken, "Takes its mana even when nobody is there"}}},
        {"freeze", false, [](Match& m) { cast(m, Spell::Freeze); },
         join({all({Hero, Rival, RivalImp, Beast}, true,
                   "chills the heroes, rivals' creatures and imps, and wild beasts there"),
               all({Monk, Yours, Imp}, false, "Monks, your creatures and imps are spared")}),
         {{Extra::Lava, "Freezes the lava near the spot"}, {Extra::ManaTaken, "Takes its mana even when nobody is there"}}},
        {"spikes", true, [](Match& m) { set_off(m, TrapKind::Spikes); },
         join({all({Hero, Monk, Rival, RivalImp, Beast}, true,
                   "under the feet of heroes, monks, rivals' creatures and imps, and wild beasts"),
               all({Yours, Imp}, false, "Your creatures and imps walk over them unharmed")}),
         {}},
        {"poison", true, [](Match& m) { set_off(m, TrapKind::Poison); },
         join({all({Hero, Monk, Rival, RivalImp, Beast}, true, "every hero, monk, rival's creature and imp, and wild beast inside"),
               all({Yours, Imp}, false, "your creatures and imps are spared")}),
         {}},
        {"fire", true, [](Match& m) { set_off(m, TrapKind::Fire); },
         join({all({Hero, Monk, Rival, RivalImp, Beast}, true, "first hero, monk, rival's creature or imp, or wild beast"),
               all({Yours, Imp}, false, "your creatures and imps are spared")}),
         {{Extra::Bridge, "bridge or drawbridge over water in its path catches fire"}}},
        {"roller", true, [](Match& m) { set_off(m, TrapKind::Roller); },
         join({all({Hero, Monk, Rival, RivalImp, Beast}, true,
                   "every hero, monk, rival's creature and imp, and wild beast in its way"),
               all({Yours, Imp}, false, "your creatures and imps are spared")}),
         {}},
        {"alarm", true, [](Match& m) { set_off(m, TrapKind::Alarm); },
         join({all({Yours}, true, "calls your creatures|Your creatures hurry to the spot"),
               all({Imp}, false, "your imps keep working"),
               all({Hero, Monk, Rival, RivalImp, Beast}, false, "a hero, monk, rival's creature or imp, or wild beast")}),
         {}},
        {"mine", true, [](Match& m) { set_off(m, TrapKind::Mine); },
         join({all({Hero, Monk, Rival, RivalImp, Beast}, true, "hero, monk, rival's creature or imp, or wild beast"),
               all({Yours, Imp}, false, "your creatures and imps are spared")}),
         {}},
        {"frost", true, [](Match& m) { set_off(m, TrapKind::Frost); },
         join({all({Hero, Monk, Rival, RivalImp, Beast}, true,
                   "slows and slowly hurts every hero, monk, rival's creature and imp, and wild beast near it"),
               all({Yours, Imp}, false, "your creatures and imps are spared")}),
         {{Extra::Lava, "keeps the lava around it frozen"}}},
    };
    return table;
}

// A 17 x 17 floor of the player's with plenty of mana, gold and an empty treasury.
struct Field : Match {
    Field() : Match(17, 17) {
        // does() compares against this same 1000 to tell whether a cast took its mana, so the two
        // numbers must change together.
        game.mana = 1000.0f;
        game.script = ScriptState{};
    }
};

// The seven groups, each one unit of 500 of 1000 health, clustered on the centre tile; a trap's
// intruders stand on its east side, where the jet and the boulder go.
std::array<size_t, group_count> add_everyone(Match& m, bool trap) {
    struct Who {
        // The player's creature and the rival's are both Kobolds, and the two imps are both
        // Workers, so a difference in how they fare comes from their side and not from their kind.
        UnitKind kind;
        SideIndex side;
        bool hero;
        // Offsets stay below half a tile, so everyone stands on tile (8, 8). The rival's imp, at
        // -0.35, is at x = 8.15.
        float dx, dy;   // around a spell's point
        // These are all positive in x, from 0.2 to 0.45, which puts the units at x = 8.7 to 8.95:
        // east of the trap, yet still on its tile.
        float tx, ty;   // beside a trap
    };
    // Rows follow the order of Group, because the loop below reads who[g] and stores the unit's
    // index under the same g.
    const std::array<Who, group_count> who = {{
        {UnitKind::Kobold, player_side, false, -0.3f, -0.3f, 0.3f, -0.25f},
        {UnitKind::Worker, player_side, false, 0.3f, -0.3f, 0.3f, 0.25f},
        {UnitKind::Kobold, 2, false, -0.3f, 0.3f, 0.2f, 0.0f},
        {UnitKind::Worker, 2, false, -0.35f, 0.0f, 0.25f, 0.1f},
        {UnitKind::CaveBear, neutral_side, false, 0.3f, 0.3f, 0.45f, 0.1f},
        {UnitKind::Knight, hero_side, true, 0.0f, -0.35f, 0.35f, -0.1f},
        {UnitKind::Monk, hero_side, true, 0.0f, 0.35f, 0.4f, 0.2f},
    }};
    std::array<size_t, group_count> index{};
    for (size_t g = 0; g < group_count; ++g) {
        const Who& w = who[g];
        // The reference is good only until the next unit is added, since `ents` is a vector and
        // may move when it grows. That is why indices are handed back instead of references.
        Ent& e = m.add_unit(w.kind, cx + (trap ? w.tx : w.dx), cy + (trap ? w.ty : w.dy), w.side, 2);
        e.hero = w.hero;
        e.max_hp = 1000.0f;
        // Half health leaves room for healing to show, and 500 is far above the 60 and 40 damage
        // the texts speak of, so one such blow changes the number without killing.
        e.hp = 500.0f;
        index[g] = m.game.ents.size() - 1;
    }
    return index;
}

// Whether anything the rules act on changed for the unit.
bool struck(const Ent& before, const Ent& after) {
    // Exact comparison of floats is right here, because a field that nobody wrote to keeps its
    // exact value. Position catches a throw and the job's kind catches the alarm's call. A spell
    // or trap whose effect lives in another field of Ent would count as sparing everyone until
    // that field is added.
    return before.hp != after.hp || before.alive != after.alive || before.slow != after.slow ||
           before.stun != after.stun || before.plague != after.plague || before.haste != after.haste ||
           before.shield != after.shield || before.invis != after.invis || before.x != after.x ||
           before.y != after.y || before.job.kind != after.job.kind;
}

std::array<bool, group_count> who_is_struck(const Row& row) {
    // Each call builds its own field, so no row sees the leftovers of another.
    Field f;
    const std::array<size_t, group_count> index = add_everyone(f, row.trap);
    // A full copy, since the act changes the units in place. Before and after are matched by
    // index, which relies on the seven units keeping their places in the list; units appended by
    // the act, at the end, do no harm.
    const std::vector<Ent> before = f.game.ents;
    row.act(f);
    std::array<bool, group_count> out{};
    for (size_t g = 0; g < group_count; ++g) out[g] = struck(before[index[g]], f.game.ents[index[g]]);
    return out;
}

// Whether the row does what `extra` says, each in a scene of its own.
bool does(const Row& row, Extra extra) {
    // Starts from an empty field, without the seven units, so each scene below adds just what it
    // needs.
    Field f;
    switch (extra) {
        case Extra::Bridge: {
            // A bridge on the spot, and one in a trap's reach with a hero on it to aim at.
            f.at(8, 8).k = row.trap ? TileKind::Floor : TileKind::Bridge;
            f.at(9, 8).k = TileKind::Bridge;
            // The hero gives a trap something to aim at; with 1000 health it is there to last
            // through repeated hits.
            Ent& hero = f.add_unit(UnitKind::Knight, 9.5f, 8.5f, hero_side, 2);
            hero.hero = true;
            hero.max_hp = hero.hp = 1000.0f;
            row.act(f);
            // A fire on either of the two bridges is enough.
            return !f.game.bridgework.burning.empty();
        }
        case Extra::Lava: {
            // The lava is one tile east of the spot, so the effect has to reach beyond the tile it
            // was aimed at. Turning to Obsidian is what counts as freezing.
            f.at(9, 8).k = TileKind::Lava;
            f.at(9, 8).o = Side::None;
            row.act(f);
            return f.at(9, 8).k == TileKind::Obsidian;
        }
        case Extra::RoomsStand: {
            f.at(8, 8).k = TileKind::Lair;
            row.act(f);
            // Room tiles stand while the open floor around them falls.
            return f.at(8, 8).k == TileKind::Lair && f.at(7, 7).k == TileKind::Earth;
        }
        // Both claims share this scene and read the same result in opposite senses. The caller
        // asks only about the claim a row makes.
        case Extra::ManaTaken:
        case Extra::ManaKept: {
            // Nothing to act on: nobody near, no open floor for a cave-in, a full treasury.
            if (row.id == "cavein")
                for (int32_t y = 6; y <= 10; ++y)
                    for (int32_t x = 6; x <= 10; ++x) f.at(x, y).k = TileKind::Earth;
            // Gold of 2000 stands for the full treasury here; without it the spell would have
            // something to do, and the mana would say nothing about the claim.
            if (row.id == "goldrain") f.game.gold = 2000.0f;
            row.act(f);
            const bool taken = f.game.mana < 1000.0f;
            return extra == Extra::ManaTaken ? taken : !taken;
        }
        case Extra::EdgeStands: {
            // Cast at the corner of the map: only floor two tiles in from every edge falls.
            cast_spell(f.game, Spell::CaveIn, 1.5f, 1.5f);
            // These three tiles have a coordinate of 0 or 1, which is inside the two-tile border,
            // so they must still be floor.
            const bool edge_stands = f.at(0, 0).k == TileKind::Floor && f.at(1, 2).k == TileKind::Floor &&
                                     f.at(2, 1).k == TileKind::Floor;
            // Tile (2, 2) is the first one clear of the border on both axes, and its fall proves
            // that the cast took effect. The scene ignores the row's act, so the check of the id
            // stops any other row from passing with the cave-in's result.
            return edge_stands && f.at(2, 2).k == TileKind::Earth && row.id == "cavein";
        }
        case Extra::StaysWithoutGround: {
            // Floor only under the spot, earth everywhere two tiles away.
            for (Tile& t : f.game.map.t) t.k = TileKind::Earth;
            f.at(8, 8).k = TileKind::Floor;
            const Ent& u = f.add_unit(UnitKind::Ogre, cx, cy, player_side, 2);
            // The position is copied out because the act may move the unit in place, or move the
            // whole list; the unit is then looked up again as the last entry.
            const float x = u.x;
            const float y = u.y;
            row.act(f);
            const Ent& after = f.game.ents.back();
            // Standing still counts only together with low health, so a cast that passed the unit
            // by would not be taken for one that struck it and left it in place.
            return after.hp < 100.0f && after.x == x && after.y == y;
        }
        case Extra::StruckOnce:
        case Extra::LandsOnStandingGround: {
            // Nine floor tiles with a unit on each, floor around them: a throw two steps from one
            // tile of the block may reach another that falls in the same cast.
            for (int32_t y = 7; y <= 9; ++y)
                for (int32_t x = 7; x <= 9; ++x) {
                    Ent& u = f.add_unit(UnitKind::Ogre, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                    // Known health gives the single-blow check an exact number to expect.
                    u.max_hp = u.hp = 1000.0f;
                }
            row.act(f);
            // One blow of 60 takes 1000 to 940. A unit caught again by a second falling tile would
            // be at 880 and fail.
            if (extra == Extra::StruckOnce)
                return std::all_of(f.game.ents.begin(), f.game.ents.end(), [](const Ent& e) { return e.hp == 940.0f; });
            // A landing place must be floor after the cast and lie outside the block of nine
            // tiles, which spans 7.0 to 10.0 on both axes. Dropping the fraction of a position
            // gives its tile: 6.5 is in column 6, outside the block.
            return std::all_of(f.game.ents.begin(), f.game.ents.end(), [&](const Ent& e) {
                return f.at(static_cast<int32_t>(e.x), static_cast<int32_t>(e.y)).k == TileKind::Floor &&
                       (e.x < 7.0f || e.x > 10.0f || e.y < 7.0f || e.y > 10.0f);
            });
        }
    }
    // Reached by no named value of Extra, since each case returns; it gives a defined answer for
    // anything else.
    return false;
}

std::vector<std::string> texts_of(const Row& row, std::string_view code) {
    // Both texts of a trap are returned separately, so each has to name all the groups and side
    // effects by itself and cannot lean on the other.
    std::vector<std::string> out = {tr_in(code, "tool." + std::string(row.id) + ".desc")};
    if (row.trap) out.push_back(tr_in(code, "best.b." + std::string(row.id) + ".text"));
    return out;
}


// The rules' table against themselves: who is struck and what else happens is what the claims say,
// and a text that strikes anyone names all seven groups, struck or spared.
TEST(SpellWords, WhoIsStruckIsWhomTheEnglishTextNames) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.id);
        // This array hides the function struck() for the rest of the loop body; the comparison of
        // units is already done inside who_is_struck.
        const std::array<bool, group_count> struck = who_is_struck(row);
        // An empty entry means that the text is silent about the group, which is different from
        // saying that it is spared.
        std::array<std::optional<bool>, group_count> claimed{};
        for (const GroupClaim& c : row.groups) claimed[c.group] = c.struck;
        const bool strikes_anyone = std::any_of(struck.begin(), struck.end(), [](bool b) { return b; });
        for (size_t g = 0; g < group_count; ++g) {
            // Silence is accepted only when the act struck none of the seven units. As soon as one
            // is struck, every group without a claim is reported.
            if (!claimed[g]) {
                EXPECT_FALSE(strikes_anyone) << "the text does not say whether " << group_names[g] << " is struck";
                continue;
            }
            // Works in both directions: a unit struck though the text spares it fails just like
            // one spared though the text strikes it.
            EXPECT_EQ(struck[g], *claimed[g]) << group_names[g] << (struck[g] ? " is struck" : " is spared")
                                              << ", the words say otherwise";
        }
        for (size_t e = 0; e < extra_count; ++e) {
            const Extra extra = static_cast<Extra>(e);
            const bool said = std::any_of(row.extras.begin(), row.extras.end(),
                                          [&](const ExtraClaim& c) { return c.extra == extra; });
            // Setting bridges alight and freezing lava must be said wherever they happen; the rest
            // (mana, rooms, the cave-in's edge, throw and single blow) only where the spell has them.
            if (!said && extra != Extra::Bridge && extra != Extra::Lava) continue;
            // For bridges and lava this also runs with `said` false, so a spell that starts to
            // burn bridges without its text saying so fails. Heal, for example, must leave both
            // bridges of the scene unlit.
            EXPECT_EQ(does(row, extra), said) << extra_names[e];
        }
        // Spells that touch no unit are let off, and so are traps. Gold rain does make a claim
        // about mana, which is tested above, but this check would not ask for it.
        if (strikes_anyone && !row.trap) {
            const bool price = std::any_of(row.extras.begin(), row.extras.end(), [](const ExtraClaim& c) {
                return c.extra == Extra::ManaTaken || c.extra == Extra::ManaKept;
            });
            EXPECT_TRUE(price) << "the text does not say whether it takes its mana with nobody there";
        }
        // The other half of the test: the claims were held against the rules above, and here their
        // phrases are held against the words. Together they tie the text to the behaviour.
        for (const std::string& text : texts_of(row, "en")) {
            for (const GroupClaim& c : row.groups)
                EXPECT_TRUE(test::holds_stems(text, c.phrase)) << "\"" << c.phrase << "\" is not in: " << text;
            for (const ExtraClaim& c : row.extras)
                EXPECT_TRUE(test::holds_stems(text, c.phrase)) << "\"" << c.phrase << "\" is not in: " << text;
        }
    }
}

// How each language names the groups and side effects in these texts, as word stems (any of the
// "|" alternatives, compared in lower case).
struct LanguageStems {
    // Indexed by Group. The entry for a rival's imp joins both words, because the plain stem for
    // imps would already be satisfied by a mention of the player's own.
    std::array<std::string_view, group_count> groups;
    std::string_view bridge;
    std::string_view lava;
    std::string_view rooms;
    // Serves both the claim that mana is taken and the claim that it is kept.
    std::string_view mana;
    std::string_view edge;    // the cave-in's map edge
    std::string_view stays;   // a unit with no ground to be thrown to
    std::string_view once;    // one blow per cast
    std::string_view ground;  // thrown onto ground the cast leaves standing
};

// Keyed by language code. A new language needs an entry here and in bridge_stems, because the
// tests compare the size of both tables with the language list.
const std::map<std::string_view, LanguageStems>& stems() {
    // Stems are cut where endings begin, and a second form is listed where the stem itself
    // changes: Croatian "junak|junac" covers both junak and junaci. Where a list runs over several
    // literals, C++ joins them into one string, so a piece that is followed by another must end in
    // "|", or two alternatives would melt into one.
    static const std::map<std::string_view, LanguageStems> table = {
        {"en",
         {{"your creature|your own creature", "imp", "rival",
           "rivals' creatures and imps|rivals' creatures or imps|rival's creature and imp|rival's creature or imp",
           "wild beast", "hero", "monk"},
          "bridge", "lava", "room tile", "mana",
          "map's edge", "stays where it is", "once per cast", "the cast leaves standing"}},
        {"de",
         {{"eure kreatur|eurer kreatur|eure eigenen", "wichtel", "rivalen",
           "wichtel der rivalen|wichteln der rivalen",
           "wild", "held", "mönch"},
          "brücke", "lava", "raumfeld", "mana",
          "kartenrand", "bleibt, wo er ist", "einmal je zauber", "den der zauber stehen lässt"}},
        {"es",
         {{"tus criaturas|tu criatura|tus propias criaturas", "diablillo", "rivales",
           "diablillos de los rivales|diablillo de los rivales",
           "fiera", "héroe", "monje"},
          "puente", "lava", "casillas de sala", "maná",
          "borde del mapa", "se quedan donde están", "una sola vez por hechizo", "que el hechizo deja en pie"}},
        {"ru",
         {{"ваш", "бес", "соперник",
           "бесов соперник|бесы соперник|беса соперник|бес соперник|бесом соперник",
           "звер", "геро", "монах"},
          "мост", "лав", "клетки комнат", "ману|мана",
          "края карты", "остаются на месте", "один раз за заклинание", "которую заклинание не обрушивает"}},
        {"it",
         {{"le tue creature|tua creatura", "diavolett", "rival",
           "diavoletti dei rivali|diavoletto dei rivali",
           "belv", "eroi|eroe", "monac"},
          "pont", "lava", "caselle delle stanze", "mana",
          "bordo della mappa", "resta dov'è", "una sola volta per incantesimo", "che l'incantesimo lascia in piedi"}},
        {"pt",
         {{"as suas criaturas|suas próprias criaturas|a sua criatura", "diabrete", "rivais",
           "diabretes dos rivais|diabrete dos rivais",
           "fera", "heróis|herói", "monge"},
          "ponte", "lava", "casas de salas", "mana",
          "borda do mapa", "ficam onde estão", "uma só vez por feitiço", "que o feitiço deixa de pé"}},
        {"nl",
         {{"je wezens|je eigen wezens|je wezen", "duiveltje", "rivalen",
           "duiveltjes van rivalen|duiveltje van rivalen",
           "wild", "held", "monnik"},
          "brug", "lava", "kamertegels", "mana",
          "rand van de kaart", "blijft waar hij is", "één keer per spreuk", "die de spreuk laat staan"}},
        {"da",
         {{"dine væsner|dine egne væsner|dit væsen", "smådjævle", "rivalernes",
           "rivalernes væsner og smådjævle|rivalernes væsner eller smådjævle",
           "vild", "helt", "munk"},
          "bro", "lava", "rumfelter", "mana",
          "kortets kant", "bliver, hvor de er", "én gang pr. besværgelse", "som besværgelsen lader stå"}},
        {"no",
         {{"smådjevlene dine|vesenene dine|dine egne vesener|vesenet ditt", "smådjev", "rivalenes",
           "rivalenes vesener og smådjevler|rivalenes vesener eller smådjevler",
           "vill", "helt", "munk"},
          "bro", "lava", "romruter", "mana",
          "kartets kant", "blir der de er", "én gang per trylleformel", "som trylleformelen lar stå"}},
        {"sv",
         {{"dina varelser|dina egna varelser|din varelse", "smådjävl", "rivalernas",
           "rivalernas varelser och smådjävlar|rivalernas varelser eller smådjävlar",
           "vilda|vilt", "hjält", "munk"},
          "bro", "lava", "rumsrutor", "mana",
          "kartans kant", "blir kvar där de är", "en gång per besvärjelse", "som besvärjelsen lämnar stående"}},
        {"fi",
         {{"olentosi|olentoihisi|olennoiltasi|olentoasi", "piru", "kilpailij",
           "ja piruihin|ja piruilta|ja pirut|ja piruja|tai piruja|ja pirujen|"
            "ja pirua|ja piru|tai pirua|ja pirun|tai piru|tai pirun",
           "villip", "sankar", "munk"},
          "silta|sillat", "laava", "huoneruudut", "mana",
          "kartan reunaa", "jää paikalleen", "kerran loitsua kohden", "jota loitsu ei romahduta"}},
        {"hr",
         {{"vaša stvorenja|vaše stvorenje|vaša vlastita stvorenja", "vražić", "suparnik",
           "vražiće suparnika|vražići suparnika|vražića suparnika|"
            "vražić suparnika|vražićem suparnika|vražiću suparnika",
           "divlj", "junak|junac", "redovni"},
          "most", "lav", "polja prostorija", "manu|mana",
          "ruba karte", "ostaje gdje jest", "jednom po čaroliji", "koje čarolija ne ruši"}},
        {"sr",
         {{"ваша створења|ваше створење|ваша сопствена створења", "ђавол", "супарник",
           "ђаволке супарника|ђаволци супарника|ђаволака супарника|"
            "ђаволка супарника|ђаволак супарника|ђаволком супарника|"
            "ђаволку супарника",
           "дивљ", "јунак|јунац", "монах|монас"},
          "мост", "лав", "поља одаја", "ману|мана",
          "ивице мапе", "остаје где јесте", "једном по чаролији", "које чаролија не руши"}},
        {"hu",
         {{"lényeid|lényed", "manó", "rivális",
           "és manóit|és manói|vagy manói|és manóját|és manója|vagy manójára|vagy manója",
           "vadállat", "hős", "szerzetes"},
          "híd|hida", "láv", "termek mezői", "mana|manát",
          "térkép szélétől", "ott marad, ahol van", "varázslatonként egyszer", "a varázslattól nem omlik be"}},
        {"ro",
         {{"drăcușorii tăi|creatura ta|îți cheamă", "drăcușor", "rivalilor",
           "drăcușorii rivalilor|drăcușorilor rivalilor|drăcușor al rivalilor",
           "fiar", "eroi|erou", "călugăr"},
          "pod", "lav", "dalele de încăperi", "mana",
          "marginea hărții", "rămâne pe loc", "o singură dată pe vrajă", "pe care vraja nu îl prăbușește"}},
        {"sk",
         {{"vaše tvory|váš tvor|vaše vlastné tvory", "škriat", "súper",
           "škriatkov súperov|škriatkovia súperov|škriatka súperov|škriatok súperov|škriatkom súperov",
           "div", "hrdin", "mních|mnís"},
          "most", "láv", "polia miestností", "manu|mana",
          "okraja mapy", "zostane, kde je", "raz za kúzlo", "ktorú kúzlo nezrúti"}},
        {"cs",
         {{"vaše tvory|vaši tvorové|vašim tvorům|váš tvor|vaši vlastní tvorové", "šot", "soupeř",
           "šotky soupeřů|šotkům soupeřů|šotci soupeřů|šotků soupeřů|šotka soupeřů|šotek soupeřů|šotkem soupeřů",
           "divok", "hrdin", "mnich|mniš"},
          "most", "láv", "pole místností", "manu|mana",
          "okraje mapy", "zůstane, kde je", "jednou za kouzlo", "kterou kouzlo nezřítí"}},
        {"el",
         {{"σου", "διαβολ", "αντιπάλων",
           "διαβολάκια των αντιπάλων|διαβολακιών των αντιπάλων|διαβολάκι των αντιπάλων",
           "θηρ", "ήρω|ηρώ", "μοναχ"},
          "γέφυρ", "λάβα", "πλακίδια αιθουσών", "μάνα",
          "άκρη του χάρτη", "μένει όπου είναι", "μία φορά ανά ξόρκι", "που το ξόρκι αφήνει όρθιο"}},
    };
    return table;
}

std::string_view extra_stem(const LanguageStems& s, Extra e) {
    // Maps a claim to the column of the language table that proves it; a new Extra needs a field
    // in LanguageStems as well as a case here.
    switch (e) {
        case Extra::Bridge: return s.bridge;
        case Extra::Lava: return s.lava;
        case Extra::RoomsStand: return s.rooms;
        // Both mana claims fall through to one stem, so for a translation the test asks that mana
        // is mentioned, and not which way the claim goes.
        case Extra::ManaTaken:
        case Extra::ManaKept: return s.mana;
        case Extra::EdgeStands: return s.edge;
        case Extra::StaysWithoutGround: return s.stays;
        case Extra::StruckOnce: return s.once;
        case Extra::LandsOnStandingGround: return s.ground;
    }
    return {};
}

// Every language's text of every row names each group and each side effect the English one
// names: a translation that leaves out the monks, the rivals' creatures or the burning bridge
// fails here.
TEST(SpellWords, EveryLanguageKeepsTheEnglishClaims) {
    const std::vector<std::pair<std::string, std::string>> languages = language_list();
    // The size check catches a table entry whose language is gone, and the lookup below catches a
    // language without an entry. It is an ASSERT because the rest is pointless when the tables do
    // not match.
    ASSERT_EQ(languages.size(), stems().size());
    for (const auto& [code, name] : languages) {
        const auto found = stems().find(code);
        // Must stop the test on failure, since the next line dereferences the iterator.
        ASSERT_NE(found, stems().end()) << code;
        const LanguageStems& s = found->second;
        for (const Row& row : rows()) {
            for (const std::string& text : texts_of(row, code)) {
                SCOPED_TRACE(code + " " + std::string(row.id) + ": " + text);
                // Only the mention of a group is tested: c.struck is not read here, so whether the
                // translation calls the group struck or spared is outside this check. Rows without
                // claims, such as summon, ask nothing of a translation.
                for (const GroupClaim& c : row.groups)
                    EXPECT_TRUE(test::holds_stems(text, s.groups[c.group])) << "names no " << group_names[c.group];
                for (const ExtraClaim& c : row.extras)
                    EXPECT_TRUE(test::holds_stems(text, extra_stem(s, c.extra)))
                        << "does not say it " << extra_names[static_cast<size_t>(c.extra)];
            }
        }
    }
}

// ---- bridges on fire ----

// What a text claims of a bridge set alight; a claim left out is not checked, so a text that says
// bridges over water burn must say what rain does to them, or the rainy cases fail.
enum class BridgeClaim : size_t { Water, Lava, Rain, Walkers, Flyers, Falls };
// The enum's values index bridge_claim_names and the columns of bridge_stems, so the three must
// keep the same order and length.
constexpr size_t bridge_claim_count = 6;
constexpr std::array<std::string_view, bridge_claim_count> bridge_claim_names = {
    "a bridge over water catches fire", "a bridge over lava never burns", "heavy rain from the open sky keeps it from burning",
    "it burns every walker on it", "it burns no flyer", "it falls after six seconds",
};

struct BridgeText {
    // The complete text key, unlike Row::id, because tool texts and bestiary texts each have an
    // entry of their own here.
    std::string_view key;
    // Called once, before the passes begin. It may light the bridge directly or, as the fire trap
    // does, merely set up what will light it during the passes.
    std::function<void(Match&)> ignite;  // sets fire around tile (2, 1) of a 7 x 3 map
    // The set of claims decides which checks run. "tool.bridge.desc" lists water, lava and rain
    // alone, so nothing about walkers, flyers or falling is asked of it.
    std::vector<std::pair<BridgeClaim, std::string_view>> claims;  // with the English phrase
};

void fire_jet_at_bridge(Match& m) {
    // A jet from (1, 1) at a hero on (4, 1), over the bridge on (2, 1).
    Ent& hero = m.add_unit(UnitKind::Knight, 4.5f, 1.5f, hero_side, 2);
    hero.hero = true;
    // Far more health than the other units get, so that the target can stand in the jet for the
    // whole run of 310 passes.
    hero.max_hp = hero.hp = 10000.0f;
    Trap t;
    t.id = 900;
    t.kind = TrapKind::Fire;
    // Tile (1, 1) on a map 7 wide, index 8. The trap, the bridge at (2, 1) and the hero at (4, 1)
    // share row 1, which puts the bridge in the jet's path.
    t.tile = 1 * 7 + 1;
    t.stage = 3;
    t.hp = 150.0f;
    t.fired = 99.0f;
    m.game.traps.push_back(t);
}

const std::vector<BridgeText>& bridge_texts() {
    using C = BridgeClaim;
    // Three ways of lighting the same tile are covered: a lightning cast, a fire trap and a direct
    // call to ignite_bridge_at. Point (2.5, 1.5) is the middle of tile (2, 1), where run_bridge
    // puts the bridge.
    static const std::vector<BridgeText> table = {
        {"tool.lightning.desc", [](Match& m) { cast_lightning(m.game, 2.5f, 1.5f); },
         {{C::Water, "A bridge or drawbridge over water at the spot catches fire"},
          {C::Lava, "bridges over lava never burn"},
          {C::Rain, "heavy rain from the open sky keeps it from burning"},
          {C::Walkers, "burns every walker on it, yours too"},
          {C::Flyers, "but no flyer"},
          {C::Falls, "falls after six seconds"}}},
        {"tool.fire.desc", fire_jet_at_bridge,
         {{C::Water, "A bridge or drawbridge over water in its path catches fire"},
          {C::Lava, "bridges over lava never burn"},
          {C::Rain, "heavy rain from the open sky keeps it from burning"},
          {C::Walkers, "burns every walker on it, yours too"},
          {C::Flyers, "but no flyer"},
          {C::Falls, "falls after six seconds"}}},
        {"best.b.fire.text", fire_jet_at_bridge,
         {{C::Water, "a bridge or drawbridge over water in its path catches fire"},
          {C::Lava, "bridges over lava never burn"},
          {C::Rain, "Heavy rain from the open sky keeps it from burning"},
          {C::Walkers, "burns every walker on it, yours too"},
          {C::Flyers, "but no flyer"},
          {C::Falls, "falls after six seconds"}}},
        {"tool.bridge.desc", [](Match& m) { ignite_bridge_at(m.game, 2.5f, 1.5f); },
         {{C::Water, "Fire sets one over water alight"},
          {C::Lava, "one over lava never burns"},
          {C::Rain, "unless heavy rain falls on it from the open sky"}}},
        {"best.b.bridge.text", [](Match& m) { ignite_bridge_at(m.game, 2.5f, 1.5f); },
         {{C::Water, "Fire sets a bridge over water alight"},
          {C::Lava, "A bridge over lava never burns"},
          {C::Rain, "unless heavy rain falls on it from the open sky"},
          {C::Walkers, "it burns every walker on it"},
          {C::Flyers, "but no flyer"},
          {C::Falls, "falls after six seconds"}}},
    };
    return table;
}

struct BridgeKind {
    const char* name;
    TileKind kind;
    // The tile's state bits, written together with its kind. For a drawbridge they tell raised
    // from lowered and lava from water, which the kind alone does not.
    uint8_t rs;
    // Chooses the claim that judges the run, Lava or Water. It has to agree with `kind` and `rs`,
    // as nothing derives it from them.
    bool over_lava;
    // Where this is false, the test skips the runs with a unit and checks just whether the bridge
    // burns and falls.
    bool walked;  // units stand on it
};
constexpr std::array<BridgeKind, 5> bridge_kinds = {{
    {"a bridge over water", TileKind::Bridge, 0, false, true},
    {"a lava bridge", TileKind::LavaBridge, 0, true, false},
    {"a lowered drawbridge over water", TileKind::Drawbridge, 0, false, true},
    {"a raised drawbridge over water", TileKind::Drawbridge, rs_closed_bit, false, false},
    {"a lowered drawbridge over lava", TileKind::Drawbridge, rs_over_lava_bit, true, false},
}};

struct Sky {
    const char* name;
    bool rain;
    bool open;
};
// Rain is tried both in the open and under a roof, because only the two together keep a bridge
// from burning. Under a roof a bridge over water is expected to burn as it does under a clear sky.
constexpr std::array<Sky, 3> skies = {{{"clear sky", false, true}, {"heavy rain, open sky", true, true},
                                       {"heavy rain under a roof", true, false}}};

// What the rules did to the bridge and to one unit of the player's on it.
struct BridgeRun {
    // Set as soon as the bridge is seen burning and then kept, so a fire that is over by the end
    // of the run still counts.
    bool caught = false;
    bool unit_hurt = false;
    bool fallen = false;
};

BridgeRun run_bridge(const BridgeText& text, const BridgeKind& bridge, const Sky& sky, std::optional<UnitKind> unit) {
    Match m(7, 3);
    m.game.mana = 1000.0f;
    Tile& t = m.at(2, 1);
    t.k = bridge.kind;
    t.rs = bridge.rs;
    // One entry per tile, 21 in all and all alike, so the unit, the bridge and the trap share the
    // same sky.
    m.game.map.sky.assign(7 * 3, sky.open);
    m.game.weather.kind = m.game.weather.shown = sky.rain ? weather_kind::rain : weather_kind::clear;
    m.game.weather.level = sky.rain ? 1.0f : 0.0f;
    // A large remainder is there to hold the chosen weather, because weather_step runs on every
    // pass below and the whole run lasts 310 of them.
    m.game.weather.left = 1000.0f;
    size_t who = 0;
    if (unit) {
        Ent& e = m.add_unit(*unit, 2.5f, 1.5f, player_side, 1);
        e.max_hp = e.hp = 1000.0f;
        // An index and not a reference, because the fire trap's ignite adds a hero afterwards and
        // the list may move. The hero is appended, so this index still points at the unit on the
        // bridge.
        who = m.game.ents.size() - 1;
    }
    // Comes after the tile, the sky and the weather are set, since a direct ignition takes them as
    // they are at this moment.
    text.ignite(m);
    BridgeRun run;
    // 310 passes of 0.02 seconds are 6.2 seconds, just beyond the six that the texts promise
    // before a burning bridge falls.
    for (int step = 0; step < 310; ++step) {
        for (Trap& trap : m.game.traps) {
            trap.cd -= 0.02f;
            trap.fired += 0.02f;
        }
        update_traps(m.game);
        // Looked at between the traps and the fire's own update, so a bridge lit by a jet in this
        // pass, or by the ignite call before the first one, is noticed before the fire moves on.
        run.caught = run.caught || !m.game.bridgework.burning.empty();
        update_burning_bridges(m.game);
        weather_step(m.game);
        // Sampled about two seconds in, after 101 passes. That leaves the fire time to hurt, while
        // the bridge is still far from its fall at six seconds, so falling cannot be mistaken for
        // burning.
        if (unit && step == 100) run.unit_hurt = m.game.ents[who].hp < 1000.0f;
    }
    // Any change of the tile's kind counts as fallen, whatever it has turned into.
    run.fallen = m.at(2, 1).k != bridge.kind;
    return run;
}

// Every kind of bridge, in rain and clear sky, with a walker and a flyer of the player's on it:
// what the words claim of a burning bridge is what the rules do.
TEST(SpellWords, BridgeWordsMatchWhoBurns) {
    for (const BridgeText& text : bridge_texts()) {
        const std::string english = tr_in("en", std::string(text.key));
        auto claims = [&](BridgeClaim c) {
            return std::any_of(text.claims.begin(), text.claims.end(), [c](const auto& k) { return k.first == c; });
        };
        // The phrases are checked once per text, before the runs, because they do not depend on
        // the bridge or the weather.
        for (const auto& [claim, phrase] : text.claims)
            EXPECT_TRUE(test::holds_stems(english, phrase)) << text.key << ": \"" << phrase << "\" is not in: " << english;
        for (const BridgeKind& bridge : bridge_kinds) {
            for (const Sky& sky : skies) {
                // The empty option is a run with nobody on the bridge. Two of the five bridges
                // take all three options and the others one, which gives nine runs for each sky
                // and 27 for each text.
                for (std::optional<UnitKind> unit : {std::optional<UnitKind>{}, std::optional{UnitKind::Kobold},
                                                     std::optional{UnitKind::Bat}}) {
                    if (unit && !bridge.walked) continue;
                    SCOPED_TRACE(std::string(text.key) + ", " + bridge.name + ", " + sky.name +
                                 (unit ? (*unit == UnitKind::Bat ? ", a flyer on it" : ", a walker on it") : ""));
                    const BridgeRun run = run_bridge(text, bridge, sky, unit);
                    // What the words say happens.
                    if (bridge.over_lava ? !claims(BridgeClaim::Lava) : !claims(BridgeClaim::Water)) continue;
                    // Over lava nothing is expected to burn. Over water the bridge burns unless
                    // the text claims the exception for rain and this sky has both rain and no
                    // roof. For example, rain under a roof gives true, while rain in the open
                    // gives false.
                    const bool burns = !bridge.over_lava && !(claims(BridgeClaim::Rain) && sky.rain && sky.open);
                    EXPECT_EQ(run.caught, burns) << "the words say it " << (burns ? "burns" : "does not burn");
                    // The fall is tied to burning both ways: a bridge that caught fire must be
                    // gone by the end, and one that did not must still be there. The literal
                    // indices 3, 4 and 5 are the positions of Walkers, Flyers and Falls.
                    if (claims(BridgeClaim::Falls)) {
                        EXPECT_EQ(run.fallen, burns) << bridge_claim_names[5];
                    }
                    // Comparing the optional with a kind is false when it is empty, so runs
                    // without a unit skip this. The walker must be hurt if the bridge burns and
                    // unhurt if it does not.
                    if (unit == UnitKind::Kobold && claims(BridgeClaim::Walkers)) {
                        EXPECT_EQ(run.unit_hurt, burns) << bridge_claim_names[3];
                    }
                    // Unlike the walker, the flyer must be unhurt in every run, burning or not.
                    if (unit == UnitKind::Bat && claims(BridgeClaim::Flyers)) {
                        EXPECT_FALSE(run.unit_hurt) << bridge_claim_names[4];
                    }
                }
            }
        }
    }
}

// Each language's words for what a burning bridge does, as stems: water, lava, rain with the open
// sky, walkers, flyers and the six seconds.
const std::map<std::string_view, std::array<std::string_view, bridge_claim_count>>& bridge_stems() {
    // Columns follow BridgeClaim. An "&" in the rain column asks for the rain and the open sky
    // together, so a translation that mentions rain alone does not pass; "|" still marks
    // alternatives, as in the Finnish and Romanian entries.
    static const std::map<std::string_view, std::array<std::string_view, bridge_claim_count>> table = {
        {"en", {"over water", "over lava", "heavy rain&open sky", "every walker", "no flyer", "six seconds"}},
        {"de", {"über wasser", "über lava", "starker regen&offenem himmel", "fußgänger", "keinen flieger", "sechs sekunden"}},
        {"es", {"sobre el agua", "sobre la lava", "lluvia intensa&cielo abierto", "caminante", "ningún volador",
                "seis segundos"}},
        {"ru", {"над водой", "над лавой", "сильный дождь&открытым небом", "пешего", "не летающих", "шесть секунд"}},
        {"it", {"sull'acqua", "sulla lava", "pioggia battente&cielo aperto", "cammini", "nessuna creatura volante",
                "sei secondi"}},
        {"pt", {"sobre a água", "sobre a lava", "chuva forte&céu aberto", "caminham", "nenhum voador", "seis segundos"}},
        {"nl", {"boven water", "boven lava", "zware regen&open hemel", "loper", "geen vliegend", "zes seconden"}},
        {"da", {"over vand", "over lava", "kraftig regn&åben himmel", "går på den", "ingen flyvende", "seks sekunder"}},
        {"no", {"over vann", "over lava", "kraftig regn&åpen himmel", "går på den", "ingen flygende", "seks sekunder"}},
        {"sv", {"över vatten", "över lava", "kraftigt regn&bar himmel", "går på den", "inga flygande", "sex sekunder"}},
        {"fi", {"veden yllä", "laavan yllä", "rankkasade|sada rankasti&taivasalla", "kävelevää", "ei lentäviä",
                "kuuden sekunnin"}},
        {"hr", {"nad vodom", "nad lavom", "jaka kiša&na otvorenom", "po njemu hoda", "nijedno leteće", "šest sekundi"}},
        {"sr", {"над водом", "над лавом", "јака киша&на отвореном", "по њему хода", "ниједно летеће", "шест секунди"}},
        {"hu", {"víz fölötti", "láva fölötti", "heves eső&szabad ég", "rajta jár", "repülőket nem", "hat másodperc"}},
        {"ro", {"peste apă", "peste lavă", "ploaia puternică|ploaie puternică&cerul liber", "merg pe el",
                "niciun zburător", "șase secunde"}},
        {"sk", {"nad vodou", "nad lávou", "silný dážď&holým nebom", "po ňom kráča", "žiadneho lietajúceho",
                "šiestich sekundách"}},
        {"cs", {"nad vodou", "nad lávou", "silný déšť&širým nebem", "po něm jde", "žádného létajícího",
                "šesti sekundách"}},
        {"el", {"πάνω από νερό", "πάνω από λάβα", "δυνατή βροχή&ανοιχτό ουρανό", "περπατά", "κανένα ιπτάμενο",
                "έξι δευτερόλεπτα"}},
    };
    return table;
}


// Every language's text names each case its English text names: a translation that drops the rain
// or the flyers fails here.
TEST(SpellWords, EveryLanguageSaysWhatABurningBridgeDoes) {
    const std::vector<std::pair<std::string, std::string>> languages = language_list();
    // Holds this table to the language list in the same way as stems(), so the two tables have to
    // grow together.
    ASSERT_EQ(languages.size(), bridge_stems().size());
    for (const auto& [code, name] : languages) {
        const auto found = bridge_stems().find(code);
        ASSERT_NE(found, bridge_stems().end()) << code;
        for (const BridgeText& text : bridge_texts()) {
            const std::string words = tr_in(code, std::string(text.key));
            SCOPED_TRACE(code + " " + std::string(text.key) + ": " + words);
            // What is demanded comes from the English entry: a text that claims nothing about
            // flyers in English is not asked for them in another language.
            for (const auto& [claim, phrase] : text.claims)
                EXPECT_TRUE(test::holds_stems(words, found->second[static_cast<size_t>(claim)]))
                    << "does not say " << bridge_claim_names[static_cast<size_t>(claim)];
        }
    }
}

// The stems are no stems of everything: an English text that leaves out the monks is caught.
TEST(SpellWords, AClaimLeftOutIsFound) {
    const LanguageStems& en = stems().at("en");
    // Tries the matcher on short sentences of its own, apart from the shipped texts. Without this,
    // a matcher that accepted everything would let all the translation checks above pass.
    EXPECT_FALSE(test::holds_stems("Strikes the heroes at the spot with a bolt.", en.groups[Monk]));
    // The capital in "Monks" must not matter, and the plural must still match the stem "monk".
    EXPECT_TRUE(test::holds_stems("Monks shrug it off.", en.groups[Monk]));
    EXPECT_FALSE(test::holds_stems("Heals your creatures.", en.groups[Beast]));
}

}  // namespace
}  // namespace bm
