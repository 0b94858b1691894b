// The value editor's logic: the defaults of each kind, number text both ways, nested ids.
#include "editor/block_value_editor.h"

#include "script/expressions.h"

#include <gtest/gtest.h>

#include <set>

namespace bm {
namespace {

// Checks the logic under the value editor without drawing anything: the default value for a menu
// kind, number text in both directions, the sorting of operators and the ids of nested widgets.
// Defaults are compared as written JSON, which pins nested parts and operators in one string.
// Number text has to survive a trip through the formatter and the parser, while text that is no
// number yields an empty optional.
TEST(BlockValue, DefaultsOfEveryKind) {
    struct Case {
        const char* name;
        const char* json;
    };
    const Case cases[] = {
        {"num", R"({"v":"Num","n":0.0})"},
        {"var", R"({"v":"Var","name":""})"},
        {"gold", R"({"v":"Gold"})"},
        {"time", R"({"v":"Time"})"},
        {"creatures", R"({"v":"Creatures","side":0,"kind":""})"},
        {"inzone", R"({"v":"InZone","zone":"","side":-1,"kind":""})"},
        {"random", R"({"v":"Random","a":{"v":"Num","n":1.0},"b":{"v":"Num","n":6.0}})"},
        {"math", R"({"v":"Math","op":"+","a":{"v":"Num","n":0.0},"b":{"v":"Num","n":1.0}})"},
        {"cmp", R"({"v":"Cmp","op":">","a":{"v":"Gold"},"b":{"v":"Num","n":1000.0}})"},
        {"or", R"({"v":"Or","a":{"v":"Bool","b":true},"b":{"v":"Bool","b":false}})"},
        {"not", R"({"v":"Not","a":{"v":"Bool","b":true}})"},
        {"eventkind", R"({"v":"EventKind","kind":"Knight"})"},
        {"weatheris", R"({"v":"WeatherIs","kind":"rain"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Val> v = default_val(c.name);
        ASSERT_TRUE(v);
        EXPECT_EQ(json_to_text(*v), c.json);
    }
    // Kind names are lower case and matched exactly; neither "Num" nor the empty string has a
    // default.
    EXPECT_FALSE(default_val("Num"));
    EXPECT_FALSE(default_val(""));
}

// Both menus may offer only kinds that default_val knows. The last two loops keep a comparison out
// of the numeric menu and a plain number out of the boolean one.
TEST(BlockValue, EveryMenuKindHasADefaultOfItsSort) {
    for (std::string_view k : numeric_value_kinds) EXPECT_TRUE(default_val(k)) << k;
    for (std::string_view k : boolean_value_kinds) EXPECT_TRUE(default_val(k)) << k;
    for (std::string_view k : numeric_value_kinds) EXPECT_NE(k, "cmp");
    for (std::string_view k : boolean_value_kinds) EXPECT_NE(k, "num");
}

TEST(BlockValue, NumbersShownWithoutExponent) {
    struct Case {
        double n;
        const char* shown;
    };
    const Case cases[] = {
        {3, "3"},       {0.25, "0.25"},  {-7, "-7"},  {1e12, "1000000000000"},
        {1e15, "1000000000000000"}, {0.1, "0.1"}, {12.5, "12.5"},  {1e-7, "0.0000001"},
        {123456789012.5, "123456789012.5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_block_number(c.n), c.shown) << c.n;
        // The shown text must parse back to exactly the same double, so 1e-7 becomes "0.0000001"
        // and then 1e-7 again.
        EXPECT_EQ(parse_block_number(format_block_number(c.n)), c.n) << c.n;
    }
}

// A comma counts as the decimal mark, so "12,5" is 12.5, but "1,2,3" is no number. One leading
// sign is allowed, the whole text must be used up ("12a" fails), and the result must be finite:
// "1e999" overflows and is refused like "inf".
TEST(BlockValue, TypedTextParsesOrChangesNothing) {
    struct Case {
        const char* text;
        std::optional<double> n;
    };
    const Case cases[] = {
        {"12,5", 12.5}, {"1.5", 1.5}, {"-3", -3.0}, {"+4", 4.0}, {"1e3", 1000.0},
        {"-", std::nullopt}, {"", std::nullopt}, {"abc", std::nullopt}, {"12a", std::nullopt},
        {"1e999", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt}, {"+-2", std::nullopt},
        {"1,2,3", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_block_number(c.text), c.n) << c.text;
}

TEST(BlockValue, OperatorListFollowsTheOperator) {
    for (const char* op : {"+", "-", "*", "/"}) EXPECT_TRUE(is_arithmetic_operator(op)) << op;
    // Whole operators are matched, so "++" is not arithmetic although it starts with one that is.
    for (const char* op : {">", "==", "", "++", "<="}) EXPECT_FALSE(is_arithmetic_operator(op)) << op;
}

TEST(BlockValue, ThreeNestedLevelsHaveDistinctIds) {
    // A Cmp in slot 1, its Math in part a, the Math's Random in its part a.
    const BlockPath path{0};
    std::set<uint64_t> ids;
    // nested_slot folds the parent's slot and a part number into a new slot. The last two entries
    // have the same parent and differ only in the part, 2 against 4.
    const uint64_t slots[] = {1, nested_slot(1, 2), nested_slot(nested_slot(1, 2), 2),
                              nested_slot(nested_slot(1, 2), 4)};
    for (uint64_t slot : slots) {
        for (ValueWidget w : {ValueWidget::Number, ValueWidget::Kind, ValueWidget::Choice, ValueWidget::Operator}) {
            // insert reports false for an id already in the set, so the 4 slots x 4 widgets must
            // give 16 different ids.
            EXPECT_TRUE(ids.insert(value_widget_id(path, slot, w)).second) << slot;
        }
    }
}

}  // namespace
}  // namespace bm
