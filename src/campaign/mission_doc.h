// mission_doc: one mission of a campaign file, its JSON form as written and read, and the lobby's
// value form of a mission list.
#pragma once

#include "base/json_record.h"
#include "model/script_records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bm {

// A conditional follow-up: taken after a win when its goal is met (highest priority first).
struct BranchDoc {
    std::string id;
    std::string goal;
    std::string title;
    std::string next;
    std::optional<uint32_t> priority;
    bool operator==(const BranchDoc&) const = default;
};

enum class MapKind : uint8_t { Random, Fixed };

// Where a mission's map comes from: generated from `gen` and `seed`, or a whole saved Game kept
// as compact JSON text (read only when the mission starts).
struct MapDoc {
    MapKind kind = MapKind::Random;
    std::string game;  // Fixed only
    bool operator==(const MapDoc&) const = default;
};

// Generator settings; a "gen" object read without a key gives that key these values.
struct GenDoc {
    uint8_t rivers = 0;
    uint8_t lava = 0;
    uint8_t forts = 0;
    uint8_t rivals = 0;
    uint8_t difficulty = 1;
    bool surface = false;
    bool operator==(const GenDoc&) const = default;
};

struct MissionDoc {
    std::string key;
    std::string title;
    std::string story;
    std::pair<uint64_t, uint64_t> size{96, 80};
    uint32_t seed = 0;
    float gold = 3000.0f;
    uint64_t portals = 1;
    uint64_t treasures = 0;
    std::vector<std::string> goals;
    bool waves = false;
    uint32_t wave_limit = 0;
    float first_wave = 300.0f;
    float time_limit = 0.0f;
    std::optional<std::string> next;
    std::vector<BranchDoc> branches;
    std::vector<ZoneDoc> zones;
    std::optional<ScriptDoc> script;
    MapDoc map;
    GenDoc gen{.rivers = 1, .forts = 1};  // a mission without "gen"
    MissionScripts scripts;
    std::pair<float, float> pos{0.0f, 0.0f};  // the card in the editor's mission graph
    bool operator==(const MissionDoc&) const = default;
};

// A mission list: a JSON array of missions, each an object (every key optional, unknown keys
// skipped) or an array of up to 21 values. The first fault ends the read.
bool read_missions(JsonReader& r, std::vector<MissionDoc>& out);
bool read_json(JsonReader& r, MissionDoc& m);
// All 21 keys in declaration order, none as null, in the writer's layout.
void write_mission_doc(JsonWriter& w, const MissionDoc& m);
void write_json(JsonWriter& w, const MissionDoc& m);

bool read_branches(JsonReader& r, std::vector<BranchDoc>& out);
bool read_gen_doc(JsonReader& r, GenDoc& out);
// Tagged by "kind" anywhere in an object, or ["Fixed", "game text"].
bool read_map_doc(JsonReader& r, MapDoc& out);
bool read_json(JsonReader& r, BranchDoc& b);
void write_json(JsonWriter& w, const BranchDoc& b);
bool read_json(JsonReader& r, MapDoc& m);
void write_json(JsonWriter& w, const MapDoc& m);
bool read_json(JsonReader& r, GenDoc& g);
void write_json(JsonWriter& w, const GenDoc& g);

// The same zone list over bytes.
bool read_zone_doc_bytes(std::string_view bytes, std::vector<ZoneDoc>& out, std::string& error);

// The lobby form: one object per mission, keys in byte order at every depth, floats widened
// exactly, non-finite ones null. Appends to `out`; the value builders cannot fail.
bool missions_to_value(const std::vector<MissionDoc>& missions, std::vector<JsonValue>& out);
JsonValue mission_to_value(const MissionDoc& m);
JsonValue to_json_value(const MissionDoc& m);
JsonValue to_json_value(const BranchDoc& b);
JsonValue to_json_value(const MapDoc& m);
JsonValue to_json_value(const GenDoc& g);

MissionDoc clone_mission_doc(const MissionDoc& m);

}  // namespace bm
