// creature_overview: the creature overview's lists and drawing.
#include "ui/creature_overview.h"

#include "base/lang.h"
#include "base/numeric.h"
#include "gfx/text_widgets.h"
#include "model/game.h"
#include "model/names.h"
#include "model/unit_kinds.h"
#include "model/thread_state.h"
#include "rules/wages.h"
#include "world/masters.h"

#include <algorithm>
#include <cmath>

namespace bm {

namespace {

const Color button_fill_color = unit_color(0.15f, 0.1f, 0.08f);
const Color button_hover_color = unit_color(0.35f, 0.22f, 0.1f);
const Color row_hover_color = unit_color(0.25f, 0.16f, 0.08f);

bool is_listed(const Ent& e, SideIndex side) {
    return e.alive && !e.hero && e.side == side && e.kind != UnitKind::Worker && e.kind != UnitKind::Trader &&
           !e.chained;
}

std::vector<const Ent*> own_creatures(const Game& game) {
    std::vector<const Ent*> out;
    const SideIndex side = current_side();
    for (const Ent& e : game.ents) {
        if (is_listed(e, side)) out.push_back(&e);
    }
    return out;
}

int32_t mood_of(const Ent& e) { return to_i32(std::clamp(e.happy, 0.0f, 1.0f) * 100.0f); }

std::string kind_name(UnitKind kind) { return tr(unit_kind_info(kind).name); }

// The button's rectangle, filled by the hover rule and outlined; the label in small text.
void draw_small_button(Gfx& gfx, const BitmapFont& font, const HudGrid& grid, const HudRect& r,
                       std::string_view label, Color outline) {
    const float s = grid.s;
    const bool hover = rect_contains(r, grid.mouse.x, grid.mouse.y);
    gfx.draw_rect({r.x, r.y, r.w, r.h}, hover ? button_hover_color : button_fill_color);
    gfx.draw_rect_lines({r.x, r.y, r.w, r.h}, 2.0f, outline);
    draw_text(gfx, font, label, r.x + 12.0f * s, r.y + (r.h - 8.0f * s) / 2.0f, s, outline);
}

// The list's items as runs of lines: [first, end) of each, in order. A list scrolls by item, so
// that a creature's name and its job lines move together and a window never starts or ends with
// half of one.
struct ListItems {
    std::vector<int32_t> start;  // the first line of each item, then the number of lines
    int32_t count() const { return static_cast<int32_t>(start.size()) - 1; }
    int32_t lines(int32_t from, int32_t to) const { return start[static_cast<size_t>(to)] - start[static_cast<size_t>(from)]; }
};

// The items that fit in `v` rows from item `first`, at least one.
int32_t items_shown(const ListItems& items, int32_t first, int32_t v) {
    int32_t end = first;
    while (end < items.count() && items.lines(first, end + 1) <= v) ++end;
    return std::max(end - first, std::min(1, items.count() - first));
}

// The last first item that still fills the window: from it every item to the end is shown.
int32_t last_first_item(const ListItems& items, int32_t v) {
    int32_t first = items.count();
    while (first > 0 && items.lines(first - 1, items.count()) <= v) --first;
    return std::min(first, std::max(items.count() - 1, 0));
}

}  // namespace

std::string job_text_key(const Ent& unit) {
    switch (unit.job.kind) {
        case JobKind::None:
            if (!unit.patrol.empty()) return "job.patrol";
            return unit.guard ? "job.guard" : "job.none";
        case JobKind::Dig: return "job.dig";
        case JobKind::Claim: return "job.claim";
        case JobKind::Deliver: return "job.deliver";
        case JobKind::Wander: return "job.wander";
        case JobKind::Sleep: return unit.moving ? "job.sleep_go" : "job.sleep";
        case JobKind::Eat: return "job.eat";
        case JobKind::Train: return "job.train";
        case JobKind::Study: return "job.study";
        case JobKind::Attack: return "job.fight";
        case JobKind::AttackCore: return unit.working ? "job.core_attack" : "job.core_march";
        case JobKind::Leave: return "job.leave";
        case JobKind::Rally: return unit.working ? "job.gate_attack" : "job.rally";
        case JobKind::Reinforce: return "job.reinforce";
        case JobKind::Repair: return "job.repair";
        case JobKind::AttackTower: return "job.attack_tower";
        case JobKind::Carry: return "job.carry";
        case JobKind::Pray: return "job.pray";
        case JobKind::HealCore: return "job.heal_core";
        case JobKind::TearBridge: return "job.tear_bridge";
        case JobKind::Rest: return "job.rest";
        case JobKind::Torment: return "job.torment";
        case JobKind::Register: return "job.register";
        case JobKind::MakeBed: return "job.make_bed";
        case JobKind::FetchWage: return "job.fetch_wage";
        case JobKind::Help: return "job.help";
        case JobKind::Forge: return "job.forge";
        case JobKind::Install: return "job.install";
        case JobKind::Brawl: return "job.brawl";
        case JobKind::Guard: return "job.guard_post";
        case JobKind::Spar: return "job.spar";
        case JobKind::MendBridge: return "job.mend_bridge";
        case JobKind::RaiseWall: return "job.raise_wall";
        case JobKind::March: return "job.march";
    }
    return "job.none";
}

OverviewSummary overview_summary(const Game& game) {
    const std::vector<const Ent*> own = own_creatures(game);
    OverviewSummary summary;
    summary.count = own.size();
    if (own.empty()) return summary;
    // Summed as the payday sums them, so that the bill is the gold the payday gives out.
    float wages = 0.0f;
    double mood = 0.0;
    for (const Ent* e : own) {
        wages += creature_wage(game, *e);
        mood += std::clamp(static_cast<double>(e->happy), 0.0, 1.0);
    }
    summary.wages = to_i64(wages);
    summary.mood = to_i32(mood / static_cast<double>(own.size()) * 100.0);
    return summary;
}

std::vector<OverviewLine> overview_lines(const Game& game, size_t row_chars) {
    const std::vector<const Ent*> own = own_creatures(game);
    std::vector<std::pair<UnitKind, size_t>> kinds;  // in order of first appearance
    for (const Ent* e : own) {
        auto it = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.first == e->kind; });
        if (it == kinds.end()) kinds.emplace_back(e->kind, 1);
        else ++it->second;
    }
    std::stable_sort(kinds.begin(), kinds.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<OverviewLine> lines;
    // The wage column holds four figures and the language's gold unit.
    const size_t wage_width = char_count(tr_args("ov.wage", {"9999"}));
    for (const auto& [kind, count] : kinds) {
        lines.push_back({kind_name(kind) + " x" + std::to_string(count), hud_color::highlight, std::nullopt, -1.0f});
        std::vector<const Ent*> members;
        for (const Ent* e : own) {
            if (e->kind == kind) members.push_back(e);
        }
        std::stable_sort(members.begin(), members.end(), [](const Ent* a, const Ent* b) { return a->level > b->level; });
        for (const Ent* e : members) {
            std::string name = creature_name(static_cast<uint32_t>(e->kind), e->name, e->level);
            if (name.empty()) name = kind_name(e->kind);
            const std::string columns = " " + pad_left(std::to_string(e->level), 2) + " " +
                                        pad_right(cut_chars(name, 18), 18) + " " +
                                        pad_left(std::to_string(mood_of(*e)), 3) + "% " +
                                        pad_left(tr_args("ov.wage", {std::to_string(to_i64(creature_wage(game, *e)))}),
                                                 wage_width) +
                                        " ";
            const Color color = e->happy > 0.6f ? hud_color::text : e->happy > 0.25f ? hud_color::gold : hud_color::alarm;
            // A damaged save may carry no full health; the bar then shows full.
            const float health = e->max_hp > 0.0f ? e->hp / e->max_hp : 1.0f;
            // The job is what the player reads the row for: shown whole, never cut.
            const std::string job = tr(job_text_key(*e));
            const size_t column = row_chars > char_count(columns) ? row_chars - char_count(columns) : 0;
            if (char_count(job) <= column) {
                lines.push_back({columns + pad_right(job, std::min<size_t>(column, 12)), color, e->id, health});
                continue;
            }
            lines.push_back({columns, color, e->id, health});
            for (const std::string& part : wrap_text(job, row_chars > 4 ? row_chars - 4 : 1))
                lines.push_back({"    " + part, color, e->id, -1.0f});
        }
    }
    return lines;
}

std::vector<std::pair<std::string, Color>> fallen_lines(const Game& game) {
    std::vector<std::pair<std::string, Color>> lines;
    if (game.hall.empty()) {
        lines.emplace_back(tr("hall.empty"), hud_color::dim);
        return lines;
    }
    for (auto it = game.hall.rbegin(); it != game.hall.rend(); ++it) {
        const Fallen& f = *it;
        lines.emplace_back(pad_left(std::to_string(f.level), 2) + " " + creature_name(static_cast<uint32_t>(f.kind), f.name, f.level),
                           hud_color::highlight);
        const std::string kills =
            f.kills > 0 ? " \u00B7 " + tr_args("hall.kills", {std::to_string(f.kills)}) : std::string();
        lines.emplace_back("   " + kind_name(f.kind) + " \u00B7 " + death_cause_text(f.bane) + kills + " \u00B7 " +
                               clock_text(std::max(f.time, 0.0f)),
                           hud_color::dim);
    }
    return lines;
}

HudRect overview_window_rect(const HudState& hud, const HudGrid& grid, float bottom) {
    const float cw = grid.cell_w, ch = grid.cell_h;
    const int32_t cols = std::min(floor_i32(grid.width / cw) - 2, 56);
    // Clear of the top bar, however many lines it takes: on a low screen the window gives up rows
    // rather than lay its title over the bar.
    const float top_edge = std::max(64.0f * grid.s, hud.top_height);
    const int32_t room = std::max(to_i32((bottom - top_edge) / ch), 1);
    const int32_t rows = std::clamp(room - 1, std::min(8, room), 40);
    const float x = std::max(grid.width - cw * cols - cw, 0.0f);
    const float y = std::max(bottom - ch * rows, top_edge);
    return HudRect{x, y, cw * cols, ch * rows};
}

void draw_overview(Gfx& gfx, HudState& hud, const Game& game, const BitmapFont& font, const HudGrid& grid,
                   float bottom) {
    const float s = grid.s;
    const float cw = grid.cell_w, ch = grid.cell_h;
    const HudRect window = overview_window_rect(hud, grid, bottom);
    const float x = window.x, y = window.y;
    const int32_t cols = to_i32(window.w / cw), rows = to_i32(window.h / ch);
    draw_hud_panel(gfx, font, grid, cols, rows, x, y, hud_color::highlight, tr("ov.title"), hud_color::highlight);
    hud.panels.push_back(window);
    hud.overview_rect = window;

    const std::string tab_label =
        hud.overview_hall ? tr("ov.living") : tr_args("ov.fallen", {std::to_string(game.hall.size())});
    const float tab_w = 24.0f * s + 6.0f * s * static_cast<float>(char_count(tab_label));
    const HudRect tab{x + cw * static_cast<float>(cols - 3) - tab_w, y + 0.8f * ch, tab_w, 1.4f * ch};
    draw_small_button(gfx, font, grid, tab, tab_label, hud_color::highlight);
    hud.buttons.push_back(HudButton{tab, 8, 0, 0, 0});
    // The arrows take a column of their own beside the list, between its rows and the frame,
    // clear of the tab switch above; each is dimmed while its end of the list is in view.
    const float arrow_x = x + cw * static_cast<float>(cols - 3);
    // `last`: the first item shown once the list is scrolled to its end.
    auto draw_arrows = [&](float up_y, float down_y, int32_t step, int32_t last) {
        const bool can_up = hud.list_scroll > 0;
        const bool can_down = hud.list_scroll < last;
        draw_text(gfx, font, "\u25B2", arrow_x + 6.0f * s, up_y, 2.0f * s, can_up ? hud_color::highlight : hud_color::dim);
        draw_text(gfx, font, "\u25BC", arrow_x + 6.0f * s, down_y, 2.0f * s,
                  can_down ? hud_color::highlight : hud_color::dim);
        hud.buttons.push_back(HudButton{{arrow_x, up_y, 24.0f * s, 1.5f * ch}, 7, 0, -step, 0});
        hud.buttons.push_back(HudButton{{arrow_x, down_y, 24.0f * s, 1.5f * ch}, 7, 0, step, 0});
    };

    if (hud.overview_hall) {
        draw_text(gfx, font, tr("hall.title"), x + 24.0f * s, y + ch, 2.0f * s, hud_color::gold);
        const auto lines = fallen_lines(game);
        const float y0 = y + 2.6f * ch;
        const int32_t v = std::max(1, rows - 4);
        const int32_t count = static_cast<int32_t>(lines.size());
        // Each fallen creature is an item of two lines; the empty hall's one line is one.
        ListItems items;
        for (int32_t i = 0; i < count; i += game.hall.empty() ? 1 : 2) items.start.push_back(i);
        items.start.push_back(count);
        const int32_t last = last_first_item(items, v);
        hud.list_scroll = std::clamp(hud.list_scroll, 0, last);
        const int32_t first = items.start[static_cast<size_t>(hud.list_scroll)];
        const int32_t end = items.start[static_cast<size_t>(hud.list_scroll + items_shown(items, hud.list_scroll, v))];
        for (int32_t i = first; i < end && i - first < v; ++i) {
            draw_text(gfx, font, cut_chars(lines[i].first, static_cast<size_t>(std::max(cols - 5, 0))), x + 24.0f * s,
                      y0 + ch * static_cast<float>(i - first), 2.0f * s, lines[i].second);
        }
        if (count > v) draw_arrows(y + 2.4f * ch, y + ch * (rows - 2), 1, last);
        return;
    }

    const OverviewSummary summary = overview_summary(game);
    const std::vector<SideIndex> allies = viewer_allies(game);
    const bool gift_row = !allies.empty();
    // The summary ends a cell before the tab switch; a longer one takes the free row under it
    // (the gift row's, when there is none).
    // Without creatures there is no mood to tell: a mood of 0% would read as furious.
    const std::string summary_text =
        summary.count == 0
            ? tr_args("ov.summary_none", {std::to_string(summary.count), std::to_string(summary.wages)})
            : tr_args("ov.summary",
                      {std::to_string(summary.count), std::to_string(summary.wages), std::to_string(summary.mood)});
    const size_t summary_room = static_cast<size_t>(std::max(floor_i32((tab.x - cw - (x + 24.0f * s)) / cw), 1));
    std::vector<std::string> summary_lines = {summary_text};
    if (!gift_row && char_count(summary_text) > summary_room) summary_lines = wrap_text(summary_text, summary_room);
    for (size_t i = 0; i < summary_lines.size() && i < 2; ++i)
        draw_text(gfx, font, summary_lines[i], x + 24.0f * s, y + ch * static_cast<float>(i + 1), 2.0f * s,
                  hud_color::gold);
    if (gift_row) {
        const SideIndex target = allies[hud.gift_target % allies.size()];
        const std::string label = tr_args("gold.send_to", {tr("net.side" + std::to_string(target))});
        const float by = y + 2.2f * ch;
        const float bh = 1.6f * ch;
        float bx = x + 24.0f * s;
        const float w = 24.0f * s + 6.0f * s * static_cast<float>(char_count(label));
        const HudRect gift{bx, by, w, bh};
        draw_small_button(gfx, font, grid, gift, label, side_color(target));
        hud.buttons.push_back(HudButton{gift, 9, 0, 0, 0});
        bx += w + 12.0f * s;
        for (int32_t amount : {100, 500, 1000, -1}) {
            const std::string text = amount < 0 ? tr("gold.all") : std::to_string(amount);
            const float aw = 24.0f * s + 6.0f * s * static_cast<float>(char_count(text));
            const HudRect r{bx, by, aw, bh};
            draw_small_button(gfx, font, grid, r, text, hud_color::gold);
            hud.buttons.push_back(HudButton{r, 10, 0, amount, 0});
            bx += aw + 6.0f * s;
        }
    }
    // A row's text ends a cell before the health bar, which takes the row's last four cells; the
    // row ends where the arrows' column begins.
    const std::vector<OverviewLine> lines = overview_lines(game, static_cast<size_t>(std::max(cols - 5 - 4 - 1, 1)));
    const float y0 = y + ch * (gift_row ? 4.2f : 3.0f);
    const int32_t v = std::max(1, rows - (gift_row ? 7 : 5));
    const int32_t count = static_cast<int32_t>(lines.size());
    // A kind's header is an item; so is a creature with the job lines under its name.
    ListItems items;
    for (int32_t i = 0; i < count; ++i)
        if (!lines[i].unit || lines[i].health >= 0.0f) items.start.push_back(i);
    items.start.push_back(count);
    const int32_t last = last_first_item(items, v);
    hud.list_scroll = std::clamp(hud.list_scroll, 0, last);
    const int32_t shown = items_shown(items, hud.list_scroll, v);
    const int32_t first = items.start[static_cast<size_t>(hud.list_scroll)];
    const int32_t end = std::min(items.start[static_cast<size_t>(hud.list_scroll + shown)], first + v);
    auto row_of = [&](int32_t i) {
        return HudRect{x + 24.0f * s, y0 + ch * static_cast<float>(i - first), cw * (cols - 5), ch};
    };
    // A creature whose job wraps owns several rows; the pointer on any of them lights them all.
    std::optional<uint32_t> hovered;
    for (int32_t i = first; i < end; ++i)
        if (lines[i].unit && rect_contains(row_of(i), grid.mouse.x, grid.mouse.y)) hovered = lines[i].unit;
    for (int32_t i = first; i < end; ++i) {
        const OverviewLine& line = lines[i];
        const HudRect row = row_of(i);
        if (line.unit && line.unit == hovered) gfx.draw_rect({row.x, row.y, row.w, row.h}, row_hover_color);
        draw_text(gfx, font, line.text, row.x, row.y, 2.0f * s, line.color);
        if (!line.unit) continue;
        if (line.health >= 0.0f)
            draw_block_bar(gfx, font, 6, line.health > 0.5f ? hud_color::green : hud_color::alarm,
                           row.x + row.w - 48.0f * s, row.y + (16.0f * s - 8.0f * s) / 2.0f, line.health, s);
        hud.buttons.push_back(HudButton{row, 6, 0, static_cast<int32_t>(*line.unit), 0});
    }
    // The upper arrow stands beside the list's first row, below the tab switch. A step moves half
    // the creatures in view, so that none is passed over unseen.
    if (count > v) draw_arrows(y0, y + ch * (rows - 2), std::max(shown / 2, 1), last);
    if (count == 0) draw_text(gfx, font, tr("ov.none"), x + 24.0f * s, y0, 2.0f * s, hud_color::dim);
    draw_text(gfx, font, tr("ov.hint"), x + 24.0f * s, y + ch * (rows - 2), s, hud_color::dim);
}

}  // namespace bm
