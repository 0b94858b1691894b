// saved_campaign: the "campaign" value of a saved game, written, read and checked.
#include "campaign/saved_campaign.h"

#include "base/json_record.h"
#include "campaign/campaign_limits.h"
#include "campaign/tutorial_campaign.h"

#include <algorithm>
#include <array>

namespace bm {

namespace {

// Turns a campaign run into the compact JSON text a save carries, and back. The writers share
// campaign_text, which puts out only the parts it is handed. Reading goes through read_checked: it
// parses the fields, maps the kind, then checks document, mission index and progress against the
// match, and the first failed check returns an Error instead of a run. The caller chooses whether
// the tutorial's document is made during the read or left for complete_saved_campaign.
// plays_builtin_mission stands apart: it reads no text and compares a match with a mission's own
// settings.
constexpr std::array<std::string_view, 3> kind_names = {"builtin", "tutorial", "document"};

// The fields as read: the document stays text until the campaign file's own reader, with its
// limits, takes it.
struct CampaignIn {
    std::string kind;
    std::optional<std::string> doc;
    std::optional<CampaignProgress> progress;
};

// The optional is filled before the parse, so it holds a value even when the read fails; only the
// returned bool tells the two apart.
bool read_progress(JsonReader& r, std::optional<CampaignProgress>& out) { return read_json(r, out.emplace()); }
void write_progress(JsonWriter& w, const std::optional<CampaignProgress>& progress) {
    if (progress) write_json(w, *progress);
    else json_write_null(w);
}

constexpr JsonField<CampaignIn> campaign_in_fields[] = {
    json_field<&CampaignIn::kind>("kind"),
    json_field<&CampaignIn::doc, read_json_raw, write_json_raw>("doc"),
    json_field<&CampaignIn::progress, read_progress, write_progress>("progress"),
};
constexpr JsonRecord<CampaignIn> campaign_in_record{"SavedCampaign", campaign_in_fields, JsonRecordKind::Struct,
                                                    false};

// A null pointer leaves its key out altogether. That matters for the built-in kind, which
// read_checked refuses when it carries a document or a progress.
std::string campaign_text(SavedCampaignKind kind, const CampaignDoc* doc, const CampaignProgress* progress) {
    JsonWriter w;
    json_begin_object(w);
    json_key(w, "kind");
    json_write_string(w, kind_names[static_cast<size_t>(kind)]);
    if (doc) {
        json_key(w, "doc");
        // The document's own writer has already made JSON, so it goes in raw; written as a string
        // it would be quoted and escaped, and would no longer read back as an object.
        json_write_raw(w, campaign_to_json(*doc, JsonLayout::Compact));
    }
    if (progress) {
        json_key(w, "progress");
        write_json(w, *progress);
    }
    json_end_object(w);
    return std::move(w.out);
}

std::optional<SavedCampaignKind> kind_of(std::string_view name) {
    const auto it = std::find(kind_names.begin(), kind_names.end(), name);
    if (it == kind_names.end()) return std::nullopt;
    // The position in kind_names is the enum's value: "document" at position 2 becomes Document.
    // The names must keep the enum's order, or existing saves would read as another kind.
    return static_cast<SavedCampaignKind>(it - kind_names.begin());
}

// One entry per mission, and the mission where the run goes on among them.
Status check_progress(const CampaignProgress& progress, size_t missions) {
    if (progress.done.size() != missions || progress.completed_choice.size() != missions)
        return Error{"the progress does not list the campaign's missions"};
    // An absent next passes. With 5 missions, 4 is the highest index accepted and 5 is refused.
    if (progress.next && *progress.next >= missions) return Error{"the progress goes on past the last mission"};
    return ok_status();
}

}  // namespace

std::string builtin_campaign_text() { return campaign_text(SavedCampaignKind::Builtin, nullptr, nullptr); }

std::string tutorial_campaign_text(const CampaignProgress& progress) {
    return campaign_text(SavedCampaignKind::Tutorial, nullptr, &progress);
}

std::string document_campaign_text(const CampaignDoc& doc, const CampaignProgress& progress) {
    return campaign_text(SavedCampaignKind::Document, &doc, &progress);
}

namespace {

// The tutorial's document, when a save names it: made anew, or only counted (a check off the
// thread that draws makes no text of the player's language).
enum class TutorialDoc : uint8_t { Made, Counted };

Result<SavedCampaign> read_checked(std::string_view text, const Game& game, TutorialDoc tutorial) {
    Result<CampaignIn> in = json_read_document<CampaignIn>(
        text, [](JsonReader& r, CampaignIn& c) { return read_record(r, c, campaign_in_record); });
    if (!in) return Error{in.error()};
    const std::optional<SavedCampaignKind> kind = kind_of(in->kind);
    if (!kind) return Error{"unknown campaign kind " + in->kind};
    // The next line dereferences the mission, so a match without one has to be turned away first.
    if (!game.mission) return Error{"a campaign without a mission"};
    const uint64_t index = game.mission->index;

    SavedCampaign out;
    out.kind = *kind;
    // Stays 0 unless a case below sets it, and with 0 missions the index check after the switch
    // refuses every index.
    size_t missions = 0;
    switch (*kind) {
        case SavedCampaignKind::Builtin:
            if (in->doc || in->progress) return Error{"the built-in campaign has no document or progress of its own"};
            if (index >= builtin_mission_count) return Error{"no built-in mission of that index"};
            // Returns before the shared checks below, which demand a progress that this kind must
            // not have.
            return out;
        case SavedCampaignKind::Tutorial:
            if (in->doc) return Error{"the tutorial's document is the game's own"};
            // When only counted, out.doc stays empty, yet the checks below need just the mission
            // count, so both modes accept and refuse the same texts.
            if (tutorial == TutorialDoc::Made) out.doc = tutorial_campaign();
            missions = tutorial_mission_count;
            break;
        case SavedCampaignKind::Document: {
            if (!in->doc) return Error{"a campaign without its document"};
            // A saved game's own campaign is no file the player picked: a reader's fault stays in
            // its own words, for the log (the player is told the saved game does not load).
            CampaignFileRead read = read_campaign_bytes(*in->doc);
            // Has to come before campaign_read_result, which takes the read by move.
            if (!read.doc && !read.invalid.empty()) return Error{std::move(read.invalid)};
            Result<CampaignDoc> doc = campaign_read_result(std::move(read));
            if (!doc) return Error{doc.error()};
            out.doc = std::move(*doc);
            missions = out.doc->missions.size();
            break;
        }
    }
    if (index >= missions) return Error{"no mission of that index in the campaign"};
    if (!in->progress) return Error{"a campaign without its progress"};
    // The progress is checked against the mission count of its own campaign and moved into the
    // result only afterwards.
    if (Status checked = check_progress(*in->progress, missions); !checked) return Error{checked.error()};
    out.progress = std::move(*in->progress);
    return out;
}

}  // namespace

Result<SavedCampaign> read_saved_campaign(std::string_view text, const Game& game) {
    return read_checked(text, game, TutorialDoc::Made);
}

Result<SavedCampaign> read_saved_campaign_anywhere(std::string_view text, const Game& game) {
    return read_checked(text, game, TutorialDoc::Counted);
}

// Does nothing for the other kinds or when the document is already there, so a second call is
// harmless.
void complete_saved_campaign(SavedCampaign& run) {
    if (run.kind == SavedCampaignKind::Tutorial && !run.doc) run.doc = tutorial_campaign();
}

// Does the whole read, a played document included, and drops the result, so it costs as much as
// loading the campaign.
bool is_saved_campaign_readable(std::string_view text, const Game& game) {
    return read_saved_campaign_anywhere(text, game).ok();
}

bool plays_builtin_mission(const Game& game, const std::vector<BuiltinMission>& missions) {
    if (!game.mission || game.script) return false;
    const MissionState& mission = *game.mission;
    if (mission.index >= missions.size()) return false;
    const BuiltinMission& m = missions[mission.index];
    if (game.map.w != m.width || game.map.h != m.height) return false;
    if (m.time_limit != mission.time_limit || m.waves != mission.waves || m.wave_limit != mission.wave_limit ||
        m.gate_defenders != mission.gate_defenders)
        return false;
    // Builds the goals the match should have: the mission's own, less a Rivals goal the match
    // lacks. A mission with goals A and Rivals thus fits a match with A and Rivals, or with A
    // alone.
    std::vector<Goal> goals;
    for (const Goal& goal : m.goals)
        if (goal.kind != GoalKind::Rivals || std::find(mission.goals.begin(), mission.goals.end(), goal) != mission.goals.end())
            goals.push_back(goal);
    // The comparison goes in order, so a match with another goal missing, added or moved does not
    // count as the built-in mission.
    return goals == mission.goals;
}

}  // namespace bm
