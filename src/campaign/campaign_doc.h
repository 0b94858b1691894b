// campaign_doc: a campaign file: its document, reading, pretty writing, file name, new missions
// and deep copies.
#pragma once

#include "base/json_writer.h"
#include "base/result.h"
#include "base/store.h"
#include "campaign/mission_doc.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bm {

// The texts of a campaign's own files as it was read from one or wrote them in this run, newest
// last: a campaign file holding one of them is this campaign's to write over; any other file is
// another's. Where a document is kept, not what it holds: never written, and not compared.
struct CampaignFilePrints {
    std::vector<FilePrint> prints;
    bool operator==(const CampaignFilePrints&) const { return true; }
};

struct CampaignDoc {
    std::string format = "bryndlemarch.campaign";  // written, never checked
    uint32_t version = 2;                          // written, never checked
    std::string name;
    std::string author;
    std::vector<MissionDoc> missions;
    std::string language;
    CampaignFilePrints files;  // presentation: campaign_saving
    bool operator==(const CampaignDoc&) const = default;
};

// The whole text of a file, as an object or an array of the six fields; any fault is
// "invalid campaign file: " and the reader's message with its line and column.
Result<CampaignDoc> parse_campaign(std::string_view text);

// Pretty JSON, two spaces, no trailing line break (a campaign file); compact inside a saved game.
std::string campaign_to_json(const CampaignDoc& doc, JsonLayout layout = JsonLayout::Pretty);

// The name's file_stem_for_title (its letters in any script; "campaign" when none is left)
// + ".bmcamp". A campaign whose file this name holds already is saved under a numbered name
// (campaign_saving).
std::string campaign_file_name(std::string_view name);

CampaignDoc new_campaign_doc();

// Appends a mission keyed with the first free "m" + k (two digits at least) from k = n + 1.
void add_mission(CampaignDoc& doc);

CampaignDoc clone_campaign_doc(const CampaignDoc& doc);

// A loaded file's bytes, read by read_campaign_file (bad UTF-8 replaced, the limits held), as the
// document with the toast "campaign.loaded", or no document and the toast "campaign.invalid"
// with the read fault, the limit gone beyond, or the validation problems as problems_line joins
// them. The frame has this done on a thread of its own (campaign_reading).
struct CampaignLoad {
    std::optional<CampaignDoc> doc;
    std::string toast;
};
CampaignLoad load_campaign_file(std::string_view bytes);

}  // namespace bm
