// The words of every spell, trap and glow against what it does. Each is cast or set off on a small
// map with one of each kind of unit in reach: the player's creature, an imp, a rival's creature, a
// wild beast, a hero and a monk. Who was struck is compared with whom the English text names as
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
#include "base/unicode_text.h"
#include "rules/flag.h"
#include "rules/rooms.h"
#include "rules/spells.h"
#include "rules/traps.h"
#include "rules_fixture.h"

namespace bm {
namespace {

using test::Match;

enum Group : size_t { Yours, Imp, Rival, Beast, Hero, Monk };
constexpr size_t group_count = 6;
constexpr std::array<std::string_view, group_count> group_names = {
    "the player's creature", "an imp", "a rival's creature", "a wild beast", "a hero", "a monk",
};

// What a text says besides whom it strikes, each checked against a run of its own.
enum class Extra { Bridge, Lava, RoomsStand, ManaTaken, ManaKept };
constexpr size_t extra_count = 5;
constexpr std::array<std::string_view, extra_count> extra_names = {
    "sets a bridge alight", "freezes lava", "leaves room tiles standing",
    "takes its mana with nothing to act on", "keeps its mana with nothing to act on",
};

// One claim of the English text: `phrase` (or one of its "|" alternatives) is in it.
struct GroupClaim {
    Group group;
    bool struck;
    std::string_view phrase;
};
struct ExtraClaim {
    Extra extra;
    std::string_view phrase;
};

struct Row {
    std::string_view id;               // the tool's key part
    bool trap = false;                 // its bestiary page says the same
    std::function<void(Match&)> act;   // cast at, or set off around, the centre of tile (8, 8)
    std::vector<GroupClaim> groups;
    std::vector<ExtraClaim> extras;
};

constexpr float cx = 8.5f;
constexpr float cy = 8.5f;
constexpr TileIndex centre_tile = 8 * 17 + 8;

void cast(Match& m, Spell s) { cast_spell(m.game, s, cx, cy); }

// A trap installed on the centre tile, given a second and a half of passes.
void set_off(Match& m, TrapKind kind) {
    Trap t;
    t.id = 900;
    t.kind = kind;
    t.tile = centre_tile;
    t.stage = 3;
    t.hp = 150.0f;
    t.fired = 99.0f;
    m.game.traps.push_back(t);
    for (int i = 0; i < 75; ++i) {
        for (Trap& trap : m.game.traps) {
            trap.cd -= 0.02f;
            trap.fired += 0.02f;
        }
        update_traps(m.game);
    }
}

const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {"lightning", false, [](Match& m) { cast_lightning(m.game, cx, cy); },
         {{Hero, true, "Strikes the heroes at the spot"},
          {Monk, false, "monks shrug it off"},
          {Yours, false, "Your creatures and imps, rivals' creatures and wild beasts are never struck"},
          {Imp, false, "Your creatures and imps, rivals' creatures and wild beasts are never struck"},
          {Rival, false, "Your creatures and imps, rivals' creatures and wild beasts are never struck"},
          {Beast, false, "Your creatures and imps, rivals' creatures and wild beasts are never struck"}},
         {{Extra::Bridge, "A bridge at the spot catches fire and burns whoever stands on it, yours too"},
          {Extra::ManaTaken, "Takes its mana even when nobody is there"}}},
        {"heal", false, [](Match& m) { cast_heal(m.game, cx, cy); },
         {{Yours, true, "Heals everyone near the spot by half their health: your creatures and imps"},
          {Imp, true, "Heals everyone near the spot by half their health: your creatures and imps"},
          {Rival, true, "but also rivals' creatures and wild beasts"},
          {Beast, true, "but also rivals' creatures and wild beasts"},
          {Hero, false, "Heroes and monks are never healed"},
          {Monk, false, "Heroes and monks are never healed"}},
         {{Extra::ManaTaken, "Takes its mana even when nobody is there"}}},
        {"summon", false, [](Match& m) { cast_summon(m.game, cx, cy); }, {}, {}},
        {"eye", false, [](Match& m) { cast(m, Spell::Eye); }, {}, {}},
        {"cavein", false, [](Match& m) { cast(m, Spell::CaveIn); },
         {{Hero, true, "Everyone there takes 60 damage and is thrown two tiles away: heroes"},
          {Monk, true, "heroes, monks, rivals' creatures, wild beasts, and your own creatures and imps too"},
          {Rival, true, "heroes, monks, rivals' creatures, wild beasts, and your own creatures and imps too"},
          {Beast, true, "heroes, monks, rivals' creatures, wild beasts, and your own creatures and imps too"},
          {Yours, true, "heroes, monks, rivals' creatures, wild beasts, and your own creatures and imps too"},
          {Imp, true, "heroes, monks, rivals' creatures, wild beasts, and your own creatures and imps too"}},
         {{Extra::RoomsStand, "room tiles stay standing"}, {Extra::ManaKept, "Without open floor it keeps its mana"}}},
        {"haste", false, [](Match& m) { cast(m, Spell::Haste); },
         {{Yours, true, "Your creatures and imps near the spot move, fight and work faster"},
          {Imp, true, "Your creatures and imps near the spot move, fight and work faster"},
          {Hero, false, "Heroes, monks, rivals' creatures and wild beasts are never hastened"},
          {Monk, false, "Heroes, monks, rivals' creatures and wild beasts are never hastened"},
          {Rival, false, "Heroes, monks, rivals' creatures and wild beasts are never hastened"},
          {Beast, false, "Heroes, monks, rivals' creatures and wild beasts are never hastened"}},
         {{Extra::ManaKept, "With none of yours near, it keeps its mana"}}},
        {"stoneskin", false, [](Match& m) { cast(m, Spell::Stoneskin); },
         {{Yours, true, "Your creatures and imps near the spot take only half damage"},
          {Imp, true, "Your creatures and imps near the spot take only half damage"},
          {Hero, false, "Heroes, monks, rivals' creatures and wild beasts never get it"},
          {Monk, false, "Heroes, monks, rivals' creatures and wild beasts never get it"},
          {Rival, false, "Heroes, monks, rivals' creatures and wild beasts never get it"},
          {Beast, false, "Heroes, monks, rivals' creatures and wild beasts never get it"}},
         {{Extra::ManaKept, "With none of yours near, it keeps its mana"}}},
        {"goldrain", false, [](Match& m) { cast(m, Spell::GoldRain); }, {},
         {{Extra::ManaKept, "while the treasury is full, it keeps its mana"}}},
        {"invisible", false, [](Match& m) { cast(m, Spell::Invisible); },
         {{Yours, true, "Your creature nearest the spot turns invisible"},
          {Imp, false, "Never your imps"},
          {Hero, false, "nor heroes, monks, rivals' creatures or wild beasts"},
          {Monk, false, "nor heroes, monks, rivals' creatures or wild beasts"},
          {Rival, false, "nor heroes, monks, rivals' creatures or wild beasts"},
          {Beast, false, "nor heroes, monks, rivals' creatures or wild beasts"}},
         {{Extra::ManaKept, "With no creature of yours near, it keeps its mana"}}},
        {"plague", false, [](Match& m) { cast(m, Spell::Plague); },
         {{Hero, true, "Infects the heroes, rivals' creatures and wild beasts near the spot"},
          {Rival, true, "Infects the heroes, rivals' creatures and wild beasts near the spot"},
          {Beast, true, "Infects the heroes, rivals' creatures and wild beasts near the spot"},
          {Monk, false, "Monks never catch it"},
          {Yours, false, "nor do your creatures and imps"},
          {Imp, false, "nor do your creatures and imps"}},
         {{Extra::ManaKept, "With nobody to infect, it keeps its mana"}}},
        {"quake", false, [](Match& m) { cast(m, Spell::Quake); },
         {{Hero, true, "heroes, rivals' creatures and wild beasts nearby take 40 damage and are stunned"},
          {Rival, true, "heroes, rivals' creatures and wild beasts nearby take 40 damage and are stunned"},
          {Beast, true, "heroes, rivals' creatures and wild beasts nearby take 40 damage and are stunned"},
          {Monk, false, "Monks stand firm"},
          {Yours, false, "your creatures and imps are spared"},
          {Imp, false, "your creatures and imps are spared"}},
         {{Extra::ManaTaken, "Takes its mana even when nobody is there"}}},
        {"freeze", false, [](Match& m) { cast(m, Spell::Freeze); },
         {{Hero, true, "chills the heroes, rivals' creatures and wild beasts there"},
          {Rival, true, "chills the heroes, rivals' creatures and wild beasts there"},
          {Beast, true, "chills the heroes, rivals' creatures and wild beasts there"},
          {Monk, false, "Monks, your creatures and imps are spared"},
          {Yours, false, "Monks, your creatures and imps are spared"},
          {Imp, false, "Monks, your creatures and imps are spared"}},
         {{Extra::Lava, "Freezes the lava near the spot"}, {Extra::ManaTaken, "Takes its mana even when nobody is there"}}},
        {"spikes", true, [](Match& m) { set_off(m, TrapKind::Spikes); },
         {{Hero, true, "under the feet of heroes, monks, rivals' creatures and wild beasts"},
          {Monk, true, "under the feet of heroes, monks, rivals' creatures and wild beasts"},
          {Rival, true, "under the feet of heroes, monks, rivals' creatures and wild beasts"},
          {Beast, true, "under the feet of heroes, monks, rivals' creatures and wild beasts"},
          {Yours, false, "Your creatures and imps walk over them unharmed"},
          {Imp, false, "Your creatures and imps walk over them unharmed"}},
         {}},
        {"poison", true, [](Match& m) { set_off(m, TrapKind::Poison); },
         {{Hero, true, "every hero, monk, rival's creature and wild beast inside"},
          {Monk, true, "every hero, monk, rival's creature and wild beast inside"},
          {Rival, true, "every hero, monk, rival's creature and wild beast inside"},
          {Beast, true, "every hero, monk, rival's creature and wild beast inside"},
          {Yours, false, "your creatures and imps are spared"},
          {Imp, false, "your creatures and imps are spared"}},
         {}},
        {"fire", true, [](Match& m) { set_off(m, TrapKind::Fire); },
         {{Hero, true, "first hero, monk, rival's creature or wild beast"},
          {Monk, true, "first hero, monk, rival's creature or wild beast"},
          {Rival, true, "first hero, monk, rival's creature or wild beast"},
          {Beast, true, "first hero, monk, rival's creature or wild beast"},
          {Yours, false, "your creatures and imps are spared"},
          {Imp, false, "your creatures and imps are spared"}},
         {{Extra::Bridge, "a burning bridge burns whoever stands on it"}}},
        {"roller", true, [](Match& m) { set_off(m, TrapKind::Roller); },
         {{Hero, true, "every hero, monk, rival's creature and wild beast in its way"},
          {Monk, true, "every hero, monk, rival's creature and wild beast in its way"},
          {Rival, true, "every hero, monk, rival's creature and wild beast in its way"},
          {Beast, true, "every hero, monk, rival's creature and wild beast in its way"},
          {Yours, false, "your creatures and imps are spared"},
          {Imp, false, "your creatures and imps are spared"}},
         {}},
        {"alarm", true, [](Match& m) { set_off(m, TrapKind::Alarm); },
         {{Yours, true, "calls your creatures|Your creatures hurry to the spot"},
          {Imp, false, "your imps keep working"},
          {Hero, false, "a hero, monk, rival's creature or wild beast"},
          {Monk, false, "a hero, monk, rival's creature or wild beast"},
          {Rival, false, "a hero, monk, rival's creature or wild beast"},
          {Beast, false, "a hero, monk, rival's creature or wild beast"}},
         {}},
        {"mine", true, [](Match& m) { set_off(m, TrapKind::Mine); },
         {{Hero, true, "hero, monk, rival's creature or wild beast"},
          {Monk, true, "hero, monk, rival's creature or wild beast"},
          {Rival, true, "hero, monk, rival's creature or wild beast"},
          {Beast, true, "hero, monk, rival's creature or wild beast"},
          {Yours, false, "your creatures and imps are spared"},
          {Imp, false, "your creatures and imps are spared"}},
         {}},
        {"frost", true, [](Match& m) { set_off(m, TrapKind::Frost); },
         {{Hero, true, "slows and slowly hurts every hero, monk, rival's creature and wild beast near it"},
          {Monk, true, "slows and slowly hurts every hero, monk, rival's creature and wild beast near it"},
          {Rival, true, "slows and slowly hurts every hero, monk, rival's creature and wild beast near it"},
          {Beast, true, "slows and slowly hurts every hero, monk, rival's creature and wild beast near it"},
          {Yours, false, "your creatures and imps are spared"},
          {Imp, false, "your creatures and imps are spared"}},
         {{Extra::Lava, "keeps the lava around it frozen"}}},
    };
    return table;
}

// A 17 x 17 floor of the player's with plenty of mana, gold and an empty treasury.
struct Field : Match {
    Field() : Match(17, 17) {
        game.mana = 1000.0f;
        game.script = ScriptState{};
    }
};

// The six groups, each one unit of 500 of 1000 health, clustered on the centre tile; a trap's
// intruders stand on its east side, where the jet and the boulder go.
std::array<size_t, group_count> add_everyone(Match& m, bool trap) {
    struct Who {
        UnitKind kind;
        SideIndex side;
        bool hero;
        float dx, dy;   // around a spell's point
        float tx, ty;   // beside a trap
    };
    const std::array<Who, group_count> who = {{
        {UnitKind::Kobold, player_side, false, -0.3f, -0.3f, 0.3f, -0.25f},
        {UnitKind::Worker, player_side, false, 0.3f, -0.3f, 0.3f, 0.25f},
        {UnitKind::Kobold, 2, false, -0.3f, 0.3f, 0.2f, 0.0f},
        {UnitKind::CaveBear, neutral_side, false, 0.3f, 0.3f, 0.45f, 0.1f},
        {UnitKind::Knight, hero_side, true, 0.0f, -0.35f, 0.35f, -0.1f},
        {UnitKind::Monk, hero_side, true, 0.0f, 0.35f, 0.4f, 0.2f},
    }};
    std::array<size_t, group_count> index{};
    for (size_t g = 0; g < group_count; ++g) {
        const Who& w = who[g];
        Ent& e = m.add_unit(w.kind, cx + (trap ? w.tx : w.dx), cy + (trap ? w.ty : w.dy), w.side, 2);
        e.hero = w.hero;
        e.max_hp = 1000.0f;
        e.hp = 500.0f;
        index[g] = m.game.ents.size() - 1;
    }
    return index;
}

// Whether anything the rules act on changed for the unit.
bool struck(const Ent& before, const Ent& after) {
    return before.hp != after.hp || before.alive != after.alive || before.slow != after.slow ||
           before.stun != after.stun || before.plague != after.plague || before.haste != after.haste ||
           before.shield != after.shield || before.invis != after.invis || before.x != after.x ||
           before.y != after.y || before.job.kind != after.job.kind;
}

std::array<bool, group_count> who_is_struck(const Row& row) {
    Field f;
    const std::array<size_t, group_count> index = add_everyone(f, row.trap);
    const std::vector<Ent> before = f.game.ents;
    row.act(f);
    std::array<bool, group_count> out{};
    for (size_t g = 0; g < group_count; ++g) out[g] = struck(before[index[g]], f.game.ents[index[g]]);
    return out;
}

// Whether the row does what `extra` says, each in a scene of its own.
bool does(const Row& row, Extra extra) {
    Field f;
    switch (extra) {
        case Extra::Bridge: {
            // A bridge on the spot, and one in a trap's reach with a hero on it to aim at.
            f.at(8, 8).k = row.trap ? TileKind::Floor : TileKind::Bridge;
            f.at(9, 8).k = TileKind::Bridge;
            Ent& hero = f.add_unit(UnitKind::Knight, 9.5f, 8.5f, hero_side, 2);
            hero.hero = true;
            hero.max_hp = hero.hp = 1000.0f;
            row.act(f);
            return !f.game.bridgework.burning.empty();
        }
        case Extra::Lava: {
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
        case Extra::ManaTaken:
        case Extra::ManaKept: {
            // Nothing to act on: nobody near, no open floor for a cave-in, a full treasury.
            if (row.id == "cavein")
                for (int32_t y = 6; y <= 10; ++y)
                    for (int32_t x = 6; x <= 10; ++x) f.at(x, y).k = TileKind::Earth;
            if (row.id == "goldrain") f.game.gold = 2000.0f;
            row.act(f);
            const bool taken = f.game.mana < 1000.0f;
            return extra == Extra::ManaTaken ? taken : !taken;
        }
    }
    return false;
}

std::vector<std::string> texts_of(const Row& row, std::string_view code) {
    std::vector<std::string> out = {tr_in(code, "tool." + std::string(row.id) + ".desc")};
    if (row.trap) out.push_back(tr_in(code, "best.b." + std::string(row.id) + ".text"));
    return out;
}

bool holds_any(const std::string& text, std::string_view alternatives) {
    const std::string lower = unicode_lower(text);
    size_t start = 0;
    while (start <= alternatives.size()) {
        const size_t bar = alternatives.find('|', start);
        const std::string_view one = alternatives.substr(start, bar == std::string_view::npos ? bar : bar - start);
        if (lower.find(unicode_lower(one)) != std::string::npos) return true;
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return false;
}

// The rules' table against themselves: who is struck and what else happens is what the claims say,
// and a text that strikes anyone names all six groups, struck or spared.
TEST(SpellWords, WhoIsStruckIsWhomTheEnglishTextNames) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.id);
        const std::array<bool, group_count> struck = who_is_struck(row);
        std::array<std::optional<bool>, group_count> claimed{};
        for (const GroupClaim& c : row.groups) claimed[c.group] = c.struck;
        const bool strikes_anyone = std::any_of(struck.begin(), struck.end(), [](bool b) { return b; });
        for (size_t g = 0; g < group_count; ++g) {
            if (!claimed[g]) {
                EXPECT_FALSE(strikes_anyone) << "the text does not say whether " << group_names[g] << " is struck";
                continue;
            }
            EXPECT_EQ(struck[g], *claimed[g]) << group_names[g] << (struck[g] ? " is struck" : " is spared")
                                              << ", the words say otherwise";
        }
        for (size_t e = 0; e < extra_count; ++e) {
            const Extra extra = static_cast<Extra>(e);
            const bool said = std::any_of(row.extras.begin(), row.extras.end(),
                                          [&](const ExtraClaim& c) { return c.extra == extra; });
            // Keeping or taking mana is said where the spell looks for something to act on;
            // leaving rooms standing only where it brings something down.
            if (!said && (extra == Extra::ManaTaken || extra == Extra::ManaKept || extra == Extra::RoomsStand)) continue;
            EXPECT_EQ(does(row, extra), said) << extra_names[e];
        }
        if (strikes_anyone && !row.trap) {
            const bool price = std::any_of(row.extras.begin(), row.extras.end(), [](const ExtraClaim& c) {
                return c.extra == Extra::ManaTaken || c.extra == Extra::ManaKept;
            });
            EXPECT_TRUE(price) << "the text does not say whether it takes its mana with nobody there";
        }
        for (const std::string& text : texts_of(row, "en")) {
            for (const GroupClaim& c : row.groups)
                EXPECT_TRUE(holds_any(text, c.phrase)) << "\"" << c.phrase << "\" is not in: " << text;
            for (const ExtraClaim& c : row.extras)
                EXPECT_TRUE(holds_any(text, c.phrase)) << "\"" << c.phrase << "\" is not in: " << text;
        }
    }
}

// How each language names the groups and side effects in these texts, as word stems (any of the
// "|" alternatives, compared in lower case).
struct LanguageStems {
    std::array<std::string_view, group_count> groups;
    std::string_view bridge;
    std::string_view lava;
    std::string_view rooms;
    std::string_view mana;
};

const std::map<std::string_view, LanguageStems>& stems() {
    static const std::map<std::string_view, LanguageStems> table = {
        {"en", {{"your creature|your own creature", "imp", "rival", "wild beast", "hero", "monk"},
                "bridge", "lava", "room tile", "mana"}},
        {"de", {{"eure kreatur|eurer kreatur|eure eigenen", "wichtel", "rivalen", "wild", "held", "mönch"},
                "brücke", "lava", "raumfeld", "mana"}},
        {"es", {{"tus criaturas|tu criatura|tus propias criaturas", "diablillo", "rivales", "fiera", "héroe", "monje"},
                "puente", "lava", "casillas de sala", "maná"}},
        {"ru", {{"ваш", "бес", "соперник", "звер", "геро", "монах"}, "мост", "лав", "клетки комнат", "ману|мана"}},
        {"it", {{"le tue creature|tua creatura", "diavolett", "rival", "belv", "eroi|eroe", "monac"},
                "pont", "lava", "caselle delle stanze", "mana"}},
        {"pt", {{"as suas criaturas|suas próprias criaturas|a sua criatura", "diabrete", "rivais", "fera",
                 "heróis|herói", "monge"},
                "ponte", "lava", "casas de salas", "mana"}},
        {"nl", {{"je wezens|je eigen wezens|je wezen", "duiveltje", "rivalen", "wild", "held", "monnik"},
                "brug", "lava", "kamertegels", "mana"}},
        {"da", {{"dine væsner|dine egne væsner|dit væsen", "smådjævle", "rivalernes", "vild", "helt", "munk"},
                "bro", "lava", "rumfelter", "mana"}},
        {"no", {{"smådjevlene dine|vesenene dine|dine egne vesener|vesenet ditt", "smådjev", "rivalenes", "vill",
                 "helt", "munk"},
                "bro", "lava", "romruter", "mana"}},
        {"sv", {{"dina varelser|dina egna varelser|din varelse", "smådjävl", "rivalernas", "vilda|vilt", "hjält",
                 "munk"},
                "bro", "lava", "rumsrutor", "mana"}},
        {"fi", {{"olentosi|olentoihisi|olennoiltasi|olentoasi", "piru", "kilpailij", "villip", "sankar", "munk"},
                "silta|sillat", "laava", "huoneruudut", "mana"}},
        {"hr", {{"vaša stvorenja|vaše stvorenje|vaša vlastita stvorenja", "vražić", "suparnik", "divlj",
                 "junak|junac", "redovni"},
                "most", "lav", "polja prostorija", "manu|mana"}},
        {"sr", {{"ваша створења|ваше створење|ваша сопствена створења", "ђавол", "супарник", "дивљ", "јунак|јунац",
                 "монах|монас"},
                "мост", "лав", "поља одаја", "ману|мана"}},
        {"hu", {{"lényeid|lényed", "manó", "rivális", "vadállat", "hős", "szerzetes"}, "híd|hida", "láv",
                "termek mezői", "mana|manát"}},
        {"ro", {{"drăcușorii tăi|creatura ta|îți cheamă", "drăcușor", "rivalilor", "fiar", "eroi|erou", "călugăr"},
                "pod", "lav", "dalele de încăperi", "mana"}},
        {"sk", {{"vaše tvory|váš tvor|vaše vlastné tvory", "škriat", "súper", "div", "hrdin", "mních|mnís"}, "most",
                "láv", "polia miestností", "manu|mana"}},
        {"cs", {{"vaše tvory|vaši tvorové|vašim tvorům|váš tvor|vaši vlastní tvorové", "šot", "soupeř", "divok",
                 "hrdin", "mnich|mniš"},
                "most", "láv", "pole místností", "manu|mana"}},
        {"el", {{"σου", "διαβολ", "αντιπάλων", "θηρ", "ήρω|ηρώ", "μοναχ"}, "γέφυρ", "λάβα", "πλακίδια αιθουσών",
                "μάνα"}},
    };
    return table;
}

std::string_view extra_stem(const LanguageStems& s, Extra e) {
    switch (e) {
        case Extra::Bridge: return s.bridge;
        case Extra::Lava: return s.lava;
        case Extra::RoomsStand: return s.rooms;
        case Extra::ManaTaken:
        case Extra::ManaKept: return s.mana;
    }
    return {};
}

// Every language's text of every row names each group and each side effect the English one
// names: a translation that leaves out the monks, the rivals' creatures or the burning bridge
// fails here.
TEST(SpellWords, EveryLanguageKeepsTheEnglishClaims) {
    const std::vector<std::pair<std::string, std::string>> languages = language_list();
    ASSERT_EQ(languages.size(), stems().size());
    for (const auto& [code, name] : languages) {
        const auto found = stems().find(code);
        ASSERT_NE(found, stems().end()) << code;
        const LanguageStems& s = found->second;
        for (const Row& row : rows()) {
            for (const std::string& text : texts_of(row, code)) {
                SCOPED_TRACE(code + " " + std::string(row.id) + ": " + text);
                for (const GroupClaim& c : row.groups)
                    EXPECT_TRUE(holds_any(text, s.groups[c.group])) << "names no " << group_names[c.group];
                for (const ExtraClaim& c : row.extras)
                    EXPECT_TRUE(holds_any(text, extra_stem(s, c.extra)))
                        << "does not say it " << extra_names[static_cast<size_t>(c.extra)];
            }
        }
    }
}

// The stems are no stems of everything: an English text that leaves out the monks is caught.
TEST(SpellWords, AClaimLeftOutIsFound) {
    const LanguageStems& en = stems().at("en");
    EXPECT_FALSE(holds_any("Strikes the heroes at the spot with a bolt.", en.groups[Monk]));
    EXPECT_TRUE(holds_any("Monks shrug it off.", en.groups[Monk]));
    EXPECT_FALSE(holds_any("Heals your creatures.", en.groups[Beast]));
}

}  // namespace
}  // namespace bm
