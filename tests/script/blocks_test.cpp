// Tests of the JSON forms of script statements and statement lists.
#include "script/blocks.h"

#include "json_cases.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

// Checks the conversion of script statements between JSON text and Block values, down to the exact
// message and column of each rejected input. Table rows go through read_outcome, which yields
// either the record written back compactly or the reader's error, so a single string pins a
// success or a failure. The other tests mostly start from Block values built in code and cover the
// compact, pretty and value forms, variant numbers, copying and the nesting limit. worked_example
// builds a new list on each call, so no test can disturb another through it.
constexpr std::string_view one = R"({"v":"Num","n":1})";

// Builds a list holding one Spawn and leaves out the members named in drop. No call writes name,
// so even spawn_without("") relies on the reader filling in the empty string.
std::string spawn_without(std::string_view drop) {
    std::string s = R"({"b":"Spawn")";
    const std::pair<std::string_view, std::string> members[] = {
        {"side", "1"}, {"kind", R"("Knight")"}, {"count", std::string(one)},
        {"level", std::string(one)}, {"place", R"({"p":"Core"})"}};
    for (const auto& [key, value] : members) {
        // The test asks whether the key occurs inside drop, so one argument can name several
        // members: "side place" removes both. An empty drop contains no key and removes nothing.
        if (drop.find(key) != std::string_view::npos) continue;
        s += ",\"" + std::string(key) + "\":" + value;
    }
    return "[" + s + "}]";
}

TEST(ScriptBlocks, ReadTable) {
    // These strings need names of their own because JsonCase keeps only a string_view; a temporary
    // would be gone before the loop reads it.
    const std::string no_name = spawn_without("");
    const std::string no_place = spawn_without("place");
    // With place dropped, the object's closing brace is character 91, the column in that row's
    // error. Dropping side too takes away the nine characters of its member, hence 82, and side is
    // the one reported because it comes first.
    const std::string no_side_place = spawn_without("side place");
    // A numeric tag is refused on a top-level statement but accepted inside a nested list, where
    // 14 reads as Win, 9 as If and 15 as Lose. Type and range errors within then point at the
    // closing brace of the outer statement, as with column 58. A repeated b is caught at the
    // second key, a repeated then only at the closing brace. In the array form the length excludes
    // the tag: Spawn takes five elements with name left out, while four fail. A missing els
    // becomes an empty list, but null is an error.
    const JsonCase cases[] = {
        {R"([{"b":"If","cond":{"v":"Bool","b":true},"then":[{"b":14}]}])",
         R"([{"b":"If","cond":{"v":"Bool","b":true},"then":[{"b":"Win"}],"els":[]}])"},
        {R"([{"then":[],"cond":{"v":"Bool","b":false},"b":"If"}])",
         R"([{"b":"If","cond":{"v":"Bool","b":false},"then":[],"els":[]}])"},
        {R"([{"b":"Win","text":"x","x":1,"x":2}])", R"([{"b":"Win"}])"},
        {R"([["Win"]])", R"([{"b":"Win"}])"},
        {no_name,
         R"([{"b":"Spawn","side":1,"kind":"Knight","count":{"v":"Num","n":1.0},"level":{"v":"Num","n":1.0},"place":{"p":"Core"},"name":""}])"},
        {R"([["Spawn",1,"K",["Num",1],["Num",2],["Zone","a"]]])",
         R"([{"b":"Spawn","side":1,"kind":"K","count":{"v":"Num","n":1.0},"level":{"v":"Num","n":2.0},"place":{"p":"Zone","zone":"a"},"name":""}])"},
        {R"([{"b":"Repeat","times":{"v":"Num","n":2},"body":[[9,{"v":"Bool","b":true},[[15]]]]}])",
         R"([{"b":"Repeat","times":{"v":"Num","n":2.0},"body":[{"b":"If","cond":{"v":"Bool","b":true},"then":[{"b":"Lose"}],"els":[]}]}])"},
        {R"([{"b":14}])", "invalid type: integer `14`, expected variant identifier at line 1 column 8"},
        {R"([{"b":"If","cond":{"v":"Bool","b":true},"then":[{"b":23}]}])",
         "invalid value: integer `23`, expected variant index 0 <= i < 23 at line 1 column 58"},
        {R"([{"b":"If","cond":{"v":"Bool","b":true},"then":[{"b":-1}]}])",
         "invalid type: integer `-1`, expected variant identifier at line 1 column 58"},
        {R"([{"b":"message","text":"x"}])",
         "unknown variant `message`, expected one of `Message`, `Objective`, `Hint`, `Spawn`, "
         "`Wave`, `Gold`, `Mana`, `SetVar`, `AddVar`, `If`, `Repeat`, `Until`, `DoUntil`, `Wait`, "
         "`Win`, `Lose`, `Reveal`, `Camera`, `Terrain`, `Kill`, `Trigger`, `Weather`, `TalentXp` "
         "at line 1 column 15"},
        {R"([{"b":"win"}])",
         "unknown variant `win`, expected one of `Message`, `Objective`, `Hint`, `Spawn`, "
         "`Wave`, `Gold`, `Mana`, `SetVar`, `AddVar`, `If`, `Repeat`, `Until`, `DoUntil`, `Wait`, "
         "`Win`, `Lose`, `Reveal`, `Camera`, `Terrain`, `Kill`, `Trigger`, `Weather`, `TalentXp` "
         "at line 1 column 11"},
        {R"([["Win",1]])", "invalid length 1, expected 0 elements in sequence at line 1 column 10"},
        {R"([["Trigger","a",true,1]])",
         "invalid length 3, expected 2 elements in sequence at line 1 column 23"},
        {R"([["Spawn",1,"K",["Num",1],["Num",2]]])",
         "invalid length 4, expected struct variant Block::Spawn with 6 elements at line 1 column 36"},
        {R"([["Spawn",1,"K"]])",
         "invalid length 2, expected struct variant Block::Spawn with 6 elements at line 1 column 16"},
        {R"([{"b":"If","cond":{"v":"Bool","b":true},"then":[],"els":null}])",
         "invalid type: null, expected a sequence at line 1 column 61"},
        {R"([{"b":"If","cond":{"v":"Bool","b":true},"then":"x"}])",
         "invalid type: string \"x\", expected a sequence at line 1 column 51"},
        {R"([{"b":"If","cond":{"v":"Bool","b":true},"then":[],"then":[]}])",
         "duplicate field `then` at line 1 column 60"},
        {R"([{"b":"Win","b":"Win"}])", "duplicate field `b` at line 1 column 15"},
        {R"([{"b":"Message","text":"a","text":"a"}])", "duplicate field `text` at line 1 column 38"},
        {R"([{"text":"a"}])", "missing field `b` at line 1 column 13"},
        {"[[]]", "missing field `b` at line 1 column 3"},
        {no_place, "missing field `place` at line 1 column 91"},
        {no_side_place, "missing field `side` at line 1 column 82"},
        {R"([{"b":"Trigger","name":"x"}])", "missing field `on` at line 1 column 27"},
        {R"([{"b":"Trigger","name":"a","on":1}])",
         "invalid type: integer `1`, expected a boolean at line 1 column 34"},
        {R"([{"b":"Wait","secs":5}])",
         "invalid type: integer `5`, expected internally tagged enum Val at line 1 column 22"},
        {R"([{"b":"Kill","zone":"z","side":1.0}])",
         "invalid type: floating point `1.0`, expected i32 at line 1 column 35"},
        {R"([{"b":"Kill","zone":"z","side":"1"}])",
         "invalid type: string \"1\", expected i32 at line 1 column 35"},
        {R"([{"b":"Kill","zone":"z","side":3000000000}])",
         "invalid value: integer `3000000000`, expected i32 at line 1 column 42"},
        {R"(["Win"])", "invalid type: string \"Win\", expected internally tagged enum Block at line 1 column 6"},
        {R"({"b":"Win"})", "invalid type: map, expected a sequence at line 1 column 0"},
        {R"([{"b":"Win",]])", "key must be a string at line 1 column 13"},
    };
    for (const JsonCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Success rows check the writer as well as the reader: an input 1 for a Num comes back as
        // 1.0, and members come back in declaration order whatever order they were read in.
        EXPECT_EQ(read_outcome<std::vector<Block>>(c.text), c.outcome);
    }
}

Val num(double n) { return Val{val::Num{n}}; }

// Other tests pick statements out by position, the Spawn at 0 and the If at 1, so inserting or
// reordering entries here breaks them.
std::vector<Block> worked_example() {
    block::If check{Val{val::Cmp{">", Val{val::Gold{}}, num(500)}},
                    {Block{block::Message{"Reinforcements"}}},
                    {}};
    return {Block{block::Spawn{1, "Knight", num(3), num(2), Place{place::Zone{"gate"}}, "guards"}},
            Block{std::move(check)}, Block{block::Win{}}};
}

TEST(ScriptBlocks, WorkedExampleIsWrittenAsPrinted) {
    // The expected text fixes member order and number style: b comes first, and num(3) is written
    // as 3.0.
    const std::string text =
        R"([{"b":"Spawn","side":1,"kind":"Knight","count":{"v":"Num","n":3.0},"level":{"v":"Num","n":2.0},"place":{"p":"Zone","zone":"gate"},"name":"guards"},)"
        R"({"b":"If","cond":{"v":"Cmp","op":">","a":{"v":"Gold"},"b":{"v":"Num","n":500.0}},"then":[{"b":"Message","text":"Reinforcements"}],"els":[]},{"b":"Win"}])";
    JsonWriter w = json_writer();
    write_block_list(w, worked_example());
    EXPECT_EQ(w.out, text);
    auto back = json_read_document<std::vector<Block>>(text, read_block_list);
    // Stops the test on a failed read, since the next line dereferences the result.
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, worked_example());

    // The pretty text itself is not compared here; it only has to read back to the same list.
    JsonWriter p = json_writer(JsonLayout::Pretty);
    write_block_list(p, worked_example());
    auto pretty = json_read_document<std::vector<Block>>(p.out, read_block_list);
    ASSERT_TRUE(pretty) << pretty.error();
    EXPECT_EQ(*pretty, worked_example());
}

// Two spaces are added per level, and an empty list stays on its member's line as [] instead of
// opening a line of its own.
TEST(ScriptBlocks, PrettyFormPutsListsOnLinesOfTheirOwn) {
    const block::If b{Val{val::Bool{true}}, {Block{block::Win{}}}, {}};
    JsonWriter w = json_writer(JsonLayout::Pretty);
    write_block_pretty(w, Block{b});
    EXPECT_EQ(w.out,
              "{\n"
              "  \"b\": \"If\",\n"
              "  \"cond\": {\n"
              "    \"v\": \"Bool\",\n"
              "    \"b\": true\n"
              "  },\n"
              "  \"then\": [\n"
              "    {\n"
              "      \"b\": \"Win\"\n"
              "    }\n"
              "  ],\n"
              "  \"els\": []\n"
              "}");
}

// The value form orders members alphabetically at every depth, so count precedes kind and n
// precedes v, unlike the written form, which starts with the tag.
TEST(ScriptBlocks, ValueFormSortsMembers) {
    JsonValue o = json_object();
    block_to_value(o, "start", {worked_example()[0]});
    EXPECT_EQ(json_value_text(o),
              R"({"start":[{"b":"Spawn","count":{"n":3.0,"v":"Num"},"kind":"Knight","level":{"n":2.0,"v":"Num"},"name":"guards","place":{"p":"Zone","zone":"gate"},"side":1}]})");
}

// These numbers are the ones accepted as numeric tags, so moving a variant changes what such
// scripts mean. An unknown name gives 23, one past the last index, and the lookup is
// case-sensitive.
TEST(ScriptBlocks, VariantNumbersFollowDeclarationOrder) {
    EXPECT_EQ(block_variant("If"), 9u);
    EXPECT_EQ(block_variant("TalentXp"), 22u);
    EXPECT_EQ(block_variant("if"), 23u);
}

TEST(ScriptBlocks, CopiesOfNestedListsChangeIndependently) {
    const std::vector<Block> original = worked_example();
    std::vector<Block> copy = original;
    // The reference is to the list itself, not to an element, so it stays valid when push_back
    // reallocates; then[0] is looked up only afterwards.
    auto& then = std::get<block::If>(copy[1].b).then;
    then.push_back(Block{block::Lose{}});
    std::get<block::Message>(then[0].b).text = "changed";
    // The original must still hold one Message with its old text. Were the nested list shared
    // between copies, it would show two statements and "changed".
    const auto& kept = std::get<block::If>(original[1].b).then;
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(std::get<block::Message>(kept[0].b).text, "Reinforcements");
}

// Each If adds its object and its `then` list; the innermost Wait holds one more level.
std::string nested_ifs(int ifs, std::string_view secs) {
    std::string s = "[";
    // Opens one object and one then list per If, which the second loop closes in reverse. With ifs
    // = 1 the result is a list holding an If whose then holds only the Wait.
    for (int i = 0; i < ifs; ++i) s += R"({"b":"If","cond":{"v":"Bool","b":true},"then":[)";
    s += R"({"b":"Wait","secs":)" + std::string(secs) + "}";
    for (int i = 0; i < ifs; ++i) s += "]}";
    return s + "]";
}

TEST(ScriptBlocks, NestingLimitCountsFromTheDocumentTop) {
    // Reduces a successful read to a fixed marker, so that the checks need not spell out the
    // deeply nested text.
    auto outcome = [](const std::string& text) {
        auto r = json_read_document<std::vector<Block>>(text, read_block_list);
        return r ? std::string("(read)") : r.error();
    };
    // 62 Ifs put the Wait at level 126 and its value at 127.
    EXPECT_EQ(outcome(nested_ifs(62, R"({"v":"Time"})")), "(read)");
    // Wrapping the value in Not moves Time from level 127 to 128, the first depth that is refused.
    const std::string deeper = nested_ifs(62, R"({"v":"Not","a":{"v":"Time"}})");
    const std::string error = outcome(deeper);
    // Cuts off the position, leaving just the message to compare.
    EXPECT_EQ(error.substr(0, error.find(" at ")), "recursion limit exceeded");
    // One more If adds two levels, which puts the Wait itself at 128. The message is 24 characters
    // long, so substr drops the position.
    EXPECT_EQ(outcome(nested_ifs(63, R"({"v":"Time"})")).substr(0, 24), "recursion limit exceeded");
}

}  // namespace
}  // namespace bm
