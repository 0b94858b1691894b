// Tests for the Game document: the top-level fields, both forms, the reading values of the
// unsaved state and what every read does after reading.
#include "save/game_json.h"

#include "model/thread_state.h"
#include "model/tower_deaths.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

// A small match with a 4 x 3 map, one unit and a Treasury tile of the player.
Game small_game() {
    Game g;
    g.map.w = 4;
    g.map.h = 3;
    g.map.t.assign(12, Tile{});
    // The player's Treasury and ManaSpring are what ReadingSetsTheUnsavedState counts after
    // reading, one room in counts[0] and one spring; another owned tile of either kind would
    // change its numbers.
    g.map.t[5].k = TileKind::Treasury;
    g.map.t[5].o = Side::Player;
    g.map.t[6].k = TileKind::ManaSpring;
    g.map.t[6].o = Side::Player;
    g.map.core = {1, 1};
    g.map.gate = {2, 0};
    Ent e;
    e.id = 7;
    e.kind = UnitKind::Kobold;
    e.x = 1.5f;
    e.y = 1.5f;
    g.ents.push_back(e);
    g.next_id = 8;
    g.hand = {7};
    g.flag = 5;
    return g;
}

// Parses a text into a value tree that the helpers below cut or change. A failed parse marks the
// test as failed but does not stop it, since EXPECT_TRUE goes on and v is returned as it stands.
JsonValue document_value(const std::string& text) {
    JsonReader r = json_reader(text);
    JsonValue v;
    EXPECT_TRUE(json_read_value(r, v));
    return v;
}

// The array form of a written document, cut to its first `n` values (more repeat the last).
std::string array_form(const Game& g, size_t n) {
    // The array form has no keys, so a value is known by its place, and the order in which the
    // writer puts the members is the order the reader must expect.
    JsonValue doc = document_value(game_to_json(g));
    JsonValue a = json_array();
    // The clamped index repeats the last value once i passes the last member; that is how the
    // 73-value case gets one value more than the 72 that read.
    for (size_t i = 0; i < n; ++i) a.items.push_back(doc.members[std::min(i, doc.members.size() - 1)].value);
    return json_value_text(a);
}

// The written document with only the named keys kept.
std::string only_keys(const Game& g, const std::vector<std::string_view>& keys) {
    JsonValue doc = document_value(game_to_json(g));
    std::erase_if(doc.members, [&](const JsonMember& m) {
        return std::find(keys.begin(), keys.end(), m.key) == keys.end();
    });
    return json_value_text(doc);
}

// Puts a further member just before the closing brace, which must be the last character of the
// text. Nothing looks whether the key is there already, which is how TopLevelFaults gets its
// duplicate `gold`.
std::string with_member(const Game& g, std::string_view key, std::string_view value_text) {
    std::string text = game_to_json(g);
    text.insert(text.size() - 1, ",\"" + std::string(key) + "\":" + std::string(value_text));
    return text;
}

// The written document with the value of `key` replaced.
std::string set_member(const Game& g, std::string_view key, std::string_view value_text) {
    JsonValue doc = document_value(game_to_json(g));
    // The value is replaced in place, so no duplicate key arises, and a key the document lacks
    // leaves it unchanged. value_text must be valid JSON, because the parsed result is used
    // directly.
    for (JsonMember& m : doc.members)
        if (m.key == key) m.value = *json_parse_value(value_text);
    return json_value_text(doc);
}

// Together these keys are enough for a document to read, as the next test shows. A new field that
// reading requires must be listed here too, or the tests that build on this list stop reading.
const std::vector<std::string_view> required_keys = {
    "map", "ents", "next_id", "rng", "gold", "mana", "core_hp", "time", "wave", "wave_timer", "warned",
    "portal_timer", "payday", "state", "paused", "hand", "gate_hp", "gate_hit_t", "gate_stage",
    "last_wave_value", "torches"};

TEST(GameDocument, OnlyTheRequiredKeysRead) {
    Game g = small_game();
    // These values differ from what reading gives for absent keys, so finding the defaults below
    // shows that they came from the missing keys and not from the match. The flag of 5 serves the
    // same end.
    g.gate_on = false;
    g.towers.push_back(Tower{});
    g.weather.kind = 2;
    auto got = game_from_json(only_keys(g, required_keys));
    ASSERT_TRUE(got) << got.error();
    EXPECT_TRUE(got->gate_on);
    EXPECT_TRUE(got->towers.empty());
    EXPECT_FALSE(got->flag);
    EXPECT_FALSE(got->mission);
    EXPECT_FALSE(got->script);
    EXPECT_FALSE(got->happenings);
    EXPECT_EQ(got->weather, Weather{});
    EXPECT_EQ(got->wood, 0.0f);
    EXPECT_EQ(got->dwarf_t, 0.0f);
}

TEST(GameDocument, TopLevelFaults) {
    Game g = small_game();
    struct Case {
        std::string text;
        std::string fault;  // empty: reads
    };
    std::string gold_null = game_to_json(g);
    // The length 13 is that of "gold":1500.0, so the text searched for and the count must change
    // together. If the starting gold were written otherwise, find would give npos and replace
    // would throw std::out_of_range.
    gold_null.replace(gold_null.find("\"gold\":1500.0"), 13, "\"gold\":null");
    std::string state_256 = game_to_json(g);
    state_256.replace(state_256.find("\"state\":0"), 9, "\"state\":256");
    std::string state_float = game_to_json(g);
    state_float.replace(state_float.find("\"state\":0"), 9, "\"state\":1.0");
    std::string wave_neg = game_to_json(g);
    wave_neg.replace(wave_neg.find("\"wave\":0"), 8, "\"wave\":-1");
    // In the array form 24 values are refused and 25 read. The length named in the error need not
    // be that of the array: 16 values give "invalid length 19".
    const Case cases[] = {
        {with_member(g, "gold", "1500.0"), "duplicate field `gold`"},
        {gold_null, ""},  // a null float reads back
        {state_256, "invalid value: integer `256`, expected u8"},
        {state_float, "invalid type: floating point `1.0`, expected u8"},
        {wave_neg, "invalid value: integer `-1`, expected u32"},
        {array_form(g, 16), "invalid length 19, expected struct Game with 72 elements"},
        {array_form(g, 15), "invalid length 15, expected struct Game with 72 elements"},
        {array_form(g, 24), "invalid length 24, expected struct Game with 72 elements"},
        {array_form(g, 25), ""},
        {array_form(g, 71), ""},
        {array_form(g, 72), ""},
        {array_form(g, 73), "trailing characters"},
        {set_member(g, "altar_last", "\"Worker\""), ""},
        {set_member(g, "altar_last", "{\"Worker\":null}"), ""},
        {set_member(g, "altar_last", "\"worker\""), "unknown variant `worker`, expected one of `Worker`"},
        {with_member(g, "version", "{\"any\":[1,{}]}"), ""},
        {set_member(g, "script", "{\"started\":true}"), "missing field `scripts`"},
        {"  " + game_to_json(g) + "\n ", ""},
        {game_to_json(g) + "{}", "trailing characters"},
        {"", "EOF while parsing a value"},
        {"7", "invalid type: integer `7`, expected struct Game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        auto got = game_from_json(c.text);
        if (c.fault.empty()) {
            EXPECT_TRUE(got) << got.error();
        } else {
            ASSERT_FALSE(got);
            // The start of the message is compared, because it goes on with the place of the
            // fault; the next line checks that a place is named without fixing its numbers.
            EXPECT_EQ(got.error().substr(0, c.fault.size()), c.fault) << got.error();
            EXPECT_NE(got.error().find(" at line "), std::string::npos);
        }
    }
}

// The tiles where towers shot the sides' workers are kept through a save: written and read back
// they are the same, and written again the same text; a document from before they were kept
// (the object without the key, the array of 71 values) reads with none.
TEST(GameDocument, TowerDeathsAreKeptAndOldDocumentsReadWithoutThem) {
    Game g = small_game();
    g.towers.push_back(Tower{.id = 9, .tile = 3});
    g.tower_deaths = {TowerDeath{5, 9, 0}, TowerDeath{6, 9, 2}, TowerDeath{1, 9, 0}};
    const std::string text = game_to_json(g);
    auto got = game_from_json(text);
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(got->tower_deaths, g.tower_deaths);
    EXPECT_EQ(game_to_json(*got), text);

    std::vector<std::string_view> keys = required_keys;
    keys.push_back("towers");
    const std::string old_object = only_keys(g, keys);
    ASSERT_EQ(old_object.find("tower_deaths"), std::string::npos);
    for (const std::string& old : {old_object, array_form(g, 71)}) {
        SCOPED_TRACE(old.substr(0, 40));
        auto read = game_from_json(old);
        ASSERT_TRUE(read) << read.error();
        EXPECT_TRUE(read->tower_deaths.empty());
        EXPECT_EQ(read->towers, g.towers);
    }
}

// A read memory names only tiles of the map, standing towers and the masters' sides, and keeps
// at most 64 entries a side, the newest.
TEST(GameDocument, TowerDeathsAreRepairedOnReading) {
    Game g = small_game();
    g.towers.push_back(Tower{.id = 9, .tile = 3});
    std::vector<TowerDeath> kept;
    // Four entries that must go: tile 12 on a map whose 12 tiles end at 11, tower 4 that does not
    // stand, and the sides 1 and 6.
    g.tower_deaths = {TowerDeath{12, 9, 0}, TowerDeath{5, 4, 0}, TowerDeath{5, 9, 1}, TowerDeath{5, 9, 6}};
    for (uint32_t i = 0; i < tower_deaths_kept + 3; ++i) {
        // i % 12 keeps the tile on the map, so that these entries can be dropped for their number
        // alone. With 64 kept, 67 are added for side 2, and the first three, i of 0 to 2, are the
        // oldest and go.
        g.tower_deaths.push_back(TowerDeath{i % 12, 9, 2});
        if (i >= 3) kept.push_back(g.tower_deaths.back());
    }
    // Side 2 is already over its limit here, yet this entry of side 0 stays and keeps its place at
    // the end, because the limit is counted per side.
    g.tower_deaths.push_back(TowerDeath{7, 9, 0});
    kept.push_back(g.tower_deaths.back());
    auto got = game_from_json(game_to_json(g));
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(got->tower_deaths, kept);
}

TEST(GameDocument, FlagNullAndAbsentBothMeanNoFlag) {
    Game g = small_game();
    std::string with_null = game_to_json(g);
    with_null.replace(with_null.find("\"flag\":5"), 8, "\"flag\":null");
    auto a = game_from_json(with_null);
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->flag);
    auto b = game_from_json(only_keys(g, required_keys));
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->flag);
}

TEST(GameDocument, ReadingSetsTheUnsavedState) {
    Game g = small_game();
    // These fields get values unlike those that reading gives, so one that found its way into the
    // saved text and back would show up below.
    g.tick = 77;
    g.fog_timer = 0.3f;
    g.forge_work = 2.0f;
    g.incoming.push_back(GoldDeposit{5.0f, 0, std::nullopt});
    g.fx_rng.state = 12345;
    g.hint_times[3] = 50.0f;
    g.log.push_back(LogMessage{});
    g.viewer_side = 2;
    g.all_allied = true;
    g.session_mode = 0;
    auto got = game_from_json(game_to_json(g));
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(got->tick, 0u);
    EXPECT_EQ(got->fog_timer, 0.0f);
    EXPECT_EQ(got->forge_work, 0.0f);
    EXPECT_TRUE(got->incoming.empty());
    EXPECT_EQ(got->fx_rng.state, 0x2545f491u);
    EXPECT_EQ(got->hint_times, fresh_hint_times());
    EXPECT_TRUE(got->log.empty());
    EXPECT_EQ(got->cur_side, 0);
    EXPECT_EQ(got->cur_owner, Side::Player);
    EXPECT_EQ(got->viewer_side, 0);
    EXPECT_FALSE(got->all_allied);
    EXPECT_EQ(got->session_mode, 2);
    EXPECT_FALSE(got->hints_on);
    // Derived after reading: the room counts and springs of the player.
    EXPECT_EQ(got->counts[0], 1u);
    EXPECT_EQ(got->springs, 1u);
    // map_size() takes no match: reading sets it from the map it has read, so it is state outside
    // the returned Game.
    EXPECT_EQ(map_size().w, 4u);
    EXPECT_EQ(map_size().h, 3u);
}

TEST(GameDocument, WrittenTwiceAfterReadingIsTheSameText) {
    Game g = small_game();
    g.mission.emplace();
    g.mission->index = 3;
    g.mission->goals = {{GoalKind::Shards, 0}, {GoalKind::Loot, 500}};
    g.mission->tools = {true};
    g.mission->shards = 2;
    g.objective = "hold";
    g.rivals.emplace_back().side = 2;
    g.rivals.back().focus = 1;
    MasterState& m = g.masters.emplace_back();
    m.side = 2;
    m.owner = Side::Rival1;
    m.gold = 3.0f;
    g.happenings = Events{4.0f};
    g.trading.here = TraderVisit{7, 2, 12.5f};
    g.stats.c = {1, 2, 3};
    g.stats.samples.push_back(StatSample{10, 20, 3, 4});
    g.map.explored = std::vector<bool>(12, true);
    g.map.sky = std::vector<bool>(12, false);
    g.altar_last = UnitKind::Bat;
    std::string text = game_to_json(g);
    auto got = game_from_json(text);
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(game_to_json(*got), text);
    // Equal texts alone would not show a field that the writer leaves out, since it would be
    // missing both times; comparing the structures does.
    EXPECT_EQ(got->masters, g.masters);
    EXPECT_EQ(got->mission, g.mission);
    EXPECT_EQ(text.find("\"map\":{\"w\":4,\"h\":3,\"t\":\"v2:"), 1u);
    EXPECT_EQ(text.find(' '), std::string::npos);
}

TEST(GameDocument, NonFiniteFloatsAreWrittenAsNullAndReadBack) {
    Game g = small_game();
    g.gold = std::numeric_limits<float>::infinity();
    g.ents[0].hp = std::numeric_limits<float>::quiet_NaN();
    g.stats.c = {std::numeric_limits<float>::infinity()};
    std::string text = game_to_json(g);
    EXPECT_NE(text.find("\"gold\":null"), std::string::npos);
    auto got = game_from_json(text);
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(got->ents[0].hp, 0.0f);
    EXPECT_EQ(got->stats.c, (std::vector<float>{0.0f}));
}

TEST(GameDocument, LonePortalMovesIntoAnEmptyList) {
    Game g = small_game();
    std::string text = game_to_json(g);
    // The writer does not put out "portal", so the member is spliced into the text by hand.
    text.replace(text.find("\"portals\":[]"), 12, "\"portals\":[],\"portal\":[2,1]");
    auto got = game_from_json(text);
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(got->map.portals, (std::vector<TilePoint>{{2, 1}}));
    EXPECT_FALSE(got->map.portal);
    // The text still holds "portal":[2,1], so this document names both; the list that is not empty
    // is kept and the lone portal is not added to it.
    auto w = text.find("\"portals\":[],");
    text.replace(w, 13, "\"portals\":[[0,0]],");
    auto kept = game_from_json(text);
    ASSERT_TRUE(kept) << kept.error();
    EXPECT_EQ(kept->map.portals, (std::vector<TilePoint>{{0, 0}}));
}

}  // namespace
}  // namespace bm
