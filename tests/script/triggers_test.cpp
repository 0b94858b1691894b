// Tests of the JSON forms of trigger kinds, triggers, mission scripts and text scripts.
#include "script/triggers.h"

#include "json_cases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace bm {
namespace {

// The list of names that ends an unknown variant error, in the order of the variant numbers. A new
// trigger kind has to be added here as well.
constexpr std::string_view all_kinds =
    "expected one of `ZoneEnter`, `ZoneLeave`, `LineCross`, `ZoneClaimed`, `ZoneDug`, "
    "`ZoneCount`, `Timer`, `UnitDies`, `TowerFalls`, `Value`, `RoomBuilt`, `SpellCast`, `Slap`, "
    "`Research`";

TEST(ScriptTriggers, KindReadTable) {
    // Column 12 is the closing quote of the tag: {"t": takes 5 characters and "Sleep" with its
    // quotes 7. The longer "zone_enter" takes 12 and ends at column 17.
    const std::string sleep = "unknown variant `Sleep`, " + std::string(all_kinds) + " at line 1 column 12";
    const std::string label = "unknown variant `zone_enter`, " + std::string(all_kinds) + " at line 1 column 17";
    // A kind is read from an object, with its tag at any place, or from a list that starts with
    // the tag; a bare string is refused. Lengths in errors leave the tag out: ["Slap",1] has
    // length 1. When elements are missing, the length is the index of the first required one. In
    // ["Value","gold"] `var` may be left out, so `op` at index 2 is missing and the error says 2,
    // while ["Timer",5] lacks `every` at index 1.
    const JsonCase cases[] = {
        {R"({"t":"Slap"})", R"({"t":"Slap"})"},
        {R"({"side":1,"t":"Slap","zone":[]})", R"({"t":"Slap"})"},
        {R"(["Slap"])", R"({"t":"Slap"})"},
        {R"(["Research"])", R"({"t":"Research"})"},
        {R"({"zone":"a","side":0,"kind":"Kobold","t":"ZoneEnter"})",
         R"({"t":"ZoneEnter","zone":"a","side":0,"kind":"Kobold"})"},
        {R"({"zone":"a","t":"ZoneDug"})", R"({"t":"ZoneDug","zone":"a"})"},
        {R"({"t":"UnitDies","side":1,"kind":""})", R"({"t":"UnitDies","side":1,"kind":"","name":""})"},
        {R"({"t":"Value","what":"gold","op":">=","n":5})",
         R"({"t":"Value","what":"gold","var":"","op":">=","n":5.0})"},
        {R"({"t":"Timer","secs":5.0,"every":true})", R"({"t":"Timer","secs":5.0,"every":true})"},
        {R"(["Value","var","kills",">=",3])", R"({"t":"Value","what":"var","var":"kills","op":">=","n":3.0})"},
        {R"(["Slap",1])", "invalid length 1, expected 0 elements in sequence at line 1 column 10"},
        {R"({"t":"ZoneEnter","zone":"a","kind":""})", "missing field `side` at line 1 column 38"},
        {R"({"t":"Timer","secs":5})", "missing field `every` at line 1 column 22"},
        {R"({"t":"Timer","every":true})", "missing field `secs` at line 1 column 26"},
        {R"({"t":"Value","what":"gold","n":5})", "missing field `op` at line 1 column 33"},
        {R"({"t":"ZoneCount","zone":"a","kind":"","op":">="})", "missing field `side` at line 1 column 48"},
        {R"({"zone":"a","side":1,"kind":"","op":"<","n":1})", "missing field `t` at line 1 column 46"},
        {"[]", "missing field `t` at line 1 column 2"},
        {R"({"t":"Sleep"})", sleep},
        {R"({"t":"zone_enter"})", label},
        {R"({"t":"ZoneDug","t":"ZoneDug","zone":"a"})", "duplicate field `t` at line 1 column 18"},
        {R"({"t":3,"zone":"a"})", "invalid type: integer `3`, expected variant identifier at line 1 column 6"},
        {R"("Slap")", "invalid type: string \"Slap\", expected internally tagged enum TriggerKind at line 1 column 6"},
        {R"(["Value","gold"])",
         "invalid length 2, expected struct variant TriggerKind::Value with 4 elements at line 1 column 16"},
        {R"(["Timer",5])",
         "invalid length 1, expected struct variant TriggerKind::Timer with 2 elements at line 1 column 11"},
        {R"(["Timer",5,true,1])", "invalid length 3, expected 2 elements in sequence at line 1 column 18"},
        {R"({"t":"TowerFalls","side":1.0})",
         "invalid type: floating point `1.0`, expected i32 at line 1 column 29"},
        {R"({"t":"TowerFalls","side":3000000000})",
         "invalid value: integer `3000000000`, expected i32 at line 1 column 36"},
        {R"({"t":"Timer","secs":null,"every":true})", R"({"t":"Timer","secs":0.0,"every":true})"},
        {R"({"t":"Timer","secs":1,"every":null})", "invalid type: null, expected a boolean at line 1 column 35"},
    };
    for (const JsonCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The outcome is the value written back in its named form or the error with its position,
        // so one column of the table covers both successes and failures.
        EXPECT_EQ(read_outcome<TriggerKind>(c.text), c.outcome);
    }
}

TEST(ScriptTriggers, TriggerDocReadTable) {
    // `name` and `kind` are required; `once` and `enabled` default to true and `script` to an
    // empty list, in the list form too when it ends early. A default stands in for an absent
    // member only, so a null `once` is an error. With both required members missing, `name` is
    // reported, as the first declared.
    const JsonCase cases[] = {
        {R"({"name":"a","kind":{"t":"Slap"}})",
         R"({"name":"a","kind":{"t":"Slap"},"once":true,"enabled":true,"script":[]})"},
        {R"({"name":"a","kind":{"t":"Slap"},"x":[{"a":[1]},{}]})",
         R"({"name":"a","kind":{"t":"Slap"},"once":true,"enabled":true,"script":[]})"},
        {R"(["a",{"t":"Slap"}])", R"({"name":"a","kind":{"t":"Slap"},"once":true,"enabled":true,"script":[]})"},
        {R"(["",["Slap"],false,false,[["Win"]]])",
         R"({"name":"","kind":{"t":"Slap"},"once":false,"enabled":false,"script":[{"b":"Win"}]})"},
        {R"({"kind":{"t":"Slap"}})", "missing field `name` at line 1 column 21"},
        {"{}", "missing field `name` at line 1 column 2"},
        {R"({"name":"a","name":"b","kind":{"t":"Slap"}})", "duplicate field `name` at line 1 column 18"},
        {R"(["a"])", "invalid length 1, expected struct TriggerDoc with 5 elements at line 1 column 5"},
        {R"(["a",{"t":"Slap"},true,true,[],1])", "trailing characters at line 1 column 32"},
        {R"({"name":"a","kind":{"t":"Slap"},"once":null})",
         "invalid type: null, expected a boolean at line 1 column 43"},
        {"5", "invalid type: integer `5`, expected struct TriggerDoc at line 1 column 1"},
    };
    for (const JsonCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read_outcome<TriggerDoc>(c.text), c.outcome);
    }
}

TEST(ScriptTriggers, MissionScriptsReadTable) {
    // All five members have an empty list as default and are written even so, which makes this the
    // result of the first three rows.
    constexpr std::string_view empty = R"({"start":[],"victory":[],"defeat":[],"tick":[],"triggers":[]})";
    // Inside the unknown member `other`, the key `start` is skipped along with its null, though a
    // null `start` at the top level fails. A sixth list element is reported at its first
    // character: the bracket, five empty lists and five commas fill 16 columns, so it is at 17.
    const JsonCase cases[] = {
        {"{}", empty},
        {"[]", empty},
        {R"({"other":{"start":null},"tick":[]})", empty},
        {R"({"start":null})", "invalid type: null, expected a sequence at line 1 column 13"},
        {R"({"start":[],"start":[]})", "duplicate field `start` at line 1 column 19"},
        {R"({"triggers":{}})", "invalid type: map, expected a sequence at line 1 column 12"},
        {R"({"triggers":[{"name":"a"}]})", "missing field `kind` at line 1 column 25"},
        {R"({"start":[{"b":3,"side":1}]})",
         "invalid type: integer `3`, expected variant identifier at line 1 column 16"},
        {"5", "invalid type: integer `5`, expected struct MissionScripts at line 1 column 1"},
        {"[[],[],[],[],[],[]]", "trailing characters at line 1 column 17"},
    };
    for (const JsonCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read_outcome<MissionScripts>(c.text), c.outcome);
    }
}

TEST(ScriptTriggers, ScriptDocReadTable) {
    // Both members may be missing, in the object and in the list form; the language is then "rune"
    // and the source empty. Null is not taken as missing.
    const JsonCase cases[] = {
        {"{}", R"({"language":"rune","source":""})"},
        {"[]", R"({"language":"rune","source":""})"},
        {R"({"language":"js"})", R"({"language":"js","source":""})"},
        {R"(["js","x"])", R"({"language":"js","source":"x"})"},
        {R"({"source":null})", "invalid type: null, expected a string at line 1 column 14"},
    };
    for (const JsonCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read_outcome<ScriptDoc>(c.text), c.outcome);
    }
    // Here the reader is for an optional script, so null means that there is none, and the spaces
    // around it are allowed. As before, a successful read and an empty result are checked
    // separately.
    auto none = json_read_document<std::optional<ScriptDoc>>(" null ", read_script_doc);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_value());
}

TEST(ScriptTriggers, FieldNumbersMatchKeysExactly) {
    EXPECT_EQ(mission_scripts_field("tick"), 3u);
    // The five members have the numbers 0 to 4, and 5 means that the key is not known. A capital
    // letter is enough to miss, and so is the extra letter in "scripts" below.
    EXPECT_EQ(mission_scripts_field("Tick"), 5u);
    EXPECT_EQ(trigger_doc_field("script"), 4u);
    EXPECT_EQ(trigger_doc_field("scripts"), 5u);
    EXPECT_EQ(trigger_kind_variant("Research"), 13u);
    // There are 14 kinds, numbered 0 to 13, so 14 means that the name is not known.
    EXPECT_EQ(trigger_kind_variant("zone_enter"), 14u);
}

// The reader works on bytes: a document held as raw bytes reads as its text does.
TEST(ScriptTriggers, TextAndBytesGiveTheSameOutcome) {
    const std::string_view texts[] = {
        R"({"triggers":[{"name":"\u00e9t\u00e9","kind":{"t":"Timer","secs":2,"every":false}}]})",
        R"({"triggers":[{"name":"a","kind":{"t":"Timer","secs":2}}]})",
    };
    for (std::string_view text : texts) {
        const std::vector<uint8_t> bytes(text.begin(), text.end());
        // The view does not own the bytes, so the vector has to live until both reads are done.
        // Looking at uint8_t data through a char pointer is allowed by the language.
        const std::string_view as_bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        EXPECT_EQ(read_outcome<MissionScripts>(as_bytes), read_outcome<MissionScripts>(text));
    }
}

TEST(ScriptTriggers, WriterPutsTheMemberScripts) {
    JsonWriter w = json_writer();
    json_begin_object(w);
    // Another member goes first so that the expected text also shows the comma that
    // write_mission_scripts puts before its own key.
    json_key(w, "a");
    json_write_u64(w, 1);
    write_mission_scripts(w, MissionScripts{});
    json_end_object(w);
    EXPECT_EQ(w.out, R"({"a":1,"scripts":{"start":[],"victory":[],"defeat":[],"tick":[],"triggers":[]}})");
}

}  // namespace
}  // namespace bm
