// Fuzzes the profile reader. What reads is written, read and written again: a float that was not
// finite is written as null and comes back as 0, so from the second writing on the text must not
// change, and every text the writer makes must read.
#include "fuzz/harness.h"

#include "profile/profile_json.h"

#include <string>
#include <string_view>

namespace {

using namespace bm;

int run(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Result<Profile> first = read_profile(text);
    if (!first) return 0;
    const std::string written = write_profile(*first);
    Result<Profile> second = read_profile(written);
    fuzz::require(static_cast<bool>(second));
    const std::string rewritten = write_profile(*second);
    Result<Profile> third = read_profile(rewritten);
    fuzz::require(static_cast<bool>(third));
    fuzz::require(write_profile(*third) == rewritten);
    return 0;
}

}  // namespace

BM_FUZZ_HARNESS(profile, run)
