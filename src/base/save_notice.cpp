// save_notice: the saved or save-failed toast.
#include "base/save_notice.h"

#include "base/data_folder.h"
#include "base/kept_file.h"
#include "base/lang.h"
#include "base/result.h"
#include "base/system_reason.h"

namespace bm {

namespace {

// Where another program's text went that a save swapped out and could not put back. A text left
// under a temporary's name is promised a name of its own only where the next start finds it
// (`marked`); else the player is told what the start will do with it: remove it as a leftover in
// the folders it cleans, leave it as it is elsewhere.
std::string kept_aside_notice(const LeftFile& left) {
    const std::string reason = reason_text(left.reason);
    const bool stays = !left.stays.empty();
    std::string text;
    if (!left.kept.empty()) {
        text = tr_args("left.kept_aside", {left.path.string(), left.kept.string(), reason});
        if (stays)
            text += " " + tr_args(left.marked ? "left.kept_also_in" : "left.kept_also_in_unmarked", {left.stays.string()});
    } else if (stays) {
        text = tr_args(left.marked ? "left.kept_in_place" : "left.kept_in_place_unmarked",
                       {left.path.string(), left.stays.string(), reason});
    } else {
        text = tr_args("left.kept_gone", {left.path.string(), left.gone.string(), reason});
    }
    if (stays && !left.marked)
        text += " " + tr_args(is_in_game_folder(left.stays) ? "left.kept_unmarked" : "left.kept_unmarked_elsewhere",
                              {left.stays.string()});
    return text;
}

}  // namespace

std::string left_file_notice(const LeftFile& left) {
    const std::string_view key = left_notice_key(left.why);
    switch (left.why) {
        case LeftBecause::Folder:
            return tr_args(key, {left.path.string(), left.folder.string(), reason_text(left.reason)});
        case LeftBecause::NotWritten: return tr_args(key, {left.path.string(), reason_text(left.reason)});
        case LeftBecause::KeptAside: return kept_aside_notice(left);
        default: return tr_args(key, {left.path.string()});
    }
}

std::string saved_file_notice(std::string_view saved_key, const std::filesystem::path& path, const Status& written,
                              const std::vector<LeftFile>& left) {
    std::string text = written ? tr_args(saved_key, {path.string()})
                               : tr_args("save.failed", {path.string(), reason_text(written.error())});
    for (size_t i = 0; i < left.size(); ++i) text += (i == 0 ? ". " : " ") + left_file_notice(left[i]);
    return text;
}

}  // namespace bm
