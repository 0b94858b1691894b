// save_notice: the saved or save-failed toast.
#include "base/save_notice.h"

#include "base/lang.h"

namespace bm {

std::string saved_file_notice(std::string_view saved_key, const std::filesystem::path& path, const Status& written) {
    if (written) return tr_args(saved_key, {path.string()});
    return tr_args("save.failed", {path.filename().string(), written.error()});
}

}  // namespace bm
