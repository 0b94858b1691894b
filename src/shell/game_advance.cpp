// game_advance: the running match or title demo moved on by the frame time, its drawn unit
// positions eased and winter snow added.
#include "shell/game_advance.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "base/numeric.h"
#include "rules/frame.h"

namespace bm {

namespace {

using Clock = std::chrono::steady_clock;

// The steps of one frame stop once they have taken this long: whatever a loaded file holds,
// the window keeps drawing and hears a close or a SIGTERM within a second.
constexpr std::chrono::milliseconds frame_step_time{60};

// Holds the clock by reference, so it must not outlive the caller's clock; update_within_budget
// keeps it on the stack just while update_frame runs.
struct Deadline {
    const StepClock& clock;
    Clock::time_point at;
};

bool before_deadline(const void* context) {
    const Deadline& deadline = *static_cast<const Deadline*>(context);
    return deadline.clock() < deadline.at;
}

void update_within_budget(Game& game, float dt, const StepClock& clock) {
    // The clock is read once to set the limit and again at each test: started at 10.000 s, the
    // test holds until 10.060 s. A clock that stands still never reaches the limit.
    const Deadline deadline{clock, clock() + frame_step_time};
    update_frame(game, dt, StepBudget{before_deadline, &deadline});
}

}  // namespace

Clock::time_point steady_step_clock() { return Clock::now(); }

AdvanceKind advance_game_by_frame(Game& game, Cam& cam, float dt, bool ui_blocks, float game_speed,
                                  const StepClock& clock) {
    if (game.demo) {
        if (!ui_blocks) return AdvanceKind::None;
        update_frame(game, dt);
        cam.yaw += 0.03f * dt;
        std::erase_if(game.sounds, [](const SoundCue& cue) { return cue.at.has_value(); });
        return AdvanceKind::Demo;
    }
    // Speeds under 1 count as 1: 0.5 leaves dt as it is, while 2 turns 0.016 s into 0.032 s.
    const float scaled = dt * std::max(game_speed, 1.0f);
    if (game.session_mode == 2) {
        if (ui_blocks) return AdvanceKind::None;
        update_within_budget(game, scaled, clock);
        return AdvanceKind::Local;
    }
    update_frame(game, scaled);
    return AdvanceKind::Network;
}

void ease_drawn_positions(Game& game, float dt) {
    if (!(dt > 0.0f)) return;
    // The exponential keeps the easing independent of the frame rate: at 1/60 s k is about 0.31,
    // and two such frames leave 0.48 of the gap, just as one frame of 1/30 s does.
    const float k = std::clamp(1.0f - std::exp(-22.0f * dt), 0.0f, 1.0f);
    for (Ent& e : game.ents) {
        const float dx = e.x - e.draw_x, dy = e.y - e.draw_y;
        // The limit is a squared distance, so a gap of exactly 2 tiles still eases.
        if ((e.draw_x == 0.0f && e.draw_y == 0.0f) || dx * dx + dy * dy > 4.0f) {
            e.draw_x = e.x;
            e.draw_y = e.y;
        } else {
            e.draw_x += dx * k;
            e.draw_y += dy * k;
        }
    }
}

void add_snow(Game& game, const Cam& cam, uint8_t season, XorShift32& snow) {
    // The count is tested once for up to three flakes, so 2999 particles can become 3002.
    if (season != 2 || game.map.sky.empty() || game.particles.size() > 2999) return;
    auto signed_unit = [&] { return 2.0f * rng_real(snow) - 1.0f; };
    for (int i = 0; i < 3; ++i) {
        const float x = cam.tx + cam.zoom * 0.8f * signed_unit();
        const float y = cam.tz + cam.zoom * 0.8f * signed_unit();
        // Drawn before the tests below, so each try takes three numbers from snow whether or not a
        // flake appears.
        const float drift = 0.2f * signed_unit();
        // Written as a negation so that NaN fails too; negatives are also gone before the
        // conversion to unsigned.
        if (!(x >= 0.0f && y >= 0.0f)) continue;
        const uint64_t tx = to_u64(static_cast<double>(x)), ty = to_u64(static_cast<double>(y));
        if (tx >= game.map.w || ty >= game.map.h) continue;
        const size_t index = static_cast<size_t>(ty * game.map.w + tx);
        if (index >= game.map.sky.size() || !game.map.sky[index]) continue;
        Particle p;
        p.x = x;
        p.y = y;
        p.z = 4.0f;
        p.vx = drift;
        p.vy = 0.0f;
        p.vz = -0.6f;
        p.age = 0.0f;
        p.life = 6.0f;
        p.colour = Rgba{245, 248, 255, 255};
        p.size = 0.04f;
        p.kind = 0;
        game.particles.push_back(p);
    }
}

}  // namespace bm
