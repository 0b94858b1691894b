// hud: the HUD's order of drawing, the top bar, the boss bar, the goals and hover panels.
#include "ui/hud.h"

#include "base/lang.h"
#include "base/numeric.h"
#include "campaign/goal_text.h"
#include "base/unicode_text.h"
#include "gfx/short_text.h"
#include "gfx/text_widgets.h"
#include "model/game.h"
#include "model/goals.h"
#include "model/script_records.h"
#include "rules/power.h"
#include "rules/research.h"
#include "rules/wages.h"
#include "ui/command_bar.h"
#include "ui/creature_overview.h"
#include "ui/key_bindings.h"
#include "ui/message_feed.h"
#include "ui/overlays.h"
#include "ui/talents_window.h"
#include "ui/tools.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bm {

namespace {

BarSegment text_segment(std::string text, Color color) { return {SegmentKind::Text, std::move(text), color, 0.0f}; }
BarSegment bar_segment(Color color, float fraction) {
    return {SegmentKind::Bar, {}, color, std::isnan(fraction) ? 0.0f : fraction};
}
BarSegment gap_segment() { return {}; }

std::string num(int64_t v) { return std::to_string(v); }

bool any_sky(const Map& map) {
    return std::find(map.sky.begin(), map.sky.end(), true) != map.sky.end();
}

uint64_t count_units(const Game& game, bool workers) {
    uint64_t n = 0;
    for (const Ent& e : game.ents) {
        if (!e.alive || e.hero || e.chained || e.side != game.viewer_side) continue;
        if (workers ? e.kind == UnitKind::Worker : (e.kind != UnitKind::Worker && e.kind != UnitKind::Trader)) ++n;
    }
    return n;
}

std::optional<TopBarRow> research_row(const Game& game) {
    std::string name;
    std::string level;
    float cost = 0.0f;
    bool found = false;
    if (!game.known.empty()) {
        for (size_t i = 0; i < research_item_count; ++i) {
            const ResearchItem& item = research_item(i);
            const size_t slot = static_cast<size_t>(item.tool);
            // Slots outside the two lists are never the target.
            if (slot >= game.known.size() || slot >= game.researchable.size()) continue;
            if (!game.researchable[slot] || game.known[slot]) continue;
            name = tool_info(tool_at_slot(slot)).name;
            cost = item.cost;
            found = true;
            break;
        }
    }
    if (!found) {
        const ResearchStep step = next_research_step(game);
        if (!step.upgrade_due) return std::nullopt;
        const RoomUpgradeStep& up = room_upgrade(step.step);
        name = tr(room_key(up.room));
        level = " " + room_upgrade_level(step.step);
        cost = up.cost;
    }
    // Shown whole where the bar has room; else a long name gives way, never the level it is
    // raised to, down to 18 cells for a tool and 20 with the level for a room.
    BarSegment shown = text_segment(name + level, hud_color::text);
    shown.whole = name;
    shown.after = level;
    shown.shortest = found ? 18 : 20 - char_count(level);
    TopBarRow row;
    row.segments = {text_segment(tr("hud.research"), hud_color::sky_blue), gap_segment(), std::move(shown),
                    gap_segment(), bar_segment(hud_color::sky_blue, game.research / cost)};
    row.keep = 8;
    return row;
}

// Gives the text that may give way with the most room one cell less; false when none can.
bool narrow_texts(std::vector<TopBarRow>& rows) {
    BarSegment* widest = nullptr;
    const auto room = [](const BarSegment& seg) { return seg.cells > 0 ? seg.cells : char_count(seg.whole); };
    for (TopBarRow& row : rows)
        for (BarSegment& seg : row.segments)
            if (seg.kind == SegmentKind::Text && seg.shortest > 0 && room(seg) > seg.shortest &&
                (!widest || room(seg) > room(*widest)))
                widest = &seg;
    if (!widest) return false;
    widest->cells = room(*widest) - 1;
    widest->text = shorten_text(widest->whole, widest->cells) + widest->after;
    return true;
}

void draw_row(Gfx& gfx, const BitmapFont& font, const HudGrid& grid, const TopBarRow& row, RowPlace place) {
    float x = grid.cell_w * static_cast<float>(place.column);
    const float y = grid.cell_h * static_cast<float>(place.line + 1);
    for (const BarSegment& seg : row.segments) {
        switch (seg.kind) {
            case SegmentKind::Text:
                x = draw_text(gfx, font, seg.text, x, y, 2.0f * grid.s, seg.color);
                break;
            case SegmentKind::Bar:
                draw_block_bar(gfx, font, 6, seg.color, x, y, seg.fraction, 2.0f * grid.s);
                x += 6.0f * grid.cell_w;
                break;
            case SegmentKind::Gap: x += grid.cell_w; break;
        }
    }
}

void draw_top_bar(Gfx& gfx, HudState& hud, const Game& game, const BitmapFont& font, const HudGrid& grid,
                  const Settings& settings) {
    std::vector<TopBarRow> rows = top_bar_rows(game, settings);
    const std::vector<RowPlace> places = fit_top_bar(rows, grid.cols);
    int32_t last = 0;
    for (const RowPlace& p : places) last = std::max(last, p.line);
    hud.top_height = static_cast<float>(last + 3) * grid.cell_h;
    draw_frame(gfx, font, grid.cols, last + 3, FrameLine::Single, hud_color::frame, hud_color::panel_fill, 0.0f, 0.0f,
               2.0f * grid.s);
    hud.panels.push_back({0.0f, 0.0f, grid.width, hud.top_height});
    for (size_t i = 0; i < places.size(); ++i) draw_row(gfx, font, grid, rows[i], places[i]);
}

void draw_boss_bar(Gfx& gfx, const HudState& hud, const Game& game, const BitmapFont& font, const HudGrid& grid) {
    const std::optional<size_t> boss = shown_boss(game);
    if (!boss) return;
    static constexpr std::array<const char*, 4> names = {"aldric", "seraphine", "halvard", "rothgar"};
    const Ent& e = game.ents[*boss];
    const std::string name = tr(std::string("boss.") + names[(e.boss - 1) % 4]);
    const int32_t chars = static_cast<int32_t>(char_count(name));
    const int32_t w = std::min(grid.cols - 4, chars + 26);
    const float x = grid.cell_w * std::floor(static_cast<float>(grid.cols - w) / 2.0f);
    const float y = hud.top_height;
    draw_frame(gfx, font, w, 3, FrameLine::Single, hud_color::alarm, hud_color::panel_fill, x, y, 2.0f * grid.s);
    draw_text(gfx, font, name, x + 2.0f * grid.cell_w, y + grid.cell_h, 2.0f * grid.s, hud_color::gold);
    const int32_t length = w - chars >= 13 ? w - chars - 6 : 6;
    const float fraction = e.max_hp > 0.0f ? e.hp / e.max_hp : 1.0f;
    draw_block_bar(gfx, font, length, hud_color::alarm, x + grid.cell_w * static_cast<float>(chars + 4), y + grid.cell_h,
                   fraction, 2.0f * grid.s);
}

// The objective the goals panel leads with. Before the match's first step its start script has
// not run, so the objective that script opens with is shown: the panel reads the same under the
// story page as after Start.
const std::string* panel_objective(const Game& game) {
    if (game.objective && !game.objective->empty()) return &*game.objective;
    if (!game.script || game.script->started) return nullptr;
    for (const Block& b : game.script->scripts.start) {
        if (const auto* o = std::get_if<block::Objective>(&b.b)) return o->text.empty() ? nullptr : &o->text;
        // Past a wait the start goes on in later steps.
        if (std::holds_alternative<block::Wait>(b.b)) break;
    }
    return nullptr;
}

// A goal's line for `width` cells: where it must wrap, its progress after the colon ("noch 26",
// "3/5") stays whole on the last line, or on a line of its own when it fits nowhere else.
std::vector<std::string> wrap_goal_line(const std::string& text, size_t width) {
    const size_t colon = text.rfind(": ");
    if (colon == std::string::npos || text_cells(text) <= width) return wrap_text(text, width);
    const std::string progress = text.substr(colon + 2);
    if (text_cells(progress) > width) return wrap_text(text, width);
    std::vector<std::string> lines = wrap_text(text.substr(0, colon + 1), width);
    if (!lines.empty() && text_cells(lines.back()) + 1 + text_cells(progress) <= width) lines.back() += " " + progress;
    else lines.push_back(progress);
    return lines;
}

int32_t goals_panel_cells(const HudGrid& grid) { return std::min(grid.cols - 2, 34); }

std::vector<std::pair<std::string, Color>> goals_panel_lines(const Game& game, const HudGrid& grid) {
    // The lines take every cell between the panel's two borders.
    const size_t width = static_cast<size_t>(std::max(goals_panel_cells(grid) - 2, 1));
    std::vector<std::pair<std::string, Color>> lines;
    // The script's current objective leads: it says what to do now, the goals what wins.
    if (const std::string* objective = panel_objective(game)) {
        for (std::string& l : wrap_text(*objective, width)) lines.emplace_back(std::move(l), hud_color::highlight);
    }
    for (const Goal& goal : game.mission->goals) {
        const auto [text, met] = goal_line(game, goal);
        for (std::string& l : wrap_goal_line(text, width)) {
            lines.emplace_back(std::move(l), met ? hud_color::green : hud_color::text);
        }
    }
    return lines;
}

HudRect goals_panel_rect(const HudState& hud, const Game& game, const HudGrid& grid) {
    const size_t rows = goals_panel_lines(game, grid).size() + 2;
    return {0.0f, hud.top_height, grid.cell_w * static_cast<float>(goals_panel_cells(grid)),
            grid.cell_h * static_cast<float>(rows)};
}

void draw_goals(Gfx& gfx, HudState& hud, const Game& game, const BitmapFont& font, const HudGrid& grid) {
    const int32_t p = goals_panel_cells(grid);
    const std::vector<std::pair<std::string, Color>> lines = goals_panel_lines(game, grid);
    const int32_t rows = static_cast<int32_t>(lines.size()) + 2;
    const float y = hud.top_height;
    draw_hud_panel(gfx, font, grid, p, rows, 0.0f, y, hud_color::frame, tr("camp.goals_panel"), hud_color::gold);
    for (size_t i = 0; i < lines.size(); ++i) {
        draw_text(gfx, font, lines[i].first, grid.cell_w, y + grid.cell_h * static_cast<float>(i + 1), 2.0f * grid.s,
                  lines[i].second);
    }
    hud.goals_rect = {0.0f, y, grid.cell_w * static_cast<float>(p), grid.cell_h * static_cast<float>(rows)};
    hud.panels.push_back(hud.goals_rect);
}

int32_t hover_panel_cells(const HudGrid& grid) { return std::min(grid.cols - 2, 30); }

// The hover lines after the title, wrapped to the panel.
std::vector<std::pair<std::string, Color>> hover_panel_lines(const HudGrid& grid, std::span<const HoverLine> hover) {
    const int32_t q = hover_panel_cells(grid);
    std::vector<std::pair<std::string, Color>> lines;
    for (size_t i = 1; i < hover.size(); ++i) {
        for (std::string& l : wrap_figures(hover[i].text, static_cast<size_t>(std::max(q - 4, 1)))) {
            lines.emplace_back(std::move(l), hover[i].color);
        }
    }
    return lines;
}

// Where the hover panel stands; none without hover lines.
std::optional<HudRect> hover_panel_rect(const HudState& hud, const HudGrid& grid, std::span<const HoverLine> hover) {
    if (hover.empty()) return std::nullopt;
    const float w = grid.cell_w * static_cast<float>(hover_panel_cells(grid));
    const size_t rows = hover_panel_lines(grid, hover).size() + 2;
    return HudRect{grid.width - w, hud.top_height, w, grid.cell_h * static_cast<float>(rows)};
}

// Drawn at `place`, the rectangle hover_panel_rect gave for the same lines.
void draw_hover_panel(Gfx& gfx, HudState& hud, const BitmapFont& font, const HudGrid& grid,
                      std::span<const HoverLine> hover, const HudRect& place) {
    if (hover.empty()) return;
    const int32_t q = hover_panel_cells(grid);
    const std::vector<std::pair<std::string, Color>> lines = hover_panel_lines(grid, hover);
    const int32_t rows = static_cast<int32_t>(lines.size()) + 2;
    const float x = place.x;
    const float y = place.y;
    draw_hud_panel(gfx, font, grid, q, rows, x, y, hud_color::frame, hover[0].text, hover[0].color);
    for (size_t i = 0; i < lines.size(); ++i) {
        draw_text(gfx, font, lines[i].first, x + grid.cell_w, y + grid.cell_h * static_cast<float>(i + 1), 2.0f * grid.s,
                  lines[i].second);
    }
    hud.panels.push_back(place);
    hud.hover_rect = place;
}

// Whether one of the windows `covers` lies over part of `r` and leaves the rest of it showing.
bool cut_by(const HudRect& r, std::span<const HudRect> covers) {
    for (const HudRect& c : covers) {
        const bool meet = c.x < r.x + r.w && r.x < c.x + c.w && c.y < r.y + r.h && r.y < c.y + c.h;
        const bool whole = c.x <= r.x && c.y <= r.y && r.x + r.w <= c.x + c.w && r.y + r.h <= c.y + c.h;
        if (meet && !whole) return true;
    }
    return false;
}

bool cut_by(const std::optional<HudRect>& r, std::span<const HudRect> covers) { return r && cut_by(*r, covers); }

}  // namespace

int32_t row_width(const TopBarRow& row) {
    int32_t w = 0;
    for (const BarSegment& seg : row.segments) {
        switch (seg.kind) {
            case SegmentKind::Text: w += static_cast<int32_t>(char_count(seg.text)); break;
            case SegmentKind::Bar: w += 6; break;
            case SegmentKind::Gap: w += 1; break;
        }
    }
    return w;
}

std::vector<TopBarRow> top_bar_rows(const Game& game, const Settings& settings) {
    std::vector<TopBarRow> rows;
    {
        const float level = game.room_level.empty() || game.room_level[0] == 0
                                ? 1.0f
                                : 1.0f + 0.25f * (static_cast<float>(game.room_level[0]) - 1.0f);
        const double cap = 2000.0 + 500.0 * static_cast<double>(game.counts[0]) * level;
        TopBarRow gold;
        gold.segments = {text_segment(tr("hud.gold"), hud_color::gold), gap_segment(),
                         text_segment(num(to_i64(game.gold)) + "/" + num(to_i64(cap)), hud_color::text)};
        const int64_t wages = to_i64(std::ceil(payroll(game)));
        if (wages >= 1) {
            gold.segments.push_back(gap_segment());
            gold.segments.push_back(text_segment("-" + num(wages), hud_color::alarm));
        }
        gold.keep = 9;
        rows.push_back(std::move(gold));
    }
    rows.push_back({{text_segment(tr("hud.wood"), hud_color::wood), gap_segment(),
                     text_segment(num(to_i64(std::floor(game.wood))), hud_color::text)},
                    4});
    rows.push_back({{text_segment(tr("hud.mana"), hud_color::mana), gap_segment(),
                     bar_segment(hud_color::mana, game.mana / (static_cast<float>(game.springs) * 150.0f + 400.0f)),
                     gap_segment(), text_segment(pad_left(num(to_i64(game.mana)), 3), hud_color::text)},
                    7});
    rows.push_back({{text_segment(tr("hud.core"), hud_color::alarm), gap_segment(),
                     bar_segment(hud_color::alarm, game.core_hp / 2000.0f)},
                    8});
    const uint64_t creature_cap = std::min<uint64_t>(game.counts[1] + game.counts[7], 100);
    rows.push_back({{text_segment(tr("hud.creatures"), hud_color::text), gap_segment(),
                     text_segment(std::to_string(count_units(game, false)) + "/" + std::to_string(creature_cap), hud_color::text)},
                    5});
    rows.push_back({{text_segment(tr("hud.workers"), hud_color::text), gap_segment(),
                     text_segment(std::to_string(count_units(game, true)), hud_color::text)},
                    3});

    const bool gate_rules = game.mission ? game.mission->heart : game.gate_on;
    if (gate_rules) {
        rows.insert(rows.begin() + 3, TopBarRow{{text_segment(tr("hud.gate"), hud_color::sky_blue), gap_segment(),
                                                 bar_segment(hud_color::sky_blue, game.gate_hp / 3000.0f)},
                                                6});
    }
    for (const Rival& rival : game.rivals) {
        if (!rival.alive) continue;
        const char* key = nullptr;
        Color color;
        switch (rival.side) {
            case 2: key = "hud.rival1"; color = hud_color::rival1; break;
            case 3: key = "hud.rival2"; color = hud_color::rival2; break;
            case 4: key = "net.side4"; color = hud_color::rival3; break;
            default: break;
        }
        if (!key) continue;
        rows.insert(rows.begin() + 3,
                    TopBarRow{{text_segment(tr(key), color), gap_segment(), bar_segment(color, rival.hp / 2000.0f)}, 6});
    }
    if (any_sky(game.map)) {
        const uint8_t kind = game.weather.level > 0.05f ? game.weather.shown : 0;
        switch (kind) {
            case 1: rows.push_back({{text_segment(tr("weather.rain"), unit_color(0.55f, 0.7f, 1.0f))}, 2}); break;
            case 2: rows.push_back({{text_segment(tr("weather.fog"), unit_color(0.75f, 0.78f, 0.8f))}, 2}); break;
            case 3: rows.push_back({{text_segment(tr("weather.storm"), unit_color(0.75f, 0.6f, 1.0f))}, 2}); break;
            default: rows.push_back({{text_segment(tr("weather.fair"), hud_color::gold)}, 2}); break;
        }
    }
    // A wave limit of 0 wraps to the largest value, so the row never hides.
    const bool wave_row = game.mission ? game.mission->waves && game.mission->wave_limit - 1u >= game.wave : game.gate_on;
    if (wave_row) {
        rows.push_back({{text_segment(tr_args("hud.wave", {num(static_cast<int64_t>(game.wave) + 1)}),
                                      game.wave_timer < 30.0f ? hud_color::alarm : hud_color::text),
                         gap_segment(), text_segment(clock_text(game.wave_timer), hud_color::text)},
                        8});
    }
    if (game.mission && game.mission->time_limit > 0.0f) {
        const float left = std::max(game.mission->time_limit - game.time, 0.0f);
        rows.insert(rows.begin(), TopBarRow{{text_segment(tr("hud.time_left"), left < 120.0f ? hud_color::alarm : hud_color::gold),
                                             gap_segment(), text_segment(clock_text(left), hud_color::text)},
                                            9});
    }
    if (game.counts[4] > 0) {
        if (std::optional<TopBarRow> row = research_row(game)) rows.push_back(std::move(*row));
    }
    rows.push_back({{text_segment(tr("hud.payday"), game.payday <= 20.0f ? hud_color::alarm : hud_color::gold), gap_segment(),
                     text_segment(clock_text(game.payday), hud_color::text)},
                    9});
    rows.push_back({{text_segment(tr("hud.army"), hud_color::text), gap_segment(),
                     text_segment(num(to_i64(army_unit_power(game))), hud_color::text)},
                    1});
    if (!game.hand.empty()) {
        rows.push_back({{text_segment(tr("hud.hand"), hud_color::highlight), gap_segment(),
                         text_segment(std::to_string(game.hand.size()), hud_color::text)},
                        5});
    }
    rows.push_back({{text_segment("\u266A", hud_color::dim), gap_segment(),
                     text_segment(settings.muted ? tr("hud.off") : num(round_i32(settings.volume * 100.0f)) + "%",
                                  hud_color::dim)}});
    return rows;
}

// The line a flow reached last.
int32_t last_line(const std::vector<RowPlace>& places) {
    int32_t last = 0;
    for (const RowPlace& p : places) last = std::max(last, p.line);
    return last;
}

// The volume ("♪ 70%") is a figure without a word: left alone on a last line of its own (under a
// long research name) it moves up before the rows of the line above, where it fits among them,
// and the bar keeps its lines; every row keeps its words whole.
void pull_up_lone_row(std::vector<TopBarRow>& rows, std::vector<RowPlace>& places, int32_t cols) {
    const int32_t last = last_line(places);
    if (last == 0 || places.size() < 2 || places.size() != rows.size() || places[places.size() - 2].line == last)
        return;
    for (size_t at = rows.size() - 1; at-- > 0;) {
        std::vector<TopBarRow> moved = rows;
        std::rotate(moved.begin() + static_cast<std::ptrdiff_t>(at), moved.end() - 1, moved.end());
        std::vector<RowPlace> tried = flow_top_bar(moved, cols);
        if (tried.size() != moved.size() || last_line(tried) > last) continue;
        // It stands beside another row now.
        const int32_t line = tried[at].line;
        const bool beside = (at > 0 && tried[at - 1].line == line) || (at + 1 < tried.size() && tried[at + 1].line == line);
        if (!beside) continue;
        rows = std::move(moved);
        places = std::move(tried);
        return;
    }
}

std::vector<RowPlace> fit_top_bar(std::vector<TopBarRow>& rows, int32_t cols) {
    std::vector<RowPlace> places = flow_top_bar(rows, cols);
    if (places.size() == rows.size()) {
        pull_up_lone_row(rows, places, cols);
        return places;
    }
    // First a long name gives up the room it takes beyond its shortest, a cell at a time.
    while (narrow_texts(rows)) {
        places = flow_top_bar(rows, cols);
        if (places.size() == rows.size()) return places;
    }
    // Give way lowest first, and among rows kept alike the later first; the mark takes a cell.
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return rows[a].keep != rows[b].keep ? rows[a].keep < rows[b].keep : a > b;
    });
    const TopBarRow mark{{text_segment("\u2026", hud_color::dim)}, 0};
    std::vector<bool> shown(rows.size(), true);
    std::vector<TopBarRow> kept;
    for (const size_t gone : order) {
        shown[gone] = false;
        kept.clear();
        for (size_t i = 0; i < rows.size(); ++i)
            if (shown[i]) kept.push_back(rows[i]);
        kept.push_back(mark);
        places = flow_top_bar(kept, cols);
        if (places.size() == kept.size()) break;
    }
    // With no room even for the mark alone, what flows is shown as it is.
    if (places.size() < kept.size()) {
        places = flow_top_bar(rows, cols);
        rows.resize(places.size());
        return places;
    }
    rows = std::move(kept);
    return places;
}

std::vector<RowPlace> flow_top_bar(std::span<const TopBarRow> rows, int32_t cols) {
    std::vector<RowPlace> places;
    int32_t line = 0, column = 2;
    for (const TopBarRow& row : rows) {
        const int32_t w = row_width(row);
        if (column >= 3 && cols - 1 < column + w) {
            ++line;
            column = 2;
        }
        if (line >= 3 || cols - 1 < column + w) break;
        places.push_back({line, column});
        column += w + 2;
    }
    return places;
}

std::optional<size_t> shown_boss(const Game& game) {
    std::optional<size_t> best;
    for (size_t i = 0; i < game.ents.size(); ++i) {
        const Ent& e = game.ents[i];
        if (!e.alive || e.captive != 0 || e.boss == 0) continue;
        if (!best || e.hp >= game.ents[*best].hp) best = i;
    }
    return best;
}

std::pair<std::string, bool> goal_line(const Game& game, const Goal& goal) {
    const MissionState& mission = *game.mission;
    const uint32_t amount = goal.count;
    auto fraction = [](uint64_t have, uint64_t of) {
        return std::to_string(std::min(have, of)) + "/" + std::to_string(of);
    };
    // "1 left" takes the singular where the language's words change for one ("queda 1").
    auto left = [](uint64_t k) { return tr_args(k == 1 ? "goal.left_one" : "goal.left", {std::to_string(k)}); };
    // The goal's name, then after a colon how far it is: a count never stands after a noun whose
    // number it would have to agree with.
    std::string suffix;
    switch (goal.kind) {
        case GoalKind::Shards: suffix = fraction(game.shards_taken, mission.shards); break;
        case GoalKind::Heart:
            suffix = num(std::max<int64_t>(to_i64(std::ceil(game.gate_hp / 3000.0f * 100.0f)), 0)) + "%";
            break;
        case GoalKind::KillAll: {
            uint64_t k = 0;
            for (const Ent& e : game.ents) k += e.alive && e.hero && e.captive == 0 ? 1 : 0;
            suffix = left(k);
            break;
        }
        case GoalKind::Loot: suffix = fraction(static_cast<uint64_t>(std::max<int64_t>(to_i64(game.loot), 0)), amount); break;
        case GoalKind::Towers: {
            uint64_t k = 0;
            for (const Tower& t : game.towers) k += t.hero ? 1 : 0;
            suffix = left(k);
            break;
        }
        case GoalKind::Survive: suffix = fraction(game.wave, amount); break;
        case GoalKind::Rivals: {
            uint64_t k = 0;
            for (const Rival& r : game.rivals) k += r.alive ? 1 : 0;
            suffix = left(k);
            break;
        }
        case GoalKind::Springs: suffix = fraction(game.springs, amount); break;
        case GoalKind::Freed: suffix = fraction(game.freed, amount); break;
    }
    const bool met = goal_met(game, goal.kind, amount);
    return {std::string(met ? "\u221A " : "\u25BA ") + goal_name(goal.kind) + ": " + suffix, met};
}

void draw_hud(Gfx& gfx, HudState& hud, const Game& game, const BitmapFont& font, const InterfaceCells& cells,
              const Settings& settings, const HudInputs& inputs) {
    const HudGrid grid = hud_grid(cells);
    const double now = inputs.now;
    hud.panels.clear();
    hud.hover_rect.reset();
    std::vector<std::string> key_names;
    key_names.reserve(tool_table_size);
    for (uint32_t i = 0; i < tool_table_size; ++i) key_names.push_back(key_label(key_for_action(settings.keys, tool_action(i))));
    const CommandBarContext bar{inputs.world_atlas, &key_names, now};

    draw_top_bar(gfx, hud, game, font, grid, settings);
    draw_boss_bar(gfx, hud, game, font, grid);

    const float top = grid.bottom_top;
    draw_frame(gfx, font, grid.cols, floor_i32((grid.height - top) / grid.cell_h), FrameLine::Single, hud_color::frame,
               hud_color::panel_fill, 0.0f, top, 2.0f * grid.s);
    hud.panels.push_back({0.0f, top, grid.width, grid.height - top});
    hud.buttons.clear();
    // The tool under the pointer: a one-tool category's button, a palette's button, or in touch
    // mode the one chosen last, for a while.
    std::optional<uint64_t> hover_target = draw_command_bar(gfx, hud, game, font, grid, bar);
    if (const std::optional<uint64_t> in_palette = palette_hovered_slot(hud, game, grid, now)) hover_target = in_palette;
    if (grid.touch) {
        hover_target.reset();
        if (hud.flash && now - hud.flash->time >= 3.5) hud.flash.reset();
        if (!hud.category_open && hud.flash && hud.flash->slot < tool_table_size) hover_target = hud.flash->slot;
    }
    const uint64_t hover_slot = hover_target.value_or(0);

    // The windows the player opened or points at, known before anything under them is drawn: a
    // panel that one of them would cover in part is left out, so that each shows whole or not at
    // all; the feed narrows beside them first.
    const std::optional<PaletteLayout> palette_lay = open_palette_layout(hud, game, grid, now);
    std::optional<float> palette_top;
    std::vector<HudRect> covers;
    if (palette_lay) {
        covers.push_back({palette_lay->x, palette_lay->y, palette_lay->w, palette_lay->h});
        palette_top = palette_lay->y;
    }
    if (hud.overview_open) covers.push_back(overview_window_rect(hud, grid, top));
    if (hud.talents_open) {
        const TalentsLayout lay = talents_layout(hud, game, grid);
        covers.push_back({lay.x, lay.y, grid.cell_w * static_cast<float>(lay.w), grid.cell_h * static_cast<float>(lay.h)});
    }
    if (hover_target) covers.push_back(tooltip_rect(game, grid, hover_slot, key_names[hover_slot], palette_top));

    // Beneath them the hover panel, then the pause box, over the panels below: each covers what
    // lies under it whole or leaves it whole too. The hover comes and goes with the pointer, so
    // nothing below moves for it: the feed lies beside the windows and the box as they stand
    // without it.
    std::optional<HudRect> hover_panel = hover_panel_rect(hud, grid, inputs.hover);
    if (cut_by(hover_panel, covers)) hover_panel.reset();
    std::vector<HudRect> hovered;
    if (hover_panel) hovered.push_back(*hover_panel);
    std::vector<HudRect> feed_covers = covers;
    std::optional<HudRect> pause_box;
    if (inputs.pause_key) {
        const HudRect box = pause_box_rect(cells, *inputs.pause_key);
        if (!cut_by(box, covers)) feed_covers.push_back(box);
        if (!cut_by(box, covers) && !cut_by(box, hovered)) pause_box = box;
    }
    std::vector<HudRect> over_panels = covers;
    if (hover_panel) over_panels.push_back(*hover_panel);
    if (pause_box) over_panels.push_back(*pause_box);

    // Out of sight, a panel takes no click.
    constexpr HudRect nowhere{-1.0f, -1.0f, 0.0f, 0.0f};
    const MinimapLayout map = minimap_layout(grid);
    if (!cut_by(HudRect{map.x, map.y, grid.cell_w * static_cast<float>(map.columns),
                        grid.cell_h * static_cast<float>(map.rows)},
                over_panels))
        draw_minimap(gfx, hud, game, font, grid, inputs.view, now);
    else
        hud.minimap_rect = nowhere;
    if (game.mission) {
        if (!cut_by(goals_panel_rect(hud, game, grid), over_panels)) draw_goals(gfx, hud, game, font, grid);
        else hud.goals_rect = nowhere;
    }
    draw_message_feed(gfx, hud, font, grid, map.x, now, feed_covers, hovered);
    if (pause_box) draw_pause_box(gfx, font, cells, *inputs.pause_key);
    if (hover_panel) draw_hover_panel(gfx, hud, font, grid, inputs.hover, *hover_panel);

    draw_palette(gfx, hud, game, font, grid, bar);
    if (hud.overview_open) draw_overview(gfx, hud, game, font, grid, top);
    if (hud.talents_open) draw_talents(gfx, hud, game, font, grid);
    if (hover_target) draw_tooltip(gfx, game, font, grid, hover_slot, key_names[hover_slot], palette_top);
}

}  // namespace bm
