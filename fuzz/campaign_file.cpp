// campaign_file: fuzzes the campaign file reader and validation.
// Whatever reads must write back, read again and write the same bytes.
#include "fuzz/harness.h"

#include "campaign/campaign_round_trip.h"

#include <cstdlib>
#include <string_view>

namespace {

int run(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bm::round_trip_campaign(bytes) == bm::RoundTrip::Unstable) abort();
    return 0;
}

}  // namespace

BM_FUZZ_HARNESS(campaign_file, run)
