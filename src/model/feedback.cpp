// feedback: the bounded queues of messages, hints, sounds, effects and particles.
#include "model/feedback.h"

#include "base/numeric.h"
#include "base/rng.h"
#include "model/master_swap.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <utility>

namespace bm {

namespace {

// Queues what the player is told and shown: log messages, sound cues, effects and particles, each
// list held to its cap. Some calls reach the viewer only while the viewer's side is acting; others
// ask whether the side addressed is the viewer's and has a master, whoever acts. Logged messages
// end in append_record, which reuses records and strings kept per thread where it can. When full,
// the log and the ground marks give up their oldest entry, while the sound, effect and particle
// queues drop the new one.
bool viewer_acts(const Game& game) { return game.cur_side == game.viewer_side; }

// Whether what is meant for `side` reaches the viewer whoever acts: the side is the viewer's and
// the viewer is a master of the match.
bool meant_for_viewer(const Game& game, SideIndex side) {
    return side == game.viewer_side && has_master(game, game.viewer_side);
}

// Does not ask who is acting; callers settle that first. A cue without a position carries nullopt.
void push_cue(Game& game, std::optional<MapPoint> at, uint8_t sound) {
    if (game.sounds.size() < max_sounds) game.sounds.push_back(SoundCue{at, sound});
}

void append_cue(Game& game, std::optional<MapPoint> at, uint8_t sound) {
    if (viewer_acts(game)) push_cue(game, at, sound);
}

void append_particle(Game& game, const Particle& p) {
    if (game.particles.size() < max_particles) game.particles.push_back(p);
}

// A single particle with age 0.
Particle single(float x, float y, float z, float vx, float vy, float vz, float life, Rgba colour, float size,
                uint8_t kind) {
    return Particle{x, y, z, vx, vy, vz, 0.0f, life, colour, size, kind};
}

void ring_of_preset_four(Game& game, float x, float y) {
    for (int j = 0; j < 12; ++j) {
        // Twelve steps of 0.52 radians reach 5.72 at the last particle, just short of a full turn,
        // so the ring closes evenly. The velocity is at right angles to the radius, which makes
        // the particles circle as they rise.
        const float a = 0.52f * static_cast<float>(j);
        const float c = std::cos(a);
        const float s = std::sin(a);
        append_particle(game, single(x + 0.3f * c, y + 0.3f * s, 0.1f + 0.03f * static_cast<float>(j), -0.3f * s,
                                     0.3f * c, 0.9f, 1.3f, {120, 255, 140, 255}, 0.05f, 4));
    }
}

void ground_mark_of_preset_one(Game& game, float x, float y) {
    // The oldest mark goes before the new one is added, so the list stays within its cap and the
    // newest mark always shows.
    if (game.ground_marks.size() >= max_ground_marks) game.ground_marks.erase(game.ground_marks.begin());
    game.ground_marks.push_back(single(x, y, 0.0f, 0.0f, 0.0f, 0.0f, 20.0f, {0, 0, 0, 0}, 0.8f, 7));
}

// k x s truncated (negative or NaN gives 0), at least m.
uint32_t splash_count(float k, float s, uint32_t m) {
    // With k 10 and m 8, a size of 0.5 gives 5 and is raised to 8, while a size of 2 gives 20.
    const int32_t n = to_i32(k * s);
    const uint32_t v = n < 0 ? 0u : static_cast<uint32_t>(n);
    return v < m ? m : v;
}

// At most this many arguments reach a side's message; the wave messages give two.
constexpr size_t max_side_message_args = 4;

// Log records handed back, kept per thread with their strings' room. A fresh record's texts get
// room for the longest keys and references, so that a reused one is rarely too small.
constexpr size_t spare_messages_kept = 64;
constexpr size_t spare_texts_kept = 256;
constexpr size_t fresh_text_room = 40;
constexpr size_t fresh_arg_slots = 4;

std::string fresh_text() {
    std::string text;
    text.reserve(fresh_text_room);
    return text;
}

// Both lists start full, so that a match posting more messages at once than it did before takes
// kept records instead of new ones.
std::vector<LogMessage>& spare_messages() {
    // Built on a thread's first call and owned by that thread, so no lock is needed; the reference
    // must not be passed to another thread.
    thread_local std::vector<LogMessage> list = [] {
        std::vector<LogMessage> l(spare_messages_kept);
        for (LogMessage& m : l) {
            m.key = fresh_text();
            // Only slots are reserved here. The strings to fill them come from spare_texts when
            // fill_args needs them.
            m.args.reserve(fresh_arg_slots);
        }
        return l;
    }();
    return list;
}

std::vector<std::string>& spare_texts() {
    thread_local std::vector<std::string> list = [] {
        std::vector<std::string> l(spare_texts_kept);
        for (std::string& text : l) text = fresh_text();
        return l;
    }();
    return list;
}

// The record returned may still hold the key and arguments of an earlier message, so the caller
// must overwrite both. The reference holds only until the log next changes.
LogMessage& next_log_record(Game& game) {
    if (game.log.size() >= max_log_messages) {
        // The oldest record leaves the log and is written over as the newest.
        std::rotate(game.log.begin(), game.log.begin() + 1, game.log.end());
        // The rotation moved the former first record to the end and left the size unchanged, so
        // the log stays in order of age.
        return game.log.back();
    }
    std::vector<LogMessage>& spares = spare_messages();
    if (spares.empty()) {
        LogMessage m{fresh_text(), {}};
        m.args.reserve(fresh_arg_slots);
        game.log.push_back(std::move(m));
    } else {
        // Moving the record out takes its strings' room along; the emptied shell left in the spare
        // list is then popped.
        game.log.push_back(std::move(spares.back()));
        spares.pop_back();
    }
    return game.log.back();
}

// Writes `args` into `out`, keeping the strings it already has and parking the ones left over.
void fill_args(std::vector<std::string>& out, std::span<const MessageArg> args) {
    std::vector<std::string>& texts = spare_texts();
    // At most one of the two loops runs. A record with three strings reused for one argument parks
    // two of them, or frees them if 256 are already parked.
    while (out.size() > args.size()) {
        if (texts.size() < spare_texts_kept) texts.push_back(std::move(out.back()));
        out.pop_back();
    }
    while (out.size() < args.size()) {
        if (texts.empty()) {
            out.push_back(fresh_text());
        } else {
            out.push_back(std::move(texts.back()));
            texts.pop_back();
        }
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const MessageArg& a = args[i];
        std::string& text = out[i];
        // Assigning first wipes the old text but keeps its room; the argument is then head, tail
        // and the first own_size characters of own, joined.
        text.assign(a.head);
        text.append(a.tail);
        text.append(a.own.data(), a.own_size);
    }
}

void append_record(Game& game, std::string_view key, std::span<const MessageArg> args) {
    LogMessage& m = next_log_record(game);
    m.key.assign(key);
    fill_args(m.args, args);
}

// The viewer's master is not swapped in to hear it: feedback leaves the order of the waiting
// masters, and so the match, as it was.
void notify_viewer_of(Game& game, std::string_view key, std::span<const MessageArg> args, uint8_t sound) {
    // Given the viewer's own side, this test comes down to whether the viewer has a master.
    if (!meant_for_viewer(game, game.viewer_side)) return;
    append_record(game, key, args);
    if (sound != no_sound) push_cue(game, std::nullopt, sound);
}

}  // namespace

// Dropped without a trace when another side is acting; notify_viewer is the call that gets through
// regardless.
void post_message(Game& game, std::string_view key, std::initializer_list<MessageArg> args) {
    if (viewer_acts(game)) append_record(game, key, {args.begin(), args.size()});
}

// Passes no gate at all: the message is logged whoever acts and whether or not the viewer has a
// master.
void append_log(Game& game, std::string_view key, std::initializer_list<MessageArg> args) {
    append_record(game, key, {args.begin(), args.size()});
}

// Takes the room for each full queue at once, so that pushes below the cap neither allocate nor
// move the entries already there.
void reserve_feedback_queues(Game& game) {
    if (game.log.capacity() < max_log_messages) game.log.reserve(max_log_messages);
    if (game.sounds.capacity() < max_sounds) game.sounds.reserve(max_sounds);
    if (game.effects.capacity() < max_effects) game.effects.reserve(max_effects);
    if (game.particles.capacity() < max_particles) game.particles.reserve(max_particles);
    if (game.ground_marks.capacity() < max_ground_marks) game.ground_marks.reserve(max_ground_marks);
}

void recycle_log(Game& game) {
    std::vector<LogMessage>& spares = spare_messages();
    for (LogMessage& m : game.log) {
        // Records that find the spare list full stay in the log and are freed by the clear below.
        // The list belongs to the calling thread, so only messages posted on that thread can reuse
        // them.
        if (spares.size() >= spare_messages_kept) break;
        spares.push_back(std::move(m));
    }
    game.log.clear();
}

void show_hint(Game& game, uint8_t slot, std::string_view key) {
    // Tested before the time is stamped, so a hint held back here does not use up its slot's 30
    // seconds.
    if (!viewer_acts(game) || !game.hints_on) return;
    if (slot >= hint_slot_count) return;
    // A slot shown at second 100 is free again only after 130, not at 130 itself. The negated test
    // also holds the hint back when a time is NaN.
    if (!(game.time - game.hint_times[slot] > 30.0f)) return;
    game.hint_times[slot] = game.time;
    post_message(game, key);
}

void notify_viewer(Game& game, std::string_view key, std::initializer_list<MessageArg> args, uint8_t sound) {
    notify_viewer_of(game, key, {args.begin(), args.size()}, sound);
}

void post_message_for_side(Game& game, SideIndex side, std::string_view key,
                           std::initializer_list<MessageArg> args) {
    if (meant_for_viewer(game, side)) append_record(game, key, {args.begin(), args.size()});
}

void queue_sound_for_side(Game& game, SideIndex side, uint8_t sound, std::optional<MapPoint> at) {
    if (meant_for_viewer(game, side)) push_cue(game, at, sound);
}

void raise_alarm(Game& game, uint8_t slot, std::string_view key, uint8_t sound) {
    // Unlike show_hint this does not ask who is acting or whether hints are on. The slots are the
    // same ones, so a hint and an alarm sharing a slot hold each other back; the range check must
    // come before hint_times is indexed.
    if (!meant_for_viewer(game, game.viewer_side) || slot >= hint_slot_count) return;
    if (!(game.time - game.hint_times[slot] > 30.0f)) return;
    game.hint_times[slot] = game.time;
    append_record(game, key, {});
    if (sound != no_sound) push_cue(game, std::nullopt, sound);
}

// Takes one of two ways. A side other than the viewer's that has a master, in a session mode other
// than 2, has its message told to the viewer under network_key. In the remaining cases the side is
// made the acting one for a moment, and the message and sound pass the usual test of whether the
// viewer acts.
void post_message_to_side(Game& game, std::string_view key, std::string_view network_key,
                          std::initializer_list<MessageArg> args, SideIndex side, uint8_t sound) {
    const bool side_has_master = has_master(game, side);
    if (side_has_master && game.session_mode != 2 && side != game.viewer_side) {
        // The seat's own message goes to the viewer under the network key, naming the seat last.
        std::array<MessageArg, max_side_message_args + 1> with_side{};
        // Extra arguments past four are cut so that the seat always has a place: with two
        // arguments it goes to index 2 and three are passed on.
        const size_t n = std::min(args.size(), max_side_message_args);
        std::copy_n(args.begin(), n, with_side.begin());
        const std::string side_number = std::to_string(side);
        with_side[n] = MessageArg{"@net.side", side_number};
        notify_viewer_of(game, network_key, {with_side.data(), n + 1}, sound);
        return;
    }
    // Remembered so the acting side can be put back; code after this call goes on for the side it
    // was working for.
    const SideIndex acting = game.cur_side;
    if (side != acting) switch_master(game, side);
    if (viewer_acts(game)) append_record(game, key, {args.begin(), args.size()});
    append_cue(game, std::nullopt, sound);
    // Reads cur_side again instead of comparing side, so there is no switch back if the first one
    // left the acting side as it was.
    if (game.cur_side != acting) switch_master(game, acting);
}

void queue_sound(Game& game, uint8_t sound) { append_cue(game, std::nullopt, sound); }

void queue_sound_at(Game& game, uint8_t sound, float x, float y) { append_cue(game, MapPoint{x, y}, sound); }

void push_effect(Game& game, uint8_t preset, Rgba colour, float x0, float y0, float x1, float y1, float life) {
    float z0 = 0.45f;
    if (preset != 0) {
        // Comes before the cap test, so the particles still appear at the start point when the
        // effect itself is dropped.
        spawn_particle_preset(game, preset, colour, x0, y0);
        z0 = 0.4f;
    }
    if (game.effects.size() >= max_effects) return;
    game.effects.push_back(VisualEffect{x0, y0, x1, y1, 0.0f, life, colour, z0, 0.45f, 1.0f, preset, 0});
}

void push_small_effect(Game& game, float x0, float y0, float x1, float y1) {
    if (game.effects.size() >= max_effects) return;
    game.effects.push_back(VisualEffect{x0, y0, x1, y1, 0.0f, 0.3f, {255, 128, 48, 255}, 0.6f, 0.5f, 1.0f, 0, 0});
}

void spawn_particles(Game& game, uint8_t kind, Point3 at, uint32_t count, Rgba colour, float spread, float rise,
                     float life, float size) {
    // A draw of 0.5 gives 0.7 of spread as speed, the full rise, 0.9 of life and the full size;
    // for preset 2 that is a speed of 1.05 and a life of 0.45.
    for (uint32_t i = 0; i < count; ++i) {
        const float r1 = rng_real(game.fx_rng);
        const float r2 = rng_real(game.fx_rng);
        const float r3 = rng_real(game.fx_rng);
        const float r4 = rng_real(game.fx_rng);
        const float r5 = rng_real(game.fx_rng);
        // Skips only the push. The five draws are made for each particle even when the queue is
        // full, so fx_rng moves on by the same amount however many particles are kept; breaking
        // out of the loop would change that.
        if (game.particles.size() >= max_particles) continue;
        const float angle = r1 * 6.2831855f;
        const float speed = spread * (0.4f + 0.6f * r2);
        game.particles.push_back(Particle{at.x, at.y, at.z, std::cos(angle) * speed, std::sin(angle) * speed,
                                          rise * (0.5f + r3), 0.0f, life * (0.6f + 0.6f * r4), colour,
                                          size * (0.7f + 0.6f * r5), kind});
    }
}

void spawn_particle_preset(Game& game, uint8_t preset, Rgba colour, float x, float y) {
    // Only presets 2 and 7 use the caller's colour; the others have fixed ones.
    switch (preset) {
        case 1:
            spawn_particles(game, 2, {x, y, 0.1f}, 40, {255, 250, 200, 255}, 3.5f, 3.5f, 1.0f, 0.05f);
            spawn_particles(game, 1, {x, y, 0.2f}, 6, {90, 90, 100, 255}, 0.4f, 0.6f, 2.0f, 0.25f);
            append_particle(game, single(x, y, 0.3f, 0, 0, 0, 0.35f, {255, 255, 220, 255}, 1.0f, 8));
            // Ground marks have their own list, so the mark is left even when the particle queue
            // is full.
            ground_mark_of_preset_one(game, x, y);
            return;
        case 2: spawn_particles(game, 2, {x, y, 0.4f}, 5, colour, 1.5f, 1.5f, 0.5f, 0.035f); return;
        case 3: spawn_particles(game, 1, {x, y, 0.3f}, 4, {80, 80, 90, 255}, 0.3f, 0.5f, 1.6f, 0.2f); return;
        case 4:
            ring_of_preset_four(game, x, y);
            spawn_particles(game, 0, {x, y, 0.9f}, 6, {200, 255, 200, 255}, 0.6f, 0.5f, 1.0f, 0.03f);
            return;
        case 5: spawn_particles(game, 5, {x, y, 0.4f}, 5, {255, 210, 60, 255}, 1.2f, 2.5f, 1.6f, 0.06f); return;
        case 6: spawn_particles(game, 3, {x, y, 0.5f}, 4, {110, 80, 56, 255}, 1.2f, 1.5f, 1.4f, 0.06f); return;
        case 7: spawn_particles(game, 0, {x, y, 0.5f}, 18, colour, 1.6f, 3.0f, 1.4f, 0.04f); return;
        case 8: spawn_particles(game, 1, {x, y, 0.1f}, 2, {120, 60, 60, 255}, 0.3f, 0.2f, 0.8f, 0.12f); return;
        default: return;  // only presets 1-8 exist
    }
}

void spawn_splash(Game& game, uint8_t liquid, float x, float y, float s, float vx, float vy) {
    // The floor of 0.7 affects only the size of the flat flash, not the particle counts, and a NaN
    // size also ends up as 0.7.
    const float big = s > 0.7f ? s : 0.7f;
    // Any liquid other than Lava takes the second half. At size 0.5 Lava asks for 1 + 8 + 4 + 2 +
    // 1 = 16 particles, the other way for 10 + 2 = 12.
    if (liquid == static_cast<uint8_t>(TileKind::Lava)) {
        // Drawn before the queue's room is looked at, so fx_rng advances even if the particle is
        // dropped; it lengthens the life beyond 1 second.
        const float r = rng_real(game.fx_rng);
        append_particle(game, single(x, y, -0.28f, vx, vy, 0.0f, 1.0f + r, {255, 120, 30, 255}, 1.0f, 11));
        spawn_particles(game, 10, {x, y, -0.26f}, splash_count(10.0f, s, 8), {255, 110, 25, 255}, 1.3f, 1.9f,
                        0.38f, 0.045f);
        spawn_particles(game, 4, {x, y, -0.26f}, 4, {255, 150, 45, 255}, 0.7f, 1.2f, 0.7f, 0.035f);
        if (game.particles.size() < max_particles) {
            append_particle(game, single(x, y, -0.26f, 0, 0, 0, 0.12f, {255, 155, 45, 255}, big * 0.18f, 8));
            append_particle(game, single(x, y, -0.2f, 0, 0, 0.7f, 0.65f, {115, 55, 25, 255}, 0.09f, 1));
        }
        spawn_particles(game, 1, {x, y, -0.12f}, 1, {85, 42, 20, 255}, 0.1f, 0.35f, 0.45f, 0.06f);
        return;
    }
    spawn_particles(game, 10, {x, y, -0.26f}, splash_count(12.0f, s, 10), {140, 220, 255, 255}, 1.2f, 1.8f, 0.42f,
                    0.04f);
    // These two use no random draws, so skipping them leaves fx_rng as it was. With one place left
    // the first is kept and append_particle drops the second.
    if (game.particles.size() < max_particles) {
        append_particle(game, single(x, y, -0.3f, 0, 0, 0, 0.25f, {150, 225, 255, 255}, big * 0.35f, 9));
        append_particle(game, single(x, y, -0.22f, 0, 0, 0.35f, 0.45f, {180, 210, 235, 255}, 0.07f, 1));
    }
}

}  // namespace bm
