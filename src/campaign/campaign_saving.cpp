// campaign_saving: campaign files written beside the others, each to its own name.
#include "campaign/campaign_saving.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace bm {

namespace {

// Whether the file at `path` holds one of the texts; only a file of a remembered size is read.
bool holds_one_of(const std::vector<FilePrint>& prints, const std::filesystem::path& path) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return false;
    const bool sized = std::any_of(prints.begin(), prints.end(), [&](const FilePrint& p) { return p.size == size; });
    if (!sized) return false;
    const std::optional<std::string> bytes = read_whole_file(path);
    if (!bytes) return false;
    const FilePrint print = file_print(*bytes);
    return std::find(prints.begin(), prints.end(), print) != prints.end();
}

void remember(CampaignFilePrints& files, FilePrint print) {
    std::vector<FilePrint>& prints = files.prints;
    prints.erase(std::remove(prints.begin(), prints.end(), print), prints.end());
    prints.push_back(print);
    if (prints.size() > max_campaign_file_prints)
        prints.erase(prints.begin(), prints.end() - static_cast<std::ptrdiff_t>(max_campaign_file_prints));
}

}  // namespace

uint64_t queue_campaign_save(SaveWriter& writer, CampaignDoc& doc) {
    std::string text = campaign_to_json(doc);
    // Remembered before the write runs: a second save queued behind this one finds this text in
    // the file and knows it as its own.
    remember(doc.files, file_print(text));
    QueuedWrite write{saves_folder() / campaign_file_name(doc.name), std::move(text)};
    write.numbered = true;
    write.own = [prints = doc.files.prints](const std::filesystem::path& path) { return holds_one_of(prints, path); };
    write.notice_key = "campaign.saved";
    return queue_watched_write(writer, std::move(write));
}

}  // namespace bm
