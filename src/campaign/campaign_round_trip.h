// campaign_round_trip: what the campaign and progress readers take must write back, read again
// and write the same bytes; the fuzz harnesses and the tests share these checks.
#pragma once

#include "script/round_trip.h"

#include <string_view>

namespace bm {

// Campaign text: read, validated, written pretty, read and written again.
RoundTrip round_trip_campaign(std::string_view bytes);
// The stored texts of `bm.campaign30` and `bm.coop_editor_progress`.
RoundTrip round_trip_progress(std::string_view bytes);
RoundTrip round_trip_coop_progress(std::string_view bytes);

}  // namespace bm
