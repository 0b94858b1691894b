// Tests for the records inside the Game document: units and jobs, defences, masters, mission,
// rivals, statistics and the world's small records.
#include "save/record_json.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bm {
namespace {

// Checks how JSON text becomes typed records and, for jobs, missions and masters, how the written
// text looks or reads back. The tests build a text, by hand or with the unit builders, and pass it
// through one reader template that yields a value or an error. Tables of texts with the expected
// start of the error cover the refusals, while separate reads check the values given to absent
// keys. Expected errors are compared as prefixes, so a change of wording in the reader shows up
// here. The tests share no state and can run in any order.
template <typename T>
Result<T> read_text(std::string_view text) {
    // The lambda leaves the choice of `read_json` overload to T, so one template serves records,
    // enums, tuples and optionals alike.
    return json_read_document<T>(text, [](JsonReader& r, T& v) { return read_json(r, v); });
}

// A case reads when `fault` is empty, else fails with a text that starts with it.
struct Case {
    std::string text;
    std::string fault;
};

// Runs a table of texts through the reader for T. The ASSERT leaves only this helper, so a text
// that wrongly reads ends its table while the calling test goes on.
template <typename T>
void expect_cases(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        // The failing text is named in the report, since the checks below share one place in the
        // code for the whole table.
        SCOPED_TRACE(c.text);
        auto got = read_text<T>(c.text);
        if (c.fault.empty()) {
            EXPECT_TRUE(got) << got.error();
        } else {
            ASSERT_FALSE(got);
            // Only the first `fault.size()` characters are compared, so a case may name just
            // "invalid type" and ignore the rest. An error shorter than the fault still fails,
            // because `substr` then returns the shorter text.
            EXPECT_EQ(got.error().substr(0, c.fault.size()), c.fault) << got.error();
        }
    }
}

// The 27 required keys of a unit with plain values.
std::string unit_object(std::string_view extra = "", std::string_view drop = "") {
    // The values are raw JSON, which is why strings carry their own escaped quotes. The order
    // matters to the test that gives only `kind` and expects `id` to be the first key reported
    // missing.
    const std::pair<const char*, const char*> keys[] = {
        {"id", "3"},        {"kind", "\"Worker\""}, {"hero", "false"}, {"x", "1.5"},    {"y", "2.5"},
        {"hp", "10"},       {"max_hp", "10"},       {"level", "1"},    {"xp", "0"},     {"job", "\"None\""},
        {"path", "[]"},     {"timer", "0"},         {"cd", "0"},       {"think", "0"},  {"repath", "0"},
        {"carry", "0"},     {"hunger", "0"},        {"energy", "1"},   {"happy", "1"},  {"alive", "true"},
        {"held", "false"},  {"anim", "0"},          {"flash", "0"},    {"face", "1"},   {"moving", "false"},
        {"working", "false"}, {"guard", "false"},
    };
    std::string out = "{";
    for (const auto& [k, v] : keys) {
        // The default empty `drop` equals no key, so nothing is left out. To replace a value, drop
        // its key and pass the new pair in `extra`; passing `extra` alone for a listed key makes a
        // duplicate.
        if (drop == k) continue;
        // The size is 1 while only the brace is there, so the first key written gets no comma even
        // when `id` is the one dropped.
        if (out.size() > 1) out += ",";
        out += "\"" + std::string(k) + "\":" + v;
    }
    if (!extra.empty()) out += "," + std::string(extra);
    return out + "}";
}

// Keys beyond the 27 may be absent. `settled` is the one to watch: it falls back to true, while
// the other fields checked here fall back to zero, false or empty.
TEST(UnitRecord, DefaultsOfAbsentKeys) {
    auto e = read_text<Ent>(unit_object());
    ASSERT_TRUE(e) << e.error();
    EXPECT_TRUE(e->settled);
    EXPECT_FALSE(e->chained);
    EXPECT_EQ(e->gear, 0);
    EXPECT_EQ(e->side, 0);
    EXPECT_FALSE(e->target);
    EXPECT_FALSE(e->bed);
    EXPECT_EQ(e->dir, 0.0f);
    EXPECT_EQ(e->draw_x, 0.0f);
    EXPECT_EQ(e->draw_y, 0.0f);
}

TEST(UnitRecord, FieldRules) {
    // Covers missing, repeated and unknown keys, number ranges and the forms of enums. The range
    // cases sit just outside the limit: 256 for a u8 `side`, 4294967296 for `carrier`. A pair that
    // is too short is an "invalid length", but one that is too long is "trailing characters",
    // because the reader takes two values and then expects the bracket.
    expect_cases<Ent>({
        {unit_object("", "guard"), "missing field `guard`"},
        {unit_object("", "face"), "missing field `face`"},
        {unit_object("", "anim"), "missing field `anim`"},
        {R"({"kind":"Worker"})", "missing field `id`"},
        {unit_object(R"("x":1.5)"), "duplicate field `x`"},
        {unit_object(R"("speed":{"a":[1,2]})"), ""},
        {unit_object(R"("level":2.0)", "level"), "invalid type: floating point `2.0`, expected u32"},
        {unit_object(R"("side":256)"), "invalid value: integer `256`, expected u8"},
        {unit_object(R"("side":-1)"), "invalid value: integer `-1`, expected u8"},
        {unit_object(R"("carrier":4294967296)"), "invalid value"},
        {unit_object(R"("carry":-5)", "carry"), ""},
        {unit_object(R"("bed":null)"), ""},
        {unit_object(R"("bed":12)"), ""},
        {unit_object(R"("waypoint":[3,4])"), ""},
        {unit_object(R"("waypoint":[3])"), "invalid length 1"},
        {unit_object(R"("waypoint":[3,4,5])"), "trailing characters"},
        {unit_object(R"("home":[1.5,2])"), ""},
        {unit_object(R"("patrol":[],"patrol_k":7)"), ""},
        {unit_object(R"("kind":{"Worker":null})", "kind"), ""},
        {unit_object(R"("kind":"worker")", "kind"), "unknown variant `worker`, expected one of `Worker`"},
        {unit_object(R"("kind":0)", "kind"), "invalid type"},
        {unit_object(R"("kind":{"Worker":1})", "kind"), "invalid type"},
    });
}

TEST(UnitRecord, FloatsTakeNullBackAndHugeNumbersAsInfinity) {
    auto null_hp = read_text<Ent>(unit_object(R"("hp":null)", "hp"));
    ASSERT_TRUE(null_hp) << null_hp.error();
    auto five = read_text<Ent>(unit_object(R"("hp":5)", "hp"));
    ASSERT_TRUE(five);
    EXPECT_EQ(five->hp, 5.0f);
    // 1e39 lies above the largest float, about 3.4e38, so the value becomes infinity and the read
    // still succeeds.
    auto huge = read_text<Ent>(unit_object(R"("hp":1e39)", "hp"));
    ASSERT_TRUE(huge);
    EXPECT_TRUE(std::isinf(huge->hp));
}

// Builds the form of a unit without keys, where position alone decides the field. Cutting the list
// at `n` shows how many leading values the reader insists on.
std::string unit_array(size_t n) {
    // Values in declaration order; the first 47 as written for a plain unit.
    const char* values[] = {
        "3", "\"Worker\"", "false", "1", "2", "10", "10", "1", "0", "\"None\"", "[]", "0", "0", "0", "0", "0",
        "0", "0", "1", "1", "null", "true", "false", "0", "0", "1", "0", "false", "false", "0", "0", "0", "0",
        "0", "null", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "false", "null", "[]", "0", "true",
        "0", "0", "0", "null", "false", "0", "0", "0",
    };
    std::string out = "[";
    for (size_t i = 0; i < n; ++i) out += (i ? "," : "") + std::string(values[i]);
    return out + "]";
}

TEST(UnitRecord, ArrayFormLengths) {
    // 47 values are the fewest accepted, and the rest take defaults. `bed` and `waypoint` may be
    // absent as keys, yet in an array their place must be filled, if only with null: 20 values
    // stop just before index 20, which is `bed`, and 34 just before `waypoint`.
    expect_cases<Ent>({
        {unit_array(47), ""},
        {unit_array(58), ""},
        {unit_array(46), "invalid length 46, expected struct Ent with 58 elements"},
        {unit_array(16), "invalid length 17, expected struct Ent with 58 elements"},
        {unit_array(20), "invalid length 20, expected struct Ent with 58 elements"},   // bed
        {unit_array(34), "invalid length 34, expected struct Ent with 58 elements"},   // waypoint
        {unit_array(59), "trailing characters"},
    });
    auto e = read_text<Ent>(unit_array(47));
    ASSERT_TRUE(e);
    // The array stops before the value for `settled`, so the default of true must apply here as it
    // does for an absent key.
    EXPECT_TRUE(e->settled);
}

TEST(JobForm, ReadAndWritten) {
    // An empty `job` means that reading the text must fail.
    struct JobCase {
        std::string text;
        std::optional<Job> job;
    };
    // A kind without a number reads as a bare name or with null, and a kind with a number needs
    // exactly one. 4294967295 is the largest u32 and is accepted, while one more is refused.
    const JobCase cases[] = {
        {R"("Deliver")", job_of(JobKind::Deliver)},
        {R"({"Deliver":null})", job_of(JobKind::Deliver)},
        {R"({"Dig":1234})", job_at(JobKind::Dig, 1234)},
        {R"({"Attack":4294967295})", job_on(JobKind::Attack, 4294967295u)},
        {R"("Dig")", std::nullopt},
        {R"({"Attack":4294967296})", std::nullopt},
        {R"({"Dig":1,"Claim":2})", std::nullopt},
        {R"({"Dig":null})", std::nullopt},
        {R"({"Deliver":3})", std::nullopt},
        {R"({})", std::nullopt},
        {R"("dig")", std::nullopt},
        {R"(7)", std::nullopt},
    };
    for (const JobCase& c : cases) {
        SCOPED_TRACE(c.text);
        auto got = read_text<Job>(c.text);
        // `error()` is asked for only when the read failed; the other way for this check to fail
        // is a text that read although it should not.
        ASSERT_EQ(static_cast<bool>(got), c.job.has_value()) << (got ? "" : got.error());
        if (!got) continue;
        EXPECT_EQ(*got, *c.job);
        // The written form is the shortest: a name or a one-member object.
        std::string written = json_to_text(*got);
        // Among the texts that get this far only `{"Deliver":null}` contains "null", and it is
        // written back as the bare name. The others return unchanged.
        EXPECT_EQ(written, c.text.find("null") != std::string::npos ? R"("Deliver")" : c.text);
    }
}

TEST(MissionRecord, GoalsWriteBackExactly) {
    // The text must match the writer's key order and number style, such as `0.0` for `time_limit`,
    // because it is compared whole after the round trip.
    std::string text = R"({"index":2,"goals":["Shards",{"Loot":500},{"Freed":2}],"tools":[true,false],"waves":true,)"
                       R"("wave_limit":0,"gate_defenders":false,"heart":true,"time_limit":0.0,"shards":3})";
    auto m = read_text<MissionState>(text);
    ASSERT_TRUE(m) << m.error();
    ASSERT_EQ(m->goals.size(), 3u);
    EXPECT_EQ(m->goals[1], (Goal{GoalKind::Loot, 500}));
    EXPECT_EQ(json_to_text(*m), text);
    expect_cases<Goal>({
        {R"("Loot")", "invalid type"},
        {R"({"Heart":null})", ""},
        {R"({"Survive":4})", ""},
    });
    std::string no_shards = text;
    // The 11 characters are the comma, the quoted key, the colon and the 3, so the closing brace
    // stays and the JSON remains valid.
    no_shards.replace(no_shards.find(",\"shards\":3"), 11, "");
    expect_cases<MissionState>({{no_shards, "missing field `shards`"}});
}

TEST(WorldRecords, FieldRules) {
    expect_cases<Rival>({
        {R"({"side":2,"core":[1,2],"hp":2000,"alive":true,"radius":5,"grow_t":1,"spawn_t":1,"attack_t":1,"power":3})",
         "missing field `difficulty`"},
    });
    // The same object as above with `difficulty` added now reads, which shows that it was the only
    // required key missing. `gift_t`, `attacking` and `focus` may be absent.
    auto rival = read_text<Rival>(
        R"({"side":2,"core":[1,2],"hp":2000,"alive":true,"radius":5,"grow_t":1,"spawn_t":1,"attack_t":1,"difficulty":1,"power":3})");
    ASSERT_TRUE(rival) << rival.error();
    EXPECT_EQ(rival->gift_t, 0.0f);
    EXPECT_FALSE(rival->attacking);
    EXPECT_FALSE(rival->focus);

    auto stats = read_text<GameStats>("{}");
    ASSERT_TRUE(stats);
    EXPECT_TRUE(stats->c.empty());
    auto short_c = read_text<GameStats>(R"({"c":[1,null,2]})");
    ASSERT_TRUE(short_c) << short_c.error();
    // The null in the middle becomes 0 and keeps its place, so later entries do not shift.
    EXPECT_EQ(short_c->c, (std::vector<float>{1, 0, 2}));
    expect_cases<Talents>({{R"({"xp":1,"lv":[1,2,3]})", "invalid length 3, expected an array of length 4"}});
    auto fallen = read_text<Fallen>(R"({"kind":"Bat","name":1,"level":2,"kills":0,"bane":6,"time":3.5})");
    ASSERT_TRUE(fallen);
    EXPECT_EQ(fallen->when, 0u);
    // `bane` is stored one above the `UnitKind` value: 6 - 1 = 5, which is `Knight`.
    EXPECT_EQ(fallen->bane - 1, static_cast<int>(UnitKind::Knight));

    // Null is a valid empty optional, but an object must be complete, so `{}` fails instead of
    // counting as empty.
    expect_cases<std::optional<Events>>({{"null", ""}, {"{}", "missing field `t`"}});
    auto trading = read_text<Trading>(R"({"t":3,"here":[17,2,12.5]})");
    ASSERT_TRUE(trading);
    EXPECT_EQ(trading->here, (TraderVisit{17, 2, 12.5f}));
    EXPECT_FALSE(read_text<Trading>(R"({"t":3})")->here);
    // The array form holds both values, "here" possibly null.
    expect_cases<Trading>({{"[3]", "invalid length 1, expected struct Trading with 2 elements"},
                           {"[3,null]", ""},
                           {"[3,[17,2,12.5]]", ""}});
    auto bridges = read_text<BridgeWork>(R"({"burning":[[4,0.5]],"wear":[]})");
    ASSERT_TRUE(bridges);
    EXPECT_TRUE(bridges->cooled.empty());
    expect_cases<BridgeWork>({{R"({"burning":[]})", "missing field `wear`"}});
    // Here the older-looking first key may be left out and the second may not: without `regrow`
    // the read fails, without `growing` it succeeds.
    expect_cases<WoodWork>({{R"({"growing":[]})", "missing field `regrow`"}, {R"({"regrow":[]})", ""}});
    expect_cases<Reveal>({{"[3.5,4.5]", "invalid length 2, expected a tuple of size 3"}});
    expect_cases<Grave>({{R"({"tile":1,"t":0})", "missing field `tried`"}});
    expect_cases<StatSample>({{"[1,2,3]", "invalid length 3, expected a tuple of size 4"}});
    expect_cases<WallPlan>({{"[12]", "invalid length 1, expected a tuple of size 2"}});
}

TEST(DefenceRecords, FieldRules) {
    // The kind is given as an object holding null, which reads the same as the bare name. `hero`
    // and `rune_final` are absent and become false.
    auto tower = read_text<Tower>(R"({"id":1,"kind":{"Arrow":null},"tile":5,"level":2,"hp":1,"cd":0,"aim":0,"flash":0})");
    ASSERT_TRUE(tower) << tower.error();
    EXPECT_FALSE(tower->hero);
    EXPECT_FALSE(tower->rune_final);
    expect_cases<Tower>({{R"({"id":1,"kind":"arrow","tile":5,"level":2,"hp":1,"cd":0,"aim":0,"flash":0})",
                          "unknown variant `arrow`"}});
    // The two texts differ only in `carrier`, so the failure can come from nothing else.
    expect_cases<Trap>({
        {R"({"id":1,"kind":"Spikes","tile":5,"stage":0,"crate_tile":0,"progress":0,"cd":0,"hp":0,"locked":false,"fired":0,"aim":0})",
         "missing field `carrier`"},
        {R"({"id":1,"kind":"Spikes","tile":5,"stage":0,"crate_tile":0,"progress":0,"cd":0,"hp":0,"locked":false,"carrier":0,"fired":0,"aim":0})",
         ""},
    });
    auto roller = read_text<Roller>(R"({"x":1,"y":1,"dx":1,"dy":0,"t":0,"hit":[]})");
    ASSERT_TRUE(roller);
    EXPECT_TRUE(roller->hit.empty());
}

TEST(MasterRecord, ZeroDefaultsAndCounts) {
    auto m = read_text<MasterState>("{}");
    ASSERT_TRUE(m);
    // An empty object must equal a default-built state, so a new field needs the same default in
    // the reader and in the struct.
    EXPECT_EQ(*m, MasterState{});
    auto owner = read_text<MasterState>(R"({"owner":"Rival2"})");
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->owner, Side::Rival2);
    // `counts` has a fixed length of 14: 13 values are an "invalid length", 15 are "trailing
    // characters". The last case shows that an array may stop after two values, unlike `Trading`,
    // which insists on both of its own.
    expect_cases<MasterState>({
        {R"({"owner":null})", ""},
        {R"({"counts":[0,0,0,0,0,0,0,0,0,0,0,0,0,0]})", ""},
        {R"({"counts":[0,0,0,0,0,0,0,0,0,0,0,0,0]})", "invalid length 13, expected an array of length 14"},
        {R"({"counts":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})", "trailing characters"},
        {R"({"counts":[0,0,0,0,0,0,0,0,0,0,0,0,0,-1]})", "invalid value"},
        {R"({"side":256})", "invalid value"},
        {R"({"side":1,"side":1})", "duplicate field `side`"},
        {R"([2,"Rival1"])", ""},
    });
    auto deposit = read_text<MasterState>(R"({"incoming":[[0,250.0,null],[1,null,4]]})");
    ASSERT_TRUE(deposit) << deposit.error();
    // The order differs between text and struct: the text puts the small number first and the
    // amount second, the struct starts with the amount.
    EXPECT_EQ(deposit->incoming[0], (GoldDeposit{250.0f, 0, std::nullopt}));
    // A null amount was written for a value that was not finite; it reads back as nothing.
    EXPECT_EQ(deposit->incoming[1], (GoldDeposit{0.0f, 1, 4}));

    // Fields are set to values other than their defaults, so one that the writer or reader skips
    // breaks the comparison. `counts[13]` is the last slot, and the fractions used are exact in
    // binary.
    MasterState full;
    full.side = 3;
    full.owner = Side::Rival2;
    full.core = {4, 5};
    full.gold = 12.5f;
    full.hand = {1, 2};
    full.flag = 9;
    full.incoming = {{3.0f, 1, 7}};
    full.counts[13] = 4;
    full.known = {true, false};
    full.forge_work = 0.25f;
    full.talents = {7.0f, {1, 2, 3, 4}};
    auto back = read_text<MasterState>(json_to_text(full));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, full);
}

}  // namespace
}  // namespace bm
