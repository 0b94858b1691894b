// save_notice: the saved or save-failed toast.
#include "base/save_notice.h"

#include "base/lang.h"

namespace bm {

std::string saved_file_notice(std::string_view saved_key, const std::filesystem::path& path, const Status& written,
                              const std::optional<LeftFile>& left) {
    std::string text = written ? tr_args(saved_key, {path.string()})
                               : tr_args("save.failed", {path.string(), written.error()});
    if (left) text += ". " + tr_args(left_notice_key(left->why), {left->path.string()});
    return text;
}

}  // namespace bm
