// Fuzzes the settings reader. What reads is written, read and written again: a float that was not
// finite is written as null and comes back as its default, so from the second writing on the text
// must not change, and every text the writer makes must read. Every number read lies in its
// setting's range.
#include "fuzz/harness.h"

#include "menu/settings.h"

#include <string>
#include <string_view>

namespace {

using namespace bm;

int run(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Result<Settings> first = read_settings(text);
    if (!first) return 0;
    const Settings& s = *first;
    fuzz::require(s.volume >= 0.0f && s.volume <= 1.0f && s.music_volume >= 0.0f && s.music_volume <= 1.0f);
    for (float speed : {s.rotate_speed, s.pan_speed, s.zoom_speed}) fuzz::require(speed >= 0.25f && speed <= 2.5f);
    fuzz::require(s.game_speed >= 1.0f && s.game_speed <= 2.0f);
    const std::string written = settings_text(*first);
    Result<Settings> second = read_settings(written);
    fuzz::require(static_cast<bool>(second));
    const std::string rewritten = settings_text(*second);
    Result<Settings> third = read_settings(rewritten);
    fuzz::require(static_cast<bool>(third));
    fuzz::require(settings_text(*third) == rewritten);
    return 0;
}

}  // namespace

BM_FUZZ_HARNESS(settings, run)
