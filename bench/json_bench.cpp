// Benchmark: writing and reading a saved-game-sized JSON document of many small records.
#include "base/json_record.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bm {

// Times three operations on the same set of generated records: writing them as JSON text, reading
// that text back into records, and parsing it into a generic value tree. A field table describes
// the record once, and the read, write and value functions all go through it. The records are
// built on first use and then shared, so each benchmark does its setup before its timed loop.
enum class BenchKind : uint8_t { Worker, Kobold, Spider, Mage, Ogre, Knight };
// Names stand in the order of the enumerators, so a new kind needs its name at the same position.
constexpr std::string_view bench_kind_names[] = {"Worker", "Kobold", "Spider", "Mage", "Ogre", "Knight"};
// The argument is unnamed because only its type matters: it selects this overload for BenchKind.
constexpr std::span<const std::string_view> json_enum_names(BenchKind) { return bench_kind_names; }

// Shaped like a unit of a saved game: positions, timers, counters, a name, a path, a target.
struct BenchUnit {
    uint32_t id = 0;
    BenchKind kind = BenchKind::Worker;
    uint8_t side = 0;
    float x = 0;
    float y = 0;
    float hp = 0;
    float max_hp = 0;
    float cooldown = 0;
    // make_units never sets this, so every record holds the default of 1.0, which exercises a
    // field marked json_defaulted.
    float speed = 1.0f;
    uint16_t level = 1;
    uint32_t xp = 0;
    int32_t gold = 0;
    bool asleep = false;
    std::string name;
    std::vector<std::pair<int32_t, int32_t>> path;
    std::optional<uint32_t> target;
    std::vector<float> timers;
    double born = 0;
};

// Ties each JSON key to a member through a member pointer. A member added to BenchUnit also needs
// a row here to take part in the benchmarks.
constexpr JsonField<BenchUnit> bench_unit_fields[] = {
    json_field<&BenchUnit::id>("id"),
    json_field<&BenchUnit::kind>("kind"),
    json_field<&BenchUnit::side>("side"),
    json_field<&BenchUnit::x>("x"),
    json_field<&BenchUnit::y>("y"),
    json_field<&BenchUnit::hp>("hp"),
    json_field<&BenchUnit::max_hp>("max_hp"),
    json_field<&BenchUnit::cooldown>("cooldown", json_null_default),
    json_field<&BenchUnit::speed>("speed", json_defaulted),
    json_field<&BenchUnit::level>("level"),
    json_field<&BenchUnit::xp>("xp"),
    json_field<&BenchUnit::gold>("gold"),
    json_field<&BenchUnit::asleep>("asleep", json_defaulted),
    json_field<&BenchUnit::name>("name", json_defaulted),
    json_field<&BenchUnit::path>("path", json_defaulted),
    json_field<&BenchUnit::target>("target"),
    json_field<&BenchUnit::timers>("timers", json_defaulted),
    json_field<&BenchUnit::born>("born"),
};
constexpr JsonRecord<BenchUnit> bench_unit_record{"BenchUnit", bench_unit_fields};
bool read_json(JsonReader& r, BenchUnit& v) { return read_record(r, v, bench_unit_record); }
void write_json(JsonWriter& w, const BenchUnit& v) { write_record(w, v, bench_unit_record); }
JsonValue to_json_value(const BenchUnit& v) { return record_to_value(v, bench_unit_record); }

namespace {

// Fills the records from a xorshift generator with a fixed start, so runs use the same sequence of
// draws. Each field consumes draws in turn, so adding or removing one shifts the values of
// everything after it.
std::vector<BenchUnit> make_units(size_t count) {
    std::vector<BenchUnit> units(count);
    // Must not be zero, because xorshift would then return zero forever.
    uint32_t s = 12345;
    auto next = [&s]() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    };
    for (size_t i = 0; i < count; ++i) {
        BenchUnit& u = units[i];
        u.id = static_cast<uint32_t>(i + 1);
        u.kind = static_cast<BenchKind>(next() % 6);
        u.side = static_cast<uint8_t>(next() % 5);
        u.x = static_cast<float>(next() % 64000) / 1000.0f;
        u.y = static_cast<float>(next() % 64000) / 1000.0f;
        u.max_hp = static_cast<float>(20 + next() % 300);
        // The fraction stays below 1, so hp is always less than max_hp: 200 with a draw of 250
        // gives 50.
        u.hp = u.max_hp * static_cast<float>(next() % 1000) / 1000.0f;
        u.cooldown = static_cast<float>(next() % 100) * 0.02f;
        u.level = static_cast<uint16_t>(1 + next() % 10);
        u.xp = next() % 100000;
        // The cast comes before the subtraction so that the result can go negative, from -1000 to
        // 999; in unsigned arithmetic it would wrap.
        u.gold = static_cast<int32_t>(next() % 2000) - 1000;
        u.asleep = next() % 4 == 0;
        // About a third of the names contain quotation marks, which JSON requires to be escaped,
        // so that path is measured too.
        u.name = "unit " + std::to_string(i) + (next() % 3 == 0 ? " \"the bold\"" : "");
        // The length, 0 to 5 points, is drawn once before the loop; the draws inside do not affect
        // it.
        for (uint32_t k = next() % 6; k > 0; --k) {
            u.path.emplace_back(static_cast<int32_t>(next() % 64), static_cast<int32_t>(next() % 64));
        }
        if (next() % 2) u.target = next() % 5000;
        for (uint32_t k = next() % 4; k > 0; --k) u.timers.push_back(static_cast<float>(next() % 5000) * 0.1f);
        // Dividing by 7 mostly gives fractions that do not end, which makes for long numbers in
        // the text.
        u.born = static_cast<double>(next()) / 7.0;
    }
    return units;
}

// About 2 MB of compact text.
const std::vector<BenchUnit>& bench_units() {
    // Built once, at the first call; later calls return a reference to the same vector.
    static const std::vector<BenchUnit> units = make_units(7400);
    return units;
}

void BM_JsonWrite(benchmark::State& state) {
    const auto& units = bench_units();
    size_t bytes = 0;
    for (auto _ : state) {
        // The string is created and destroyed in every pass, so its allocation is part of the
        // measured time.
        std::string text = json_to_text(units);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    // Multiplying the last size by the passes is exact as long as each pass writes the same
    // length, which holds because the records do not change.
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
    state.counters["doc_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_JsonWrite)->Unit(benchmark::kMillisecond);

void BM_JsonRead(benchmark::State& state) {
    // Prepared outside the loop so that writing the text is not timed.
    const std::string text = json_to_text(bench_units());
    for (auto _ : state) {
        auto units = json_from_text<std::vector<BenchUnit>>(text);
        // A failed read reports the parser's message as the benchmark's error, so it can't pass
        // for a fast result.
        if (!units) state.SkipWithError(units.error().c_str());
        benchmark::DoNotOptimize(units);
    }
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}
BENCHMARK(BM_JsonRead)->Unit(benchmark::kMillisecond);

// Takes the same text as BM_JsonRead but fills no BenchUnit, so the two can be compared to see
// what typed records cost.
void BM_JsonParseValueTree(benchmark::State& state) {
    const std::string text = json_to_text(bench_units());
    for (auto _ : state) {
        auto v = json_parse_value(text);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}
BENCHMARK(BM_JsonParseValueTree)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bm
