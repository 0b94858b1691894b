// campaign_saving: campaign files written beside the others, each to its own name.
#include "campaign/campaign_saving.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "base/capped_read.h"
#include "base/data_folder.h"
#include "base/file_writer.h"
#include "base/temporary_file.h"
#include "campaign/campaign_limits.h"

namespace bm {

namespace {

// One spelling per file, so that the path a file was opened by and the one it is written by
// compare equal.
std::filesystem::path plain_path(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return (ec ? path : absolute).lexically_normal();
}

std::shared_ptr<CampaignFileLog> file_log_of(CampaignDoc& doc) {
    if (!doc.files.log) doc.files.log = std::make_shared<CampaignFileLog>();
    return doc.files.log;
}

// The text the campaign knows the file at `path` to hold, when it is the file it was opened from
// or one it wrote.
std::optional<FilePrint> known_print(CampaignFileLog& log, const std::filesystem::path& path) {
    std::lock_guard<std::mutex> guard(log.lock);
    if (log.opened && log.opened->path == path) return log.opened->print;
    for (auto it = log.written.rbegin(); it != log.written.rend(); ++it)
        if (it->path == path) return it->print;
    return std::nullopt;
}

void note_written(CampaignFileLog& log, const std::filesystem::path& written, FilePrint print) {
    const std::filesystem::path path = plain_path(written);
    std::lock_guard<std::mutex> guard(log.lock);
    if (log.opened && log.opened->path == path) log.opened->print = print;
    std::vector<KnownCampaignFile>& files = log.written;
    std::erase_if(files, [&](const KnownCampaignFile& f) { return f.path == path; });
    files.push_back(KnownCampaignFile{path, print});
    if (files.size() > max_campaign_files_written)
        files.erase(files.begin(), files.end() - static_cast<std::ptrdiff_t>(max_campaign_files_written));
}

}  // namespace

void note_opened_from(CampaignDoc& doc, const std::filesystem::path& path, std::string_view bytes) {
    std::shared_ptr<CampaignFileLog> log = file_log_of(doc);
    std::lock_guard<std::mutex> guard(log->lock);
    log->opened = KnownCampaignFile{plain_path(path), file_print(bytes)};
}

std::optional<std::filesystem::path> opened_from(const CampaignDoc& doc) {
    const std::shared_ptr<CampaignFileLog> log = doc.files.log;
    if (!log) return std::nullopt;
    std::lock_guard<std::mutex> guard(log->lock);
    if (!log->opened) return std::nullopt;
    return log->opened->path;
}

CampaignFilesKnown known_campaign_files(const CampaignDoc& doc) {
    const std::shared_ptr<CampaignFileLog> log = doc.files.log;
    if (!log) return {};
    std::lock_guard<std::mutex> guard(log->lock);
    return CampaignFilesKnown{log->opened, log->written};
}

void note_known_files(CampaignDoc& doc, const CampaignFilesKnown& files) {
    std::shared_ptr<CampaignFileLog> log = file_log_of(doc);
    std::lock_guard<std::mutex> guard(log->lock);
    if (files.opened) log->opened = KnownCampaignFile{plain_path(files.opened->path), files.opened->print};
    for (const KnownCampaignFile& f : files.written) {
        const std::filesystem::path path = plain_path(f.path);
        std::erase_if(log->written, [&](const KnownCampaignFile& known) { return known.path == path; });
        log->written.push_back(KnownCampaignFile{path, f.print});
    }
    if (log->written.size() > max_campaign_files_written)
        log->written.erase(log->written.begin(),
                           log->written.end() - static_cast<std::ptrdiff_t>(max_campaign_files_written));
}

void mark_campaign_clean(CampaignDoc& doc) {
    std::shared_ptr<CampaignFileLog> log = file_log_of(doc);
    auto snapshot = std::make_shared<CampaignDoc>(doc);
    // The copy leaves the log out: the log holding it would keep itself alive.
    snapshot->files = CampaignFiles{};
    std::lock_guard<std::mutex> guard(log->lock);
    log->clean = std::move(snapshot);
}

bool has_unsaved_changes(const CampaignDoc& doc) {
    const std::shared_ptr<CampaignFileLog> log = doc.files.log;
    if (!log) return true;
    std::shared_ptr<const CampaignDoc> clean;
    {
        std::lock_guard<std::mutex> guard(log->lock);
        clean = log->clean;
    }
    return !clean || !(*clean == doc);
}

uint64_t queue_campaign_save(SaveWriter& writer, CampaignDoc& doc) {
    std::shared_ptr<CampaignFileLog> log = file_log_of(doc);
    auto saved = std::make_shared<CampaignDoc>(doc);
    saved->files = CampaignFiles{};
    QueuedWrite write{saves_folder() / campaign_file_name(doc.name), campaign_to_json(doc)};
    write.numbered = true;
    write.mode = FileMode::Player;
    {
        std::lock_guard<std::mutex> guard(log->lock);
        if (log->opened) write.home = log->opened->path;
    }
    // Saved with nothing changed, the campaign its file holds keeps that file's own bytes (its
    // layout and escapes as another program or the maker wrote them, a byte-order mark): a save
    // writes anew only what the maker changed. Looked at on the writer's thread, where the file is
    // read anyway.
    if (!write.home.empty() && !has_unsaved_changes(doc)) {
        write.make = [home = write.home, same = std::shared_ptr<const CampaignDoc>(saved),
                      text = std::move(write.bytes)]() mutable {
            std::optional<std::string> held = read_whole_file(home);
            if (held) {
                const CampaignFileRead read = read_campaign_bytes(*held);
                if (read.doc && *read.doc == *same) return std::move(*held);
            }
            return std::move(text);
        };
    }
    // Asked and told on the writer's thread, in the order of the writes: a save queued behind
    // this one knows the file this one went to.
    write.known = [log](const std::filesystem::path& path) { return known_print(*log, plain_path(path)); };
    write.done = [log, saved = std::shared_ptr<const CampaignDoc>(std::move(saved))](
                     const Status& status, const std::filesystem::path& path, std::string& bytes) {
        if (!status) return;
        note_written(*log, path, file_print(bytes));
        std::lock_guard<std::mutex> guard(log->lock);
        log->clean = saved;
    };
    write.notice_key = "campaign.saved";
    return queue_watched_write(writer, std::move(write));
}

}  // namespace bm
