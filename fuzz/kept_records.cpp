// kept_records: fuzzes the two records the start-up reads back from the store folder: the
// kept texts' lines and the campaign the editor kept when the game ended. Any bytes read without
// a crash; a kept text's line names only a temporary's whole path and a file's name, so that no
// record makes the start touch a file the writer did not make; a kept campaign that reads is
// written again and reads the same.
#include "fuzz/harness.h"

#include "base/data_folder.h"
#include "base/kept_texts.h"
#include "base/result.h"
#include "base/store.h"
#include "base/temporary_file.h"
#include "campaign/campaign_doc.h"
#include "campaign/kept_campaign.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {

using namespace bm;

int run(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A line names only what the writer makes: a temporary's whole path as the system sees it
    // (no null byte ends it early), and the name of the file it was made for.
    for (const KeptTextRecord& r : read_kept_text_records(bytes)) {
        const std::string& path = r.path.native();
        fuzz::require(std::strlen(path.c_str()) == path.size() && r.path.is_absolute());
        fuzz::require(is_writer_temporary_name(r.path.filename().string()));
        fuzz::require(is_plain_file_name(r.target_name));
    }

    Result<CampaignDoc> doc = read_kept_campaign(bytes);
    fuzz::require(static_cast<bool>(doc) == kept_campaign_reads(bytes) ||
                  bytes.find_first_not_of(" \t\r\n") == std::string_view::npos);
    if (!doc) return 0;
    const std::string again = kept_campaign_text(*doc);
    Result<CampaignDoc> reread = read_kept_campaign(again);
    fuzz::require(static_cast<bool>(reread));
    fuzz::require(campaign_to_json(*reread) == campaign_to_json(*doc));
    return 0;
}

}  // namespace

BM_FUZZ_HARNESS(kept_records, run)
