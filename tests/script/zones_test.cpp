// Tests of the JSON form of mission zones.
#include "script/zones.h"

#include "json_cases.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bm {
namespace {

// Checks how a zone travels between JSON text and ZoneDoc, in both directions. The table feeds
// texts to read_outcome and compares a single string, which is either the zone written back as
// JSON or the reader's error with its position. The other two tests start from a ZoneDoc, write it
// and read the text back, once where the value cannot survive the trip and once where it must.
TEST(ScriptZones, ReadTable) {
    // An object may leave out members, which then keep their defaults, and its unknown member x is
    // skipped. An array gives the members in order and may stop early, but it has only eight
    // places: the ninth value, the 1 at column 40, is an error.
    const JsonCase cases[] = {
        {"{}",
         R"({"name":"","shape":"circle","at":null,"radius":null,"tiles":null,"from":null,"to":null,"width":null})"},
        {R"({"name":"gate","shape":"rect","from":[1,2],"to":[3.5,-4],"x":{}})",
         R"({"name":"gate","shape":"rect","at":null,"radius":null,"tiles":null,"from":[1.0,2.0],"to":[3.5,-4.0],"width":null})"},
        {R"(["pit","tiles",null,null,[[1,2],[-3,4]]])",
         R"({"name":"pit","shape":"tiles","at":null,"radius":null,"tiles":[[1,2],[-3,4]],"from":null,"to":null,"width":null})"},
        {R"({"shape":"hex","at":[0.1,0],"radius":2,"width":null})",
         R"({"name":"","shape":"hex","at":[0.1,0.0],"radius":2.0,"tiles":null,"from":null,"to":null,"width":null})"},
        {R"({"name":null})", "invalid type: null, expected a string at line 1 column 12"},
        {R"({"at":[1]})", "invalid length 1, expected a tuple of size 2 at line 1 column 9"},
        // A point the game wrote with a coordinate that was not finite reads that one as 0.
        {R"({"at":[1,null]})",
         R"({"name":"","shape":"circle","at":[1.0,0.0],"radius":null,"tiles":null,"from":null,"to":null,"width":null})"},
        {R"({"tiles":[[1.5,2]]})", "invalid type: floating point `1.5`, expected i32 at line 1 column 14"},
        {R"({"radius":1e39})", "invalid value: floating point `1e39`, expected f32 at line 1 column 14"},
        {R"({"name":"a","name":"b"})", "duplicate field `name` at line 1 column 18"},
        {R"(["a","b",null,null,null,null,null,null,1])", "trailing characters at line 1 column 40"},
    };
    for (const JsonCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read_outcome<ZoneDoc>(c.text), c.outcome);
    }
}

TEST(ScriptZones, NonFiniteRadiusIsWrittenNullAndReadsAsNone) {
    ZoneDoc z;
    // JSON has no number for infinity, so the radius is written as null, and null reads back as no
    // radius at all.
    z.radius = INFINITY;
    const std::string text = json_to_text(z);
    EXPECT_NE(text.find(R"("radius":null)"), std::string::npos);
    auto back = json_from_text<ZoneDoc>(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_FALSE(back->radius.has_value());
}

TEST(ScriptZones, WriterPutsTheMemberZones) {
    JsonWriter w = json_writer();
    json_begin_object(w);
    write_zones(w, {ZoneDoc{.name = "a", .shape = "circle", .at = MapPoint{1.5f, 2.0f}, .radius = 0.1f}});
    json_end_object(w);
    EXPECT_EQ(w.out,
              R"({"zones":[{"name":"a","shape":"circle","at":[1.5,2.0],"radius":0.1,"tiles":null,"from":null,"to":null,"width":null}]})");
    // The opening brace, the quoted key and the colon take nine characters and the closing brace
    // one more, so cutting ten leaves the bare array.
    auto back = json_read_document<std::vector<ZoneDoc>>(w.out.substr(9, w.out.size() - 10), read_zone_doc);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->at(0).radius, 0.1f);
}

}  // namespace
}  // namespace bm
