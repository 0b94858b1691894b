// message_feed: the fading box of recent messages and chat lines above the command bar, with the
// chat input line and its three buttons.
#pragma once

#include <span>

#include <string>
#include <vector>

#include "ui/hud_state.h"

namespace bm {

constexpr double feed_line_life = 14.0;  // seconds a line stays

// clamp(1 - (age - 11) / 3, 0.2, 1).
float feed_alpha(double age);

struct FeedLine {
    std::string text;
    Color color;
    double arrived = 0.0;
};

// The lines shown at `now`: feed lines then chat lines younger than 14 s, sorted by arrival
// (stable), the newest 5 (3 in touch mode), alpha applied.
std::vector<FeedLine> shown_feed_lines(const HudState& hud, double now, bool touch);

// Drops the oldest 50 of a list longer than 100, feed and chat log alike.
void trim_feed_lists(HudState& hud);

// Draws the box left of the minimap's panel edge `minimap_x`; trims the lists every frame. The
// windows open over it (`covers`) leave it whole: it narrows to the room left of them, or, where
// that is too little, gives way to them whole; the chat line, while typed in, stays. What the
// pointer brings up (`pointed`, the hover panel) never moves it: where one meets the box laid out
// beside the covers, the box gives way whole.
void draw_message_feed(Gfx& gfx, HudState& hud, const BitmapFont& font, const HudGrid& grid, float minimap_x,
                       double now, std::span<const HudRect> covers = {}, std::span<const HudRect> pointed = {});

}  // namespace bm
