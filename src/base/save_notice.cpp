// save_notice: the saved or save-failed toast.
#include "base/save_notice.h"

#include "base/lang.h"
#include "base/system_reason.h"

namespace bm {

namespace {

// Whether a path lies in a folder whose leftover temporary files the start-up removes.
bool is_in_cleaned_folder(const std::filesystem::path& path) {
    const auto plain = [](const std::filesystem::path& p) {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(p, ec);
        return (ec ? p : absolute).lexically_normal();
    };
    const std::filesystem::path folder = plain(path.parent_path());
    return folder == plain(saves_folder()) || folder == plain(store_folder());
}

// Where another program's text went that a save swapped out and could not put back.
std::string kept_aside_notice(const LeftFile& left) {
    const std::string reason = reason_text(left.reason);
    std::string text;
    if (!left.kept.empty()) {
        text = tr_args("left.kept_aside", {left.path.string(), left.kept.string(), reason});
        if (!left.stays.empty()) text += " " + tr_args("left.kept_also_in", {left.stays.string()});
    } else if (!left.stays.empty()) {
        text = tr_args("left.kept_in_place", {left.path.string(), left.stays.string(), reason});
    } else {
        text = tr_args("left.kept_gone", {left.path.string(), left.gone.string(), reason});
    }
    if (!left.stays.empty() && !left.marked && is_in_cleaned_folder(left.stays))
        text += " " + tr_args("left.kept_unmarked", {left.stays.string()});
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

bool notice_stays(const Status& written, const std::vector<LeftFile>& left) { return !written || !left.empty(); }

}  // namespace bm
