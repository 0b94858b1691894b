// campaign_limits: the limits a campaign file keeps to, so that every campaign the game accepts
// reads within a fraction of a second and draws without slowing the editor, and the reading that
// checks them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/capped_read.h"
#include "base/json_envelope.h"
#include "base/json_fault.h"
#include "base/read_worker.h"
#include "base/result.h"
#include "base/store.h"
#include "campaign/campaign_doc.h"

namespace bm {

// Each limit stands well above what a person makes (the editor's own fields stop at 1,500
// characters, a campaign has tens of missions of a few hundred entries, a painted 512 x 512 map
// is about 1.5 MB) and low enough that the largest file within all of them is read and checked
// (off the frame's thread) in a few frames' time, and applied and drawn within a frame. A painted
// map's saved game is one text of the file that only the size limit bounds: it is read fast and
// drawn by nobody.
inline constexpr uint64_t max_campaign_megabytes = 8;
inline constexpr uint64_t max_campaign_file_bytes = max_campaign_megabytes * 1000 * 1000;
inline constexpr size_t max_campaign_missions = 500;
// Code points of any one text: names, titles, stories, goals, keys, script texts.
inline constexpr size_t max_campaign_text_chars = 16384;
// Entries of any one list of a mission (goals, branches, zones, triggers, a list of script
// blocks), and the entries of all missions together: every value of a mission's record at every
// depth (a field, a goal, a block, each part of a script's expression). Reading, checking and
// copying cost about the same per entry, so the entries bound the time a file takes to read and
// the frame that applies it.
// A zone's painted tiles count in neither, since a painted zone may cover a whole map and only
// the map tab draws it.
inline constexpr size_t max_list_entries = 256;
inline constexpr size_t max_campaign_entries = 60000;

// The entries of one mission as max_campaign_entries counts them.
size_t mission_entry_count(const MissionDoc& mission);

// The limit a file goes beyond; campaign_limit_text tells it.
enum class CampaignLimit : uint8_t { FileBytes, Missions, TextChars, ListEntries, Entries };

// What one mission adds to its campaign as the limits count it: its entries, the bytes of its
// object in the campaign's file (as campaign_to_json writes it, with what comes before it in the
// list), and the first limit one of its texts or lists goes beyond. Its fixed map's saved game is
// lent out while its entries are counted, and put back.
struct MissionMeasure {
    size_t entries = 0;
    uint64_t file_bytes = 0;
    std::optional<CampaignLimit> beyond;
};
MissionMeasure measure_mission(MissionDoc& mission);

// The first limit a campaign goes beyond, `measures` being its missions' measures in order: the
// number of missions, its own texts, a mission's texts and lists, all entries together, then the
// bytes of its file. None when it is within all of them: its file and the editor's kept record of
// it read back whole.
std::optional<CampaignLimit> campaign_limit_beyond(const CampaignDoc& doc, const std::vector<MissionMeasure>& measures);

// The message for a file over max_campaign_file_bytes, which is refused before it is read.
std::string campaign_too_large_text();


// The message naming the limit, in the current language ("too large" for FileBytes).
std::string campaign_limit_text(CampaignLimit limit);

// Why a file handed to the game as a campaign is not one, told before its missions are read: a
// JSON text that is no campaign object of this game, a saved game, a campaign object of another
// format, a campaign of a newer version, which this one would lose parts of when saving, or one
// whose version is no whole number (99.0, "99", null), which tells nothing of the version that
// wrote it. A negative version is a value a campaign does not take, told by its reader.
enum class NotCampaign : uint8_t { NoCampaign, SavedGame, OtherFormat, Newer, NoVersion };

// What the envelope of a JSON text says it is: none when it is this game's campaign of this
// version or an older one, or when it is no JSON text at all (the campaign reader then tells its
// fault with the line and column). For NoVersion, `version` (when given) is set to the value
// as the file writes it, shortened with "…" past a few characters, and where it begins.
std::optional<NotCampaign> campaign_envelope_fault(std::string_view text, WrittenVersion* version = nullptr);

// The message for a file that is not a campaign, in the current language; `version` is the value
// a NoVersion file names, with its line and column.
std::string not_campaign_text(NotCampaign why, const WrittenVersion& version = {});

// A campaign file read without a word of the game's language, so that any thread may read it:
// the document, or the reader's fault (`invalid` in the reader's own words, for logs and tests,
// and `fault` told apart for the player), or why the file is no campaign, or the first limit
// gone beyond, or why the file could not be read at all.
struct CampaignFileRead {
    std::optional<CampaignDoc> doc;
    std::string invalid;
    std::optional<JsonFault> fault;
    std::optional<CampaignLimit> limit;
    std::optional<NotCampaign> not_campaign;
    WrittenVersion version;  // the value a NoVersion file names, and where
    std::optional<FileUnreadable> unreadable;
};

// The bytes (a byte-order mark at the start left out) read and held to the limits. Bytes that are
// not UTF-8 are refused with the place of the first one that is no character, told as a text
// that is no JSON. A file over the size limit is not parsed at all, nor is one whose envelope is no
// campaign; a dropped read stops at its next stage with no document. A fixed map's saved game is
// no text in this sense; the file size bounds it.
CampaignFileRead read_campaign_bytes(std::string_view bytes, const ReadDropped* dropped = nullptr);

// The read's document, or its message in the current language (never the reader's own words).
Result<CampaignDoc> campaign_read_result(CampaignFileRead read);

// read_campaign_bytes told on the calling thread: the document, or the message in the current
// language: "too large" with the limit for a file over the size limit, why a text is no campaign
// (empty, no JSON text, a value a campaign does not take, with the line and column), or the
// message of the first limit the document goes beyond.
Result<CampaignDoc> read_campaign_file(std::string_view bytes);

}  // namespace bm
