// campaign_bounds: the editor keeps its campaign within every limit the campaign reader holds a
// file to, so that Save file, the kept record and Open always agree on what a campaign is.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "campaign/campaign_limits.h"
#include "editor/editor_state.h"

namespace bm {

// Once a frame, after the page's and the dialog's acts: a campaign they changed is measured again
// (only its changed missions), and one an act took beyond a limit is put back as it stood before
// the act, which is refused with the limit's message in the toast. The limit refused, if any.
std::optional<CampaignLimit> keep_within_limits(EditorState& ed, double now);

// The limit the campaign would go beyond with mission `index` replaced by `mission` (the map
// painter's "Done"), if any.
std::optional<CampaignLimit> limit_beyond_with(EditorState& ed, size_t index, MissionDoc& mission);

// The refusal of an editor act that would take the campaign beyond `limit`, in the current
// language: it speaks of the campaign being made, not of a file.
std::string act_beyond_limit_text(CampaignLimit limit);

}  // namespace bm
