// kept_campaign: the campaign editor's work that no file holds yet, as one record of the store,
// so that ending the game does not lose it.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "campaign/campaign_doc.h"
#include "campaign/campaign_saving.h"

namespace bm {

// The store key of the kept campaign. An empty text keeps nothing.
inline constexpr std::string_view kept_campaign_key = "bm.editor_campaign";

// The record of a campaign with unsaved changes: its file's text, and the files it knows (the one
// it was opened from and those it wrote), each with the text it last knew there, so that Save
// file goes on writing the same file. A file whose path is no UTF-8 text is left out.
// The campaign is written into the record as its JSON object, not as a text holding it.
std::string kept_campaign_text(const CampaignDoc& doc);
// The same with the files given (the document may be a copy that no longer knows them).
std::string kept_campaign_text(const CampaignDoc& doc, const CampaignFilesKnown& files);

// The campaign of a record, knowing its files again and holding changes no file holds
// (has_unsaved_changes); the reader's fault for a record that does not read, the campaign file's
// limits included.
Result<CampaignDoc> read_kept_campaign(std::string_view text);

// Whether a present record reads: an empty one keeps nothing and is no fault.
bool kept_campaign_reads(std::string_view text);

}  // namespace bm
