// campaign_bounds: the campaign held within the reader's limits by refusing the act that passes one.
#include "editor/campaign_bounds.h"

#include <utility>
#include <vector>

#include "base/lang.h"

namespace bm {

namespace {

// The measure of a mission the bounds measured already as it stands (found by its key), else a
// new one: a change of one mission measures that mission alone.
MissionMeasure measure_of(const CampaignBounds& bounds, MissionDoc& mission, size_t index) {
    if (bounds.within) {
        const std::vector<MissionDoc>& was = bounds.within->missions;
        if (index < was.size() && was[index].key == mission.key && was[index] == mission) return bounds.measures[index];
        for (size_t j = 0; j < was.size(); ++j)
            if (was[j].key == mission.key && was[j] == mission) return bounds.measures[j];
    }
    return measure_mission(mission);
}

std::vector<MissionMeasure> measures_of(const CampaignBounds& bounds, CampaignDoc& doc) {
    std::vector<MissionMeasure> measures;
    measures.reserve(doc.missions.size());
    for (size_t i = 0; i < doc.missions.size(); ++i) measures.push_back(measure_of(bounds, doc.missions[i], i));
    return measures;
}

}  // namespace

std::optional<CampaignLimit> keep_within_limits(EditorState& ed, double now) {
    CampaignBounds& bounds = ed.bounds;
    if (bounds.within && *bounds.within == ed.doc) return std::nullopt;
    std::vector<MissionMeasure> measures = measures_of(bounds, ed.doc);
    const std::optional<CampaignLimit> beyond = campaign_limit_beyond(ed.doc, measures);
    if (beyond && bounds.within && !bounds.beyond) {
        ed.doc = *bounds.within;
        // The pages name missions by index: one the act added and opened is gone again.
        if (const std::optional<size_t> shown = page_mission(ed.page); shown && *shown >= ed.doc.missions.size()) {
            ed.page = editor_page::Campaign{};
            ed.map_painter.reset();
        }
        show_toast(*ed.toasts, now, act_beyond_limit_text(*beyond));
        return beyond;
    }
    // A campaign that came beyond a limit (a record of an older game) is taken as it is.
    bounds.beyond = beyond.has_value();
    bounds.within = ed.doc;
    bounds.measures = std::move(measures);
    return std::nullopt;
}

std::optional<CampaignLimit> limit_beyond_with(EditorState& ed, size_t index, MissionDoc& mission) {
    if (index >= ed.doc.missions.size()) return std::nullopt;
    std::vector<MissionMeasure> measures = measures_of(ed.bounds, ed.doc);
    measures[index] = measure_mission(mission);
    const std::optional<CampaignLimit> beyond = campaign_limit_beyond(ed.doc, measures);
    return ed.bounds.beyond ? std::nullopt : beyond;
}

std::string act_beyond_limit_text(CampaignLimit limit) {
    switch (limit) {
        case CampaignLimit::FileBytes: return tr_args("ed.limit.too_large", {std::to_string(max_campaign_megabytes)});
        case CampaignLimit::Missions:
            return tr_args("ed.limit.too_many_missions", {std::to_string(max_campaign_missions)});
        case CampaignLimit::TextChars:
            return tr_args("ed.limit.text_too_long", {std::to_string(max_campaign_text_chars)});
        case CampaignLimit::ListEntries: return tr_args("ed.limit.list_too_long", {std::to_string(max_list_entries)});
        case CampaignLimit::Entries: return tr_args("ed.limit.too_many_entries", {std::to_string(max_campaign_entries)});
    }
    return {};
}

}  // namespace bm
