// Tests that script documents survive writing in every form: generated trees and the fuzz seeds.
#include "script/round_trip.h"

#include "base/rng.h"
#include "script/script_json.h"
#include "script/script_state.h"

#include <gtest/gtest.h>

#include <set>

namespace bm {
namespace {

// Finite trees of bounded depth, with empty texts and lists and negative sides among the picks.
struct TreeMaker {
    // The seed is fixed, so a run repeats the trees of the run before it, and the count of kinds
    // met at the end of the test does not vary.
    XorShift32 rng{0x1234567u};
    std::set<std::string> seen;  // "Val 3", "Block 22", ...

    // The results index the pick arrays, so a caller's n has to match the length of its array:
    // shortening an array without lowering n would read past the end.
    uint32_t below(uint32_t n) { return rng_below(rng, n); }
    std::string text() {
        // Besides plain words, the picks hold what a JSON writer has to escape or leave alone: a
        // quote, a backslash, accented letters, a newline, a tab and braces.
        constexpr std::string_view texts[] = {"", "gate", "a\"b\\c", "\u00e9t\u00e9\n\t", "Knight", "{x}"};
        return std::string(texts[below(6)]);
    }
    int32_t side() {
        constexpr int32_t sides[] = {-1, 0, 1, 4, 6, INT32_MIN, INT32_MAX};
        return sides[below(7)];
    }
    double number() {
        // All are finite, since NaN is not equal to itself and would fail the tree comparisons.
        // -0.0 equals 0.0, so a lost sign can show up when texts are compared but not when trees
        // are.
        constexpr double numbers[] = {0.0, -0.0, 0.5, 500.0, -3.25, 1e300, 1e-7, 0.1, 123456789.125};
        return numbers[below(9)];
    }
    Boxed<Val> boxed(int depth) { return Boxed<Val>(val(depth)); }

    Val val(int depth) {
        // Kinds 8 to 13 hold child values built with depth - 1. At depth 0 the pick is limited to
        // the ten kinds without children, which is what ends the recursion. A new kind with
        // children must stay out of that list.
        const uint32_t i = depth > 0 ? below(16) : std::array<uint32_t, 10>{0, 1, 2, 3, 4, 5, 6, 7, 14, 15}[below(10)];
        seen.insert("Val " + std::to_string(i));
        switch (i) {
        case 0: return Val{val::Num{number()}};
        case 1: return Val{val::Bool{below(2) == 0}};
        case 2: return Val{val::Var{text()}};
        case 3: return Val{val::Gold{}};
        case 4: return Val{val::Mana{}};
        case 5: return Val{val::Time{}};
        case 6: return Val{val::Creatures{side(), text()}};
        case 7: return Val{val::InZone{text(), side(), text()}};
        // Arguments in braces are evaluated left to right, so the draws come in the written order
        // with every compiler. Parentheses would leave that order open, and the trees could differ
        // between builds.
        case 8: return Val{val::Random{boxed(depth - 1), boxed(depth - 1)}};
        case 9: return Val{val::Math{text(), boxed(depth - 1), boxed(depth - 1)}};
        case 10: return Val{val::Cmp{text(), boxed(depth - 1), boxed(depth - 1)}};
        case 11: return Val{val::And{boxed(depth - 1), boxed(depth - 1)}};
        case 12: return Val{val::Or{boxed(depth - 1), boxed(depth - 1)}};
        case 13: return Val{val::Not{boxed(depth - 1)}};
        case 14: return Val{val::EventKind{text()}};
        default: return Val{val::WeatherIs{text()}};
        }
    }

    Place place() {
        switch (below(3)) {
        case 0: return Place{place::Zone{text()}};
        case 1: return Place{place::Event{}};
        default: return Place{place::Core{}};
        }
    }

    // Makes 0 to 3 blocks, each one level shallower, and an empty list at depth 0. list(3)
    // therefore nests at most three levels: its blocks hold list(2), theirs list(1), and theirs
    // list(0).
    std::vector<Block> list(int depth) {
        std::vector<Block> out;
        const uint32_t n = depth > 0 ? below(4) : 0;
        for (uint32_t i = 0; i < n; ++i) out.push_back(block(depth - 1));
        return out;
    }

    Block block(int depth) {
        // All 23 kinds may come up even at depth 0, because a container block then just gets empty
        // lists.
        const uint32_t i = below(23);
        seen.insert("Block " + std::to_string(i));
        switch (i) {
        case 0: return Block{block::Message{text()}};
        case 1: return Block{block::Objective{text()}};
        case 2: return Block{block::Hint{text()}};
        case 3: return Block{block::Spawn{side(), text(), val(2), val(1), place(), text()}};
        case 4: return Block{block::Wave{val(2)}};
        case 5: return Block{block::Gold{val(2)}};
        case 6: return Block{block::Mana{val(2)}};
        case 7: return Block{block::SetVar{text(), val(2)}};
        case 8: return Block{block::AddVar{text(), val(2)}};
        // The nested lists take depth as it is, since list() lowers it for the blocks inside.
        // Conditions and amounts have small fixed depths of their own.
        case 9: return Block{block::If{val(3), list(depth), list(depth)}};
        case 10: return Block{block::Repeat{val(1), list(depth)}};
        case 11: return Block{block::Until{val(2), list(depth)}};
        case 12: return Block{block::DoUntil{val(2), list(depth)}};
        case 13: return Block{block::Wait{val(1)}};
        case 14: return Block{block::Win{}};
        case 15: return Block{block::Lose{}};
        case 16: return Block{block::Reveal{text()}};
        case 17: return Block{block::Camera{text()}};
        case 18: return Block{block::Terrain{text(), text()}};
        case 19: return Block{block::Kill{text(), side()}};
        case 20: return Block{block::Trigger{text(), below(2) == 0}};
        case 21: return Block{block::Weather{text(), val(1)}};
        default: return Block{block::TalentXp{val(1)}};
        }
    }

    // The numbers go into the same set as those of Val and Block, so the name in front keeps
    // "TriggerKind 3" apart from "Block 3".
    TriggerKind kind() {
        const uint32_t i = below(14);
        seen.insert("TriggerKind " + std::to_string(i));
        switch (i) {
        case 0: return TriggerKind{trigger::ZoneEnter{text(), side(), text()}};
        case 1: return TriggerKind{trigger::ZoneLeave{text(), side(), text()}};
        case 2: return TriggerKind{trigger::LineCross{text(), side(), text()}};
        case 3: return TriggerKind{trigger::ZoneClaimed{text()}};
        case 4: return TriggerKind{trigger::ZoneDug{text()}};
        case 5: return TriggerKind{trigger::ZoneCount{text(), side(), text(), text(), number()}};
        case 6: return TriggerKind{trigger::Timer{number(), below(2) == 0}};
        case 7: return TriggerKind{trigger::UnitDies{side(), text(), text()}};
        case 8: return TriggerKind{trigger::TowerFalls{side()}};
        case 9: return TriggerKind{trigger::Value{text(), text(), text(), number()}};
        case 10: return TriggerKind{trigger::RoomBuilt{text()}};
        case 11: return TriggerKind{trigger::SpellCast{text()}};
        case 12: return TriggerKind{trigger::Slap{}};
        default: return TriggerKind{trigger::Research{}};
        }
    }

    MissionScripts scripts() {
        // The four block lists are given in member order, and the trigger list starts empty to be
        // filled below.
        MissionScripts m{list(3), list(2), list(1), list(3), {}};
        // Counting down draws the number of triggers once, 0 to 3. A condition such as i <
        // below(4) would draw again on each pass.
        for (uint32_t i = below(4); i > 0; --i) {
            m.triggers.push_back(TriggerDoc{text(), kind(), below(2) == 0, below(2) == 0, list(2)});
        }
        return m;
    }
};

// Reads text as a T. On failure it records the error with the text and returns an empty T, so the
// caller's comparison still runs instead of using a missing value.
template <typename T>
T read_back(std::string_view text) {
    auto r = json_read_document<T>(text, [](JsonReader& j, T& v) { return read_json(j, v); });
    // The message is built only when the check fails, so error() is not asked of a successful
    // result.
    EXPECT_TRUE(r) << r.error() << "\n" << text;
    return r ? std::move(*r) : T{};
}

TEST(ScriptRoundTrip, GeneratedTreesReadBackInEveryForm) {
    TreeMaker make;
    for (int i = 0; i < 150; ++i) {
        const MissionScripts m = make.scripts();
        const std::string compact = json_to_text(m);
        EXPECT_EQ(read_back<MissionScripts>(compact), m);
        // Writing the tree again must give the same bytes, which also catches differences that
        // equality lets through, such as the sign of a zero.
        EXPECT_EQ(json_to_text(read_back<MissionScripts>(compact)), compact);
        EXPECT_EQ(read_back<MissionScripts>(json_to_text(m, JsonLayout::Pretty)), m);
        EXPECT_EQ(read_back<MissionScripts>(json_value_text(to_json_value(m))), m);
        // This stops at the first failing document and prints it, where an EXPECT could repeat the
        // whole text for up to 150 rounds.
        ASSERT_EQ(round_trip_mission_scripts(compact), RoundTrip::Stable) << compact;

        // One level deeper than the deepest value a block holds, which is val(3) in an If.
        const Val v = make.val(4);
        EXPECT_EQ(read_back<Val>(json_to_text(v, JsonLayout::Pretty)), v);
        EXPECT_EQ(read_back<Val>(json_value_text(val_to_value(v))), v);
        ASSERT_EQ(round_trip_val(json_to_text(v)), RoundTrip::Stable);

        // Inside a whole state, NaN in `last` included: the bytes survive.
        const ScriptState s = make_script_state(m, {ZoneDoc{}}, static_cast<uint64_t>(i), 7);
        const std::string state = json_to_text(s);
        // Texts are compared, not states: NaN in `last` is written as null and reads back as
        // infinity, so the states differ while both are written as null.
        EXPECT_EQ(json_to_text(read_back<ScriptState>(state)), state);
        ASSERT_EQ(round_trip_script_state(state), RoundTrip::Stable);
    }
    // Proves that the rounds met all 16 values, 23 blocks and 14 trigger kinds. A new kind needs
    // its own case, a larger bound in the draw and a larger number here.
    EXPECT_EQ(make.seen.size(), 16u + 23u + 14u);
}

TEST(ScriptRoundTrip, FuzzSeedsAreStableOrRefused) {
    struct Seed {
        // The function that reads the seed's type, so that one table can mix values, block lists,
        // mission scripts and states.
        RoundTrip (*check)(std::string_view);
        std::string_view text;
        RoundTrip want;
    };
    // Stable does not mean that the input text comes back unchanged: the state seed gives `vars`
    // with b before a, and a state is written with a first. A numeric tag, {"b":14}, is taken
    // inside the list of an If but refused at the top level. The refused side 2147483648 is one
    // more than INT32_MAX.
    const Seed seeds[] = {
        {round_trip_val, R"({"n":2,"v":"Num","x":[1,{"y":null}]})", RoundTrip::Stable},
        {round_trip_val, R"([9,"+",["Gold"],{"v":0,"n":-0.0}])", RoundTrip::Stable},
        {round_trip_val, R"({"v":"Creatures","side":2147483648,"kind":""})", RoundTrip::Refused},
        {round_trip_block_list,
         R"([{"b":"If","cond":{"v":"Bool","b":true},"then":[{"b":14},[10,{"v":"Num","n":2},[["Lose"]]]]}])",
         RoundTrip::Stable},
        {round_trip_block_list,
         R"([{"place":["Core",null],"b":"Spawn","side":-1,"kind":"","count":["Num",1],"level":["Num",1]}])",
         RoundTrip::Stable},
        {round_trip_block_list, R"([{"b":14}])", RoundTrip::Refused},
        {round_trip_mission_scripts,
         R"({"triggers":[["u",{"zone":"a","side":0,"kind":"Kobold","t":"ZoneEnter"},false,false,[]]]})",
         RoundTrip::Stable},
        {round_trip_mission_scripts, R"({"start":null})", RoundTrip::Refused},
        {round_trip_script_state,
         R"({"scripts":{"triggers":[{"name":"a","kind":["Slap"]}]},"zones":[{"at":[1,2]}],"vars":{"b":1,"a":2},)"
         R"("enabled":[],"done":[true,true],"inside":[],"sides":[],"last":[null],"alive":[[8,"Bat",0,0.5,0.5]],)"
         R"("towers":[[5,true]],"rooms":[],"known":0,"events":["Slap",{"Spell":"Eye"}],"names":[["g",9]],)"
         R"("log":[[1.5,"a"]],"started":true,"next_second":2,"rng":40503,"error":"e",)"
         R"("threads":[["Start",[[[],0,-1,0]],0,{"kind":"Knight","pos":[1,2]}],["Tick",[[[],0,-1,3]],0,{}]]})",
         RoundTrip::Stable},
        {round_trip_script_state, R"({"scripts":{},"vars":{},"enabled":[]})", RoundTrip::Refused},
    };
    for (const Seed& s : seeds) {
        SCOPED_TRACE(s.text);
        EXPECT_EQ(s.check(s.text), s.want);
    }
}

}  // namespace
}  // namespace bm
