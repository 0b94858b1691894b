// profile_store: the profile's bookkeeping, the start-up read, the merge of a profile the account
// service sent, and the frame step that stores it and hands the account client its requests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/store.h"
#include "model/profile.h"

namespace bm {

inline constexpr std::string_view profile_key = "bm.profile";
// An entry that could not be read is kept once under this name before the first write.
inline constexpr std::string_view profile_unreadable_key = "bm.profile.unreadable";

// The account client's requests about the profile, both on the path "api/profile".
inline constexpr uint8_t profile_fetch_request = 19;
inline constexpr uint8_t profile_upload_request = 20;
inline constexpr uint8_t account_idle = 255;

// Never stored; starts with the program.
struct ProfileTracker {
    std::array<float, 17> stat_base{};  // the match's statistics as last added to the totals
    size_t hall_seen = 0;               // entries of the match's hall already copied
    float last_time = 0.0f;             // match time of the last tick; 0 = no match followed
    float tick_timer = 0.0f;            // real seconds since the last tick
    bool end_seen = false;              // the match's end was already there or is counted
    bool dirty = false;                 // changed since last stored
    bool upload_pending = false;        // to be sent to the account service
    float write_timer = 0.0f;           // real seconds since the last store write
    float upload_timer = 0.0f;          // real seconds since the last upload request
    bool fetch_requested = false;       // a login succeeded; fetch the service's copy
    // The bytes of a stored entry that did not read at start-up; the first write moves the entry
    // aside before it replaces it.
    std::optional<std::string> unreadable;
};

// What the profile needs of the account client: whether a login is stored, the pending request
// (255 idle) with the path and body it was given, and the slot of a received profile text.
struct ProfileAccountLink {
    bool session = false;
    uint8_t pending = account_idle;
    std::string path;
    std::string body;
    std::optional<std::string> received_profile;
};

// The start-up read of `bm.profile`: a text that reads becomes the profile; a missing entry gives
// the empty one, and so does an unreadable one, whose bytes the tracker keeps for the first write.
Profile load_profile(KeyValueStore& store, ProfileTracker& tracker);

// Merges a received profile text into `profile`; an unreadable text changes nothing.
void merge_profile(Profile& profile, ProfileTracker& tracker, std::string_view received, uint64_t now);

// Once a frame after the profile tick: the merge, the fetch request, the timers, the store write,
// the upload request. `dt` is the shell's clamped frame time.
void profile_store_step(Profile& profile, ProfileTracker& tracker, ProfileAccountLink& account,
                        KeyValueStore& store, float dt, uint64_t now);

// Drops the oldest entries until at most `profile_hall_limit` remain.
void trim_profile_hall(Profile& profile);

}  // namespace bm
