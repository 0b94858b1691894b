// profile_json: the profile's stored text.
#include "profile/profile_json.h"

#include "base/json_record.h"
#include "save/record_json.h"

namespace bm {

namespace {

// Totals are numbers; a null (what the writer puts for a value that is not finite) reads as 0 so
// that a profile the game wrote always reads back. A repeated key keeps its last value.
bool read_totals(JsonReader& r, std::map<std::string, double>& out) {
    if (r.failed) return false;
    if (json_peek(r) != '{') return json_invalid_type(r, "a map");
    if (!json_enter(r)) return false;
    out.clear();
    bool first = true;
    std::string_view key;
    for (;;) {
        JsonStep s = json_next_key(r, first, key);
        if (s == JsonStep::Fault) return false;
        if (s == JsonStep::End) break;
        double& slot = out[std::string(key)];
        slot = 0.0;
        if (!json_colon(r) || !read_f64_null_keeps(r, slot)) return false;
    }
    json_leave(r);
    return true;
}

constexpr JsonField<Profile> profile_fields[] = {
    json_field<&Profile::totals, read_totals>("totals", json_defaulted),
    json_field<&Profile::unlocked>("unlocked", json_defaulted),
    json_field<&Profile::hall>("hall", json_defaulted),
};
constexpr JsonRecord<Profile> profile_record{"Profile", profile_fields};

}  // namespace

bool read_json(JsonReader& r, Profile& profile) { return read_record(r, profile, profile_record); }
void write_json(JsonWriter& w, const Profile& profile) { write_record(w, profile, profile_record); }

Result<Profile> read_profile(std::string_view text) { return json_from_text<Profile>(text); }

std::string write_profile(const Profile& profile) { return json_to_text(profile); }

}  // namespace bm
