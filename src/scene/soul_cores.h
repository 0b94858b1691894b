// soul_cores: the Soul Cores in the 3D view: the horned plinth with its chains and the floating
// heart that beats faster and cracks as the core is hurt.
#pragma once

#include <cstdint>
#include <optional>

#include "gfx/gfx.h"
#include "model/camera.h"
#include "model/game.h"
#include "scene/immediate_shapes.h"

namespace bm {

struct Hue {
    float r = 1.0f;
    float g = 0.2f;
    float b = 0.2f;
};

// The colour that tints a side's models; the player's red for every side but 2, 3 and 4.
Hue side_hue(SideIndex side);
// Channel = low + hue channel x span / max(brightest channel, 0.001); alpha kept.
Tint4 tint_to_hue(Hue hue, float low, float span, Tint4 colour);
// The heart's own tint: low and span from the colour's darkest and brightest channels.
Tint4 tint_heart(Hue hue, Tint4 colour);

// Beats per second and cracks of a heart at health 0 to 1 (a NaN counts as 0).
float heart_beat_rate(float health);
uint32_t heart_crack_count(float health);

void draw_core_plinth(Gfx& gfx, Vec3 base, float time);
// (side_x, side_z) is the camera's right-hand direction; the view axis comes from the thread.
void draw_heart(Gfx& gfx, Vec3 base, std::optional<Hue> hue, float health, float time, float side_x,
                float side_z);

// The prop-stage passes: the player's plinth always; the rivals' plinths for each living rival
// whose core centre is shown.
void draw_player_core_plinth(Gfx& gfx, const Game& game, float time, const Mat4* view = nullptr);
void draw_rival_core_plinths(Gfx& gfx, const Game& game, float time, const Mat4* view = nullptr);
// The glow-stage pass: the player's heart, then each living, shown rival's in its hue.
void draw_core_hearts(Gfx& gfx, const Game& game, const Cam& cam, float time, const Mat4* view = nullptr);

}  // namespace bm
