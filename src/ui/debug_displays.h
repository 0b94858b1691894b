// debug_displays: the developer's views: trigger zones and unit paths on the map, the frame-rate,
// frame-time and ping lines, and the test-play panel of the mission script.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "campaign/campaign_doc.h"
#include "campaign/progress.h"
#include "gfx/bitmap_font.h"
#include "gfx/pixel_presentation.h"
#include "model/settings.h"
#include "scene/world_shapes.h"
#include "ui/hud.h"

namespace bm {

struct Game;

// The zones of the mission being played, at most 80, marked as the lessons mark theirs (faded for
// a mission already won); none without a document or a mission index inside it.
std::vector<WorldShape> zone_shapes(const CampaignDoc* doc, const CampaignProgress* progress,
                                    std::optional<uint64_t> mission, const Game& game, double t);

// The walks of the viewer's units: up to 120 units, 12 path tiles each.
std::vector<WorldShape> path_shapes(const Game& game);

// What the screen lines read from the shell.
struct DebugLineInputs {
    float frame_rate = 0.0f;
    float frame_time = 0.0f;
    std::array<float, 64> frame_ring{};
    uint64_t ring_index = 0;
    std::string backend = "OpenGL";
    bool lobby_connected = false;
    float ping = 0.0f;
};

// "{} FPS  {}" with the rate rounded half away from zero and the trimmed back-end name.
std::string frame_rate_text(float rate, std::string_view backend);
// The current frame time with one decimal and " ms".
std::string frame_time_text(float ms);
// The most characters a screen line keeps: never fewer than 12.
size_t debug_line_chars(const InterfaceCells& cells);

// Whether any of the three screen lines is switched on.
bool debug_lines_wanted(const Settings& settings);
// Begins the pixel target again and draws the switched-on lines.
void draw_debug_lines(Gfx& gfx, const BitmapFont& font, InterfaceCells& cells, const Settings& settings,
                      const DebugLineInputs& in);

// A number in the shortest fixed form that reads back: 3, 0.25, never an exponent.
std::string shortest_number(double v);
// The test-play panel's lines: title, variables by name, the last 10 log entries newest first,
// each cut to 29 characters.
std::vector<HoverLine> test_play_lines(const Game& game);
void draw_test_play_panel(Gfx& gfx, const BitmapFont& font, const InterfaceCells& cells, const Game& game);

}  // namespace bm
