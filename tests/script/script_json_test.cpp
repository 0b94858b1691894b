// Tests of the JSON form of the interpreter's saved state.
#include "script/script_json.h"

#include "json_cases.h"
#include "script/script_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace bm {
namespace {

// A whole state in written order, each member's value replaceable; `tail` is added at the end.
struct StateMembers {
    // A vector keeps the written order, which the column numbers in the expected errors rely on.
    // These are the 18 members a state must have; `error` and `threads` may be left out and are
    // added through the tail.
    std::vector<std::pair<std::string, std::string>> members = {
        {"scripts", "{}"}, {"zones", "[]"},   {"vars", "{}"},      {"enabled", "[]"},
        {"done", "[]"},    {"inside", "[]"},  {"sides", "[]"},     {"last", "[]"},
        {"alive", "[]"},   {"towers", "[]"},  {"rooms", "[]"},     {"known", "0"},
        {"events", "[]"},  {"names", "[]"},   {"log", "[]"},       {"started", "false"},
        {"next_second", "0"}, {"rng", "1"},
    };
    // Raw text placed before the closing brace, so a tail that adds a member has to begin with its
    // own comma.
    std::string tail;

    // Replaces the value of one member and returns the object for chaining. A key that is not in
    // the list changes nothing and gives no error, so a misspelt key would quietly test the
    // default state.
    StateMembers& set(std::string_view key, std::string value) {
        for (auto& [k, v] : members) {
            if (k == key) v = std::move(value);
        }
        return *this;
    }
    // Takes the member out altogether, to test what the reader says when it is missing.
    StateMembers& drop(std::string_view key) {
        std::erase_if(members, [&](const auto& m) { return m.first == key; });
        return *this;
    }
    std::string text() const {
        std::string s = "{";
        // At the first member s holds just the opening brace, so its size is 1 and no comma is
        // written; later members get one in front.
        for (const auto& [k, v] : members) s += (s.size() > 1 ? ",\"" : "\"") + k + "\":" + v;
        return s + tail + "}";
    }
};

std::string state_json(std::string_view tail) {
    StateMembers m;
    m.tail = tail;
    return m.text();
}

// "(read)" or the error, for a state whose member `key` holds `value`.
std::string member_outcome(std::string_view key, std::string value) {
    // A successful read gives the state written out as text, which starts with a brace, while the
    // errors start with a word. The long text is cut to "(read)" because the table asks just
    // whether the value is accepted.
    std::string out = read_outcome<ScriptState>(StateMembers{}.set(key, std::move(value)).text());
    return out.front() == '{' ? std::string("(read)") : out;
}

TEST(ScriptStateJson, ReadTable) {
    struct Case {
        std::string_view key;
        std::string value;
        std::string_view outcome;
    };
    // The rows probe the edges of the member types: 256 is one more than a u8 holds, -129 one less
    // than an i8, 4294967296 one more than a u32, and 1e39 is beyond the largest f32, about
    // 3.4e38. Null is accepted where a floating point number is expected, but not for a string or
    // for the scripts.
    const Case cases[] = {
        {"alive", R"([{"id":1,"kind":"Knight","side":1,"x":3,"y":4}])", "(read)"},
        {"alive", R"([[8,{"Bat":null},0,0.5,0.5]])", "(read)"},
        {"alive", R"([{"id":1,"kind":"Knight","side":256,"x":0,"y":0}])", "invalid value: integer `256`, expected u8"},
        {"alive", R"([{"id":1,"kind":"Knight","side":1.0,"x":0,"y":0}])", "invalid type: floating point `1.0`, expected u8"},
        {"alive", R"([{"id":-1,"kind":"Knight","side":1,"x":0,"y":0}])", "invalid value: integer `-1`, expected u32"},
        {"alive", R"([{"id":1,"kind":"Knight","side":1,"x":0}])", "missing field `y`"},
        {"alive", R"([[1,"Knight",1,0]])", "invalid length 4, expected struct Seen with 5 elements"},
        {"alive", R"([{"id":1,"kind":"Knight","side":1,"x":null,"y":0}])", "(read)"},
        {"alive", R"([{"id":1,"kind":"Knight","side":1,"x":1e39,"y":0}])", "invalid value: floating point `1e39`, expected f32"},
        {"alive", R"([{"id":1,"kind":"knight","side":1,"x":0,"y":0}])", "unknown variant `knight`, expected one of `Worker`, `Kobold`, `Spider`, `Mage`, `Ogre`, `Knight`, `Archer`, `Priest`, `Dwarf`, `Paladin`, `Jailer`, `Priestess`, `Chainbreaker`, `Bat`, `Gargoyle`, `Owl`, `Wyrm`, `Cogling`, `Revenant`, `Giant`, `Fairy`, `BattleMage`, `Ram`, `Catapult`, `CaveBear`, `Beetle`, `Trader`, `Thief`, `Monk`, `Ranger`, `Inquisitor`"},
        {"events", R"(["Slap",{"Slap":null},{"Spell":"Eye"}])", "(read)"},
        {"events", R"(["Spell"])", "invalid type: unit variant, expected newtype variant"},
        {"events", R"(["Eye"])", "unknown variant `Eye`, expected `Spell` or `Slap`"},
        {"events", R"([{"Spell":null}])", "invalid type: null, expected a string"},
        {"towers", "[[5,true]]", "(read)"},
        {"towers", "[[5,true,1]]", "trailing characters"},
        {"names", R"([["guards"]])", "invalid length 1, expected a tuple of size 2"},
        {"log", R"([[null,"a"]])", "(read)"},
        {"log", R"([[1e39,"a"]])", "invalid value: floating point `1e39`, expected f32"},
        {"sides", "[[[1,-129]]]", "invalid value: integer `-129`, expected i8"},
        {"vars", R"({"a":null})", "(read)"},
        {"vars", "[]", "invalid type: sequence, expected a map"},
        {"next_second", "null", "(read)"},
        {"rng", "4294967296", "invalid value: integer `4294967296`, expected u32"},
        {"last", "[null,1,-2.5]", "(read)"},
        {"scripts", "null", "invalid type: null, expected struct MissionScripts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string out = member_outcome(c.key, c.value);
        // The position depends on where the member sits in the whole state, so it is cut off.
        // "(read)" has no position: find() then gives npos and substr() keeps the whole string.
        EXPECT_EQ(out.substr(0, out.find(" at line ")), c.outcome);
    }
    // Unknown members are skipped; `error` may be null; a member given twice fails.
    EXPECT_TRUE(json_from_text<ScriptState>(state_json(R"(,"x":[{}],"error":null)")));
    // The default members with the opening brace take 206 characters, and ,"vars" takes 7 more, so
    // the error points at the closing quote of the repeated key. Changing the length of a default
    // value moves this column.
    EXPECT_EQ(read_outcome<ScriptState>(state_json(R"(,"vars":{})")),
              "duplicate field `vars` at line 1 column 213");
}

// A thread is read on its own here, so the expected columns count from its first character and can
// be compared in full.
std::string thread_outcome(std::string_view thread) {
    return read_outcome<Thread>(thread);
}

TEST(ScriptStateJson, ThreadReadTable) {
    // Members may come in another order, or as a bare list in declaration order, but are written
    // back by name in one order. A missing member is noticed at the closing brace, column 36 in
    // the first such row, and a surplus list element at its first character. `idx` is unsigned and
    // refuses -1, while `left` is signed and keeps -5.
    const JsonCase cases[] = {
        {R"({"src":"Tick","frames":[],"wake":0,"ev":{}})",
         R"({"src":"Tick","frames":[],"wake":0.0,"ev":{"kind":null,"pos":null}})"},
        {R"({"ev":{"pos":[1,2],"kind":"Bat"},"wake":0.5,"frames":[[[0,1],2,-1,1]],"src":{"Tick":null}})",
         R"({"src":"Tick","frames":[{"lp":[0,1],"idx":2,"left":-1,"loop_kind":1}],"wake":0.5,"ev":{"kind":"Bat","pos":[1.0,2.0]}})"},
        {R"({"src":{"Trigger":2},"frames":[],"wake":0,"ev":{}})",
         R"({"src":{"Trigger":2},"frames":[],"wake":0.0,"ev":{"kind":null,"pos":null}})"},
        {R"({"src":"Start","frames":[],"wake":0})", "missing field `ev` at line 1 column 36"},
        {R"(["Start",[],0])", "invalid length 3, expected struct Thread with 4 elements at line 1 column 14"},
        {R"(["Start",[],0,{},1])", "trailing characters at line 1 column 18"},
        {R"({"src":"Trigger","frames":[],"wake":0,"ev":{}})",
         "invalid type: unit variant, expected newtype variant at line 1 column 16"},
        {R"({"src":"tick","frames":[],"wake":0,"ev":{}})",
         "unknown variant `tick`, expected one of `Start`, `Victory`, `Defeat`, `Tick`, `Trigger` "
         "at line 1 column 13"},
        {R"({"src":{"Trigger":-1},"frames":[],"wake":0,"ev":{}})",
         "invalid value: integer `-1`, expected u64 at line 1 column 20"},
        {R"({"src":"Start","frames":[{"lp":[],"idx":-1,"left":-1,"loop_kind":0}],"wake":0,"ev":{}})",
         "invalid value: integer `-1`, expected u64 at line 1 column 42"},
        {R"({"src":"Start","frames":[{"lp":[],"idx":0,"left":-5,"loop_kind":0}],"wake":0,"ev":{}})",
         R"({"src":"Start","frames":[{"lp":[],"idx":0,"left":-5,"loop_kind":0}],"wake":0.0,"ev":{"kind":null,"pos":null}})"},
        {R"({"src":"Start","frames":[],"wake":null,"ev":{}})", R"({"src":"Start","frames":[],"wake":0.0,"ev":{"kind":null,"pos":null}})"},
        {R"({"src":"Start","frames":[],"wake":0,"ev":[null]})",
         "invalid length 1, expected struct EventInfo with 2 elements at line 1 column 47"},
        {R"({"src":"Start","frames":[],"wake":0,"ev":{"pos":[1,2,3]}})", "trailing characters at line 1 column 54"},
    };
    for (const JsonCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(thread_outcome(c.text), c.outcome);
    }
}

TEST(ScriptStateJson, RequiredMembersAreNamedInDeclarationOrder) {
    // `done` and many others are missing too, but the error names `zones`, the first missing
    // member in declaration order. Column 37 is the closing brace.
    EXPECT_EQ(read_outcome<ScriptState>(R"({"scripts":{},"vars":{},"enabled":[]})"),
              "missing field `zones` at line 1 column 37");
    // The first 19 characters are exactly the words up to the closing backquote, which leaves the
    // position out.
    EXPECT_EQ(read_outcome<ScriptState>(StateMembers{}.drop("rng").text()).substr(0, 19),
              "missing field `rng`");
    // With two members gone, the earlier one is named, whatever the order of the drop calls.
    EXPECT_EQ(read_outcome<ScriptState>(StateMembers{}.drop("started").drop("rng").text()).substr(0, 23),
              "missing field `started`");
}

TEST(ScriptStateJson, StateWithoutThreadsOrErrorReads) {
    auto s = json_from_text<ScriptState>(state_json(""));
    ASSERT_TRUE(s) << s.error();
    EXPECT_TRUE(s->threads.empty());
    EXPECT_FALSE(s->error.has_value());
    const std::string text = json_to_text(*s);
    // The last 52 characters run from `next_second` to the closing brace. They show that `error`
    // and `threads`, absent from the input, are still written, as null and an empty list.
    EXPECT_EQ(text.substr(text.size() - 52), R"("next_second":0.0,"rng":1,"error":null,"threads":[]})");
}

TEST(ScriptStateJson, VariablesAreWrittenInByteOrderAndTheLastRepeatWins) {
    auto s = json_from_text<ScriptState>(
        StateMembers{}.set("vars", R"({"b":1,"a":2,"Z":3,"a":4.5})").text());
    ASSERT_TRUE(s) << s.error();
    const std::string text = json_to_text(*s);
    // Byte order puts capitals before small letters, so Z (0x5A) comes before a (0x61). The second
    // a, 4.5, replaces the first, unlike a repeated member of the state itself, which is an error.
    EXPECT_NE(text.find(R"("vars":{"Z":3.0,"a":4.5,"b":1.0})"), std::string::npos) << text;
    EXPECT_NE(json_to_text(ScriptState{}).find(R"("vars":{})"), std::string::npos);
}

TEST(ScriptStateJson, NonFiniteLastIsWrittenNullAndReadsAsInfinity) {
    ScriptState s;
    // Two triggers are needed because reading fits `last` to the number of triggers, and without
    // them both entries would be cut.
    s.scripts.triggers.resize(2);
    fit_trigger_lists(s);
    s.last = {std::numeric_limits<double>::quiet_NaN(), INFINITY};
    const std::string text = json_to_text(s);
    EXPECT_NE(text.find(R"("last":[null,null])"), std::string::npos) << text;
    auto back = json_from_text<ScriptState>(text);
    ASSERT_TRUE(back) << back.error();
    // JSON has no NaN or infinity, so both become null and cannot be told apart afterwards. In
    // this list null reads as infinity, whereas a thread's null `wake` reads as 0.
    EXPECT_EQ(back->last, (std::vector<double>{INFINITY, INFINITY}));
}

TEST(ScriptStateJson, PerTriggerListsArePaddedOrCut) {
    // There are two triggers, while the lists have one, three, one, three and one entries, so
    // reading has to lengthen some and shorten others.
    StateMembers m;
    m.set("scripts", R"({"triggers":[{"name":"a","kind":["Slap"]},{"name":"b","kind":["Slap"]}]})")
        .set("enabled", "[true]")
        .set("done", "[true,true,true]")
        .set("inside", "[[4]]")
        .set("sides", "[[[1,-1]],[],[]]")
        .set("last", "[2.5]");
    auto s = json_from_text<ScriptState>(m.text());
    ASSERT_TRUE(s) << s.error();
    // The added entry is false even though trigger b, which does not say whether it is enabled,
    // has true as its default. The padding does not look at the trigger.
    EXPECT_EQ(s->enabled, (std::vector<bool>{true, false}));
    EXPECT_EQ(s->done, (std::vector<bool>{true, true}));
    EXPECT_EQ(s->inside, (std::vector<std::vector<uint32_t>>{{4}, {}}));
    EXPECT_EQ(s->sides, (std::vector<std::vector<LineSide>>{{LineSide{1, -1}}, {}}));
    // The entries are checked one by one because the added one is NaN, which would make a
    // comparison of whole lists fail. The size is asserted first so that the indexing below is in
    // range.
    ASSERT_EQ(s->last.size(), 2u);
    EXPECT_EQ(s->last[0], 2.5);
    EXPECT_TRUE(std::isnan(s->last[1]));
}

TEST(ScriptStateJson, ThreadsThatCannotRunAreDropped) {
    // The second thread has the one-element path [0] and the third has loop kind 3, and both are
    // dropped. The first is kept although the state's scripts are empty, so its path [0,0] is not
    // looked up in them. The last is kept with no frames at all.
    const std::string threads =
        R"(,"threads":[{"src":"Start","frames":[[[],0,-1,0],[[0,0],1,-1,2]],"wake":0,"ev":{}},)"
        R"(["Tick",[[[0],0,-1,0]],0,{}],["Tick",[[[],0,-1,3]],0,{}],["Victory",[],1.5,{}]])";
    auto s = json_from_text<ScriptState>(state_json(threads));
    ASSERT_TRUE(s) << s.error();
    // The two kept threads stay in their order, and the size has to be right before they are
    // indexed.
    ASSERT_EQ(s->threads.size(), 2u);
    EXPECT_EQ(s->threads[0].src.kind, ThreadSrcKind::Start);
    EXPECT_EQ(s->threads[1].src.kind, ThreadSrcKind::Victory);
}

TEST(ScriptStateJson, GameMemberIsNullWithoutAScript) {
    JsonWriter w = json_writer();
    json_begin_object(w);
    // Adds the key and the value to an object that is already open, which is why the braces are
    // written by hand around it.
    write_script_state(w, std::nullopt);
    json_end_object(w);
    EXPECT_EQ(w.out, R"({"script":null})");
    auto none = json_from_text<std::optional<ScriptState>>("null");
    // The first check is that the read succeeded, the second that the optional it gave is empty. A
    // null document is a valid answer, not an error.
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_value());
}

TEST(ScriptStateJson, ValueFormReadsBack) {
    ScriptState s;
    s.scripts.triggers = {TriggerDoc{.name = "a", .kind = TriggerKind{trigger::Slap{}}}};
    fit_trigger_lists(s);
    s.vars = {{"b", 1.0}, {"a", -2.5}};
    s.threads = {Thread{.src = ThreadSrc{ThreadSrcKind::Trigger, 0}, .frames = {Frame{}}}};
    // Set to show that the request is not saved: it adds no member to the 20 below, and it is gone
    // after reading.
    s.camera_request = MapPoint{1.0f, 2.0f};
    const JsonValue v = to_json_value(s);
    ASSERT_EQ(v.members.size(), 20u);
    // The value form has its members sorted by key, so `alive` comes first here, while the text
    // form starts with `scripts`.
    EXPECT_EQ(v.members.front().key, "alive");
    auto back = json_from_text<ScriptState>(json_value_text(v));
    ASSERT_TRUE(back) << back.error();
    // Comparing the states themselves would fail on the camera request, which was left out on
    // purpose, so the texts are compared.
    EXPECT_EQ(json_to_text(*back), json_to_text(s));
    EXPECT_FALSE(back->camera_request.has_value());
}

TEST(ScriptStateJson, FieldAndSourceNumbers) {
    EXPECT_EQ(script_state_field("scripts"), 0u);
    EXPECT_EQ(script_state_field("threads"), 19u);
    // The saved members are numbered 0 to 19, and 20 is the answer for a key that is not one of
    // them. Source names work the same way: 0 to 4 are known, and 5 stands for no match, with
    // letter case counting.
    EXPECT_EQ(script_state_field("camera_request"), 20u);
    EXPECT_EQ(thread_src_variant("Trigger"), 4u);
    EXPECT_EQ(thread_src_variant("trigger"), 5u);
}

}  // namespace
}  // namespace bm
