// campaign_saving: a campaign's file written on the writer's thread, to the file it was opened
// from or into the saves folder, never over another campaign's file or a copy of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "base/save_writer.h"
#include "base/store.h"
#include "campaign/campaign_doc.h"

namespace bm {

// Files a document remembers having written, at most (the newest).
inline constexpr size_t max_campaign_files_written = 32;

// The document was read from the file at `path`, which held `bytes`: its saves go to that file
// while it still holds them (or what the campaign last wrote there).
void note_opened_from(CampaignDoc& doc, const std::filesystem::path& path, std::string_view bytes);
// The file the document was read from, as a full path; none for one not read from a file.
std::optional<std::filesystem::path> opened_from(const CampaignDoc& doc);

// The files the document knows, with the text each held when it last read or wrote it: the one it
// was opened from, and those it wrote itself (newest last).
struct CampaignFilesKnown {
    std::optional<KnownCampaignFile> opened;
    std::vector<KnownCampaignFile> written;
};
CampaignFilesKnown known_campaign_files(const CampaignDoc& doc);
// Gives the document the files it knew before (a campaign brought back from the store): its saves
// go to them while they still hold what it knew of them.
void note_known_files(CampaignDoc& doc, const CampaignFilesKnown& files);

// The document as it stands is the one its file holds, or one just opened or begun: it has no
// changes to lose.
void mark_campaign_clean(CampaignDoc& doc);
// Whether the document differs from what it held when it was last opened, begun or saved; true for
// one never marked so (whose changes no file is known to hold).
bool has_unsaved_changes(const CampaignDoc& doc);

// Queues the document's file: the file it was opened from while that file still holds what was
// opened or last written there (opened through a symbolic link, the file the link names, the link
// left a link); else campaign_file_name of its name in the saves folder, or the first numbered
// name after it (Name-2.bmcamp ...) that is free or is a file this document wrote and that still
// holds what it wrote. So the same campaign saved again writes its own file, and another's file,
// or a copy of this one, stays as it is. A file of its own that changed outside the game, that
// cannot be written again with all it carries (its mode, access list, user attributes, owner's
// flags, group and owner), that is read-only, that has a second name (a hard link, which would
// keep the old text), that changed before the new file could take its place, or whose place takes
// no new file (its folder, a read-only or full file system) is left as it is too, and the save
// goes on to the numbered names in the saves folder. The outcome, with the path written or tried
// and every file of its own left on the way, arrives under the returned ticket with the notice
// "campaign.saved". Once written, the document as it was queued is the one without unsaved
// changes (mark_campaign_clean). A document without unsaved changes whose file still reads as it
// is written with that file's own bytes, so that a save changes no byte the maker did not change.
uint64_t queue_campaign_save(SaveWriter& writer, CampaignDoc& doc);

}  // namespace bm
