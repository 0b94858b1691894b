// profile_json: the profile's stored text.
#include "profile/profile_json.h"

#include "base/json_record.h"
#include "save/record_json.h"

namespace bm {

namespace {

// Totals are numbers; a null (what the writer puts for a value that is not finite) reads as 0 so
// that a profile the game wrote always reads back. A repeated key keeps its last value.
bool read_totals(JsonReader& r, std::map<std::string, double>& out) {
    return read_json_map(r, out, [](JsonReader& rr, double& slot) { return read_f64_null_keeps(rr, slot); });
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
