// campaign_round_trip: what the campaign and progress readers take must write back, read again
// and write the same bytes; the fuzz harnesses and the tests share these checks.
#include "campaign/campaign_round_trip.h"

#include "campaign/campaign_doc.h"
#include "campaign/campaign_limits.h"
#include "campaign/progress.h"
#include "campaign/validation.h"

#include <string>

namespace bm {

namespace {

// Reads `bytes`; when they read, writes, reads the text written and writes it again.
template <typename Read, typename Write>
RoundTrip check(std::string_view bytes, Read&& read, Write&& write) {
    auto first = read(bytes);
    if (!first) return RoundTrip::Refused;
    std::string a = write(*first);
    auto second = read(a);
    if (!second) return RoundTrip::Unstable;
    std::string b = write(*second);
    return a == b ? RoundTrip::Stable : RoundTrip::Unstable;
}

}  // namespace

RoundTrip round_trip_campaign(std::string_view bytes) {
    return check(
        bytes,
        [](std::string_view text) -> std::optional<CampaignDoc> {
            auto doc = read_campaign_file(text);
            if (!doc) return std::nullopt;
            validate_campaign(doc->missions);  // must not fail on anything that reads
            return std::move(*doc);
        },
        [](const CampaignDoc& doc) { return campaign_to_json(doc); });
}

RoundTrip round_trip_progress(std::string_view bytes) {
    return check(bytes, read_progress_text, progress_text);
}

RoundTrip round_trip_coop_progress(std::string_view bytes) {
    return check(bytes, read_coop_progress_text, coop_progress_text);
}

}  // namespace bm
