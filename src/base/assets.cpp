// assets: lookup over the table the build embeds.
#include "base/assets.h"

namespace bm {

std::optional<std::string_view> find_asset(std::string_view path) {
    for (const EmbeddedAsset& a : embedded_assets())
        if (a.path == path) return a.data;
    return std::nullopt;
}

}  // namespace bm
