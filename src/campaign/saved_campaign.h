// saved_campaign: the campaign a saved game's mission was played in, as the save's optional
// "campaign" value holds it, read back and checked against the saved match; and which built-in
// mission a match plays when its save does not say.
#pragma once

#include "base/result.h"
#include "campaign/builtin_missions.h"
#include "campaign/campaign_doc.h"
#include "campaign/progress.h"
#include "model/game.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bm {

// The built-in campaign (its progress is the stored `bm.campaign30`), the tutorial, or a campaign
// document played from a file, the editor, the demo or the league (its progress lives in memory).
enum class SavedCampaignKind : uint8_t { Builtin, Tutorial, Document };

struct SavedCampaign {
    SavedCampaignKind kind = SavedCampaignKind::Builtin;
    // The tutorial's document (built anew when read) or the played document; none for the
    // built-in campaign.
    std::optional<CampaignDoc> doc;
    // The run's progress as it was when the match was saved; none for the built-in campaign.
    std::optional<CampaignProgress> progress;
};

// The value of a save's "campaign" key, compact: {"kind":"builtin"}, {"kind":"tutorial",
// "progress":{..}} or {"kind":"document","doc":{..},"progress":{..}}. The tutorial's document is
// the game's own and is not written.
std::string builtin_campaign_text();
std::string tutorial_campaign_text(const CampaignProgress& progress);
std::string document_campaign_text(const CampaignDoc& doc, const CampaignProgress& progress);

// Reads a save's "campaign" value and checks it against the saved match: a kind the game knows,
// a mission in the match whose index lies within that campaign, a document within the campaign
// file's limits, and a progress of one entry per mission. The tutorial's document is built here,
// in the current language (so on the thread that draws). Any fault refuses the whole save.
Result<SavedCampaign> read_saved_campaign(std::string_view text, const Game& game);
// The same on any thread: the tutorial's document is not made, and complete_saved_campaign makes
// it on the thread that draws.
Result<SavedCampaign> read_saved_campaign_anywhere(std::string_view text, const Game& game);
void complete_saved_campaign(SavedCampaign& run);
// Whether read_saved_campaign would take the value, on any thread.
bool is_saved_campaign_readable(std::string_view text, const Game& game);

// Whether the match plays the built-in mission of its index as that mission starts: no script,
// that mission's map size, goals (a team match without the rivals goal), waves and time limit.
bool plays_builtin_mission(const Game& game, const std::vector<BuiltinMission>& missions);

}  // namespace bm
