// Tests of the JSON forms of script expressions and spawn places.
#include "script/expressions.h"

#include "json_cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace bm {
namespace {

// Checks how script expressions and spawn places are read from JSON and written back, including
// exact error texts and columns. Table rows pass through read_outcome, so an accepted input is
// compared with its compact rewrite and a rejected one with the reader's error. Further tests
// build values in code to compare the three output forms, the treatment of non-finite numbers and
// the independence of copies.
TEST(ScriptExpressions, ReadTable) {
    const JsonCase cases[] = {
        {R"({"n":2,"v":"Num"})", R"({"v":"Num","n":2.0})"},
        {R"({"v":"Num","n":3})", R"({"v":"Num","n":3.0})"},
        {R"({"v":"Gold","n":5})", R"({"v":"Gold"})"},
        {R"({"v":"Gold","a":5})", R"({"v":"Gold"})"},
        {R"({"v":"Num","n":1,"x":[1,{"y":null}]})", R"({"v":"Num","n":1.0})"},
        {R"({"v":9,"op":"+","a":{"v":"Num","n":1},"b":{"v":"Num","n":2}})",
         R"({"v":"Math","op":"+","a":{"v":"Num","n":1.0},"b":{"v":"Num","n":2.0}})"},
        {R"({"v":0,"n":1})", R"({"v":"Num","n":1.0})"},
        {R"(["Num",2])", R"({"v":"Num","n":2.0})"},
        {R"(["Gold"])", R"({"v":"Gold"})"},
        {R"(["Not",{"v":"Bool","b":true}])", R"({"v":"Not","a":{"v":"Bool","b":true}})"},
        {R"({"v":"Num","n":0.5})", R"({"v":"Num","n":0.5})"},
        {R"({"v":"InZone","side":-1,"kind":"","zone":"gate"})",
         R"({"v":"InZone","zone":"gate","side":-1,"kind":""})"},
        {R"({"v":"Cmp","op":"??","a":{"v":"Time"},"b":{"v":"Mana"}})",
         R"({"v":"Cmp","op":"??","a":{"v":"Time"},"b":{"v":"Mana"}})"},
        {R"({"v":"num","n":1})",
         "unknown variant `num`, expected one of `Num`, `Bool`, `Var`, `Gold`, `Mana`, `Time`, "
         "`Creatures`, `InZone`, `Random`, `Math`, `Cmp`, `And`, `Or`, `Not`, `EventKind`, "
         "`WeatherIs` at line 1 column 10"},
        {R"({"v":"Num"})", "missing field `n` at line 1 column 11"},
        {R"({"v":"Num","n":1,"n":2})", "duplicate field `n` at line 1 column 23"},
        {R"({"v":"Num","v":"Num"})", "duplicate field `v` at line 1 column 14"},
        {R"({"n":1})", "missing field `v` at line 1 column 7"},
        {"[]", "missing field `v` at line 1 column 2"},
        {R"({"v":"Creatures"})", "missing field `side` at line 1 column 17"},
        {R"({"v":"Cmp","a":{"v":"Time"},"b":{"v":"Num","n":60}})",
         "missing field `op` at line 1 column 51"},
        {R"({"v":"Num","n":"3"})", "invalid type: string \"3\", expected f64 at line 1 column 19"},
        // A float written as null (it was not finite) reads back as its default.
        {R"({"v":"Num","n":null})", R"({"v":"Num","n":0.0})"},
        {R"({"v":"Creatures","side":1.0,"kind":""})",
         "invalid type: floating point `1.0`, expected i32 at line 1 column 38"},
        {R"({"v":"Creatures","side":1.5,"kind":""})",
         "invalid type: floating point `1.5`, expected i32 at line 1 column 38"},
        {R"({"v":"Creatures","side":2147483648,"kind":""})",
         "invalid value: integer `2147483648`, expected i32 at line 1 column 45"},
        {R"({"v":"Bool","b":1})", "invalid type: integer `1`, expected a boolean at line 1 column 18"},
        {R"({"v":"Var","name":null})", "invalid type: null, expected a string at line 1 column 23"},
        {R"({"v":16})", "invalid value: integer `16`, expected variant index 0 <= i < 16 at line 1 column 7"},
        {R"({"v":-1})", "invalid type: integer `-1`, expected variant identifier at line 1 column 7"},
        {R"({"v":1.5})", "invalid type: floating point `1.5`, expected variant identifier at line 1 column 8"},
        {R"({"v":null})", "invalid type: null, expected variant identifier at line 1 column 9"},
        {R"("Num")", "invalid type: string \"Num\", expected internally tagged enum Val at line 1 column 5"},
        {R"({"v":"Not","a":5})",
         "invalid type: integer `5`, expected internally tagged enum Val at line 1 column 17"},
        {R"(["Gold",1])", "invalid length 1, expected 0 elements in sequence at line 1 column 10"},
        {R"(["Num",1,2])", "invalid length 2, expected 1 element in sequence at line 1 column 11"},
        {R"(["Math","+"])",
         "invalid length 1, expected struct variant Val::Math with 3 elements at line 1 column 12"},
        {R"(["Var"])", "invalid length 0, expected struct variant Val::Var with 1 element at line 1 column 7"},
        {R"({"v":"Num","n":1e400})", "number out of range at line 1 column 20"},
    };
    for (const JsonCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Comparing the rewritten text also pins the normal form, with the tag first, the
        // remaining members in declaration order and an f64 such as 2 written as 2.0.
        EXPECT_EQ(read_outcome<Val>(c.text), c.outcome);
    }
}

TEST(ScriptExpressions, PlaceReadTable) {
    // Core and Event ignore whatever zone holds, but their array form still needs a second
    // element: ["Core",null] reads and ["Core"] fails, unlike ["Gold"] for an expression. Numeric
    // tags run from 0 for Zone to 2 for Core. A repeated p is reported at the second key, column
    // 15, and a repeated zone at the closing brace, column 34.
    const JsonCase cases[] = {
        {R"({"zone":"gate","p":"Zone"})", R"({"p":"Zone","zone":"gate"})"},
        {R"({"p":"Core","zone":null})", R"({"p":"Core"})"},
        {R"({"p":"Event","zone":[1,{}],"x":1})", R"({"p":"Event"})"},
        {R"({"p":1})", R"({"p":"Event"})"},
        {R"(["Zone","gate"])", R"({"p":"Zone","zone":"gate"})"},
        {R"(["Core",null])", R"({"p":"Core"})"},
        {R"({"p":"Zone"})", "missing field `zone` at line 1 column 12"},
        {R"({"zone":"a"})", "missing field `p` at line 1 column 12"},
        {R"({"p":"Zone","zone":5})", "invalid type: integer `5`, expected a string at line 1 column 21"},
        {R"({"p":3})", "invalid value: integer `3`, expected variant index 0 <= i < 3 at line 1 column 6"},
        {R"({"p":"core"})",
         "unknown variant `core`, expected one of `Zone`, `Event`, `Core` at line 1 column 11"},
        {R"({"p":"Core","p":"Core"})", "duplicate field `p` at line 1 column 15"},
        {R"({"p":"Zone","zone":"a","zone":"b"})", "duplicate field `zone` at line 1 column 34"},
        {R"(["Core"])", "invalid length 1, expected adjacently tagged enum Place at line 1 column 8"},
        {R"("Core")",
         "invalid type: string \"Core\", expected adjacently tagged enum Place at line 1 column 6"},
    };
    for (const JsonCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read_outcome<Place>(c.text), c.outcome);
    }
}

Val num(double n) { return Val{val::Num{n}}; }

// JSON has no spelling for NaN or infinity. Writing null keeps the document readable but loses the
// value: an infinity saved this way reads back as 0.0, as the read table shows.
TEST(ScriptExpressions, NonFiniteNumbersAreWrittenAsNull) {
    for (double n : {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL}) {
        EXPECT_EQ(json_to_text(num(n)), R"({"v":"Num","n":null})");
    }
}

// Compact and pretty text share one member order, tag first, while the value form sorts by name. A
// member added to a variant has to appear in all of them.
TEST(ScriptExpressions, ThreeFormsListTheSameMembers) {
    const Val math{val::Math{"+", num(1), Val{val::Gold{}}}};
    EXPECT_EQ(json_to_text(math), R"({"v":"Math","op":"+","a":{"v":"Num","n":1.0},"b":{"v":"Gold"}})");
    // Sorting applies inside the operands too, so n comes before v in the nested Num.
    EXPECT_EQ(json_value_text(val_to_value(math)),
              R"({"a":{"n":1.0,"v":"Num"},"b":{"v":"Gold"},"op":"+","v":"Math"})");
    EXPECT_EQ(json_to_text(math, JsonLayout::Pretty),
              "{\n  \"v\": \"Math\",\n  \"op\": \"+\",\n  \"a\": {\n    \"v\": \"Num\",\n"
              "    \"n\": 1.0\n  },\n  \"b\": {\n    \"v\": \"Gold\"\n  }\n}");
    // A Place has just p and zone, for which alphabetical and written order agree.
    const Place zone{place::Zone{"gate"}};
    EXPECT_EQ(json_value_text(to_json_value(zone)), R"({"p":"Zone","zone":"gate"})");
}

// Operands are reached through a pointer-like member, so copying a Val has to duplicate the whole
// tree beneath it.
TEST(ScriptExpressions, CopiesOwnTheirSubtrees) {
    Val original{val::Not{Val{val::Var{"kills"}}}};
    Val copy = original;
    // Changes the Var below the copied Not. If both values shared that node, the original would
    // read "deaths" too.
    std::get<val::Var>(std::get<val::Not>(copy.v).a->v).name = "deaths";
    EXPECT_EQ(std::get<val::Var>(std::get<val::Not>(original.v).a->v).name, "kills");
    EXPECT_NE(copy, original);
}

}  // namespace
}  // namespace bm
