// profile_tick: the match's progress into the lifetime record.
#include "profile/profile_tick.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "campaign/progress.h"
#include "model/feedback.h"
#include "profile/achievements.h"

namespace bm {

namespace {

float stat_value(const Game& game, size_t slot) { return slot < game.stats.c.size() ? game.stats.c[slot] : 0.0f; }

void take_snapshot(ProfileTracker& tracker, const Game& game) {
    for (size_t i = 0; i < stat_kind_count; ++i) tracker.stat_base[i] = stat_value(game, i);
    tracker.hall_seen = game.hall.size();
    tracker.end_seen = game.state != 0;
}

// A living creature of the acting side, not a hero and not in chains, that passes `test`.
template <typename Test>
bool own_creature(const Game& game, Test&& test) {
    return std::any_of(game.ents.begin(), game.ents.end(), [&](const Ent& e) {
        return e.alive && !e.hero && e.side == game.cur_side && !e.chained && test(e);
    });
}

void copy_fallen(Profile& profile, ProfileTracker& tracker, const Game& game, uint64_t now) {
    if (game.hall.size() <= tracker.hall_seen) {
        tracker.hall_seen = game.hall.size();
        return;
    }
    for (size_t i = tracker.hall_seen; i < game.hall.size(); ++i) {
        Fallen entry = game.hall[i];
        entry.when = now;
        profile.hall.push_back(entry);
    }
    tracker.hall_seen = game.hall.size();
    trim_profile_hall(profile);
    tracker.dirty = true;
    tracker.upload_pending = true;
}

void add_statistics(Profile& profile, ProfileTracker& tracker, const Game& game) {
    for (size_t i = 0; i < stat_kind_count; ++i) {
        const float current = stat_value(game, i);
        const float d = current - tracker.stat_base[i];
        if (!(d > 0.0f)) continue;
        profile.totals[std::string(stat_keys[i])] += static_cast<double>(d);
        tracker.stat_base[i] = current;
        tracker.dirty = true;
    }
}

// The end of the match, counted once: a win adds to one total and may unlock feats; any other
// end unlocks the defeat.
void count_end(Profile& profile, ProfileTracker& tracker, const Game& game, const ProfileTickFrame& frame,
               uint64_t now, std::vector<std::string>& added) {
    auto unlock = [&](std::string_view id) {
        if (unlock_achievement(profile, id, now)) added.emplace_back(id);
    };
    tracker.end_seen = true;
    tracker.dirty = true;
    if (game.state != 1) {
        unlock("defeat");
        return;
    }
    // The tutorial's win counts among no wins at all: "campaign missions won" means the
    // campaign's, it is no free game either, and no feat asks for a lesson won.
    if (frame.tutorial) return;
    const char* key = frame.coop ? "coop" : game.mission ? "missions" : "wins";
    profile.totals[key] += 1.0;
    if (game.stats.c.size() < 3 || game.stats.c[2] == 0.0f) unlock("flawless");
    if (game.time < 900.0f) unlock("speedrun");
    // Only the built-in campaign's last mission counts: not a campaign file, the tutorial or a test.
    if (!frame.coop && game.mission && game.mission->index == builtin_mission_count - 1 && !frame.other_campaign &&
        !frame.test_play)
        unlock("campaign");
    if (!game.map.sky.empty()) unlock("surface");
}

void announce(Game& game, AudioState& audio, const std::string& id) {
    // The name goes as a reference, so that the line follows a later change of language whole.
    const std::string name = achievement_name_ref(id);
    append_log(game, "msg.achievement", {name});
    play_sfx(audio, 25, 0.8f, 0.0f);
}

}  // namespace

uint64_t unix_seconds(double wall_clock) { return to_u64(wall_clock); }

std::vector<std::string> profile_tick(Profile& profile, ProfileTracker& tracker, Game& game,
                                      const ProfileTickFrame& frame, uint64_t now, AudioState& audio) {
    if (frame.title_menu) return {};
    if (frame.covered && game.state == 0) return {};
    if (is_title_demo(game) || frame.test_play) {
        tracker.last_time = 0.0f;
        return {};
    }
    const float t = game.time;
    if (tracker.last_time == 0.0f || tracker.last_time > t + 0.5f) take_snapshot(tracker, game);
    tracker.last_time = std::max(t, 0.01f);
    tracker.tick_timer += frame.dt;
    const bool ended_now = game.state != 0 && !tracker.end_seen;
    if (!ended_now && !(tracker.tick_timer >= 5.0f)) return {};

    const float elapsed = tracker.tick_timer;
    tracker.tick_timer = 0.0f;
    std::vector<std::string> added;
    copy_fallen(profile, tracker, game, now);
    add_statistics(profile, tracker, game);
    if (game.state == 0) {
        profile.totals["minutes"] += static_cast<double>(elapsed) / 60.0;
        tracker.dirty = true;
    }
    auto unlock = [&](std::string_view id) {
        if (unlock_achievement(profile, id, now)) added.emplace_back(id);
    };
    if (own_creature(game, [](const Ent& e) {
            return e.kind != UnitKind::Worker && e.kind != UnitKind::Trader && e.level >= 10;
        }))
        unlock("legend");
    if (own_creature(game, [](const Ent& e) { return e.kind == UnitKind::Wyrm; })) unlock("wyrm");
    if (game.hand.size() >= 8) unlock("fullhand");
    if (ended_now) count_end(profile, tracker, game, frame, now, added);
    for (std::string& id : check_achievement_tiers(profile, now)) added.push_back(std::move(id));
    if (!added.empty()) {
        tracker.dirty = true;
        tracker.upload_pending = true;
        for (const std::string& id : added) announce(game, audio, id);
    }
    return added;
}

}  // namespace bm
