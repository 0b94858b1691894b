// campaign_file: fuzzes the campaign file reader and validation.
// Whatever reads must write back, read again and write the same bytes; whatever the reader refuses
// is told apart for the player, never in the reader's own words.
#include "fuzz/harness.h"

#include "campaign/campaign_limits.h"
#include "campaign/campaign_round_trip.h"

#include <cstdlib>
#include <string_view>

namespace {

int run(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bm::round_trip_campaign(bytes) == bm::RoundTrip::Unstable) abort();
    const bm::CampaignFileRead read = bm::read_campaign_bytes(bytes);
    if (!read.invalid.empty() && !read.fault) abort();
    return 0;
}

}  // namespace

BM_FUZZ_HARNESS(campaign_file, run)
