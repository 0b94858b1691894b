// campaign_reading: a campaign file read, held to the limits and checked on a thread of its own,
// so that the frames go on while a large file is taken in.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/read_worker.h"
#include "campaign/campaign_doc.h"
#include "campaign/campaign_limits.h"
#include "campaign/validation.h"

namespace bm {

// Who took the file in: the menu's campaign screen, whose campaigns are validated too, or the
// editor, which opens a campaign with problems so that they can be mended.
enum class CampaignReadFor : uint8_t { Menu, Editor };

// All of a file's load that needs no text of the game's language, so that any thread may do it.
struct CheckedCampaign {
    CampaignReadFor read_for = CampaignReadFor::Menu;
    CampaignFileRead read;
    std::vector<CampaignProblem> problems;  // validation's, when the menu's file read; worded when shown
};

// Reads the bytes as read_campaign_bytes does and validates the menu's document.
CheckedCampaign check_campaign_file(std::string_view bytes, CampaignReadFor read_for,
                                    const ReadDropped* dropped = nullptr);

// The menu's load of a checked file: the document with "campaign.loaded", or no document and
// "campaign.invalid" with the read's message or the problems. On the thread that draws.
CampaignLoad campaign_load_of(CheckedCampaign checked);

// The newest file taken in: its worker, whom it is for, where the worker leaves its result, and
// who asked for the file.
struct CampaignReading {
    ReadWorker worker{nullptr, "campaign reader"};
    CampaignReadFor read_for = CampaignReadFor::Menu;
    std::shared_ptr<CheckedCampaign> outcome;
    Asker asker;
};

// Starts the read of the file (its bytes, or the file at its path, which is refused unread with
// "too large" when it is over max_read_bytes) on a thread of its own and returns at once. A read
// still under way is dropped: its result never comes, so the newest file wins. Without a thread
// to be had the file is read here, before the call returns.
void start_campaign_reading(CampaignReading& reading, TakenFile file, CampaignReadFor read_for);
void start_campaign_reading(CampaignReading& reading, std::string bytes, CampaignReadFor read_for, Asker asker = {});

// Drops the read under way, if any (a newer file was refused before it was read, or the player
// left the place that asked for it).
void drop_campaign_reading(CampaignReading& reading);

// Whom the read under way, or finished and not yet taken, is for; none when there is none.
std::optional<CampaignReadFor> campaign_reading_for(const CampaignReading& reading);

// The finished read, once; none while it runs or when nothing was started. Never waits.
std::optional<CheckedCampaign> take_campaign_read(CampaignReading& reading);

// Waits until the read under way has finished, so that tests and benchmarks can step frames
// without guessing how long a read takes.
void wait_campaign_reading(CampaignReading& reading);

}  // namespace bm
