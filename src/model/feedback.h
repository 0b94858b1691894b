// feedback: the operations that fill the match's bounded queues of messages, hints, sounds,
// effects and particles. Messages, hints and sounds reach only the viewer's side; effects and
// particles are queued whoever acts.
#pragma once

#include "model/feedback_types.h"
#include "model/game.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace bm {

// Slots that throttle hints; keys sharing a slot throttle each other. 36-47 are spare.
namespace hint_slot {
inline constexpr uint8_t portal_no_lair = 0;
inline constexpr uint8_t no_farm = 1;
inline constexpr uint8_t lair_full = 2;
inline constexpr uint8_t treasury_full_deliver = 3;
inline constexpr uint8_t no_beds = 4;
inline constexpr uint8_t hungry = 5;
inline constexpr uint8_t core_attacked = 6;
inline constexpr uint8_t build_where = 7;
inline constexpr uint8_t hand_full = 8;
inline constexpr uint8_t drop_where = 9;
inline constexpr uint8_t gate_attack = 10;
inline constexpr uint8_t flag_unreachable = 11;
inline constexpr uint8_t flag_ground = 12;
inline constexpr uint8_t summon_where = 13;
inline constexpr uint8_t tower_other = 14;
inline constexpr uint8_t tower_max = 15;
inline constexpr uint8_t tower_where = 16;
inline constexpr uint8_t tower_mana = 17;
inline constexpr uint8_t pickup_prisoner_where = 18;
inline constexpr uint8_t punch_where = 19;
inline constexpr uint8_t chainbreaker_restless = 20;
inline constexpr uint8_t bridge_where = 21;      // also "hint.bridge_river"
inline constexpr uint8_t payday_short = 22;
inline constexpr uint8_t steel_where = 23;
inline constexpr uint8_t rune_none = 24;
inline constexpr uint8_t trap_where = 25;
inline constexpr uint8_t need_forge = 26;
inline constexpr uint8_t cavein_where = 27;
inline constexpr uint8_t spell_own = 28;
inline constexpr uint8_t treasury_full_spell = 29;
inline constexpr uint8_t spell_foe = 30;
inline constexpr uint8_t orders = 31;            // order_attack, marks_full, order_guard, order_nobody
inline constexpr uint8_t bridge_fire = 32;
inline constexpr uint8_t wall_where = 33;
inline constexpr uint8_t siege_where = 34;
inline constexpr uint8_t creature_max = 35;
}  // namespace hint_slot

// Sound number meaning "no sound" for notify_viewer.
inline constexpr uint8_t no_sound = 255;

// Appends a message while the acting side is the viewer's; keeps the newest 50.
void post_message(Game& game, std::string_view key, std::initializer_list<MessageArg> args = {});

// Appends a message whoever acts; keeps the newest 50. The record is a kept one when there is
// one: the oldest of a full log, or one handed back by recycle_log.
void append_log(Game& game, std::string_view key, std::initializer_list<MessageArg> args = {});

// Gives each bounded queue room for its bound, so that filling it during a match allocates nothing.
void reserve_feedback_queues(Game& game);

// Empties the log, keeping its records (per thread) for the messages posted next: whoever has
// read the log hands it back this way, and a settled match posts messages without allocating.
void recycle_log(Game& game);

// Posts `key` as a hint when the viewer acts, hints are on and more than 30 s of game time
// passed since the slot last showed one. `slot` must be below 48.
void show_hint(Game& game, uint8_t slot, std::string_view key);

// A message (and a global sound unless `sound` is no_sound) for the viewer, whoever acts.
void notify_viewer(Game& game, std::string_view key, std::initializer_list<MessageArg> args, uint8_t sound);

// A message meant for `side` (of its own units' losses, its own towers): it reaches the log when
// `side` is the viewer's, whoever acts.
void post_message_for_side(Game& game, SideIndex side, std::string_view key,
                           std::initializer_list<MessageArg> args = {});

// A sound meant for `side`, at `at` or heard everywhere alike, whoever acts.
void queue_sound_for_side(Game& game, SideIndex side, uint8_t sound, std::optional<MapPoint> at);

// An alarm for the viewer whoever acts, hints on or off: `key` and `sound` (unless no_sound), at
// most once per 30 s of game time; `slot` is the hint slot whose timer paces it.
void raise_alarm(Game& game, uint8_t slot, std::string_view key, uint8_t sound);

// A message meant for one side; in a network game another seat's message reaches the viewer
// under `network_key` with "@net.side<n>" appended.
void post_message_to_side(Game& game, std::string_view key, std::string_view network_key,
                          std::initializer_list<MessageArg> args, SideIndex side, uint8_t sound);

// A global sound for the viewer; lost beyond 64 queued cues or when another side acts.
void queue_sound(Game& game, uint8_t sound);

// A sound at a map position for the viewer.
void queue_sound_at(Game& game, uint8_t sound, float x, float y);

// A visual effect, preceded by the burst of particle preset `preset` unless it is 0.
void push_effect(Game& game, uint8_t preset, Rgba colour, float x0, float y0, float x1, float y1, float life);

// A small orange projectile.
void push_small_effect(Game& game, float x0, float y0, float x1, float y1);

struct Point3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// `count` particles of one kind from one point, five fx_rng draws each even when the list is full.
void spawn_particles(Game& game, uint8_t kind, Point3 at, uint32_t count, Rgba colour, float spread, float rise,
                     float life, float size);

// One of the fixed bursts 1-8 at a map point; the colour is used by presets 2 and 7.
void spawn_particle_preset(Game& game, uint8_t preset, Rgba colour, float x, float y);

// The splash of something landing in Lava (liquid 16) or Water (any other value).
void spawn_splash(Game& game, uint8_t liquid, float x, float y, float strength, float vx, float vy);

}  // namespace bm
