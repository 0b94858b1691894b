// profile_json: the profile's stored text: compact JSON, keys in fixed order, maps in byte order.
#pragma once

#include <string>
#include <string_view>

#include "base/json_reader.h"
#include "base/json_writer.h"
#include "base/result.h"
#include "model/profile.h"

namespace bm {

// The object {"totals":…,"unlocked":…,"hall":[…]} or the array of those three, any of them left
// out. A fault comes back with its position, as every JSON reader of the game gives it.
Result<Profile> read_profile(std::string_view text);
std::string write_profile(const Profile& profile);

bool read_json(JsonReader& r, Profile& profile);
void write_json(JsonWriter& w, const Profile& profile);

}  // namespace bm
