// campaign_limits: the limits a campaign file keeps to and the reading that checks them.
#include "campaign/campaign_limits.h"

#include <limits>
#include <utility>
#include <vector>

#include "base/capped_read.h"
#include "base/json_envelope.h"
#include "base/json_reader.h"
#include "base/json_writer.h"
#include "base/lang.h"
#include "base/data_folder.h"
#include "base/json_fault.h"
#include "base/utf8.h"
#include "save/save_file.h"

namespace bm {

namespace {

// A text within the byte count is within the limit; only longer ones are counted through.
bool text_too_long(std::string_view text) {
    return text.size() > max_campaign_text_chars && code_point_count(text) > max_campaign_text_chars;
}

enum class MissionFault : uint8_t { None, LongText, LongList };

struct MissionWalk {
    size_t entries = 0;
    MissionFault fault = MissionFault::None;  // the first text or list beyond its limit
};

// Code points of a string as our writer writes it (UTF-8 as it is, an escape as one), from the
// byte after its opening quote; `at` ends after the closing quote.
size_t string_chars(std::string_view json, size_t& at) {
    size_t chars = 0;
    while (at < json.size() && json[at] != '"') {
        const auto c = static_cast<unsigned char>(json[at]);
        if (c == '\\') {
            at += json[at + 1] == 'u' ? 6 : 2;
        } else {
            ++at;
            if ((c & 0xC0) == 0x80) continue;  // a continuation byte
        }
        ++chars;
    }
    ++at;
    return chars;
}

// Walks the compact JSON of one mission: every value counts as an entry, every list is held to
// max_list_entries and every text to max_campaign_text_chars; a list under the key "tiles" (a
// zone's painted tiles) is neither counted nor held.
MissionWalk walk_json(std::string_view json) {
    struct Open {
        bool list = false;
        size_t items = 0;
    };
    MissionWalk walk;
    std::vector<Open> open;
    size_t skipped_depth = 0;  // > 0 inside painted tiles
    bool tiles_key = false;
    // A value starts: an entry, and one more item of the list it stands in.
    auto value_starts = [&] {
        if (skipped_depth > 0) return;
        ++walk.entries;
        if (!open.empty() && open.back().list && ++open.back().items > max_list_entries &&
            walk.fault == MissionFault::None)
            walk.fault = MissionFault::LongList;
    };
    for (size_t at = 0; at < json.size();) {
        const char c = json[at];
        switch (c) {
            case '{':
            case '[':
                if (skipped_depth > 0) {
                    ++skipped_depth;
                } else if (c == '[' && tiles_key) {
                    ++walk.entries;
                    skipped_depth = 1;
                } else {
                    value_starts();
                    open.push_back(Open{c == '[', 0});
                }
                tiles_key = false;
                ++at;
                break;
            case '}':
            case ']':
                if (skipped_depth > 0) --skipped_depth;
                else if (!open.empty()) open.pop_back();
                ++at;
                break;
            case ',':
            case ':': ++at; break;
            case '"': {
                const size_t start = ++at;
                const size_t chars = string_chars(json, at);
                const bool key = at < json.size() && json[at] == ':' && !open.empty() && !open.back().list &&
                                 skipped_depth == 0;
                if (key) {
                    tiles_key = json.substr(start, at - 1 - start) == "tiles";
                    break;
                }
                value_starts();
                tiles_key = false;
                if (skipped_depth == 0 && chars > max_campaign_text_chars && walk.fault == MissionFault::None)
                    walk.fault = MissionFault::LongText;
                break;
            }
            default:
                value_starts();
                tiles_key = false;
                while (at < json.size() && json[at] != ',' && json[at] != ']' && json[at] != '}') ++at;
                break;
        }
    }
    return walk;
}

// The walk over the mission's compact JSON without its fixed map's saved game, which is lent out
// for the walk rather than copied.
MissionWalk walk_mission(MissionDoc& mission, JsonWriter& w) {
    std::string game = std::move(mission.map.game);
    mission.map.game.clear();
    w.out.clear();
    write_mission_doc(w, mission);
    mission.map.game = std::move(game);
    return walk_json(w.out);
}

std::optional<CampaignLimit> limit_beyond(CampaignDoc& doc) {
    if (doc.missions.size() > max_campaign_missions) return CampaignLimit::Missions;
    for (const std::string* text : {&doc.format, &doc.name, &doc.author, &doc.language})
        if (text_too_long(*text)) return CampaignLimit::TextChars;
    JsonWriter w = json_writer(JsonLayout::Compact);
    size_t entries = 0;
    for (MissionDoc& mission : doc.missions) {
        const MissionWalk walk = walk_mission(mission, w);
        switch (walk.fault) {
            case MissionFault::None: break;
            case MissionFault::LongText: return CampaignLimit::TextChars;
            case MissionFault::LongList: return CampaignLimit::ListEntries;
        }
        entries += walk.entries;
        if (entries > max_campaign_entries) return CampaignLimit::Entries;
    }
    return std::nullopt;
}

bool is_dropped(const ReadDropped* dropped) { return dropped && dropped->load(std::memory_order_relaxed); }

}  // namespace

size_t mission_entry_count(const MissionDoc& mission) {
    MissionDoc lean = mission;
    JsonWriter w = json_writer(JsonLayout::Compact);
    return walk_mission(lean, w).entries;
}

MissionMeasure measure_mission(MissionDoc& mission) {
    MissionMeasure measure;
    JsonWriter w = json_writer(JsonLayout::Compact);
    const MissionWalk walk = walk_mission(mission, w);
    measure.entries = walk.entries;
    switch (walk.fault) {
        case MissionFault::None: break;
        case MissionFault::LongText: measure.beyond = CampaignLimit::TextChars; break;
        case MissionFault::LongList: measure.beyond = CampaignLimit::ListEntries; break;
    }
    // As the file's list holds it: a line of its own, indented under "missions".
    JsonWriter pretty = json_writer(JsonLayout::Pretty);
    pretty.depth = 2;
    write_mission_doc(pretty, mission);
    measure.file_bytes = pretty.out.size();
    return measure;
}

std::optional<CampaignLimit> campaign_limit_beyond(const CampaignDoc& doc, const std::vector<MissionMeasure>& measures) {
    if (doc.missions.size() > max_campaign_missions) return CampaignLimit::Missions;
    for (const std::string* text : {&doc.format, &doc.name, &doc.author, &doc.language})
        if (text_too_long(*text)) return CampaignLimit::TextChars;
    size_t entries = 0;
    for (const MissionMeasure& m : measures) {
        if (m.beyond) return m.beyond;
        entries += m.entries;
    }
    if (entries > max_campaign_entries) return CampaignLimit::Entries;
    // The file without missions, then each mission's line, the commas between them and the list's
    // closing line ("[]" becomes "[" ... "\n  ]").
    CampaignDoc head;
    head.format = doc.format;
    head.version = doc.version;
    head.name = doc.name;
    head.author = doc.author;
    head.language = doc.language;
    uint64_t bytes = campaign_to_json(head).size();
    if (!measures.empty()) bytes += measures.size() + 2;
    for (const MissionMeasure& m : measures) bytes += m.file_bytes;
    if (bytes > max_campaign_file_bytes) return CampaignLimit::FileBytes;
    return std::nullopt;
}

std::string campaign_too_large_text() { return campaign_limit_text(CampaignLimit::FileBytes); }

std::string campaign_limit_text(CampaignLimit limit) {
    switch (limit) {
        case CampaignLimit::FileBytes:
            return tr_args("campaign.too_large", {std::to_string(max_campaign_megabytes)});
        case CampaignLimit::Missions:
            return tr_args("campaign.too_many_missions", {std::to_string(max_campaign_missions)});
        case CampaignLimit::TextChars:
            return tr_args("campaign.text_too_long", {std::to_string(max_campaign_text_chars)});
        case CampaignLimit::ListEntries:
            return tr_args("campaign.list_too_long", {std::to_string(max_list_entries)});
        case CampaignLimit::Entries:
            return tr_args("campaign.too_many_entries", {std::to_string(max_campaign_entries)});
    }
    return {};
}

std::optional<NotCampaign> campaign_envelope_fault(std::string_view text, WrittenVersion* version_written) {
    const std::optional<JsonEnvelope> envelope = read_json_envelope(text);
    if (!envelope) return std::nullopt;
    if (envelope->format == save_format_tag) return NotCampaign::SavedGame;
    // A saved game may be written as a list whose first element is its tag; no other list, and
    // nothing but an object, is a campaign.
    if (envelope->form != JsonForm::Object || !envelope->format) return NotCampaign::NoCampaign;
    if (*envelope->format != campaign_format_tag) return NotCampaign::OtherFormat;
    if (envelope->no_version) {
        if (version_written) *version_written = *envelope->no_version;
        return NotCampaign::NoVersion;
    }
    if (envelope->version && *envelope->version > campaign_format_version) return NotCampaign::Newer;
    return std::nullopt;
}

std::string not_campaign_text(NotCampaign why, const WrittenVersion& version) {
    switch (why) {
        case NotCampaign::NoCampaign: return tr("campaign.not_campaign");
        case NotCampaign::SavedGame: return tr("campaign.is_saved_game");
        case NotCampaign::OtherFormat: return tr("campaign.other_format");
        case NotCampaign::Newer: return tr("campaign.newer");
        case NotCampaign::NoVersion:
            return tr_args("campaign.no_version",
                           {version.written, std::to_string(version.line), std::to_string(version.column)});
    }
    return {};
}

CampaignFileRead read_campaign_bytes(std::string_view bytes, const ReadDropped* dropped) {
    CampaignFileRead read;
    if (bytes.size() > max_campaign_file_bytes) {
        read.limit = CampaignLimit::FileBytes;
        return read;
    }
    // A byte that is no character is refused where it stands, as the saved-game reader refuses
    // it: taken in as a replacement character, the next Save file would write that character
    // into the maker's file in its place.
    if (!is_valid_utf8(bytes)) {
        read.invalid = "not UTF-8";
        read.fault = utf8_fault_of(bytes);
        return read;
    }
    const std::string_view text = without_byte_order_mark(bytes);
    if (is_dropped(dropped)) return read;
    // Only this game's own campaigns are read: a file of any other kind would be written over as
    // an empty campaign by the next Save file, and a newer campaign would lose what this version
    // does not know.
    read.not_campaign = campaign_envelope_fault(text, &read.version);
    if (read.not_campaign) return read;
    if (is_dropped(dropped)) return read;
    JsonFault fault;
    Result<CampaignDoc> doc = parse_campaign(text, &fault);
    if (!doc) {
        read.invalid = doc.error();
        read.fault = fault;
        return read;
    }
    if (is_dropped(dropped)) return read;
    read.limit = limit_beyond(*doc);
    if (read.limit) return read;
    read.doc = std::move(*doc);
    return read;
}

Result<CampaignDoc> campaign_read_result(CampaignFileRead read) {
    if (read.doc) return std::move(*read.doc);
    if (read.unreadable) return Error{unreadable_text(*read.unreadable)};
    if (read.limit) return Error{campaign_limit_text(*read.limit)};
    if (read.not_campaign) return Error{not_campaign_text(*read.not_campaign, read.version)};
    if (read.fault) return Error{json_fault_text(*read.fault, "campaign.bad_value")};
    return Error{std::move(read.invalid)};
}

Result<CampaignDoc> read_campaign_file(std::string_view bytes) {
    return campaign_read_result(read_campaign_bytes(bytes));
}

}  // namespace bm
