// Tests of the script checker: problems, their keys and their index paths.
#include "script/checker.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

// Runs the script checker over small statements and values built in code and compares the problems
// it reports, in order, as pairs of index path and message key. The short helpers build values and
// statements, and check runs a whole list with an empty starting path. Names are judged against a
// CheckContext of known zones, triggers and variables; without one, none are known. Two tables
// cover single statements and single values, and later tests cover nested paths, identifiers and
// the collection of variable names.
Val num(double n) { return Val{val::Num{n}}; }
Val var(std::string name) { return Val{val::Var{std::move(name)}}; }
Val truth() { return Val{val::Bool{true}}; }
Block b(auto statement) { return Block{std::move(statement)}; }

// Gathers the problems of a whole list. The path is passed in by reference and must be empty again
// afterwards, so every call also verifies that the checker removes each index it adds, even when
// problems were found.
std::vector<BlockProblem> check(const std::vector<Block>& list, const CheckContext& context = {}) {
    std::vector<BlockProblem> problems;
    BlockPath path;
    check_blocks(list, context, path, problems);
    EXPECT_TRUE(path.empty());
    return problems;
}

using Problems = std::vector<BlockProblem>;

TEST(ScriptChecker, StatementTable) {
    // The three sets are the known zones, triggers and variables, in that order. Lookups are
    // case-sensitive: "gate" passes in the Camera row, while "Gate" fails in the Reveal row.
    const CheckContext ctx{{"gate"}, {"t1"}, {"kills"}};
    const Block spawn_core = b(block::Spawn{0, "Knight", num(1), num(1), Place{place::Core{}}, ""});
    struct Case {
        std::string_view name;
        Block block;
        // The expected message keys in reporting order; an empty list means the statement is
        // accepted.
        std::vector<std::string> keys;
    };
    // Checking goes on after the first problem: the Spawn with everything wrong reports kind,
    // count, level and zone, in that order. Blank text includes Unicode spaces such as U+00A0 and
    // U+3000. Variable names may have 24 characters but not 25. An empty variable name gives only
    // err_var, not err_var_unset as well. Repeat wants a number, whereas If, Until and DoUntil
    // want a condition.
    const Case cases[] = {
        {"blank message", b(block::Message{"   "}), {"blk.err_text"}},
        {"unicode blank hint", b(block::Hint{"\u00a0\u3000\t"}), {"blk.err_text"}},
        {"objective", b(block::Objective{"x"}), {}},
        {"empty text", b(block::Message{""}), {"blk.err_text"}},
        {"spawn knight at core", spawn_core, {}},
        {"spawn trader", b(block::Spawn{0, "Trader", num(1), num(1), Place{place::Core{}}, ""}), {"blk.err_kind"}},
        {"spawn lower case", b(block::Spawn{0, "worker", num(1), num(1), Place{place::Event{}}, ""}), {"blk.err_kind"}},
        {"spawn empty kind", b(block::Spawn{0, "", num(1), num(1), Place{place::Core{}}, ""}), {"blk.err_kind"}},
        {"spawn everything wrong",
         b(block::Spawn{0, " Worker", truth(), Val{val::Cmp{}}, Place{place::Zone{"pit"}}, ""}),
         {"blk.err_kind", "blk.err_type", "blk.err_type", "blk.err_zone"}},
        {"terrain two problems", b(block::Terrain{"pit", "sand"}), {"blk.err_zone", "blk.err_terrain"}},
        {"terrain fine", b(block::Terrain{"gate", "grove"}), {}},
        {"reveal", b(block::Reveal{"Gate"}), {"blk.err_zone"}},
        {"camera", b(block::Camera{"gate"}), {}},
        {"kill", b(block::Kill{"pit", -1}), {"blk.err_zone"}},
        {"trigger unknown", b(block::Trigger{"t2", true}), {"blk.err_trigger"}},
        {"trigger known", b(block::Trigger{"t1", false}), {}},
        {"weather upper case", b(block::Weather{"Rain", num(5)}), {"blk.err_weather"}},
        {"weather secs condition", b(block::Weather{"rain", truth()}), {"blk.err_type"}},
        {"set var digit first", b(block::SetVar{"1abc", num(1)}), {"blk.err_var"}},
        {"set var dash", b(block::SetVar{"a-b", num(1)}), {"blk.err_var"}},
        {"add var empty", b(block::AddVar{"", num(1)}), {"blk.err_var"}},
        {"set var 25 letters", b(block::SetVar{std::string(25, 'a'), num(1)}), {"blk.err_var"}},
        {"set var 24 letters", b(block::SetVar{std::string(24, 'a'), num(1)}), {}},
        {"set var underscore", b(block::SetVar{"_x1", num(1)}), {}},
        {"wave condition", b(block::Wave{truth()}), {"blk.err_type"}},
        {"gold of a known var", b(block::Gold{var("kills")}), {}},
        {"mana of an unset var", b(block::Mana{var("deaths")}), {"blk.err_var_unset"}},
        {"wait empty var", b(block::Wait{var("")}), {"blk.err_var"}},
        {"talent xp", b(block::TalentXp{num(1)}), {}},
        {"repeat", b(block::Repeat{truth(), {}}), {"blk.err_type"}},
        {"until", b(block::Until{num(1), {}}), {"blk.err_type"}},
        {"do until", b(block::DoUntil{truth(), {}}), {}},
        {"if on a number", b(block::If{num(1), {}, {}}), {"blk.err_type"}},
        {"win", b(block::Win{}), {}},
        {"lose", b(block::Lose{}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Problems want;
        // The statement is alone in its list, so each of its problems carries the path {0},
        // including those found in its values.
        for (const std::string& key : c.keys) want.push_back({{0}, key});
        EXPECT_EQ(check({c.block}, ctx), want);
    }
}

TEST(ScriptChecker, ValueTable) {
    const CheckContext ctx{{"gate"}, {}, {"kills"}};
    auto both = [](Val a, Val bb) { return std::pair{std::move(a), std::move(bb)}; };
    struct Case {
        std::string_view name;
        Val value;
        // The type that the surrounding statement would demand; the same Cmp passes as a Condition
        // and fails as a Number.
        ValueType wanted;
        std::vector<std::string> keys;
    };
    // Names one number and one condition for the And row, where only the number operand is at
    // fault and a single type problem results.
    auto [n1, t1] = both(num(1), truth());
    // An empty kind means any kind for Creatures but is an error for EventKind. InZone reports its
    // unknown zone and lets the kind "nonsense" pass. A known variable used as a condition gives
    // just the type problem.
    const Case cases[] = {
        {"cmp as condition", Val{val::Cmp{"<", var("kills"), num(3)}}, ValueType::Condition, {}},
        {"cmp as number", Val{val::Cmp{"<", num(1), num(3)}}, ValueType::Number, {"blk.err_type"}},
        {"var as condition", var("kills"), ValueType::Condition, {"blk.err_type"}},
        {"and of num and bool", Val{val::And{n1, t1}}, ValueType::Condition, {"blk.err_type"}},
        {"not of gold", Val{val::Not{Val{val::Gold{}}}}, ValueType::Condition, {"blk.err_type"}},
        {"or of two cmp", Val{val::Or{Val{val::Cmp{}}, Val{val::WeatherIs{"fog"}}}}, ValueType::Condition, {}},
        {"math of a condition", Val{val::Math{"+", truth(), Val{val::Time{}}}}, ValueType::Number, {"blk.err_type"}},
        {"random", Val{val::Random{num(1), Val{val::Mana{}}}}, ValueType::Number, {}},
        {"weather upper case", Val{val::WeatherIs{"Rain"}}, ValueType::Condition, {"blk.err_weather"}},
        {"weather", Val{val::WeatherIs{"rain"}}, ValueType::Condition, {}},
        {"event kind empty", Val{val::EventKind{""}}, ValueType::Condition, {"blk.err_kind"}},
        {"event kind", Val{val::EventKind{"Inquisitor"}}, ValueType::Condition, {}},
        {"creatures any kind", Val{val::Creatures{-1, ""}}, ValueType::Number, {}},
        {"creatures trader", Val{val::Creatures{-1, "Trader"}}, ValueType::Number, {"blk.err_kind"}},
        {"in zone unknown", Val{val::InZone{"pit", 0, "nonsense"}}, ValueType::Number, {"blk.err_zone"}},
        {"var empty", var(""), ValueType::Number, {"blk.err_var"}},
        {"var unset", var("Kills"), ValueType::Number, {"blk.err_var_unset"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Problems got;
        // The path is an arbitrary one that must come back unchanged on every problem. Operands do
        // not extend it: the bad operand inside And is still reported at {4, 1, 0}.
        validate_script_value(c.value, c.wanted, ctx, {4, 1, 0}, got);
        Problems want;
        for (const std::string& key : c.keys) want.push_back({{4, 1, 0}, key});
        EXPECT_EQ(got, want);
    }
}

TEST(ScriptChecker, EmptyListHasNoProblems) { EXPECT_TRUE(check({}).empty()); }

// The default context knows no variables, so the same value fails twice at one path. The type
// problem must come first, because the comparison depends on order.
TEST(ScriptChecker, IfOnAnUnsetVariableReportsTwoProblems) {
    EXPECT_TRUE(check({b(block::If{truth(), {}, {}})}).empty());
    EXPECT_EQ(check({b(block::If{var("kills"), {}, {}})}),
              (Problems{{{0}, "blk.err_type"}, {{0}, "blk.err_var_unset"}}));
}

TEST(ScriptChecker, NestedPathsNameListAndIndex) {
    // [2, 1, 0]: the first statement of the els list of the If at index 2.
    const block::Repeat loop{num(2), {b(block::Win{}), b(block::Message{" "})}};
    const std::vector<Block> list = {
        b(block::Win{}),
        b(block::If{truth(), {b(block::Message{""})}, {}}),
        b(block::If{truth(), {b(block::Message{"fine"})}, {b(block::Reveal{"nowhere"})}}),
        b(block::If{truth(), {b(block::Win{}), b(block::Win{}), b(block::Win{}), b(loop)}, {}}),
    };
    // Paths alternate between a statement index and a list number, where 0 is then or a loop body
    // and 1 is els. {3, 0, 3, 0, 1} reads as statement 3, its then list, statement 3 there (the
    // loop after three Wins), the loop body, statement 1.
    EXPECT_EQ(check(list), (Problems{{{1, 0, 0}, "blk.err_text"},
                                     {{2, 1, 0}, "blk.err_zone"},
                                     {{3, 0, 3, 0, 1}, "blk.err_text"}}));
}

// Digits are allowed anywhere but in first place, and a lone underscore is enough. The accented
// letter fails although it is a letter in Unicode.
TEST(ScriptChecker, IdentifiersAreAsciiOnly) {
    EXPECT_TRUE(is_identifier("kills_2"));
    EXPECT_TRUE(is_identifier("_"));
    EXPECT_FALSE(is_identifier(""));
    EXPECT_FALSE(is_identifier("9lives"));
    EXPECT_FALSE(is_identifier("caf\u00e9"));
    EXPECT_FALSE(is_identifier("a b"));
}

TEST(ScriptChecker, SetVariablesAreCollectedDepthFirstWithoutRepeats) {
    const std::vector<Block> list = {
        b(block::SetVar{"b", num(1)}),
        b(block::If{truth(), {b(block::AddVar{"a", num(1)})}, {b(block::SetVar{"c", num(1)})}}),
        b(block::Until{truth(), {b(block::SetVar{"b", num(2)}), b(block::SetVar{"no good", num(1)})}}),
        b(block::Repeat{num(1), {b(block::DoUntil{truth(), {b(block::AddVar{"d", num(1)})}})}}),
    };
    // The list starts with an entry to show that collecting appends to what is there and does not
    // clear it.
    std::vector<std::string> names = {"z"};
    collect_set_vars(list, names);
    // The walk meets b, then a in the then list, c in the els list, b again and finally d two
    // loops deep. The second b is skipped as a repeat and "no good" because it is not an
    // identifier. AddVar counts as much as SetVar.
    EXPECT_EQ(names, (std::vector<std::string>{"z", "b", "a", "c", "d"}));
}

}  // namespace
}  // namespace bm
