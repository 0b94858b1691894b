// campaign_doc: a campaign file: its document, reading, pretty writing, file name, new missions
// and deep copies.
#include "campaign/campaign_doc.h"

#include "base/data_folder.h"
#include "base/lang.h"
#include "campaign/campaign_reading.h"

#include <cassert>
#include <cstdio>

namespace bm {

namespace {

// One table of six fields drives both directions: parse_campaign fills a document through
// campaign_record, and campaign_to_json writes from the same record, so a field added here is both
// read and written. The document's `files` has no entry, which keeps its file log out of the JSON.
// New documents and missions are built in memory, with default titles from the current language.
constexpr JsonField<CampaignDoc> campaign_fields[] = {
    json_field<&CampaignDoc::format>("format", json_defaulted),
    json_field<&CampaignDoc::version>("version", json_defaulted),
    json_field<&CampaignDoc::name>("name", json_defaulted),
    json_field<&CampaignDoc::author>("author", json_defaulted),
    json_field<&CampaignDoc::missions, read_missions>("missions", json_defaulted),
    json_field<&CampaignDoc::language>("language", json_defaulted),
};
constexpr JsonRecord<CampaignDoc> campaign_record{"CampaignDoc", campaign_fields};

std::string mission_key(uint64_t k) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "m%02llu", static_cast<unsigned long long>(k));
    return buf;
}

}  // namespace

Result<CampaignDoc> parse_campaign(std::string_view text, JsonFault* fault) {
    JsonReader r = json_reader(text);
    CampaignDoc doc;
    // Both the record and the end of the text must be accepted; otherwise the partly filled
    // document is discarded and only the error goes back.
    if (read_record(r, doc, campaign_record) && json_finish(r)) return doc;
    if (fault) *fault = json_fault_of(text, r);
    return Error{"invalid campaign file: " + json_error_message(r)};
}

std::string campaign_to_json(const CampaignDoc& doc, JsonLayout layout) {
    JsonWriter w = json_writer(layout);
    write_record(w, doc, campaign_record);
    // Our writer has no failure of its own; an empty text would mean a broken writer.
    assert(!w.out.empty());
    if (w.out.empty()) return "{}";
    return std::move(w.out);
}

std::string campaign_file_name(std::string_view name) {
    std::string stem = file_stem_for_title(name);
    if (stem.empty()) stem = "campaign";
    return stem + std::string(campaign_file_extension);
}

CampaignDoc new_campaign_doc() {
    CampaignDoc doc;
    doc.name = tr("campaign.default_name");
    return doc;
}

void add_mission(CampaignDoc& doc) {
    const uint64_t n = doc.missions.size();
    uint64_t k = n + 1;
    std::string key = mission_key(k);
    // Each clash takes the next number and restarts the scan, since a mission already passed may
    // hold the new key. With m01 and m03 present, n is 2 and m03 is taken, so the result is m04;
    // the gap at m02 stays.
    for (bool taken = true; taken;) {
        taken = false;
        for (const MissionDoc& m : doc.missions) {
            if (m.key == key) {
                taken = true;
                key = mission_key(++k);
                break;
            }
        }
    }
    MissionDoc m;
    m.key = key;
    m.title = tr_args("campaign.default_mission", {std::to_string(n + 1)});
    m.goals = {"KillAll"};
    // The seed follows the number in the key, not the mission count: m04 gets 404.
    m.seed = static_cast<uint32_t>(k * 101u);
    // Five missions to a row: with n = 6 the new one stands in column 1 of row 1, at 260, 180.
    m.pos = {static_cast<float>((n % 5) * 220 + 40), static_cast<float>((n / 5) * 140 + 40)};
    doc.missions.push_back(std::move(m));
}

CampaignDoc clone_campaign_doc(const CampaignDoc& doc) { return doc; }

// Reading for the menu means that validation problems refuse the file too.
CampaignLoad load_campaign_file(std::string_view bytes) {
    return campaign_load_of(check_campaign_file(bytes, CampaignReadFor::Menu));
}

}  // namespace bm
