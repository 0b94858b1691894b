// The bestiary's "Comes for" line of every creature against the portal's rule, in every language:
// the rule is checked to need exactly what the table below says, and each language's line names
// each of those needs with its figures and no other. A creature the portal keeps to one of may
// still be bought from a trader or given by the altar while one lives; its line says which.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/lang.h"
#include "model/thread_state.h"
#include "rules/command_apply.h"
#include "rules/economy.h"
#include "rules/traders.h"
#include "tests/rules/rules_fixture.h"
#include "tests/support/word_stems.h"

namespace bm {
namespace {

// What a creature's needs may hold.
enum Need : size_t { Lair, Bed, Aerie, Place, Garden, Library, Training, Torture, Temple, Forge, Treasury,
                     Veteran, RoomTiles, Gold, NoneAlive };
constexpr size_t need_count = 15;
constexpr std::array<std::string_view, need_count> need_names = {
    "a lair", "a free bed", "an aerie", "a free place in it", "a mushroom garden", "a library", "a training hall",
    "a torture chamber", "a temple", "a forge", "a treasury", "a veteran", "room tiles", "gold",
    "none while one lives on any side, the heroes' aside",
};

// The ways besides the portal by which one comes while another lives.
enum Other : size_t { Trader, Altar };
constexpr size_t other_count = 2;
constexpr std::array<std::string_view, other_count> other_names = {"a trader sells one", "the altar gives one"};

struct Creature {
    std::string_view id;
    UnitKind kind;
    std::vector<Need> needs;
    std::vector<std::pair<size_t, uint64_t>> rooms;  // room tiles needed beyond a first lair or aerie tile
    std::vector<int> figures;                          // the numbers the line holds, in any order
    std::vector<Other> others = {};
};

const std::vector<Creature>& creatures() {
    static const std::vector<Creature> table = {
        {"kobold", UnitKind::Kobold, {Lair, Bed, Garden}, {}, {}},
        {"spider", UnitKind::Spider, {Lair, Bed, Garden}, {{2, 6}}, {6}},
        {"mage", UnitKind::Mage, {Lair, Bed, Garden, Library}, {{4, 6}}, {6}},
        {"ogre", UnitKind::Ogre, {Lair, Bed, Garden, Training}, {{3, 9}}, {9}},
        {"jailer", UnitKind::Jailer, {Lair, Bed, Garden, Torture}, {{5, 6}}, {6}},
        {"priestess", UnitKind::Priestess, {Lair, Bed, Garden, Temple}, {{6, 6}}, {6}},
        {"cogling", UnitKind::Cogling, {Lair, Bed, Garden, Forge}, {{8, 6}}, {6}},
        {"chainbreaker", UnitKind::Chainbreaker, {Lair, Bed, Garden, Veteran, RoomTiles, Gold, NoneAlive}, {},
         {5, 40, 4000}, {Trader, Altar}},
        {"bat", UnitKind::Bat, {Aerie, Place, Garden}, {{7, 4}}, {4}},
        {"gargoyle", UnitKind::Gargoyle, {Aerie, Place, Garden, Torture}, {{7, 6}, {5, 4}}, {6, 4}},
        {"owl", UnitKind::Owl, {Aerie, Place, Garden, Library}, {{7, 6}, {4, 6}}, {6, 6}},
        {"wyrm", UnitKind::Wyrm, {Aerie, Place, Garden, Treasury, NoneAlive}, {{7, 16}, {0, 16}}, {16, 16}, {Trader}},
        // Nobody comes through the portal for these.
        {"worker", UnitKind::Worker, {}, {}, {}},
        {"revenant", UnitKind::Revenant, {}, {}, {}},
        {"cavebear", UnitKind::CaveBear, {}, {}, {}},
        {"beetle", UnitKind::Beetle, {}, {}, {}},
    };
    return table;
}

bool needs(const Creature& c, Need n) { return std::find(c.needs.begin(), c.needs.end(), n) != c.needs.end(); }

// A master with exactly what the creature needs, less the one need given.
struct Dungeon {
    ScopedMapSize size{8, 8};
    Game game;

    Dungeon(const Creature& c, std::optional<Need> without) {
        auto& k = game.counts;
        const bool flyer = needs(c, Aerie);
        k[flyer ? 7 : 1] = 1;
        k[2] = 1;
        for (const auto& [room, tiles] : c.rooms) k[room] = tiles;
        if (needs(c, Veteran)) {
            add(UnitKind::Ogre, 0, 5);
            k[1] += 1;  // the veteran sleeps in a bed of its own
        }
        if (needs(c, RoomTiles)) k[0] = 40 - (k[1] + k[2]);
        if (needs(c, Gold)) game.gold = 4000.0f;
        if (!without) return;
        switch (*without) {
            case Lair: k[1] = 0; break;
            case Bed: add(UnitKind::Ogre, 0, 1); break;
            case Aerie: k[7] = 0; break;
            case Place:
                for (uint64_t i = 0; i < k[7]; ++i) add(UnitKind::Bat, 0, 1);
                break;
            case Garden: k[2] = c.kind == UnitKind::Spider ? 5 : 0; break;
            case Library: k[4] -= 1; break;
            case Training: k[3] -= 1; break;
            case Torture: k[5] -= 1; break;
            case Temple: k[6] -= 1; break;
            case Forge: k[8] -= 1; break;
            case Treasury: k[0] -= 1; break;
            case Veteran: game.ents[0].level = 4; break;
            case RoomTiles: k[0] -= 1; break;
            case Gold: game.gold = 3999.0f; break;
            case NoneAlive: add(c.kind, 2, 1); break;  // a rival's one is enough to keep it away
        }
    }

    void add(UnitKind kind, SideIndex side, uint32_t level) {
        Ent e;
        e.id = static_cast<uint32_t>(game.ents.size()) + 1;
        e.kind = kind;
        e.side = side;
        e.level = level;
        game.ents.push_back(e);
    }

    bool comes(UnitKind kind) const {
        const std::vector<UnitKind> kinds = arrival_kinds(game);
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    }
};

// The portal needs what the table says: all of it brings the creature, and so does nothing less.
TEST(BestiaryNeeds, ThePortalNeedsWhatTheTableSays) {
    for (const Creature& c : creatures()) {
        SCOPED_TRACE(c.id);
        if (c.needs.empty()) {
            // Every room there is, and gold: still not through the portal.
            Dungeon d(creatures().front(), std::nullopt);
            d.game.counts.fill(20);
            d.game.gold = 1e6f;
            EXPECT_FALSE(d.comes(c.kind));
            continue;
        }
        EXPECT_TRUE(Dungeon(c, std::nullopt).comes(c.kind)) << "with every need met";
        for (Need n : c.needs) EXPECT_FALSE(Dungeon(c, n).comes(c.kind)) << "without " << need_names[n];
    }
}

// A living wyrm or chainbreaker of any side keeps the next one away, the player's own, a rival's
// and a wild one alike; one of the heroes' does not.
TEST(BestiaryNeeds, OneAliveOnAnySideButTheHeroesKeepsTheNextAway) {
    for (const Creature& c : creatures()) {
        if (!needs(c, NoneAlive)) continue;
        struct Other {
            const char* whose;
            SideIndex side;
            bool hero;
            bool keeps_away;
        };
        for (const Other& o : {Other{"the player's", player_side, false, true}, Other{"a rival's", 2, false, true},
                               Other{"a wild", neutral_side, false, true}, Other{"the heroes'", hero_side, true, false}}) {
            SCOPED_TRACE(std::string(c.id) + ", " + o.whose + " one alive");
            Dungeon d(c, std::nullopt);
            d.add(c.kind, o.side, 1);
            // The player's own takes a bed or a roost of its own, which the next must not lack.
            if (o.side == player_side) d.game.counts[needs(c, Aerie) ? 7 : 1] += 2;
            d.game.ents.back().hero = o.hero;
            EXPECT_EQ(d.comes(c.kind), !o.keeps_away);
        }
    }
}

// While one lives, a trader may still offer one and the altar still give one, as the lines say of
// the wyrm and the chainbreaker: each way is tried while the player has one.
bool comes_by(const Creature& c, Other way) {
    using test::Match;
    auto alive = [&](const Game& game) {
        return std::count_if(game.ents.begin(), game.ents.end(),
                             [&](const Ent& e) { return e.alive && !e.hero && e.kind == c.kind; });
    };
    if (way == Trader) {
        for (uint8_t offer = 0; offer < trader_offer_count; ++offer) {
            Match m(6, 6);
            m.add_unit(c.kind, 4.5f, 4.5f);
            m.game.gold = 10000.0f;
            const uint32_t trader = m.add_unit(UnitKind::Trader, 2.5f, 1.5f).id;
            m.game.trading.here = TraderVisit{trader, offer, 30.0f};
            apply_command(m.game, Command{act_with_unit(CommandTag::Pickup, trader), 0, 0});
            if (alive(m.game) == 2) return true;
        }
        return false;
    }
    // Every pair of creature kinds laid on the altar one after the other.
    for (const Creature& first : creatures())
        for (const Creature& second : creatures()) {
            Match m(6, 6);
            m.at(4, 4).k = TileKind::Altar;
            m.add_unit(c.kind, 1.5f, 1.5f);
            for (const UnitKind kind : {second.kind, first.kind}) {
                Ent& u = m.add_unit(kind, 0.5f, 0.5f);
                u.held = true;
                m.game.hand.push_back(u.id);
            }
            for (int k = 0; k < 2; ++k)
                apply_command(m.game, Command{act_with_point(CommandTag::Drop, MapPoint{4.5f, 4.5f}), 0, 0});
            // The two laid on the altar are gone; one more than the first is the altar's gift.
            if (alive(m.game) > 1) return true;
        }
    return false;
}

TEST(BestiaryNeeds, ATraderAndTheAltarGiveWhatThePortalKeepsToOne) {
    for (const Creature& c : creatures()) {
        if (!needs(c, NoneAlive)) continue;
        for (size_t w = 0; w < other_count; ++w) {
            const Other way = static_cast<Other>(w);
            SCOPED_TRACE(std::string(c.id) + ": " + std::string(other_names[w]));
            EXPECT_EQ(comes_by(c, way), std::find(c.others.begin(), c.others.end(), way) != c.others.end());
        }
    }
}

// Each need as each language's line words it: lower-case stems, any of the "|" alternatives.
const std::map<std::string_view, std::array<std::string_view, need_count>>& stems() {
    static const std::map<std::string_view, std::array<std::string_view, need_count>> table = {
        {"en", {"lair", "free bed", "aerie", "free place", "mushroom garden", "library", "training hall",
                "torture chamber", "temple", "forge", "treasury", "veteran", "40 room tiles", "4000 gold",
                "through the portal never while one lives&yours&a rival's&wild&heroes"}},
        {"de", {"schlafhöhle", "freiem bett", "horst", "freien platz", "pilzgarten", "bibliothek", "trainingshalle",
                "folterkammer", "tempel", "schmiede", "schatzkammer", "veteran", "40 raumfelder", "4000 gold",
                "durch das portal nie, solange einer lebt&eurer&rivalen&wilder&helden"}},
        {"es", {"guarida", "cama libre", "nidal", "sitio libre", "huerto de setas", "biblioteca",
                "sala de entrenamiento", "cámara de tortura", "templo", "forja", "tesorería", "veterano",
                "40 casillas de salas", "4000 de oro", "por el portal nunca mientras viva uno&tuyo&de un rival&salvaje&héroes"}},
        {"ru", {"логово", "свободной постел", "гнездовь", "свободное место", "грибной сад", "библиотек",
                "тренировочный зал", "пыточн", "храм", "кузниц", "сокровищниц", "ветеран", "40 клеток комнат",
                "4000 золота", "через портал никогда, пока жив хоть один&ваш&соперника&дикий&героев"}},
        {"it", {"tana", "letto libero", "voliera", "posto libero", "orto di funghi", "biblioteca",
                "sala d'addestramento", "camera di tortura", "tempio", "forgia", "tesoreria", "veterano",
                "40 caselle di stanze", "4000 d'oro", "dal portale mai finché ne vive uno&tuo&di un rivale&selvatico&eroi"}},
        {"pt", {"covil", "cama livre", "poleiro", "lugar livre", "horta de cogumelos", "biblioteca", "sala de treino",
                "câmara de tortura", "templo", "forja", "tesouraria", "veterano", "40 casas de salas", "4000 de ouro",
                "pelo portal nunca enquanto viver um&seu&de um rival&selvagem&heróis"}},
        {"nl", {"een hol ", "vrij bed", "horst", "vrije plek", "paddenstoelentuin", "bibliotheek", "trainingszaal",
                "martelkamer", "tempel", "smidse", "schatkamer", "veteraan", "40 kamertegels", "4000 goud",
                "door het portaal nooit zolang er één leeft&van jou&rivaal&wilde&helden"}},
        {"da", {"en rede", "ledig seng", "ørnerede", "ledig plads", "svampehave", "bibliotek", "træningssal",
                "torturkammer", "tempel", "smedje", "skatkammer", "veteran", "40 rumfelter", "4000 guld",
                "gennem portalen aldrig mens én lever&din&rivals&vild&heltenes"}},
        {"no", {"en rede", "ledig seng", "ørnerede", "ledig plass", "sopphage", "bibliotek", "treningssal",
                "torturkammer", "tempel", "smie", "skattkammer", "veteran", "40 romruter", "4000 gull",
                "gjennom portalen aldri mens én lever&din&rivals&vill&heltenes"}},
        {"sv", {"näste", "ledig säng", "örnbo", "ledig plats", "svampodling", "bibliotek", "träningssal",
                "tortyrkammare", "tempel", "smedja", "guldkammare", "veteran", "40 rumsrutor", "4000 guld",
                "genom portalen aldrig medan en lever&din&rivals&vild&hjältarnas"}},
        {"fi", {"pesä", "vapaa vuode", "orsisto", "vapaa paikka", "sienitarha", "kirjasto", "harjoitussali",
                "kidutuskammio", "temppeli", "paja", "aarrekammio", "veteraani", "40 huoneruutua", "4000 kultaa",
                "portaalista ei koskaan, kun yksikin elää&oma&kilpailijan&villi&sankarien"}},
        {"hr", {"brlog", "slobodnim krevet", "gnijezd", "slobodno mjesto", "vrt gljiva", "knjižnic", "vježbaonic",
                "mučionic", "hram", "kovačnic", "riznic", "veteran", "40 polja prostorija", "4000 zlata",
                "kroz portal nikad dok ijedan živi&vaš&suparnikov&divlji&junaka"}},
        {"sr", {"јазбин", "слободним кревет", "гнезд", "слободно место", "врт печурака", "библиотек", "вежбаониц",
                "мучилиш", "храм", "ковачниц", "ризниц", "ветеран", "40 поља одаја", "4000 злата",
                "кроз портал никад док иједан живи&ваш&супарников&дивљи&јунака"}},
        {"hu", {"vacok", "szabad ággyal", "sasfészek", "szabad hely", "gombakert", "könyvtár", "gyakorlóterem",
                "kínzókamra", "templom", "kovácsműhely", "kincstár", "veterán", "40 termi mező", "4000 arany",
                "a portálon át soha, amíg akár egy is él&tiéd&riválisé&vad&hősöké"}},
        {"ro", {"vizuin", "pat liber", "cuibar", "loc liber", "grădină de ciuperci", "bibliotec",
                "sală de antrenament", "cameră de tortură", "templu", "forjă", "vistieri", "veteran",
                "40 de dale de încăperi", "4000 de aur", "prin portal niciodată cât trăiește unul&al tău&rival&sălbatic&eroilor"}},
        {"sk", {"brloh", "voľnou posteľ", "hniezdisk", "voľné miesto", "hubová záhrada", "knižnic",
                "výcviková sieň", "mučiare", "chrám", "vyhňa", "pokladnic", "veterán", "40 polí miestností",
                "4000 zlatých", "cez portál nikdy, kým žije čo i len jeden&váš&súperov&divý&hrdinov"}},
        {"cs", {"doupě", "volnou postel", "hnízdišt", "volné místo", "houbová zahrada", "knihovn", "výcviková síň",
                "mučírn", "chrám", "kovárn", "pokladnic", "veterán", "40 polí místností", "4000 zlatých",
                "portálem nikdy, dokud žije byť jen jeden&váš&soupeřův&divoký&hrdinů"}},
        {"el", {"μια φωλιά", "ελεύθερο κρεβάτι", "αετοφωλιά", "ελεύθερη θέση", "μανιταρόκηπ", "βιβλιοθήκη",
                "αίθουσα εκπαίδευσης", "θάλαμος βασανιστηρίων", "ναός", "σιδεράδικο", "θησαυροφυλάκιο", "βετεράν",
                "40 πλακίδια αιθουσών", "4000 χρυσός", "από το πέρασμα ποτέ όσο ζει έστω κι ένας&δικός σου&αντιπάλου&άγριος&ηρώων"}},
    };
    return table;
}


// The trader and the altar as each language's line names them.
const std::map<std::string_view, std::array<std::string_view, other_count>>& other_stems() {
    static const std::map<std::string_view, std::array<std::string_view, other_count>> table = {
        {"en", {"trader", "altar"}},
        {"de", {"wanderhändler", "opferaltar"}},
        {"es", {"buhonero", "altar"}},
        {"ru", {"торговец", "алтар"}},
        {"it", {"merciaio", "altare"}},
        {"pt", {"bufarinheiro", "altar"}},
        {"nl", {"handelaar", "offeraltaar"}},
        {"da", {"handelsmand", "offeralter"}},
        {"no", {"handelsmann", "offeralter"}},
        {"sv", {"handelsman", "offeraltar"}},
        {"fi", {"kauppias", "uhrialttari"}},
        {"hr", {"trgovac", "žrtvenik"}},
        {"sr", {"трговац", "жртвеник"}},
        {"hu", {"kereskedő", "oltár"}},
        {"ro", {"negustor", "altar"}},
        {"sk", {"obchodník", "oltár"}},
        {"cs", {"obchodník", "oltář"}},
        {"el", {"έμπορος", "βωμός"}},
    };
    return table;
}

std::vector<int> figures_in(std::string_view text) {
    std::vector<int> out;
    for (size_t i = 0; i < text.size();) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        int v = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = v * 10 + (text[i] - '0');
        out.push_back(v);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Every language's line names each need of the table, with its figures, and no need the creature
// does not have: "a lair" where a bed is needed too, or an arena for the chainbreaker, fails.
TEST(BestiaryNeeds, EveryLanguageNamesTheRulesNeeds) {
    const std::vector<std::pair<std::string, std::string>> languages = language_list();
    ASSERT_EQ(languages.size(), stems().size());
    for (const auto& [code, name] : languages) {
        const auto found = stems().find(code);
        ASSERT_NE(found, stems().end()) << code;
        for (const Creature& c : creatures()) {
            const std::string line = tr_in(code, "best." + std::string(c.id) + ".lure");
            SCOPED_TRACE(code + " " + std::string(c.id) + ": " + line);
            for (size_t n = 0; n < need_count; ++n)
                EXPECT_EQ(test::holds_stems(line, found->second[n]), needs(c, static_cast<Need>(n)))
                    << (needs(c, static_cast<Need>(n)) ? "does not name " : "names ") << need_names[n];
            const auto& ways = other_stems().at(code);
            for (size_t w = 0; w < other_count; ++w) {
                const bool said = std::find(c.others.begin(), c.others.end(), static_cast<Other>(w)) != c.others.end();
                EXPECT_EQ(test::holds_stems(line, ways[w]), said) << (said ? "does not say " : "says ") << other_names[w];
            }
            std::vector<int> figures = c.figures;
            std::sort(figures.begin(), figures.end());
            EXPECT_EQ(figures_in(line), figures);
        }
    }
}

}  // namespace
}  // namespace bm
