// hud_state: the HUD's record kept across frames, its rectangles and buttons, the character grid
// and the named colours every HUD window shares.
#pragma once

#include "gfx/geometry.h"
#include "gfx/bitmap_font.h"
#include "gfx/mesh.h"
#include "gfx/image.h"
#include "gfx/pixel_presentation.h"
#include "ui/tools.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bm {

// Interface pixels; a point on an edge is inside.
struct HudRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    bool operator==(const HudRect&) const = default;
};

bool rect_contains(const HudRect& rect, float px, float py);
inline HudRect hud_rect_of(const Rect& r) { return {r.x, r.y, r.w, r.h}; }

// One clickable button of the last frame; the kinds are resolved by hud_click.
struct HudButton {
    HudRect rect;
    uint8_t kind = 0;
    uint8_t arg = 0;
    int32_t id = 0;
    uint64_t slot = 0;
    bool operator==(const HudButton&) const = default;
};

// A message of the match with the time it reached the HUD, on the clock the HUD draws by.
struct FeedEntry {
    std::string msg_key;
    std::vector<std::string> msg_args;
    double arrived = 0.0;
};

// A received chat line; the side is absent when unknown.
struct ChatLine {
    std::string sender;
    std::string line;
    std::optional<uint8_t> sender_side;
    double arrived = 0.0;
};

struct ToolFlash {
    uint64_t slot = 0;
    double time = 0.0;
};

struct SlapFlash {
    uint8_t kind = 0;
    double time = 0.0;
};

// Where the end of a mission leads, as the shell carries out "continue" and "back": on in the
// built-in campaign or a co-op run, whose creatures come along (a next mission, a try again, the
// campaign's last mission); the tutorial, which is followed by the campaign or the title; a
// mission whose campaign is not known (a save that does not say), which leads back to the
// campaign chooser and counts nowhere; on in a campaign whose missions each start with their own
// creatures and gold (a campaign file, the editor's campaign, the built-in co-op missions played
// alone); the last mission of such a campaign or of a co-op run won, which ends it; or a single
// mission's test play, which leads back to the editor.
enum class EndCourse : uint8_t {
    Campaign,
    Tutorial,
    UnknownCampaign,
    OwnCampaign,
    OwnCampaignEnd,
    EditorMission,
};

// Lives as long as the program. Drawing rebuilds the rectangles and buttons each frame, so a
// click is always resolved against what the previous frame showed.
struct HudState {
    std::optional<uint64_t> locked_tool;
    bool category_open = false;
    uint64_t open_category = 0;
    std::optional<ToolFlash> flash;
    std::vector<FeedEntry> feed;
    std::vector<ChatLine> chat_log;
    std::string chat_input;
    std::vector<HudRect> panels;
    std::vector<std::pair<HudRect, uint8_t>> end_buttons;
    std::vector<std::pair<HudRect, std::string>> language_buttons;
    // The language grid's scroll arrows with their step (-1 up, +1 down), while it scrolls.
    std::vector<std::pair<HudRect, int32_t>> language_arrows;
    std::vector<HudButton> buttons;
    HudRect chat_all_rect;
    HudRect chat_team_rect;
    HudRect chat_send_rect;
    Tool current_tool;
    int32_t list_scroll = 0;
    Image minimap_image;
    std::pair<uint16_t, uint16_t> minimap_size{0, 0};
    TextureId minimap_texture;
    double minimap_refreshed = 0.0;
    uint64_t minimap_map = 0;  // the serial of the map the picture was drawn from
    HudRect minimap_rect;
    HudRect goals_rect;
    // Where the last frame drew the hover panel (one of `panels`); none when it drew none.
    std::optional<HudRect> hover_rect;
    uint64_t language_scroll = 0;
    float top_height = 0.0f;
    bool help_shown = false;
    // The help's first scrolled line, and what draw_help found last: the greatest first line
    // (0 while the page fits) and the lines one screen shows.
    int32_t help_scroll = 0;
    int32_t help_scroll_last = 0;
    int32_t help_page_lines = 0;
    bool overview_open = false;
    bool talents_open = false;
    bool overview_hall = false;
    bool language_select = false;
    bool chat_open = false;
    bool chat_team = false;
    uint64_t gift_target = 0;
    std::optional<HudRect> overview_rect;
    uint8_t end_role = 2;
    // Where a mission's end leads, written by the shell before drawing.
    EndCourse end_course = EndCourse::Campaign;
    // "Back" leads to the campaign editor: the campaign is a test play of it.
    bool end_to_editor = false;
    bool coop_has_next = false;
    bool coop_next_requested = false;
    // The won mission's progress could not be stored: its end screen says so.
    bool progress_unkept = false;
    std::optional<SlapFlash> slap_flash;
    // An order dropped while the match is paused was told so in this pause.
    bool pause_refusal_told = false;
};

// The character grid of one frame: s, the interface screen, columns and the bottom panel's top.
struct HudGrid {
    float s = 1.0f;
    float width = 0.0f;   // W
    float height = 0.0f;  // H
    int32_t cols = 0;     // floor(W / 12s)
    float bottom_top = 0.0f;  // 16s x floor((H - 80s) / 16s)
    float cell_w = 12.0f;     // 12s
    float cell_h = 16.0f;     // 16s
    Vec2 mouse;
    bool touch = false;
};

HudGrid hud_grid(const InterfaceCells& cells);

namespace hud_color {
constexpr Color text = unit_color(0.9f, 0.86f, 0.78f);
constexpr Color dim = unit_color(0.6f, 0.56f, 0.5f);
constexpr Color highlight = unit_color(0.95f, 0.8f, 0.4f);
constexpr Color gold = unit_color(1.0f, 0.84f, 0.25f);
constexpr Color alarm = unit_color(0.95f, 0.3f, 0.3f);
constexpr Color mana = unit_color(0.7f, 0.45f, 1.0f);
constexpr Color wood = unit_color(0.78f, 0.56f, 0.32f);
constexpr Color sky_blue = unit_color(0.5f, 0.75f, 1.0f);
constexpr Color frame = unit_color(0.62f, 0.52f, 0.36f);
constexpr Color panel_fill = unit_color(0.06f, 0.04f, 0.05f, 0.92f);
// The windows over the bars, the feed and the pause box (tooltips, palettes, the creature and
// talents windows, the goals, the map and the hover): nothing under them shows through.
constexpr Color window_fill = unit_color(0.06f, 0.04f, 0.05f);
constexpr Color green = unit_color(0.45f, 0.9f, 0.45f);
constexpr Color rival1 = unit_color(0.3f, 0.95f, 0.4f);
constexpr Color rival2 = unit_color(0.35f, 0.55f, 1.0f);
constexpr Color rival3 = unit_color(1.0f, 0.85f, 0.25f);
}  // namespace hud_color

// The fixed colour of a side: 0-4 their own, any other the text colour.
Color side_color(uint32_t side);

// A panel or frame in the HUD's look: single border, panel fill, glyph scale 2s.
void draw_hud_panel(Gfx& gfx, const BitmapFont& font, const HudGrid& grid, int32_t columns, int32_t rows,
                    float x, float y, Color border, std::string_view title, Color title_color);

// "{}:{:02}" of whole seconds, clamped at 0; NaN gives 0:00.
std::string clock_text(double seconds);

// The character cells a text takes: code points, the Default_Ignorable ones left out.
size_t char_count(std::string_view text);
// The part of a text that takes its first `n` cells.
std::string cut_chars(std::string_view text, size_t n);
// Spaces before (pad_left) or after (pad_right) up to `width` code points; longer text is kept.
std::string pad_left(std::string_view text, size_t width);
std::string pad_right(std::string_view text, size_t width);

}  // namespace bm
