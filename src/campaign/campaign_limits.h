// campaign_limits: the limits a campaign file keeps to, so that every campaign the game accepts
// reads within a frame and draws without slowing the editor, and the reading that checks them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "campaign/campaign_doc.h"

namespace bm {

// Each limit stands well above what a person makes (the editor's own fields stop at 1,500
// characters, a campaign has tens of missions of a few hundred entries, a painted 512 x 512 map
// is about 1.5 MB) and low enough that the largest file within all of them is read, checked and
// drawn within a frame. A painted map's saved game is one text of the file that only the size
// limit bounds: it is read fast and drawn by nobody.
inline constexpr uint64_t max_campaign_megabytes = 8;
inline constexpr uint64_t max_campaign_file_bytes = max_campaign_megabytes * 1000 * 1000;
inline constexpr size_t max_campaign_missions = 500;
// Code points of any one text: names, titles, stories, goals, keys, script texts.
inline constexpr size_t max_campaign_text_chars = 16384;
// Entries of any one list of a mission (goals, branches, zones, triggers, a list of script
// blocks), and the entries of all missions together: every value of a mission's record at every
// depth (a field, a goal, a block, each part of a script's expression). Reading, checking and
// copying cost about the same per entry, so the entries bound the frame that takes the file in.
// A zone's painted tiles count in neither, since a painted zone may cover a whole map and only
// the map tab draws it.
inline constexpr size_t max_list_entries = 256;
inline constexpr size_t max_campaign_entries = 60000;

// The entries of one mission as max_campaign_entries counts them.
size_t mission_entry_count(const MissionDoc& mission);

// The message for a file over max_campaign_file_bytes, which is refused before it is read.
std::string campaign_too_large_text();

// A campaign file's bytes (bad UTF-8 replaced) as the document, or the message: "too large"
// with the limit for a file over the size limit (nothing of it is parsed), the reader's
// "invalid campaign file: …" for a text that is no campaign, or the message of the first limit
// the document goes beyond. A fixed map's saved game is no text in this sense; the file size
// bounds it.
Result<CampaignDoc> read_campaign_file(std::string_view bytes);

}  // namespace bm
