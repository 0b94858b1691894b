// profile_store: bookkeeping, start-up read, merge and the frame's store step.
#include "profile/profile_store.h"

#include <algorithm>
#include <cmath>

#include "profile/achievements.h"
#include "profile/profile_json.h"

namespace bm {

namespace {

// Level, kills and cause of death are not compared: two entries that differ only there count as
// one.
bool same_fallen(const Fallen& a, const Fallen& b) { return a.when == b.when && a.name == b.name && a.kind == b.kind; }

// A NaN on either side takes the other value.
double merged_total(double local, double received) {
    // Needed because std::max returns its first argument when a comparison with NaN fails, so a
    // local NaN would otherwise stay for good.
    if (std::isnan(local)) return received;
    if (std::isnan(received)) return local;
    return std::max(local, received);
}

}  // namespace

void trim_profile_hall(Profile& profile) {
    // Relies on the oldest entries being at the front; a caller that adds out of order must sort
    // first.
    if (profile.hall.size() > profile_hall_limit)
        profile.hall.erase(profile.hall.begin(),
                           profile.hall.begin() + static_cast<std::ptrdiff_t>(profile.hall.size() - profile_hall_limit));
}

Profile load_profile(KeyValueStore& store, ProfileTracker& tracker) {
    // Starts the bookkeeping afresh, so an earlier `unreadable` cannot outlive this read.
    tracker = ProfileTracker{};
    if (std::optional<std::string> text = store_get(store, profile_key)) {
        if (Result<Profile> read = read_profile(*text)) return std::move(*read);
        tracker.unreadable = std::move(*text);
        return Profile{};
    }
    // Missing, or present but not UTF-8 (the store gives none for both).
    tracker.unreadable = store_get_bytes(store, profile_key);
    return Profile{};
}

void merge_profile(Profile& profile, ProfileTracker& tracker, std::string_view received, uint64_t now) {
    // The whole text is parsed before `profile` is touched, so a fault cannot leave it half
    // merged.
    Result<Profile> read = read_profile(received);
    if (!read) return;
    const Profile& other = *read;
    for (const auto& [key, value] : other.totals) {
        auto [it, fresh] = profile.totals.emplace(key, 0.0);
        // Takes the larger total and not the sum, so merging the same copy twice changes nothing:
        // 120 and 90 give 120. A key new to the profile starts from 0.
        it->second = merged_total(it->second, value);
    }
    for (const auto& [id, when] : other.unlocked) {
        auto [it, fresh] = profile.unlocked.emplace(id, when);
        // The earlier unlock time wins.
        if (!fresh) it->second = std::min(it->second, when);
    }
    for (const Fallen& entry : other.hall) {
        // Also searches the entries added by this loop, so a repeat within the received hall is
        // dropped too.
        const bool known = std::any_of(profile.hall.begin(), profile.hall.end(),
                                       [&](const Fallen& f) { return same_fallen(f, entry); });
        if (!known) profile.hall.push_back(entry);
    }
    // Has to precede the trim, which cuts from the front. Entries of equal time keep their order,
    // local ones first.
    if (profile.hall.size() >= 2)
        std::stable_sort(profile.hall.begin(), profile.hall.end(),
                         [](const Fallen& a, const Fallen& b) { return a.when < b.when; });
    trim_profile_hall(profile);
    check_achievement_tiers(profile, now);  // reached tiers unlock silently
    tracker.dirty = true;
    // Compared last, after the trim and the tier unlocks: an upload is due only if the result
    // differs from what the service sent.
    tracker.upload_pending = !(profile == other);
}

void profile_store_step(Profile& profile, ProfileTracker& tracker, ProfileAccountLink& account,
                        KeyValueStore& store, float dt, uint64_t now) {
    if (account.received_profile) {
        std::string text = std::move(*account.received_profile);
        account.received_profile.reset();
        merge_profile(profile, tracker, text, now);
    }
    // The flag stays set until there is a session and the single request slot is idle, so the
    // fetch is delayed and not lost.
    if (tracker.fetch_requested && account.session && account.pending == account_idle) {
        account.pending = profile_fetch_request;
        account.path = "api/profile";
        account.body.clear();
        tracker.fetch_requested = false;
    }
    tracker.write_timer += dt;
    tracker.upload_timer += dt;
    // Changes are gathered for up to 10 seconds, but a pending upload has them stored at once.
    if (tracker.dirty && (tracker.write_timer > 10.0f || tracker.upload_pending)) {
        tracker.write_timer = 0.0f;
        tracker.dirty = false;
        // An entry that does not read is moved aside by the write that replaces it.
        tracker.unreadable.reset();
        store_replace(store, profile_key, write_profile(profile),
                      [](std::string_view text) { return read_profile(text).ok(); });
    }
    // A wanted fetch goes first, and the upload keeps its flag until the slot is idle and 30
    // seconds have passed since the last one.
    if (tracker.upload_pending && account.session && tracker.upload_timer > 30.0f && !tracker.fetch_requested &&
        account.pending == account_idle) {
        account.pending = profile_upload_request;
        account.path = "api/profile";
        account.body = write_profile(profile);
        tracker.upload_pending = false;
        tracker.upload_timer = 0.0f;
    }
}

}  // namespace bm
