// end_screen: the victory or defeat screen laid over an ended match, with its graph and buttons.
#include "ui/end_screen.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/lang.h"
#include "base/numeric.h"
#include "campaign/builtin_missions.h"
#include "gfx/text_widgets.h"
#include "model/game.h"
#include "rules/power.h"

namespace bm {
namespace {

// Lays the result of an ended match over the screen and records which buttons the player may
// press. draw_end_screen first picks the story and wraps all text, because the line counts decide
// whether the graph fits and how tall the panel is; only then does it draw from top to bottom.
// end_buttons_for chooses the buttons from the mission, the role and the course in the HUD state,
// and serves both the drawing and end_screen_offers_new_game. Rectangles and kinds go into
// hud.end_buttons, so the clickable areas are those of the latest draw.
constexpr Color won_accent = unit_color(1.0f, 0.84f, 0.25f);
constexpr Color lost_accent = unit_color(0.95f, 0.3f, 0.3f);
constexpr Color gold_series = unit_color(1.0f, 0.84f, 0.25f);
constexpr Color army_series = unit_color(0.95f, 0.3f, 0.3f);
constexpr Color creature_series = unit_color(0.45f, 0.9f, 0.45f);
constexpr Color dimming = unit_color(0.0f, 0.0f, 0.0f, 0.5f);
constexpr Color end_panel_fill = unit_color(0.05f, 0.03f, 0.04f, 0.97f);
constexpr Color subtitle_color = unit_color(0.9f, 0.86f, 0.78f);
constexpr Color stats_color = unit_color(0.6f, 0.56f, 0.5f);
constexpr Color graph_fill = unit_color(0.0f, 0.0f, 0.0f, 0.35f);
constexpr Color graph_outline = unit_color(0.4f, 0.3f, 0.2f);
constexpr Color waiting_color = unit_color(1.0f, 0.84f, 0.25f);
constexpr Color hover_fill = unit_color(0.35f, 0.22f, 0.1f);
constexpr Color idle_fill = unit_color(0.15f, 0.1f, 0.08f);

// A message key for the label and the kind stored in hud.end_buttons. Kind 0 is the new free game
// that end_screen_offers_new_game looks for; 1 goes on or tries again, and 2 leaves.
struct EndButton {
    const char* key;
    uint8_t kind;
};

float chars(std::string_view text) { return static_cast<float>(char_count(text)); }

// A counter index beyond the end of the list reads as "0", so a short list is no error.
std::string counter(const std::vector<float>& c, size_t i) { return i < c.size() ? std::to_string(to_i32(c[i])) : "0"; }

// Split at " | " into paragraphs.
std::vector<std::string> paragraphs(const std::string& text) {
    // The result has at least one entry: text without a separator comes back whole, and empty text
    // gives one empty paragraph.
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(" | ", start);
        if (at == std::string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, at - start));
        start = at + 3;
    }
}

// The cases are tested from special to general, so their order matters: a role of 2 is settled
// entirely in the first block, and what follows serves the cooperative roles. Each path returns at
// least one button, which the width sum in draw_end_screen relies on. waiting_out carries a single
// flag, set only on the last path, where the player can do nothing but wait or leave.
std::vector<EndButton> end_buttons_for(const Game& game, const HudState& hud, bool won, bool waiting_out[1]) {
    waiting_out[0] = false;
    if (hud.end_role == 2) {
        if (!game.mission) return {{"end.new", 0}};
        // A test play goes back to the editor, and its buttons say so.
        const char* back = hud.end_to_editor ? "menu.back_editor" : "end.campaign";
        // A single mission's test play is over either way.
        if (hud.end_course == EndCourse::EditorMission) return {{"menu.back_editor", 2}};
        // The tutorial is followed by the campaign or the title; a mission whose campaign is not
        // known leads back to the chooser and cannot be tried again without its campaign.
        if (hud.end_course == EndCourse::Tutorial && won) return {{"end.campaign", 1}, {"menu.main", 2}};
        if (hud.end_course == EndCourse::UnknownCampaign)
            return won ? std::vector<EndButton>{{"end.to_campaign", 1}, {"end.campaign", 2}}
                       : std::vector<EndButton>{{"end.campaign", 2}};
        // The last mission of an own campaign has no next one. Played from the editor it offers
        // only the way back, otherwise the built-in campaign too.
        if (won && hud.end_course == EndCourse::OwnCampaignEnd)
            return hud.end_to_editor ? std::vector<EndButton>{{back, 2}}
                                     : std::vector<EndButton>{{"end.to_campaign", 1}, {back, 2}};
        if (won && hud.end_course == EndCourse::OwnCampaign) return {{"end.next", 1}, {back, 2}};
        if (won) return {{is_last_campaign_mission(game.mission->index) ? "end.to_campaign" : "end.next", 1}, {back, 2}};
        // Losses of the tutorial and of own campaigns end up here as well, since their cases above
        // ask for a win.
        return {{"end.again", 1}, {back, 2}};
    }
    if (!hud.coop_has_next) return {{"net.coop_run_over", 2}};
    // Once the next mission is requested this button goes away, and the requesting player falls
    // through to the waiting case like the others.
    if (hud.end_role == 1 && !hud.coop_next_requested) return {{won ? "end.next" : "end.again", 1}, {"net.leave", 2}};
    waiting_out[0] = true;
    return {{"net.leave", 2}};
}

// What ended a free game: a win names what had to fall, the Hero Gate, the rival masters or
// both; a loss names whose blow broke the Soul Core, or, when none was seen, the likeliest foe.
const char* free_game_story(const Game& game, bool won) {
    // Masters beaten in a network match are those gone out of it.
    const bool rivals = !game.rivals.empty() || !game.out_sides.empty();
    const bool gate = game.gate_on;
    if (won) {
        if (gate && rivals) return "end.victory_sub_both";
        return gate ? "end.victory_sub" : "end.victory_sub_rivals";
    }
    switch (game.viewer_core_struck_by) {
        case 1: return "end.defeat_sub";
        case 2: return "end.defeat_sub_rival";
        default: return game.gate_on ? "end.defeat_sub" : "end.defeat_sub_rival";
    }
}

}  // namespace

// Adding 1 to the index, instead of taking 1 from the size, avoids an unsigned wrap should the
// list be empty.
bool is_last_campaign_mission(uint64_t index) { return index + 1 == builtin_missions().size(); }

// Asks the same function that fills the screen, so the key and the visible button cannot disagree.
// The waiting flag is needed by the call but not used here.
bool end_screen_offers_new_game(const Game& game, const HudState& hud) {
    bool waiting[1];
    const std::vector<EndButton> buttons = end_buttons_for(game, hud, game.state == 1, waiting);
    return std::any_of(buttons.begin(), buttons.end(), [](const EndButton& b) { return b.kind == 0; });
}

void draw_end_screen(Gfx& gfx, HudState& hud, const Game& game, const BitmapFont& font, const InterfaceCells& cells) {
    const float s = static_cast<float>(ui_scale(cells));
    const Vec2 screen = ui_screen_size(cells);
    const float W = screen.x;
    const float H = screen.y;
    const float row = 16.0f * s;
    const bool won = game.state == 1;
    const Color accent = won ? won_accent : lost_accent;
    gfx.draw_rect({0, 0, W, H}, dimming);

    // The panel is measured in cells of 12 * s pixels, at most 50 across: a screen 480 wide at
    // scale 1 gives 40.
    const int32_t cols = std::min(to_i32(W / (12.0f * s)), 50);
    // Three cells stay free on each side, matching the 36 * s text inset below; 40 columns leave
    // 34. The floor of 0 comes before the cast, as a negative number would turn into a huge
    // unsigned width.
    const size_t wrap = static_cast<size_t>(std::max(cols - 6, 0));

    const char* title_key;
    const char* sub_key = "end.mission_won_sub";
    if (!game.mission) {
        title_key = won ? "end.victory" : "end.defeat";
        sub_key = free_game_story(game, won);
    } else if (won) {
        title_key = "end.mission_won";
        // Only a mission whose creatures come along to the next says so.
        switch (hud.end_course) {
            case EndCourse::Tutorial: sub_key = "end.tutorial_won_sub"; break;
            case EndCourse::UnknownCampaign: sub_key = "end.mission_won_unplaced"; break;
            case EndCourse::OwnCampaign: sub_key = "end.mission_won_own"; break;
            case EndCourse::OwnCampaignEnd: sub_key = "end.campaign_won_sub"; break;
            case EndCourse::EditorMission: sub_key = "end.test_won_sub"; break;
            case EndCourse::Campaign:
                sub_key = is_last_campaign_mission(game.mission->index) ? "camp.epilogue" : "end.mission_won_sub";
                break;
        }
    } else {
        title_key = "end.mission_lost";
        sub_key = "end.mission_lost_sub";
    }

    std::vector<std::string> lines;
    const std::vector<std::string> paras = paragraphs(tr(sub_key));
    for (size_t p = 0; p < paras.size(); ++p) {
        // An empty line parts the paragraphs and counts as a row in the panel's height.
        if (p > 0) lines.emplace_back();
        for (std::string& l : wrap_text(paras[p], wrap)) lines.push_back(std::move(l));
    }
    // A win that could not be stored must not read as kept: said after the story, in the accent
    // of a loss.
    const size_t warning_from = lines.size() + 1;
    // warning_from already allows for the blank line added here. Without a warning it lies past
    // the last line, so no line takes the loss colour.
    if (won && hud.progress_unkept) {
        lines.emplace_back();
        for (std::string& l : wrap_text(tr("end.progress_unsaved"), wrap)) lines.push_back(std::move(l));
    }
    const float n = static_cast<float>(lines.size());

    // The figures, each line a cell clear of the frame on both sides: the first at the subtitle's
    // size, the second (over the graph) at half of it, so twice as many characters to a line.
    const size_t figures_wrap = static_cast<size_t>(std::max(cols - 4, 0));
    const int32_t secs = to_i32(std::max(game.time, 0.0f));
    const std::vector<std::string> stats = wrap_figures(
        tr_args("end.stats", {clock_text(static_cast<double>(secs)), std::to_string(game.wave),
                              std::to_string(to_i32(army_unit_power(game)))}),
        figures_wrap);
    const std::vector<float>& c = game.stats.c;
    const std::vector<std::string> stats2 = wrap_figures(
        tr_args("end.stats2", {counter(c, 0), counter(c, 2), counter(c, 3), counter(c, 15), counter(c, 4)}), 2 * figures_wrap);
    // Rows beyond one line of each; the small lines stand three quarters of a row apart.
    const float more = static_cast<float>(std::max<size_t>(stats.size(), 1) - 1);
    const float small_step = 0.75f * row;
    const float small_lines_more = static_cast<float>(std::max<size_t>(stats2.size(), 1) - 1);
    // Rounded up to whole rows so the panel's height stays a whole number of cells: three small
    // lines are two beyond the first, 1.5 rows, and reserve 2.
    const float small_rows_more = std::ceil(0.75f * small_lines_more);

    const std::vector<StatSample>& samples = game.stats.samples;
    // With the graph the panel takes 19 rows plus the same extra lines, so asking for more than 22
    // leaves about three rows of screen free. Two subtitle lines and single figure lines need more
    // than 24 rows, 384 pixels at scale 1.
    const bool graph = samples.size() >= 3 && H > (n + more + small_rows_more + 22.0f) * row;
    const float g = graph ? 10.0f + small_rows_more : 0.0f;
    // The lines above the graph and the buttons: the subtitle's, and the figures' beyond their first.
    const float m = n + more;

    // The 9 rows are for the title, the spacing, the first figures line and the buttons. All the
    // terms are whole numbers, so the cast to int32_t in draw_frame's arguments loses nothing.
    const float rows = g + m + 9.0f;
    const float px = grid_center_offset(cells, W, static_cast<float>(cols) * 12.0f * s);
    // Snapped down to a whole row and not above the screen's top: 728 high with 21 rows of 16
    // leaves 196 above, which becomes 192. A panel that is too tall starts at 0 and runs off the
    // bottom.
    const float py = std::max(std::floor((H - rows * row) * 0.5f / row) * row, 0.0f);
    draw_frame(gfx, font, cols, static_cast<int32_t>(rows), FrameLine::Double, accent, end_panel_fill, px, py, 2.0f * s);

    const auto centred = [&](const std::string& text, float y, float k, Color color) {
        draw_text(gfx, font, text, grid_center_offset(cells, W, chars(text) * 6.0f * k), y, k, color);
    };

    const std::string title = tr(title_key);
    // The title doubles in size if it fits inside the panel with 24 * s to spare on each side. At
    // 50 columns that is 552 * s for letters of 24 * s, so up to 22 characters are drawn large.
    const float title_k = static_cast<float>(cols) * 12.0f * s - 48.0f * s > chars(title) * 24.0f * s ? 4.0f * s : 2.0f * s;
    centred(title, py + row, title_k, accent);

    for (size_t i = 0; i < lines.size(); ++i)
        draw_text(gfx, font, lines[i], px + 36.0f * s, py + (4.0f + static_cast<float>(i)) * row, 2.0f * s,
                  i >= warning_from ? lost_accent : subtitle_color);

    for (size_t i = 0; i < stats.size(); ++i)
        centred(stats[i], py + (n + 4.5f + static_cast<float>(i)) * row, 2.0f * s, stats_color);

    if (graph) {
        const float y1 = py + (m + 6.0f) * row;
        for (size_t i = 0; i < stats2.size(); ++i)
            centred(stats2[i], y1 + static_cast<float>(i) * small_step, s, stats_color);
        const float x0 = px + 36.0f * s;
        // Starts below the last small line; small_rows_more in g has reserved the height for those
        // lines.
        const float y0 = y1 + small_lines_more * small_step + 1.2f * row;
        const float w = static_cast<float>(cols - 6) * 12.0f * s;
        const float h = 96.0f * s;
        gfx.draw_rect({x0, y0, w, h}, graph_fill);
        gfx.draw_rect_lines({x0, y0, w, h}, 1.0f, graph_outline);
        // Held at 1 or more because the sample times are divided by it. Taking the last sample as
        // the end of the axis relies on the samples being in time order.
        const float tmax = std::max(samples.back().time, 1.0f);
        // Each series is scaled to its own peak, so heights show a curve's course and cannot be
        // compared between curves. The peak reaches 92% of the height: with a peak of 200, a value
        // of 100 is drawn at 46%. Starting vmax at 1 avoids dividing by zero for a series that
        // stays at 0.
        const auto series = [&](auto value, Color color) {
            float vmax = 1.0f;
            for (const StatSample& smp : samples) vmax = std::max(vmax, value(smp));
            const auto point = [&](const StatSample& smp) {
                return Vec2{x0 + smp.time / tmax * w, y0 + h - value(smp) / vmax * 0.92f * h};
            };
            for (size_t i = 0; i + 1 < samples.size(); ++i)
                gfx.draw_line(point(samples[i]), point(samples[i + 1]), 2.0f * s, color);
        };
        series([](const StatSample& smp) { return smp.gold; }, gold_series);
        series([](const StatSample& smp) { return static_cast<float>(smp.creatures); }, creature_series);
        series([](const StatSample& smp) { return smp.power; }, army_series);
        const float ly = y0 + h + 0.3f * row;
        const std::string gold_label = tr("hud.gold");
        const std::string creature_label = tr("hud.creatures");
        float lx = x0 + 12.0f * s;
        draw_text(gfx, font, gold_label, lx, ly, s, gold_series);
        // Moves on by the label's width and a gap of three characters, so translated labels of
        // other lengths do not overlap: four letters advance 42 * s.
        lx += 6.0f * s * (chars(gold_label) + 3.0f);
        draw_text(gfx, font, creature_label, lx, ly, s, creature_series);
        lx += 6.0f * s * (chars(creature_label) + 3.0f);
        draw_text(gfx, font, tr("hud.army"), lx, ly, s, army_series);
    }

    bool waiting[1];
    const std::vector<EndButton> buttons = end_buttons_for(game, hud, won, waiting);
    if (waiting[0]) centred(tr("net.coop_wait_host"), py + (g + m + 5.3f) * row, s, waiting_color);

    std::vector<std::string> labels;
    // The row's full width must be known before the first button can be placed. A label of four
    // characters makes a button of 96 * s, and two of them with the gap between take 216 * s.
    float total = 0.0f;
    for (const EndButton& b : buttons) {
        labels.push_back(tr(b.key));
        total += chars(labels.back()) * 12.0f * s + 48.0f * s;
    }
    total += 24.0f * s * static_cast<float>(buttons.size() - 1);
    float x = grid_center_offset(cells, W, total);
    const float y = py + (g + m + 6.0f) * row;
    const Vec2 mouse = ui_mouse(cells);
    // Cleared on each draw, so no rectangle from an earlier size, language or set of buttons can
    // still be hit.
    hud.end_buttons.clear();
    for (size_t i = 0; i < buttons.size(); ++i) {
        const float bw = chars(labels[i]) * 12.0f * s + 48.0f * s;
        const float bh = 32.0f * s;
        const bool hovered = x <= mouse.x && mouse.x <= x + bw && y <= mouse.y && mouse.y <= y + bh;
        gfx.draw_rect({x, y, bw, bh}, hovered ? hover_fill : idle_fill);
        gfx.draw_rect_lines({x, y, bw, bh}, 2.0f, accent);
        // Half of the 48 * s added to the button's width, which centres the label.
        draw_text(gfx, font, labels[i], x + 24.0f * s, std::floor(y + 8.0f * s), 2.0f * s, subtitle_color);
        hud.end_buttons.push_back({HudRect{x, y, bw, bh}, buttons[i].kind});
        x += bw + 24.0f * s;
    }
    hud.panels.push_back({0, 0, W, H});
}

}  // namespace bm
