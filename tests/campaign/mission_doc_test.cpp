// Tests of the mission document: defaults, maps, numbers, writing and the lobby value form.
#include "campaign/mission_doc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace bm {
namespace {

// Reads a whole text with read_missions as the reader of its list, giving either the missions or
// an error text. The tests below go through it, so each text must be a JSON array even for one
// mission. The result is checked before it is dereferenced.
Result<std::vector<MissionDoc>> read(std::string_view text) {
    return json_read_document<std::vector<MissionDoc>>(text, read_missions);
}

// A mission with no keys must equal a default MissionDoc, so the reader and the struct cannot
// drift apart. Some fields are also pinned one by one, since the comparison alone would still hold
// if both sides changed together.
TEST(MissionDoc, EmptyObjectTakesTheMissionDefaults) {
    auto list = read("[{}]");
    ASSERT_TRUE(list) << list.error();
    ASSERT_EQ(list->size(), 1u);
    const MissionDoc& m = (*list)[0];
    EXPECT_EQ(m, MissionDoc{});
    EXPECT_EQ(m.size, (std::pair<uint64_t, uint64_t>{96, 80}));
    EXPECT_EQ(m.gold, 3000.0f);
    EXPECT_EQ(m.first_wave, 300.0f);
    EXPECT_EQ(m.portals, 1u);
    EXPECT_EQ(m.map.kind, MapKind::Random);
    EXPECT_EQ(m.gen, (GenDoc{.rivers = 1, .lava = 0, .forts = 1, .rivals = 0, .difficulty = 1}));
}

// A missing `gen` and an empty one differ: without the key a mission gets one river and one fort,
// with `{}` it gets none. The second mission uses the array form, where values go by position: the
// first is the key, the third the story, and fields past the end keep their defaults.
TEST(MissionDoc, EmptyGenObjectTakesTheGeneratorsOwnDefaults) {
    auto list = read(R"([{"gen":{}}, ["k","t","s"]])");
    ASSERT_TRUE(list) << list.error();
    EXPECT_EQ((*list)[0].gen, (GenDoc{.rivers = 0, .forts = 0, .difficulty = 1}));
    EXPECT_EQ((*list)[1].key, "k");
    EXPECT_EQ((*list)[1].story, "s");
    EXPECT_EQ((*list)[1].gold, 3000.0f);
}

TEST(MissionDoc, MapsAreTaggedByKindAnywhere) {
    struct Case {
        const char* map;
        std::optional<MapDoc> doc;  // none: the read fails
        const char* fault = "";
    };
    // The tag may stand after other keys, or first in an array. Random passes over extra keys and
    // values, while Fixed takes exactly one value after its tag; the length in the error leaves
    // the tag out, so `["Fixed"]` has length 0. Repeating `kind` is a fault even with the same
    // value.
    const Case cases[] = {
        {R"({"kind":"Random","gen":{"rivers":3}})", MapDoc{}},
        {R"({"x":1,"kind":"Fixed","game":"g"})", MapDoc{MapKind::Fixed, "g"}},
        {R"(["Fixed","x"])", MapDoc{MapKind::Fixed, "x"}},
        {R"(["Random",1,2])", MapDoc{}},
        {R"({"kind":"Fixed"})", std::nullopt, "missing field `game`"},
        {R"({"game":"g"})", std::nullopt, "missing field `kind`"},
        {R"([])", std::nullopt, "missing field `kind`"},
        {R"({"kind":"Random","kind":"Random"})", std::nullopt, "duplicate field `kind`"},
        {R"({"kind":"Other"})", std::nullopt, "unknown variant `Other`, expected `Random` or `Fixed`"},
        {R"(["Fixed"])", std::nullopt, "invalid length 0"},
        {R"(["Fixed","a","b"])", std::nullopt, "invalid length"},
        {R"({"kind":"Fixed","game":3})", std::nullopt, "invalid type"},
        {R"("Random")", std::nullopt, "invalid type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        auto list = read(std::string("[{\"map\":") + c.map + "}]");
        if (c.doc) {
            ASSERT_TRUE(list) << list.error();
            EXPECT_EQ((*list)[0].map, *c.doc);
        } else {
            ASSERT_FALSE(list);
            // rfind from position 0 can match only at the start, so `fault` is a required prefix
            // and the rest of the message is left open.
            EXPECT_EQ(list.error().rfind(c.fault, 0), 0u) << list.error();
        }
    }
}

TEST(MissionDoc, NumbersAndShapesAreChecked) {
    // Each text breaks a rule of its own: 4294967296 is one past 32 bits, 256 one past 8 bits, and
    // 1e39 is above the largest float, about 3.4e38. A size needs exactly two numbers, and null
    // does not stand for a string.
    const char* faults[] = {
        R"([{"seed":-1}])",      R"([{"seed":4294967296}])", R"([{"seed":1.5}])",
        R"([{"gen":{"rivers":256}}])", R"([{"size":[1]}])",  R"([{"size":[1,2,3]}])",
        R"([{"title":null}])",   R"([{"goals":[null]}])",    R"([{"key":"a","key":"b"}])",
        R"([{"gold":1e39}])",    R"([null])",                R"({})",
        R"([[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]])",
    };
    for (const char* text : faults) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(read(text));
    }
    // The counterpart to the faults: a whole number is fine for a float, null empties an optional
    // field, and an unknown key is skipped with all it holds.
    auto ok = read(R"([{"gold":100,"next":null,"unknown":{"deep":[1]}}])");
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ((*ok)[0].gold, 100.0f);
    EXPECT_EQ((*ok)[0].next, std::nullopt);
}

// Holds the values that are hard to carry through JSON, for both the writing test and the value
// tree test.
MissionDoc sample_mission() {
    MissionDoc m;
    m.key = "m01";
    m.title = "One";
    m.goals = {"Loot(5)", "KillAll"};
    m.next = "m02";
    BranchDoc b;
    b.id = "b";
    b.goal = "Heart";
    b.next = "m03";
    m.branches = {b};
    ZoneDoc z;
    z.name = "gate";
    z.at = MapPoint{1.5f, 2.0f};
    // JSON has no infinity, so this is written as null and comes back as an empty radius.
    z.radius = std::numeric_limits<float>::infinity();
    m.zones = {z};
    // A default script is still a script; the plain MissionDoc has none and gives `"script":null`.
    m.script = ScriptDoc{};
    m.map = MapDoc{MapKind::Fixed, "{\"w\":1}"};
    m.pos = {0.1f, -3.0f};
    return m;
}

TEST(MissionDoc, WritesEveryKeyAndReadsBack) {
    MissionDoc m = sample_mission();
    // NaN is written as null too. It never equals itself, so the comparison below needs the gold
    // replaced first.
    m.gold = std::numeric_limits<float>::quiet_NaN();
    JsonWriter w = json_writer();
    write_mission_doc(w, m);
    EXPECT_NE(w.out.find("\"gold\":null"), std::string::npos);
    EXPECT_NE(w.out.find("\"radius\":null"), std::string::npos);
    // An optional field without a value is still written, as null, not left out.
    EXPECT_NE(w.out.find("\"priority\":null"), std::string::npos);
    // The writer puts out one object, while the reader wants a list.
    auto back = read("[" + w.out + "]");
    ASSERT_TRUE(back) << back.error();
    MissionDoc expected = m;
    expected.gold = 3000.0f;  // null reads back as the default
    expected.zones[0].radius.reset();
    EXPECT_EQ((*back)[0], expected);
}

TEST(MissionDoc, ValueTreeSortsKeysAndWidensFloats) {
    std::vector<JsonValue> out;
    ASSERT_TRUE(missions_to_value({}, out));
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(missions_to_value({sample_mission(), MissionDoc{}}, out));
    ASSERT_EQ(out.size(), 2u);
    std::string text = json_value_text(out[0]);
    // Keys come out in alphabetical order, whatever the order in the struct. A float keeps its
    // decimal point even when whole, as in 300.0, while the integers of `gen` have none.
    EXPECT_EQ(text.rfind("{\"branches\":[{\"goal\":\"Heart\",\"id\":\"b\",\"next\":\"m03\","
                         "\"priority\":null,\"title\":\"\"}],\"first_wave\":300.0,",
                         0),
              0u)
        << text;
    // The map stays a string inside the tree, so its quotes are escaped.
    EXPECT_NE(text.find("\"map\":{\"game\":\"{\\\"w\\\":1}\",\"kind\":\"Fixed\"}"), std::string::npos);
    // 0.1f is not exactly 0.1, and widening to double shows the difference; -3 is exact.
    EXPECT_NE(text.find("\"pos\":[0.10000000149011612,-3.0]"), std::string::npos);
    const std::string zones_at_end =
        "\"zones\":[{\"at\":[1.5,2.0],\"from\":null,\"name\":\"gate\",\"radius\":null,"
        "\"shape\":\"circle\",\"tiles\":null,\"to\":null,\"width\":null}]}";
    // The closing brackets in the expected tail show that `zones` is the last key.
    EXPECT_EQ(text.substr(text.size() - zones_at_end.size()), zones_at_end);
    std::string plain = json_value_text(out[1]);
    EXPECT_NE(plain.find("\"gen\":{\"difficulty\":1,\"forts\":1,\"lava\":0,\"rivals\":0,"
                         "\"rivers\":1,\"surface\":false}"),
              std::string::npos)
        << plain;
    EXPECT_NE(plain.find("\"gold\":3000.0"), std::string::npos);
    EXPECT_NE(plain.find("\"script\":null"), std::string::npos);
}

TEST(MissionDoc, ZoneListsReadFromBytes) {
    std::vector<ZoneDoc> zones;
    std::string error;
    ASSERT_TRUE(read_zone_doc_bytes(R"([{"name":"a"},{}])", zones, error)) << error;
    EXPECT_EQ(zones.size(), 2u);
    // The list filled above is passed again on purpose, to see that a failed read leaves it alone.
    EXPECT_FALSE(read_zone_doc_bytes(R"([{"name":1}])", zones, error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
    EXPECT_EQ(zones.size(), 2u);  // kept on a fault
}

}  // namespace
}  // namespace bm
