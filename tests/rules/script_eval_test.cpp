/*
 * Checks eval_val, the function that turns a script value tree into a number. The first test
 * evaluates a table of trees on one shared match, the second follows the random state held in the
 * script, and the third counts units that differ in flags, side and zone. The last argument of
 * eval_val is the event's unit kind, and 255 stands for no event.
 */
#include "rules/script_eval.h"

#include "script_fixture.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using namespace test;

TEST(ScriptEval, Table) {
    ScriptMatch m({}, {});
    m.script().vars["g"] = 4.0;
    m.game.weather.shown = 3;
    m.game.weather.level = 0.5f;
    struct Case {
        const char* name;
        Val v;
        double want;
    };
    // Faulty arithmetic gives a plain number instead of an error: dividing by zero and an
    // overflowing product both yield 0, and an unknown operator adds. Random rounds its bounds
    // first, so 2.5 to 2.5 can only draw 3.
    const std::vector<Case> cases = {
        {"divide by zero", math("/", num(1), num(0)), 0.0},
        {"overflow", math("*", num(1e200), num(1e200)), 0.0},
        {"percent adds", math("%", num(2), num(3)), 5.0},
        {"long op adds", math("++", num(2), num(3)), 5.0},
        {"minus", math("-", num(2), num(3)), -1.0},
        {"unset variable", var("nope"), 0.0},
        {"set variable", var("g"), 4.0},
        {"=< falls back to >=", cmp("=<", num(1), num(2)), 0.0},
        {"== within margin", cmp("==", math("+", num(0.1), num(0.2)), num(0.3)), 1.0},
        {"< exact", cmp("<", num(1), num(1 + 1e-12)), 1.0},
        {"fair at level 0.5", Val{val::WeatherIs{"fair"}}, 1.0},
        {"storm hidden at level 0.5", Val{val::WeatherIs{"storm"}}, 0.0},
        {"Rain", Val{val::WeatherIs{"Rain"}}, 0.0},
        {"event kind without event", Val{val::EventKind{"knight"}}, 0.0},
        {"random equal bounds", random_between(num(2.5), num(2.5)), 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(eval_val(m.game, m.script(), c.v, 255), c.want);
    }
}

TEST(ScriptEval, RandomDrawsFromTheScriptState) {
    ScriptMatch m({}, {});
    // A zero xorshift state would stay zero forever, so the draw must begin as if the state were
    // 1. The reversed bounds 6 and 1 must still give a value from 1 to 6.
    m.script().rng.state = 0;
    const double r = eval_val(m.game, m.script(), random_between(num(6), num(1)), 255);
    EXPECT_NE(m.script().rng.state, 0u);
    EXPECT_GE(r, 1.0);
    EXPECT_LE(r, 6.0);
    XorShift32 expect{1};
    rng_next(expect);
    EXPECT_EQ(m.script().rng.state, expect.state);
    // And short-circuits: a Random in b is never drawn.
    const uint32_t before = m.script().rng.state;
    EXPECT_EQ(eval_val(m.game, m.script(), Val{val::And{num(0), random_between(num(1), num(9))}}, 255), 0.0);
    EXPECT_EQ(m.script().rng.state, before);
    EXPECT_EQ(eval_val(m.game, m.script(), Val{val::Or{num(2), random_between(num(1), num(9))}}, 255), 1.0);
    EXPECT_EQ(m.script().rng.state, before);
}

TEST(ScriptEval, CountingUnits) {
    ScriptMatch m({}, {rect_zone("z", 0, 0, 3, 3)});
    m.add_unit(UnitKind::Ogre, 1.5f, 1.5f);
    // Flags are set before the next add_unit, because growing the unit vector can invalidate the
    // reference.
    Ent& chained = m.add_unit(UnitKind::Ogre, 1.5f, 1.5f);
    chained.chained = true;
    Ent& held = m.add_unit(UnitKind::Ogre, 1.5f, 1.5f);
    held.held = true;
    Ent& hero = m.add_unit(UnitKind::Knight, 2.5f, 2.5f);
    hero.hero = true;
    Ent& captive = m.add_unit(UnitKind::Ogre, 2.5f, 2.5f);
    captive.captive = 1;
    auto eval = [&](Val v) { return eval_val(m.game, m.script(), v, 255); };
    EXPECT_EQ(eval(Val{val::Creatures{-1, " ogre "}}), 2.0);  // held counts, chained not
    EXPECT_EQ(eval(Val{val::InZone{"z", -1, "Ogre"}}), 2.0);   // chained counts, held not
    EXPECT_EQ(eval(Val{val::Creatures{-1, "dragon"}}), 0.0);
    // The hero's side field is still 0, yet it counts for side 1 and not for side 0: the hero flag
    // decides.
    EXPECT_EQ(eval(Val{val::Creatures{1, ""}}), 1.0);
    EXPECT_EQ(eval(Val{val::Creatures{0, "knight"}}), 0.0);
    EXPECT_EQ(eval(Val{val::InZone{"elsewhere", -1, ""}}), 0.0);
    EXPECT_EQ(eval_val(m.game, m.script(), Val{val::EventKind{" KNIGHT"}}, 5), 1.0);
}

}  // namespace
}  // namespace bm
