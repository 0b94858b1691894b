// Tests of the search for dig marks no imp can reach: every kind of tile between an imp and a mark
// stops the search exactly when it stops the imps' own search for a dig job, and the player's line
// about such marks names every obstacle that stops them, with advice that fits it, in every
// language.
#include "world/mark_reach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/lang.h"
#include "tests/support/word_stems.h"
#include "world/job_search.h"
#include "world_fixtures.h"

namespace bm {
namespace {

// What stops an imp, as the line about waiting marks must name it, and the advice that fits it.
enum class Obstacle : size_t { Rock, Wall, Tree, Mushroom, Water, Lava, Drawbridge, Door, Tower, Core };
constexpr size_t obstacle_count = 10;
enum class Advice : size_t { MarkAWay, Bridge, Lower, Unlock };
constexpr size_t advice_count = 4;

std::optional<Obstacle> obstacle_of(TileKind k) {
    switch (k) {
        case TileKind::Rock: return Obstacle::Rock;
        case TileKind::Earth:
        case TileKind::Gold:
        case TileKind::Silver:
        case TileKind::Ruby:
        case TileKind::Diamond:
        case TileKind::Steel: return Obstacle::Wall;
        case TileKind::Tree: return Obstacle::Tree;
        case TileKind::Mushroom: return Obstacle::Mushroom;
        case TileKind::Water: return Obstacle::Water;
        case TileKind::Lava: return Obstacle::Lava;
        case TileKind::Drawbridge: return Obstacle::Drawbridge;
        case TileKind::Door: return Obstacle::Door;
        case TileKind::Tower: return Obstacle::Tower;
        case TileKind::Core: return Obstacle::Core;
        default: return std::nullopt;
    }
}

Advice advice_for(Obstacle o) {
    switch (o) {
        case Obstacle::Water:
        case Obstacle::Lava: return Advice::Bridge;
        case Obstacle::Drawbridge: return Advice::Lower;
        case Obstacle::Door: return Advice::Unlock;
        case Obstacle::Rock:
        case Obstacle::Wall:
        case Obstacle::Tree:
        case Obstacle::Mushroom:
        case Obstacle::Tower:
        case Obstacle::Core: return Advice::MarkAWay;
    }
    return Advice::MarkAWay;
}

// A corridor in rock: an imp at (1, 1), the tile under test at (3, 1), a marked earth tile at (6, 1).
struct Corridor {
    Game game = test::blank_game(9, 3, TileKind::Rock);
    static constexpr TileIndex imp_tile = 9 + 1;
    static constexpr TileIndex mark = 9 + 6;

    Corridor(TileKind kind, uint8_t rs) {
        for (int32_t x = 1; x <= 5; ++x) test::tile(game, x, 1).k = TileKind::Floor;
        Tile& under_test = test::tile(game, 3, 1);
        under_test.k = kind;
        under_test.rs = rs;
        Tile& m = test::tile(game, 6, 1);
        m.k = TileKind::Earth;
        m.m = true;
        m.mb = player_side;
        Ent imp;
        imp.id = 7;
        imp.kind = UnitKind::Worker;
        imp.x = 1.5f;
        imp.y = 1.5f;
        game.ents.push_back(imp);
    }

    bool waits() const {
        const std::vector<TileIndex> marks = unreachable_marks(game, player_side);
        return std::find(marks.begin(), marks.end(), mark) != marks.end();
    }
    // Whether the imp's own search for a dig job gets it beside the mark.
    bool imp_gets_there() const { return path_to_dig_job(game.map.t, imp_tile, 8, player_side).has_value(); }
};

// Each kind of tile the imps meet, with the states a door and a drawbridge can be in.
struct TileCase {
    TileKind kind;
    uint8_t rs;
};

std::vector<TileCase> every_tile_case() {
    std::vector<TileCase> out;
    for (int k = 0; k < tile_kind_count; ++k) {
        const auto kind = static_cast<TileKind>(k);
        out.push_back({kind, 0});
        if (kind == TileKind::Door || kind == TileKind::Drawbridge) out.push_back({kind, rs_closed_bit});
    }
    return out;
}

std::string case_name(const TileCase& c) {
    std::string name(tile_kind_name(c.kind));
    if (c.rs != 0) name += c.kind == TileKind::Door ? " (locked)" : " (raised)";
    return name;
}

// A mark waits exactly when the imps' own search cannot get beside it: a locked door and a raised
// drawbridge stop them as rock does.
TEST(MarkReach, AMarkWaitsExactlyWhenTheImpsCannotGetThere) {
    for (const TileCase& c : every_tile_case()) {
        SCOPED_TRACE(case_name(c));
        const Corridor corridor(c.kind, c.rs);
        EXPECT_EQ(corridor.waits(), !corridor.imp_gets_there());
    }
    EXPECT_TRUE(Corridor(TileKind::Door, rs_closed_bit).waits());
    EXPECT_TRUE(Corridor(TileKind::Drawbridge, rs_closed_bit).waits());
    EXPECT_FALSE(Corridor(TileKind::Door, 0).waits());
    EXPECT_FALSE(Corridor(TileKind::Drawbridge, 0).waits());
}

// Each obstacle's name in the line about waiting marks, and each advice, as lower-case stems.
struct LineStems {
    std::array<std::string_view, obstacle_count> obstacles;
    std::array<std::string_view, advice_count> advice;
};

const std::map<std::string_view, LineStems>& line_stems() {
    static const std::map<std::string_view, LineStems> table = {
        {"en", {{"rock", "unmarked walls", "trees", "giant mushrooms", "water", "lava", "raised drawbridges",
                 "locked doors", "towers", "a core"},
                {"mark a way", "bridge the water or lava", "lower the drawbridge", "unlock the door"}}},
        {"de", {{"fels", "unmarkierten wänden", "bäumen", "riesenpilzen", "wasser", "lava", "hochgezogenen zugbrücken",
                 "verriegelten türen", "türmen", "kern"},
                {"markiert einen weg", "überbrückt", "lasst die zugbrücke herab", "entriegelt die tür"}}},
        {"es", {{"roca", "muros sin marcar", "árboles", "setas gigantes", "agua", "lava", "puentes levadizos alzados",
                 "puertas cerradas con llave", "torres", "núcleo"},
                {"marca un camino", "tiende un puente", "baja el puente levadizo", "abre la puerta con llave"}}},
        {"ru", {{"скалу", "неотмеченные стены", "деревья", "гигантские грибы", "воду", "лаву",
                 "поднятые подъёмные мосты", "запертые двери", "башни", "ядро"},
                {"отметьте путь", "постройте мост", "опустите подъёмный мост", "отоприте дверь"}}},
        {"it", {{"roccia", "muri non segnati", "alberi", "funghi giganti", "acqua", "lava", "ponti levatoi alzati",
                 "porte chiuse a chiave", "torri", "nucleo"},
                {"segna una via", "getta un ponte", "abbassa il ponte levatoio", "sblocca la porta"}}},
        {"pt", {{"rocha", "paredes por marcar", "árvores", "cogumelos gigantes", "água", "lava",
                 "pontes levadiças erguidas", "portas trancadas", "torres", "núcleo"},
                {"marque um caminho", "lance uma ponte", "baixe a ponte levadiça", "destranque a porta"}}},
        {"nl", {{"rots", "ongemarkeerde muren", "bomen", "reuzenpaddenstoelen", "water", "lava",
                 "opgehaalde ophaalbruggen", "deuren op slot", "torens", "kern"},
                {"markeer een weg", "sla een brug", "laat de ophaalbrug neer", "haal de deur van het slot"}}},
        {"da", {{"klippe", "umarkerede vægge", "træer", "kæmpesvampe", "vand", "lava", "hejste vindebroer",
                 "låste døre", "tårne", "kerne"},
                {"markér en vej", "slå bro", "sænk vindebroen", "lås døren op"}}},
        {"no", {{"fjell", "umerkede vegger", "trær", "kjempesopper", "vann", "lava", "heiste vindebroer",
                 "låste dører", "tårn", "kjerne"},
                {"merk en vei", "slå bro", "senk vindebroen", "lås opp døren"}}},
        {"sv", {{"berg", "omarkerade väggar", "träd", "jättesvampar", "vatten", "lava", "hissade vindbryggor",
                 "låsta dörrar", "torn", "kärna"},
                {"markera en väg", "slå en bro", "fäll ner vindbryggan", "lås upp dörren"}}},
        {"fi", {{"kallion", "merkitsemättömien seinien", "puiden", "jättisienten", "veden", "laavan",
                 "nostettujen laskusiltojen", "lukittujen ovien", "tornien", "ytimen"},
                {"merkitse reitti", "rakenna silta", "laske laskusilta", "avaa oven lukko"}}},
        {"hr", {{"stijenu", "neoznačene zidove", "stabla", "divovske gljive", "vodu", "lavu",
                 "podignute pomične mostove", "zaključana vrata", "kule", "jezgru"},
                {"označite put", "premostite", "spustite pomični most", "otključajte vrata"}}},
        {"sr", {{"стену", "неозначене зидове", "дрвеће", "џиновске печурке", "воду", "лаву",
                 "подигнуте покретне мостове", "закључана врата", "куле", "језгро"},
                {"означите пут", "премостите", "спустите покретни мост", "откључајте врата"}}},
        {"hu", {{"sziklán", "kijelöletlen falon", "fán", "óriásgombán", "vízen", "láván", "felhúzott felvonóhídon",
                 "bezárt ajtón", "tornyon", "egy magon"},
                {"jelölj ki utat", "építs hidat", "engedd le a felvonóhidat", "nyisd ki az ajtó zárját"}}},
        {"ro", {{"stâncă", "ziduri nemarcate", "copaci", "ciuperci uriașe", "apă", "lavă", "poduri mobile ridicate",
                 "uși încuiate", "turnuri", "miez"},
                {"marchează un drum", "fă un pod", "coboară podul mobil", "descuie ușa"}}},
        {"sk", {{"skalu", "neoznačené steny", "stromy", "obrie huby", "vodu", "lávu", "vytiahnuté padacie mosty",
                 "zamknuté dvere", "veže", "jadro"},
                {"označte cestu", "premostite", "spustite padací most", "odomknite dvere"}}},
        {"cs", {{"skálu", "neoznačené zdi", "stromy", "obří houby", "vodu", "lávu", "vytažené padací mosty",
                 "zamčené dveře", "věže", "jádro"},
                {"označte cestu", "přemostěte", "spusťte padací most", "odemkněte dveře"}}},
        {"el", {{"βράχο", "ασημάδευτους τοίχους", "δέντρα", "γιγάντια μανιτάρια", "νερό", "λάβα",
                 "σηκωμένες κινητές γέφυρες", "κλειδωμένες πόρτες", "πύργους", "πυρήνα"},
                {"σημάδεψε έναν δρόμο", "γεφύρωσε", "κατέβασε την κινητή γέφυρα", "ξεκλείδωσε την πόρτα"}}},
    };
    return table;
}


// Every kind of tile that makes a mark wait is named by the line in every language, with advice
// that fits it: a locked door is not opened by marking a way.
TEST(MarkReach, TheLineNamesEveryObstacleWithAdviceThatFitsIt) {
    const std::vector<std::pair<std::string, std::string>> languages = language_list();
    ASSERT_EQ(languages.size(), line_stems().size());
    for (const TileCase& c : every_tile_case()) {
        if (!Corridor(c.kind, c.rs).waits()) continue;
        SCOPED_TRACE(case_name(c) + " stops the imps");
        const std::optional<Obstacle> obstacle = obstacle_of(c.kind);
        ASSERT_TRUE(obstacle) << "no name for it in the line";
        for (const auto& [code, name] : languages) {
            const auto found = line_stems().find(code);
            ASSERT_NE(found, line_stems().end()) << code;
            const std::string line = tr_in(code, "msg.marks_unreachable");
            SCOPED_TRACE(code + ": " + line);
            EXPECT_TRUE(test::holds_stems(line, found->second.obstacles[static_cast<size_t>(*obstacle)])) << "not named";
            EXPECT_TRUE(test::holds_stems(line, found->second.advice[static_cast<size_t>(advice_for(*obstacle))]))
                << "no advice that fits it";
        }
    }
}

}  // namespace
}  // namespace bm
