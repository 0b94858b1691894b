// campaign_saving: a campaign's file written on the writer's thread into the saves folder, never
// over another campaign's file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/save_writer.h"
#include "campaign/campaign_doc.h"

namespace bm {

// Texts a document remembers of its own files, at most (the newest).
inline constexpr size_t max_campaign_file_prints = 32;

// Queues the document's file: campaign_file_name of its name, or the first numbered name after it
// (Name-2.bmcamp ...) that is free or holds a text the document was read from or wrote, so that
// the same campaign saved again writes its own file and another campaign's file stays. The
// document remembers the text written. The outcome, with the path written, arrives under the
// returned ticket with the notice "campaign.saved".
uint64_t queue_campaign_save(SaveWriter& writer, CampaignDoc& doc);

}  // namespace bm
