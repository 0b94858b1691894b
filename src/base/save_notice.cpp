// save_notice: the saved or save-failed toast.
#include "base/save_notice.h"

#include "base/lang.h"

namespace bm {

std::string left_file_notice(const LeftFile& left) {
    const std::string_view key = left_notice_key(left.why);
    switch (left.why) {
        case LeftBecause::Folder:
            return tr_args(key, {left.path.string(), left.folder.string(), left.reason});
        case LeftBecause::NotWritten: return tr_args(key, {left.path.string(), left.reason});
        case LeftBecause::KeptAside: return tr_args(key, {left.path.string(), left.kept.string(), left.reason});
        default: return tr_args(key, {left.path.string()});
    }
}

std::string saved_file_notice(std::string_view saved_key, const std::filesystem::path& path, const Status& written,
                              const std::vector<LeftFile>& left) {
    std::string text = written ? tr_args(saved_key, {path.string()})
                               : tr_args("save.failed", {path.string(), written.error()});
    for (size_t i = 0; i < left.size(); ++i) text += (i == 0 ? ". " : " ") + left_file_notice(left[i]);
    return text;
}

}  // namespace bm
