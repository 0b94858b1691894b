// Tests for the record toolkit: field tables, object and array forms, typed faults, enumerations,
// null policies of saved floats, tagged unions read in two passes.
#include "base/json_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace bm {

// Reads and writes small sample types through the record toolkit and compares exact texts and
// faults. Each sample record has a constexpr table of fields, and thin read_json, write_json and
// to_json_value overloads hand that table to the toolkit, which the tests reach through
// json_from_text, json_to_text and their like. The order of a table is a contract: it fixes both
// the array form and the order of written keys. The last part builds a tagged union whose reader
// first gathers a whole value to find its tag and then reads the fields from what was gathered.
enum class Hue : uint8_t { Red, Green, Blue };
constexpr std::string_view hue_names[] = {"Red", "Green", "Blue"};
// The argument's value is unused, its type alone picks the overload. A name's place in the array
// is the enumerator's value, so both lists must keep the same order: "Blue" at index 2 reads as
// Hue::Blue.
constexpr std::span<const std::string_view> json_enum_names(Hue) { return hue_names; }

enum class Pick : uint8_t { A, B };
// Two names make the fault say "expected `A` or `B`", where three give "expected one of" and a
// list. The sizes of these enumerations are therefore part of what is tested.
constexpr std::string_view pick_names[] = {"A", "B"};
constexpr std::span<const std::string_view> json_enum_names(Pick) { return pick_names; }

enum class Lone : uint8_t { Only };
// A single name covers the third wording, "expected `Only`", with neither "or" nor "one of".
constexpr std::string_view lone_names[] = {"Only"};
constexpr std::span<const std::string_view> json_enum_names(Lone) { return lone_names; }

// Required fields with a defaulted one between them.
struct Inner {
    uint8_t a = 0;
    // The text stays as it is here when the key is missing, which lets the tests tell a default
    // from an empty string that was read.
    std::string s = "dflt";
    int32_t b = 0;
};
// The defaulted field must stay in the middle: the array form [1] then has to step over it before
// it finds a required field missing, and the fault reports length 2.
constexpr JsonField<Inner> inner_fields[] = {
    json_field<&Inner::a>("a"),
    json_field<&Inner::s>("s", json_defaulted),
    json_field<&Inner::b>("b"),
};
constexpr JsonRecord<Inner> inner_record{"Inner", inner_fields};
// With this overload Inner can stand alone as a document, as an element of a vector and as a field
// of Probe, always through the same table.
bool read_json(JsonReader& r, Inner& v) { return read_record(r, v, inner_record); }
void write_json(JsonWriter& w, const Inner& v) { write_record(w, v, inner_record); }
JsonValue to_json_value(const Inner& v) { return record_to_value(v, inner_record); }

struct Single {
    uint32_t n = 0;
};
constexpr JsonField<Single> single_fields[] = {json_field<&Single::n>("n")};
constexpr JsonRecord<Single> single_record{"Single", single_fields};
// Single is only read in these tests, so it has no writing overloads. Its one field is there for
// the singular "1 element" in a length fault.
bool read_json(JsonReader& r, Single& v) { return read_record(r, v, single_record); }

// Every type once, all defaulted, so a case names only the key it probes.
struct Probe {
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    uint64_t u64 = 0;
    int8_t i8 = 0;
    int32_t i32 = 0;
    int64_t i64 = 0;
    float f32 = 0;
    double f64 = 0;
    bool flag = false;
    std::string text;
    Hue hue = Hue::Red;
    Pick pick = Pick::A;
    Lone lone = Lone::Only;
    std::vector<uint8_t> list;
    Inner inner;
    std::optional<uint32_t> opt;
    std::pair<uint32_t, Hue> pair;
    std::array<uint8_t, 4> quad{};
    // The start value is neither zero nor infinity, so a test can tell a field left alone (7.5)
    // from one that read null (infinity).
    float timer = 7.5f;
    float speed = 2.0f;
    std::vector<double> last;
};
// The order counts for the tests below: opt stands at index 16 with 16 fields before it, and the
// table has 22 entries, a number the length fault quotes. Adding or moving a field changes the
// array texts, the written document and those faults. Only opt lacks a default, yet as an optional
// it may still be left out of an object.
constexpr JsonField<Probe> probe_fields[] = {
    json_field<&Probe::u8>("u8", json_defaulted),
    json_field<&Probe::u16>("u16", json_defaulted),
    json_field<&Probe::u32>("u32", json_defaulted),
    json_field<&Probe::u64>("u64", json_defaulted),
    json_field<&Probe::i8>("i8", json_defaulted),
    json_field<&Probe::i32>("i32", json_defaulted),
    json_field<&Probe::i64>("i64", json_defaulted),
    json_field<&Probe::f32>("f32", json_defaulted),
    json_field<&Probe::f64>("f64", json_defaulted),
    json_field<&Probe::flag>("flag", json_defaulted),
    json_field<&Probe::text>("text", json_defaulted),
    json_field<&Probe::hue>("hue", json_defaulted),
    json_field<&Probe::pick>("pick", json_defaulted),
    json_field<&Probe::lone>("lone", json_defaulted),
    json_field<&Probe::list>("list", json_defaulted),
    json_field<&Probe::inner>("inner", json_defaulted),
    json_field<&Probe::opt>("opt"),
    json_field<&Probe::pair>("pair", json_defaulted),
    json_field<&Probe::quad>("quad", json_defaulted),
    json_field<&Probe::timer>("timer", {.presence = JsonPresence::Defaulted,
                                        .null = JsonNull::Infinity}),
    json_field<&Probe::speed>("speed", json_defaulted_null_default),
    json_field<&Probe::last, read_json_list<read_f64_null_infinity>>("last", json_defaulted),
};
constexpr JsonRecord<Probe> probe_record{"Probe", probe_fields};
bool read_json(JsonReader& r, Probe& v) { return read_record(r, v, probe_record); }
void write_json(JsonWriter& w, const Probe& v) { write_record(w, v, probe_record); }

namespace {

template <typename T>
std::string error_of(std::string_view text) {
    auto r = json_from_text<T>(text);
    return r ? std::string("(read)") : r.error();
}

struct Case {
    const char* text;
    const char* error;
};

TEST(JsonRecord, FieldFaults) {
    // In the array form the length reported is the index of the first required field not given,
    // not the number of elements: [1] fills index 0, index 1 takes its default, index 2 is
    // missing, so it says 2. A missing key is named at the closing brace, since only there is it
    // known to be absent. A value under an unknown key is skipped but must still be valid JSON.
    const Case cases[] = {
        {R"({"a":1,"b":2,"a":1})", "duplicate field `a` at line 1 column 16"},
        {R"({"a":1,"s":"x","s":"x","b":2})", "duplicate field `s` at line 1 column 18"},
        {R"({"a":1})", "missing field `b` at line 1 column 7"},
        {R"({"s":"x"})", "missing field `a` at line 1 column 9"},
        {R"({"b":2, "a":1, "zz":{"deep":[1,2,{}]}})", "(read)"},
        {R"({"b":2, "a":1, "zz":[1,}]})", "expected value at line 1 column 24"},
        {R"([1])", "invalid length 2, expected struct Inner with 3 elements at line 1 column 3"},
        {R"([])", "invalid length 0, expected struct Inner with 3 elements at line 1 column 2"},
        {R"([1,"x",2,3])", "trailing characters at line 1 column 10"},
        {R"(null)", "invalid type: null, expected struct Inner at line 1 column 4"},
        {R"("x")", "invalid type: string \"x\", expected struct Inner at line 1 column 3"},
        {R"( 5)", "invalid type: integer `5`, expected struct Inner at line 1 column 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(error_of<Inner>(c.text), c.error);
    }
    // One field must give "1 element" in the singular.
    EXPECT_EQ(error_of<Single>("[]"),
              "invalid length 0, expected struct Single with 1 element at line 1 column 2");
}

TEST(JsonRecord, TypedFaults) {
    // A scalar of the wrong type is named at its last character: 5.0 after {"u32": ends in column
    // 10. A map or sequence is refused before its opening bracket is taken, so {"list":{"a":1}}
    // gives column 8, the colon. A float is quoted by value and not as typed, so 1e3 appears as
    // 1000.0. Tuples and arrays of fixed size name the closing bracket when too short and the
    // first extra element when too long.
    const Case cases[] = {
        {R"({"u32":5.0})", "invalid type: floating point `5.0`, expected u32 at line 1 column 10"},
        {R"({"u32":1.5})", "invalid type: floating point `1.5`, expected u32 at line 1 column 10"},
        {R"({"i32":1e3})", "invalid type: floating point `1000.0`, expected i32 at line 1 column 10"},
        {R"({"u8":1e300})", "invalid type: floating point `1e300`, expected u8 at line 1 column 11"},
        {R"({"text":5})", "invalid type: integer `5`, expected a string at line 1 column 9"},
        {R"({"flag":"yes"})", "invalid type: string \"yes\", expected a boolean at line 1 column 13"},
        {R"({"u8":true})", "invalid type: boolean `true`, expected u8 at line 1 column 10"},
        {R"({"list":{"a":1}})", "invalid type: map, expected a sequence at line 1 column 8"},
        {R"({"text":[1]})", "invalid type: sequence, expected a string at line 1 column 8"},
        {R"({"f64":"1"})", "invalid type: string \"1\", expected f64 at line 1 column 10"},
        {R"({"inner":[]})", "invalid length 0, expected struct Inner with 3 elements at line 1 column 11"},
        {R"({"inner":{"a":1,"b":2.5}})", "invalid type: floating point `2.5`, expected i32 at line 1 column 23"},
        {R"({"pair":[1]})", "invalid length 1, expected a tuple of size 2 at line 1 column 11"},
        {R"({"pair":[1,"Red",3]})", "trailing characters at line 1 column 18"},
        {R"({"pair":7})", "invalid type: integer `7`, expected a tuple of size 2 at line 1 column 9"},
        {R"({"quad":[1,2,3]})", "invalid length 3, expected an array of length 4 at line 1 column 15"},
        {R"({"quad":[1,2,3,4,5]})", "trailing characters at line 1 column 18"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(error_of<Probe>(c.text), c.error);
    }
}

TEST(JsonRecord, IntegerRanges) {
    struct Range {
        const char* key;
        const char* lowest;
        const char* highest;
        const char* below;
        const char* above;
        const char* type;
    };
    // Each row holds the two ends of a type's range and the integers just outside them. The u64
    // and i64 rows also pass the limits of 64 bits, where the fault must still quote every digit
    // and not a rounded double.
    const Range ranges[] = {
        {"u8", "0", "255", "-1", "256", "u8"},
        {"u16", "0", "65535", "-1", "65536", "u16"},
        {"u32", "0", "4294967295", "-1", "4294967296", "u32"},
        {"u64", "0", "18446744073709551615", "-1", "18446744073709551616", "u64"},
        {"i8", "-128", "127", "-129", "128", "i8"},
        {"i32", "-2147483648", "2147483647", "-2147483649", "2147483648", "i32"},
        {"i64", "-9223372036854775808", "9223372036854775807", "-9223372036854775809",
         "9223372036854775808", "i64"},
    };
    for (const Range& g : ranges) {
        SCOPED_TRACE(g.key);
        // Minus zero is accepted even by the unsigned types. An integer keeps no sign on zero, so
        // the value is looked for as 0 in the written text.
        for (const char* ok : {g.lowest, g.highest, "-0"}) {
            std::string text = std::string("{\"") + g.key + "\":" + ok + "}";
            auto r = json_from_text<Probe>(text);
            ASSERT_TRUE(r) << r.error();
            EXPECT_EQ(json_to_text(*r).find(std::string("\"") + g.key + "\":" +
                                            (std::string(ok) == "-0" ? "0" : ok)) != std::string::npos,
                      true);
        }
        for (const char* bad : {g.below, g.above}) {
            std::string text = std::string("{\"") + g.key + "\":" + bad + "}";
            // The closing brace is the last character, so the number ends one column before it:
            // {"u8":-1} has nine characters and the fault stands at column 8.
            std::string want = std::string("invalid value: integer `") + bad + "`, expected " +
                               g.type + " at line 1 column " + std::to_string(text.size() - 1);
            EXPECT_EQ(error_of<Probe>(text), want);
        }
    }
}

TEST(JsonRecord, EnumerationsByNameOrOneMemberObject) {
    // A variant without data may be written as its name or as an object with that name as its one
    // key and null as its value.
    auto r = json_from_text<Probe>(R"({"hue":"Blue","pick":{"B":null}})");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->hue, Hue::Blue);
    EXPECT_EQ(r->pick, Pick::B);
    // Names are matched with their case, so blue is not Blue. In the object form the value must be
    // null and nothing may follow it: the second member is refused at column 18, the end of the
    // first null, and an empty object at its closing brace.
    const Case cases[] = {
        {R"({"hue":"blue"})",
         "unknown variant `blue`, expected one of `Red`, `Green`, `Blue` at line 1 column 13"},
        {R"({"pick":"C"})", "unknown variant `C`, expected `A` or `B` at line 1 column 11"},
        {R"({"lone":"Two"})", "unknown variant `Two`, expected `Only` at line 1 column 13"},
        {R"({"hue":{"Reed":null}})",
         "unknown variant `Reed`, expected one of `Red`, `Green`, `Blue` at line 1 column 14"},
        {R"({"hue":{"Red":1}})", "invalid type: integer `1`, expected unit at line 1 column 15"},
        {R"({"hue":{"Red":null,"Blue":null}})", "expected value at line 1 column 18"},
        {R"({"hue":{}})", "expected value at line 1 column 9"},
        {R"({"hue":2})", "invalid type: integer `2`, expected variant identifier at line 1 column 8"},
        {R"({"pair":[1,"Pink"]})",
         "unknown variant `Pink`, expected one of `Red`, `Green`, `Blue` at line 1 column 17"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(error_of<Probe>(c.text), c.error);
    }
}

TEST(JsonRecord, ObjectAndArrayFormsReadTheSame) {
    // The keys come in another order than the table and an unknown one stands between them.
    // Neither may change the result, so the text written below has the table's order.
    auto by_keys = json_from_text<Inner>(R"({"b":-4,"zz":[{"x":null}],"a":9})");
    auto by_array = json_from_text<Inner>(R"([9,"dflt",-4])");
    // The two forms may be mixed within one list, as each element is read by its own opening
    // bracket.
    auto short_array = json_from_text<std::vector<Inner>>(R"([[9,"x",-4],{"a":9,"b":-4}])");
    ASSERT_TRUE(by_keys) << by_keys.error();
    ASSERT_TRUE(by_array) << by_array.error();
    ASSERT_TRUE(short_array) << short_array.error();
    EXPECT_EQ(by_keys->a, 9);
    EXPECT_EQ(by_keys->s, "dflt");
    EXPECT_EQ(by_keys->b, -4);
    EXPECT_EQ(json_to_text(*by_keys), json_to_text(*by_array));
    EXPECT_EQ(json_to_text(*by_keys), R"({"a":9,"s":"dflt","b":-4})");
    EXPECT_EQ((*short_array)[0].s, "x");
    EXPECT_EQ((*short_array)[1].s, "dflt");
}

TEST(JsonRecord, OptionalFieldsInBothForms) {
    // For an optional in an object, a missing key and null mean the same, an empty value. No other
    // field of Probe is required, so {} is a whole document.
    auto missing = json_from_text<Probe>("{}");
    auto null = json_from_text<Probe>(R"({"opt":null})");
    auto given = json_from_text<Probe>(R"({"opt":3})");
    ASSERT_TRUE(missing && null && given);
    EXPECT_FALSE(missing->opt);
    EXPECT_FALSE(null->opt);
    EXPECT_EQ(given->opt, 3u);
    // In the array form an optional without a default must be given, null or a value.
    std::string sixteen = "[0,0,0,0,0,0,0,0,0,false,\"\",\"Red\",\"A\",\"Only\",[],[1,\"\",2]";
    // The sixteen values fill indexes 0 to 15, so the next field, opt, is the one missing and the
    // length says 16. The column is that of the closing bracket just added.
    EXPECT_EQ(error_of<Probe>(sixteen + "]"),
              "invalid length 16, expected struct Probe with 22 elements at line 1 column " +
                  std::to_string(sixteen.size() + 1));
    auto with_null = json_from_text<Probe>(sixteen + ",null]");
    ASSERT_TRUE(with_null) << with_null.error();
    EXPECT_FALSE(with_null->opt);
    // The five fields after opt are all defaulted, so the array may end there and timer keeps its
    // start value.
    EXPECT_EQ(with_null->timer, 7.5f);
}

TEST(JsonRecord, SavedFloatsReadNullBack) {
    Probe p;
    // JSON has no infinity or NaN, so all of these are written as null. What null becomes again
    // depends on the field, and the three values reach three policies: infinity for timer, the
    // default for speed, and infinity for each element of last.
    p.timer = INFINITY;
    p.speed = NAN;
    p.last = {1.5, INFINITY, NAN};
    std::string text = json_to_text(p);
    EXPECT_NE(text.find(R"("timer":null,"speed":null,"last":[1.5,null,null])"), std::string::npos);
    auto back = json_from_text<Probe>(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->timer, INFINITY);
    // The NaN is not brought back: null stands for the default here, 2.0. In the list the NaN
    // likewise returns as infinity, so a first round trip may change values.
    EXPECT_EQ(back->speed, 2.0f);
    ASSERT_EQ(back->last.size(), 3u);
    EXPECT_EQ(back->last[0], 1.5);
    EXPECT_EQ(back->last[1], INFINITY);
    EXPECT_EQ(back->last[2], INFINITY);
    // After that first trip the values are settled, and reading and writing once more must give
    // the same text.
    EXPECT_EQ(json_to_text(*back), json_to_text(*json_from_text<Probe>(json_to_text(*back))));
}

TEST(JsonRecord, FloatsTakeAnyNumber) {
    // A number beyond the f32 range, whose largest value is about 3.4e38, becomes an infinity of
    // its sign and one too small becomes zero. This differs from integers, where leaving the range
    // is a fault. Integer spellings such as -5 are also taken as floats.
    auto r = json_from_text<Probe>(R"({"f32":1e39,"f64":-5,"timer":-1e39,"speed":1e-50})");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->f32, INFINITY);
    EXPECT_EQ(r->f64, -5.0);
    EXPECT_EQ(r->timer, -INFINITY);
    EXPECT_EQ(r->speed, 0.0f);
    // Unlike in an integer field, the sign of zero is kept here, even when it is written as the
    // integer -0.
    auto z = json_from_text<Probe>(R"({"f32":-0,"f64":-0.0})");
    ASSERT_TRUE(z);
    EXPECT_TRUE(std::signbit(z->f32));
    EXPECT_TRUE(std::signbit(z->f64));
}

TEST(JsonRecord, FloatsBeyondTheF32RangeReadAsInfinityAndWhatIsWrittenReadsBack) {
    // Every float field takes null, whatever its options say, since infinities are written so.
    for (const char* field : {"f32", "timer", "speed"}) {
        // 1e39 still fits a double but not an f32, while 1e400 fits neither. As a double the
        // latter is refused as out of range, yet an f32 field must read it as infinity.
        for (const char* number : {"1e39", "1e400", "-1e400"}) {
            SCOPED_TRACE(testing::Message() << field << " " << number);
            auto r = json_from_text<Probe>(std::string("{\"") + field + "\":" + number + "}");
            ASSERT_TRUE(r) << r.error();
            const std::string text = json_to_text(*r);
            auto back = json_from_text<Probe>(text);
            ASSERT_TRUE(back) << back.error();
        }
    }
    // These two fields name no policy for null, so it leaves them at their default value.
    auto plain = json_from_text<Probe>(R"({"f32":null,"f64":null})");
    ASSERT_TRUE(plain) << plain.error();
    EXPECT_EQ(plain->f32, Probe{}.f32);
    EXPECT_EQ(plain->f64, Probe{}.f64);
}

TEST(JsonRecord, WrittenDocumentListsFieldsInDeclarationOrder) {
    Probe p;
    p.text = "a\"b";
    p.hue = Hue::Green;
    p.list = {1, 2};
    p.opt = 5;
    p.pair = {3, Hue::Blue};
    // Fields that hold their default are written too, none is left out. Floats of whole value keep
    // a decimal point, 0.0 and 2.0, while integers have none.
    EXPECT_EQ(json_to_text(p),
              R"({"u8":0,"u16":0,"u32":0,"u64":0,"i8":0,"i32":0,"i64":0,"f32":0.0,"f64":0.0,)"
              R"("flag":false,"text":"a\"b","hue":"Green","pick":"A","lone":"Only","list":[1,2],)"
              R"("inner":{"a":0,"s":"dflt","b":0},"opt":5,"pair":[3,"Blue"],"quad":[0,0,0,0],)"
              R"("timer":7.5,"speed":2.0,"last":[]})");
}

TEST(JsonRecord, RecordNamesInFaults) {
    EXPECT_EQ(json_expecting_text("Game", JsonRecordKind::Struct), "struct Game");
    EXPECT_EQ(json_length_text("Game", JsonRecordKind::Struct, 71), "struct Game with 71 elements");
    EXPECT_EQ(json_length_text("Events", JsonRecordKind::Struct, 1), "struct Events with 1 element");
    EXPECT_EQ(json_expecting_text("Val::Num", JsonRecordKind::StructVariant), "struct variant Val::Num");
    EXPECT_EQ(json_length_text("Val::Num", JsonRecordKind::StructVariant, 1),
              "struct variant Val::Num with 1 element");
}

TEST(JsonRecord, DuplicateFaultStandsAfterWhiteSpaceFollowingTheKey) {
    // The duplicate is noticed only once the reader has passed the blanks before the colon: the
    // key ends in column 3 of the second line, two spaces follow, and the fault says 5.
    EXPECT_EQ(error_of<Inner>("{\"a\":1,\n\"a\"  :2}"), "duplicate field `a` at line 2 column 5");
}

TEST(JsonRecord, ListsOfFlags) {
    // std::vector<bool> packs its elements and hands out proxies instead of bool references, so a
    // list reader or writer that binds to an element by reference does not work for it.
    auto r = json_from_text<std::vector<bool>>("[true,false,true]");
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(json_to_text(*r), "[true,false,true]");
    EXPECT_EQ(error_of<std::vector<bool>>("[true,1]"),
              "invalid type: integer `1`, expected a boolean at line 1 column 7");
}

TEST(JsonRecord, ReadingFromAValueTreeGivesTheBareFault) {
    auto tree = json_parse_value(R"({"b":1,"a":300})");
    ASSERT_TRUE(tree);
    auto r = json_read_from_value<Inner>(*tree, [](JsonReader& g, Inner& v) { return read_json(g, v); });
    // A value tree carries no text positions, so the fault ends without a line and column. 300 is
    // past the 255 a u8 can hold.
    EXPECT_EQ(r.error(), "invalid value: integer `300`, expected u8");
}

TEST(JsonRecord, RecordsBecomeValuesWithSortedKeys) {
    Inner in{.a = 1, .s = "x", .b = -2};
    // A value sorts its keys, so b comes before s although the table lists it last. The text
    // writer keeps the table's order, as the second half of this test shows.
    EXPECT_EQ(json_value_text(to_json_value(in)), R"({"a":1,"b":-2,"s":"x"})");
    // A tagged variant: the tag joins the fields, in byte order as a value, first as text.
    JsonValue tagged = json_object();
    json_set(tagged, "v", json_string("Inner"));
    record_fields_to_value(tagged, in, inner_record);
    EXPECT_EQ(json_value_text(tagged), R"({"a":1,"b":-2,"s":"x","v":"Inner"})");
    JsonWriter w = json_writer();
    json_begin_object(w);
    json_key(w, "v");
    json_write_string(w, "Inner");
    // This writes only the members, without braces of its own, so it must be called between
    // json_begin_object and json_end_object. That is what lets the tag go in first.
    write_record_fields(w, in, inner_record);
    json_end_object(w);
    EXPECT_EQ(w.out, R"({"v":"Inner","a":1,"s":"x","b":-2})");
}

// ---- a small tagged union, read the way the script records are ------------------------------

struct Shape {
    uint8_t kind = 0;  // index into shape_names
    double r = 0;
    int32_t a = 0;
    int32_t b = 0;
    // A vector may be a member while Shape is still incomplete, which allows shapes to nest. A
    // Shape by value could not.
    std::vector<Shape> items;
};
// The index into this array is the variant's number everywhere: in kind, in variant_records and in
// a nested tag given as a number.
constexpr std::string_view shape_names[] = {"Dot", "Circle", "Pair", "Group"};

// Declared ahead because the group table takes this function as a template argument, while its
// body needs the records built from that table.
bool read_shape(JsonReader& r, Shape& s);
// Writing is the script records' business; the tables only need something to call.
void write_json(JsonWriter& w, const Shape& s) { json_write_string(w, shape_names[s.kind]); }
JsonValue to_json_value(const Shape& s) { return json_string(std::string(shape_names[s.kind])); }

constexpr JsonField<Shape> circle_fields[] = {json_field<&Shape::r>("r")};
constexpr JsonField<Shape> pair_fields[] = {json_field<&Shape::a>("a"), json_field<&Shape::b>("b")};
constexpr JsonField<Shape> group_fields[] = {
    json_field<&Shape::items, read_json_list<read_shape>>("items", json_defaulted)};
// The rows must stand in the order of shape_names, since read_shape picks a record by the index of
// the name it found. The first has no fields and is handled before this table is asked. The kind
// makes a length fault say "struct variant" in place of "struct".
constexpr JsonRecord<Shape> variant_records[] = {
    {"Shape::Dot", {}, JsonRecordKind::StructVariant},
    {"Shape::Circle", circle_fields, JsonRecordKind::StructVariant},
    {"Shape::Pair", pair_fields, JsonRecordKind::StructVariant},
    {"Shape::Group", group_fields, JsonRecordKind::StructVariant},
};

bool read_shape(JsonReader& r, Shape& s) {
    size_t variant = 0;
    JsonValue rest;
    // The first pass takes in the whole value, because the tag may come after the fields it
    // decides about. It leaves the variant's index and the remaining content in rest. A missing,
    // doubled or unknown tag ends the read here.
    if (!json_gather_tagged(r, "v", "internally tagged enum Shape", shape_names, variant, rest)) {
        return false;
    }
    s.kind = static_cast<uint8_t>(variant);
    // A variant without fields ignores further members of an object, as {"v":"Dot","r":5} reads,
    // but in the array form nothing may follow the tag.
    if (variant == 0) return json_read_unit_variant(r, rest);
    // The second pass reads the gathered content through its own reader, given to the lambda as g.
    // The lambda must use g and not r, which has already moved past this value.
    return json_read_gathered(r, rest, s, [&](JsonReader& g, Shape& out) {
        return read_record(g, out, variant_records[variant]);
    });
}

std::string shape_error(std::string_view text) {
    auto r = json_read_document<std::vector<Shape>>(text, read_json_list<read_shape>);
    return r ? std::string("(read)") : r.error();
}

TEST(JsonTagged, TagAnywhereAndArrayForm) {
    // The inner shapes test what holds only inside a gathered value: the tag 1 there means Circle,
    // and [3] is a Group whose items are left out and defaulted. At the top of the document a
    // number as a tag is refused.
    auto r = json_read_document<std::vector<Shape>>(
        R"([{"r":2,"v":"Circle"},["Circle",3],{"v":"Dot","r":5},["Pair",1,2],)"
        R"({"v":"Group","items":[{"v":1,"r":4},[3]]}])",
        read_json_list<read_shape>);
    ASSERT_TRUE(r) << r.error();
    ASSERT_EQ(r->size(), 5u);
    EXPECT_EQ((*r)[0].r, 2.0);
    EXPECT_EQ((*r)[1].r, 3.0);
    EXPECT_EQ((*r)[2].kind, 0);
    EXPECT_EQ((*r)[3].b, 2);
    ASSERT_EQ((*r)[4].items.size(), 2u);
    EXPECT_EQ((*r)[4].items[0].r, 4.0);  // a nested tag may be a variant index
    EXPECT_EQ((*r)[4].items[1].kind, 3);
}

TEST(JsonTagged, FaultsAreReportedWhereTheValueEnds) {
    // Tag faults arise while the text is being gathered and stand where the tag is: a second v
    // gives column 15. Field faults arise in the second pass, when the reader is already at the
    // end of the value, so a doubled a is named at the closing brace, column 31. For a nested
    // shape that end belongs to the outermost one. Lengths in the array form leave out the tag, so
    // ["Circle",1,2] has length 2 where 1 is expected.
    const Case cases[] = {
        {R"([{"r":1}])", "missing field `v` at line 1 column 8"},
        {R"([[]])", "missing field `v` at line 1 column 3"},
        {R"([{"v":"Dot","v":"Dot"}])", "duplicate field `v` at line 1 column 15"},
        {R"([{"v":"circle"}])",
         "unknown variant `circle`, expected one of `Dot`, `Circle`, `Pair`, `Group` at line 1 column 14"},
        {R"([{"v":1,"r":2}])", "invalid type: integer `1`, expected variant identifier at line 1 column 7"},
        {R"([{"v":null}])", "invalid type: null, expected variant identifier at line 1 column 10"},
        {R"(["Dot"])", "invalid type: string \"Dot\", expected internally tagged enum Shape at line 1 column 6"},
        {R"([{"v":"Circle"}])", "missing field `r` at line 1 column 15"},
        {R"([{"v":"Pair","a":1,"b":2,"a":3}])", "duplicate field `a` at line 1 column 31"},
        {R"([{"v":"Circle","r":"2"}])", "invalid type: string \"2\", expected f64 at line 1 column 23"},
        {R"([["Dot",1]])", "invalid length 1, expected 0 elements in sequence at line 1 column 10"},
        {R"([["Circle",1,2]])", "invalid length 2, expected 1 element in sequence at line 1 column 15"},
        {R"([["Pair",1,2,3], 5])", "invalid length 3, expected 2 elements in sequence at line 1 column 15"},
        {R"([["Pair",1]])", "invalid length 1, expected struct variant Shape::Pair with 2 elements at line 1 column 11"},
        {R"([{"v":"Group","items":[{"v":7}]}])",
         "invalid value: integer `7`, expected variant index 0 <= i < 4 at line 1 column 32"},
        {R"([{"v":"Group","items":[{"v":-1}]}])",
         "invalid type: integer `-1`, expected variant identifier at line 1 column 33"},
        {R"([{"v":"Group","items":[{"v":1.0}]}])",
         "invalid type: floating point `1.0`, expected variant identifier at line 1 column 34"},
        {R"([{"v":"Group","items":[{"v":"Pair","a":1}]}])", "missing field `b` at line 1 column 43"},
        {R"([{"v":"Group","items":{}}])", "invalid type: map, expected a sequence at line 1 column 25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shape_error(c.text), c.error);
    }
}

TEST(JsonTagged, NestingLimitCountsFromTheDocumentTop) {
    // Each Group level adds an object and an array: 63 groups and a Dot make 127 levels.
    auto groups = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += R"({"v":"Group","items":[)";
        s += R"({"v":"Dot"})";
        for (int i = 0; i < n; ++i) s += "]}";
        return s;
    };
    // The outer list is one level, 62 groups add 124 and the Dot one more, 126 in all and within
    // the limit.
    EXPECT_EQ(shape_error("[" + groups(62) + "]"), "(read)");
    // One more group brings the Dot to level 128. Its brace comes after the outer bracket and 63
    // openings of 22 characters, in column 1 + 1386 + 1 = 1388. The depth must carry on through
    // nested groups and not start again in each gathered value.
    EXPECT_EQ(shape_error("[" + groups(63) + "]"),
              "recursion limit exceeded at line 1 column " + std::to_string(1 + 63 * 22 + 1));
}

}  // namespace
}  // namespace bm
