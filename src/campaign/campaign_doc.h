// campaign_doc: a campaign file: its document, reading, pretty writing, file name, new missions
// and deep copies.
#pragma once

#include "base/file_writer.h"
#include "base/json_fault.h"
#include "base/json_writer.h"
#include "base/result.h"
#include "base/store.h"
#include "campaign/mission_doc.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bm {

struct CampaignDoc;

// A file a campaign knows, by its path, and the text it held when the campaign last read or
// wrote it.
struct KnownCampaignFile {
    std::filesystem::path path;
    FilePrint print;
};

// The files of one campaign in this run: the one it was opened from and those it wrote itself
// (newest last). Only these are the campaign's to write over, and only while they still hold what
// it knows of them: a copy holding the same text is another file. The copies of one document
// (the menu's, the editor's) share it; the writer's thread adds what it writes.
struct CampaignFileLog {
    std::mutex lock;
    std::optional<KnownCampaignFile> opened;
    std::vector<KnownCampaignFile> written;
    // The document as it stood when it was last opened, begun or saved to a file (its own log left
    // out); none for one whose changes no file holds yet (a campaign kept when the game ended).
    std::shared_ptr<const CampaignDoc> clean;
};

// Where a document is kept, not what it holds: never written, and not compared.
struct CampaignFiles {
    std::shared_ptr<CampaignFileLog> log;
    bool operator==(const CampaignFiles&) const { return true; }
};

// The format tag and version this game writes; a file handed to the game as a campaign must name
// the tag, and a version above this one is refused (campaign_envelope_fault).
inline constexpr std::string_view campaign_format_tag = "bryndlemarch.campaign";
inline constexpr uint32_t campaign_format_version = 2;

struct CampaignDoc {
    std::string format = std::string(campaign_format_tag);
    uint32_t version = campaign_format_version;
    std::string name;
    std::string author;
    std::vector<MissionDoc> missions;
    std::string language;
    CampaignFiles files;  // presentation: campaign_saving
    bool operator==(const CampaignDoc&) const = default;
};

// The whole text of a file, as an object or an array of the six fields; any fault is
// "invalid campaign file: " and the reader's message with its line and column. `fault`, when
// given, is set to the fault told apart for the player (json_fault_of).
Result<CampaignDoc> parse_campaign(std::string_view text, JsonFault* fault = nullptr);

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
