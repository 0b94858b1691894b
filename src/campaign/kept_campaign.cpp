// kept_campaign: the record of the editor's unsaved campaign.
#include "campaign/kept_campaign.h"

#include <optional>
#include <utility>
#include <vector>

#include "base/data_folder.h"
#include "base/file_writer.h"
#include "base/json_reader.h"
#include "base/json_record.h"
#include "base/json_value.h"
#include "base/utf8.h"
#include "campaign/campaign_limits.h"
#include "campaign/campaign_saving.h"

namespace bm {

namespace {

// Packs the editor's campaign and the files it knows into one JSON record, and unpacks it. On the
// way out the compact campaign text goes into a KeptRecord beside the path, size and hash of its
// files; on the way in the record is read first, then the campaign text inside it by the
// campaign-file reader, and last the files are noted on the finished document. The field tables
// serve both ways, so a key changed there no longer matches records already stored.
struct KeptFile {
    std::string path;
    uint64_t size = 0;
    uint64_t hash = 0;
};

// The campaign's compact JSON text. It is written into the record as the object it is; a record of
// an older game holds it as a string, which still reads.
struct CampaignJson {
    std::string text;
};

// An object is only skipped over and its bytes copied as they stand, so {"a":1} gives the text
// {"a":1}; whether it makes a campaign shows only when read_kept_campaign reads that text.
bool read_json(JsonReader& r, CampaignJson& c) {
    if (json_peek(r) != '{') return read_json(r, c.text);
    const char* start = r.cur;
    if (!json_skip_value(r)) return false;
    c.text.assign(start, static_cast<size_t>(r.cur - start));
    return true;
}
// The text goes out unchecked and unquoted, so it must already be one whole JSON value; an empty
// one would leave the key without a value.
void write_json(JsonWriter& w, const CampaignJson& c) { json_write_raw(w, c.text); }
JsonValue to_json_value(const CampaignJson& c) {
    Result<JsonValue> v = json_parse_value(c.text);
    return v ? std::move(*v) : json_null();
}

struct KeptRecord {
    CampaignJson campaign;
    std::optional<KeptFile> opened;
    std::vector<KeptFile> written;
};

constexpr JsonField<KeptFile> kept_file_fields[] = {
    json_field<&KeptFile::path>("path"),
    json_field<&KeptFile::size>("size"),
    json_field<&KeptFile::hash>("hash"),
};
constexpr JsonRecord<KeptFile> kept_file_record{"KeptFile", kept_file_fields};

bool read_json(JsonReader& r, KeptFile& f) { return read_record(r, f, kept_file_record); }
void write_json(JsonWriter& w, const KeptFile& f) { write_record(w, f, kept_file_record); }
JsonValue to_json_value(const KeptFile& f) { return record_to_value(f, kept_file_record); }

constexpr JsonField<KeptRecord> kept_record_fields[] = {
    json_field<&KeptRecord::campaign>("campaign"),
    json_field<&KeptRecord::opened>("opened"),
    json_field<&KeptRecord::written>("written", json_defaulted),
};
constexpr JsonRecord<KeptRecord> kept_record{"KeptCampaign", kept_record_fields};

bool read_json(JsonReader& r, KeptRecord& k) { return read_record(r, k, kept_record); }
void write_json(JsonWriter& w, const KeptRecord& k) { write_record(w, k, kept_record); }

std::optional<KeptFile> kept_file(const KnownCampaignFile& known) {
    std::string path = known.path.string();
    if (!is_valid_utf8(path)) return std::nullopt;
    return KeptFile{std::move(path), known.print.size, known.print.hash};
}

KnownCampaignFile known_file(const KeptFile& kept) {
    return KnownCampaignFile{std::filesystem::path(kept.path), FilePrint{kept.size, kept.hash}};
}

}  // namespace

std::string kept_campaign_text(const CampaignDoc& doc) { return kept_campaign_text(doc, known_campaign_files(doc)); }

std::string kept_campaign_text(const CampaignDoc& doc, const CampaignFilesKnown& files) {
    KeptRecord record;
    record.campaign.text = campaign_to_json(doc, JsonLayout::Compact);
    if (files.opened) record.opened = kept_file(*files.opened);
    for (const KnownCampaignFile& f : files.written)
        if (std::optional<KeptFile> kept = kept_file(f)) record.written.push_back(std::move(*kept));
    return json_to_text(record);
}

Result<CampaignDoc> read_kept_campaign(std::string_view text) {
    Result<KeptRecord> record = json_from_text<KeptRecord>(text);
    if (!record) return Error{record.error()};
    Result<CampaignDoc> doc = read_campaign_file(record->campaign.text);
    if (!doc) return doc;
    CampaignFilesKnown files;
    // An entry with an empty path names no file and is dropped. The size and hash come from the
    // record, not from the disk.
    if (record->opened && !record->opened->path.empty()) files.opened = known_file(*record->opened);
    for (const KeptFile& f : record->written)
        if (!f.path.empty()) files.written.push_back(known_file(f));
    note_known_files(*doc, files);
    return doc;
}

// Blank text is answered without a read; for the rest the whole campaign is read and thrown away,
// so true means that read_kept_campaign takes the text.
bool kept_campaign_reads(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return true;
    return static_cast<bool>(read_kept_campaign(text));
}

}  // namespace bm
