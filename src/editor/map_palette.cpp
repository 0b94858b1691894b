// map_palette: the map painter's palette panel and top bar, and the Done step that stores the
// painted map in its mission.
#include "editor/map_palette.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/lang.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "editor/map_paint_ops.h"
#include "editor/map_placements.h"
#include "editor/map_undo.h"
#include "editor/map_zones.h"
#include "editor/trigger_panel.h"
#include "editor/widgets.h"
#include "gfx/short_text.h"
#include "gfx/text_widgets.h"
#include "model/room_counts.h"
#include "save/game_json.h"
#include "world/fog.h"
#include "world/job_search.h"

namespace bm {
namespace {

constexpr Color label_colour = unit_color(0.6f, 0.56f, 0.5f);

// Ids of the palette's boxes and fields, apart from every other widget's.
namespace salt {
constexpr uint64_t owner = 0x6d61704f574e4552ull;
constexpr uint64_t side = 0x6d61705349444553ull;
constexpr uint64_t kind = 0x6d61704b494e4453ull;
constexpr uint64_t shape = 0x6d61705348415045ull;
constexpr uint64_t new_name = 0x6d61704e4e414d45ull;
constexpr uint64_t zone_row = 0x6d61705a4f4e4552ull;
constexpr uint64_t mirror = 0x6d61704d49525252ull;
}  // namespace salt

constexpr std::array<std::string_view, 4> mirror_labels = {"ed.mirror0", "ed.mirror1", "ed.mirror2", "ed.mirror3"};

std::vector<std::string> translated(std::span<const std::string_view> keys) {
    std::vector<std::string> out;
    out.reserve(keys.size());
    for (std::string_view k : keys) out.push_back(tr(k));
    return out;
}

template <size_t N>
std::vector<std::string> prefixed(std::string_view prefix, const std::array<std::string_view, N>& names) {
    std::vector<std::string> out;
    for (std::string_view n : names) out.push_back(tr(std::string(prefix) + std::string(n)));
    return out;
}

// The entry rows of a group; Units, Zones and Erase have none.
std::vector<std::string> entry_labels(MapTool tool) {
    switch (tool) {
        case MapTool::Terrain: return prefixed("ed.terrain.", TERRAIN_NAMES);
        case MapTool::Rooms: {
            std::vector<std::string> out;
            for (const RoomEntry& r : ROOM_PALETTE) out.push_back(tr(r.label));
            return out;
        }
        case MapTool::Places: return prefixed("ed.place.", PLACE_NAMES);
        case MapTool::Towers: return prefixed("ed.tower.", TOWER_NAMES);
        case MapTool::Traps: return prefixed("ed.trap.", TRAP_NAMES);
        case MapTool::Forts: return translated(FORT_LABELS);
        default: return {};
    }
}

// The characters a list row of width `w` shows its label in, as ed_list_row cuts it.
size_t row_chars(float w, float s) {
    const size_t cells = chars_in(w, 12.0f * s);
    return std::max<size_t>(cells > 0 ? cells - 1 : 0, 1);
}

// `text` as its last characters after a "…", in `chars` cells.
std::string tail_of(std::string_view text, size_t chars) {
    const size_t count = code_point_count(text);
    const size_t keep = chars > 1 ? chars - 1 : 0;
    if (count <= chars) return std::string(text);
    const size_t skip = code_point_prefix(text, count - keep).size();
    return "\u2026" + std::string(text.substr(skip));
}

// The entries as their rows show them in `chars` characters: shortened, and where two would read
// alike, shortened before the word they differ in, which stays whole ("Φλέ… ασημιού" beside
// "Φλέβα χρυσού"), or to their ends.
std::vector<std::string> entry_row_labels(const std::vector<std::string>& labels, size_t chars) {
    std::vector<std::string> shown;
    for (const std::string& l : labels) shown.push_back(shorten_text(l, chars));
    const auto alike = [&](const std::vector<std::string>& rows, size_t i) {
        for (size_t j = 0; j < rows.size(); ++j)
            if (j != i && rows[j] == rows[i] && labels[j] != labels[i]) return true;
        return false;
    };
    std::vector<std::string> apart = shown;
    for (size_t i = 0; i < labels.size(); ++i) {
        if (!alike(shown, i)) continue;
        // The bytes the entry shares with the most alike of the others, then its word from there.
        size_t common = 0;
        for (size_t j = 0; j < labels.size(); ++j) {
            if (j == i || shown[j] != shown[i] || labels[j] == labels[i]) continue;
            size_t k = 0;
            while (k < labels[i].size() && k < labels[j].size() && labels[i][k] == labels[j][k]) ++k;
            common = std::max(common, k);
        }
        const size_t space = labels[i].rfind(' ', common);
        const size_t word = space == std::string::npos ? 0 : space + 1;
        apart[i] = word > 0 ? shorten_keeping(labels[i], std::string_view(labels[i]).substr(word), chars)
                            : tail_of(labels[i], chars);
    }
    return apart;
}

struct Layout {
    Gfx& gfx;
    EditorState& ed;
    const BitmapFont& font;
    float s;
    float pw;

    void label(std::string_view key, float x, float y, Color c = label_colour) const {
        ed_draw_text(gfx, font, tr(key), x, y, 2.0f * s, c);
    }
    void small(std::string_view text, float x, float y, Color c = label_colour) const {
        ed_draw_text(gfx, font, text, x, y, s, c);
    }
    Rect row(float y, float h = 25.6f) const { return Rect{12.0f * s, y, pw - 24.0f * s, h * s}; }
};

// The armed key of a zone's "x": this + the zone's index.
constexpr uint64_t armed_zone_base = 40000;

// The question of a zone's "x": the zone's name, and what would name no zone once it is gone.
std::string zone_removal_question(const MissionDoc& mission, size_t k) {
    const std::vector<std::string> users = zone_users(mission, k);
    if (users.empty()) return tr_args("ed.confirm_zone", {mission.zones[k].name});
    std::string names;
    for (const std::string& user : users) names += (names.empty() ? "" : ", ") + user;
    return tr_args("ed.confirm_zone_used", {mission.zones[k].name, names});
}

void draw_zone_list(const Layout& l, MapPainter& p, MissionDoc& mission, float y) {
    Gfx& gfx = l.gfx;
    EditorState& ed = l.ed;
    const float s = l.s, H = ed.frame.height;
    std::vector<ZoneDoc>& zones = mission.zones;
    const int64_t Z = static_cast<int64_t>(zones.size());
    const float row_h = 27.2f * s;
    const int64_t n = static_cast<int64_t>(std::floor((H - 48.0f * s - y) / row_h)) + 1;
    if (ed.mouse_x < l.pw && ed.mouse_y >= y && ed.mouse_y <= y + row_h * static_cast<float>(n) && ed.wheel != 0.0f) {
        if (ed.wheel > 0.0f) {
            const int64_t from = p.zone_scroll < 0 ? Z : std::min(Z, p.zone_scroll);
            p.zone_scroll = std::max<int64_t>(from - 1, 0);
        } else if (p.zone_scroll >= 0) {
            p.zone_scroll += 1;
        }
    }
    if (p.zone_scroll < 0) p.zone_scroll = std::max<int64_t>(static_cast<int64_t>(p.zone) - (n - 1), 0);
    p.zone_scroll = std::min(p.zone_scroll, std::max<int64_t>(Z - n, 0));

    if (n < Z || p.zone_scroll > 0) {
        const std::string counter = std::to_string(p.zone_scroll + 1) + "-" +
                                    std::to_string(std::min(Z, n + p.zone_scroll)) + " / " + std::to_string(Z);
        const float w = 6.0f * s * static_cast<float>(text_cells(counter));
        l.small(counter, l.pw - 12.0f * s - w, y - 20.8f * s);
    }
    std::optional<size_t> removed;
    for (int64_t i = p.zone_scroll; i < Z && y <= H - 48.0f * s; ++i, y += row_h) {
        const size_t k = static_cast<size_t>(i);
        const Rect rect{12.0f * s, y, l.pw - 66.0f * s, 24.0f * s};
        if (k == p.zone) {
            ed_text_field(gfx, ed, l.font, widget_id(k, salt::zone_row), rect, zones[k].name, 20);
        } else {
            Color c = ed_color::text;
            const std::string text = zones[k].name + " (" + tr("ed.shape." + zones[k].shape) + ")";
            if (ed_list_row(gfx, ed, l.font, rect, text, false, c)) p.zone = k;
        }
        // Zone edits are outside the painter's undo: the "x" asks a second click.
        const uint64_t key = armed_zone_base + k;
        const bool armed = ed.pending_delete == key;
        if (ed_button(gfx, ed, l.font, Rect{l.pw - 48.0f * s, y, 36.0f * s, 24.0f * s}, armed ? "?" : "x",
                      ed_color::red)) {
            if (armed) removed = k;
            else show_editor_prompt(ed, key, zone_removal_question(mission, k), ed.frame.now);
        }
    }
    if (removed) {
        remove_zone(p, mission, *removed);
        ed.pending_delete.reset();
    }
}

// Where the top bar's parts go: the brush stepper, the switches, the mirror box, Undo, Redo and
// the map's figures flow left to right, each going to a new row when it would pass the window's
// edge; on a row of its own the mirror box takes the room Undo and Redo leave it.
struct TopBarFit {
    struct Place {
        float x = 0.0f;
        float y = 0.0f;
        float w = 0.0f;
    };
    float left = 0.0f;
    float right = 0.0f;
    std::optional<Place> brush;  // the label's start; the stepper follows it
    std::optional<Place> rect, fill, erase;
    Place mirror, undo, redo, info;
    std::string info_text;
    int rows = 1;
};

TopBarFit top_bar_fit(const MapPainter& p, float s, float pw, float width) {
    const bool ground = p.tool == MapTool::Terrain || p.tool == MapTool::Rooms;
    auto chars = [](std::string_view key) { return static_cast<float>(text_cells(tr(key))); };
    auto check_width = [&](std::string_view key) { return 48.0f * s + 12.0f * s * chars(key); };
    const auto alive = std::count_if(p.game.ents.begin(), p.game.ents.end(), [](const Ent& e) { return e.alive; });
    TopBarFit f;
    f.left = pw + 12.0f * s;
    f.right = width - 12.0f * s;
    float x = f.left;
    float y = 9.6f * s;
    // A part of width w (its gap after it included in `advance`) at the cursor, or on a new row.
    auto place = [&](float w, float advance) {
        if (x > f.left && x + w > f.right) {
            x = f.left;
            y += 33.6f * s;
            ++f.rows;
        }
        const TopBarFit::Place at{x, y, w};
        x += advance;
        return at;
    };
    if (ground || p.tool == MapTool::Zones) {
        const float label = 12.0f * s + 12.0f * s * chars("ed.brush");
        f.brush = place(label + 108.0f * s, label + 120.0f * s);
    }
    if (ground) {
        f.rect = place(check_width("ed.rect") - 12.0f * s, check_width("ed.rect"));
        f.fill = place(check_width("ed.fill") - 12.0f * s, check_width("ed.fill"));
    }
    if (p.tool == MapTool::Zones && p.zone_shape == 2)
        f.erase = place(check_width("ed.zone_erase") - 12.0f * s, check_width("ed.zone_erase"));
    const float undo_w = 24.0f * s + 12.0f * s * chars("ed.undo");
    const float redo_w = 24.0f * s + 12.0f * s * chars("ed.redo");
    const float buttons = undo_w + 6.0f * s + redo_w;
    // The mirror box gives up width before Undo and Redo leave its row.
    if (x > f.left && x + 96.0f * s + 12.0f * s + buttons > f.right) place(f.right, 0.0f);
    const float beside = f.right - x - 12.0f * s - buttons;
    const float mirror_w = beside >= 96.0f * s ? std::min(beside, 276.0f * s) : std::min(276.0f * s, f.right - x);
    f.mirror = place(mirror_w, mirror_w + 12.0f * s);
    f.undo = place(undo_w, undo_w + 6.0f * s);
    f.redo = place(redo_w, redo_w + 12.0f * s);
    f.info_text = tr_args("ed.map_info", {std::to_string(p.game.map.w), std::to_string(p.game.map.h),
                                          std::to_string(alive), std::to_string(p.game.towers.size())});
    f.info = place(6.0f * s * static_cast<float>(text_cells(f.info_text)), 0.0f);
    f.info.w = std::min(f.info.w, f.right - f.info.x);
    return f;
}

void draw_top_bar(const Layout& l, MapPainter& p) {
    Gfx& gfx = l.gfx;
    EditorState& ed = l.ed;
    const float s = l.s;
    const TopBarFit fit = top_bar_fit(p, s, l.pw, ed.frame.width);
    const Rect bar{l.pw, 0.0f, ed.frame.width - l.pw, map_top_bar_height(p, s, ed.frame.width)};
    gfx.draw_rect(bar, ed_color::panel_fill);
    gfx.draw_rect_lines(bar, 2.0f, ed_color::tan);
    if (fit.brush) {
        l.label("ed.brush", fit.brush->x, fit.brush->y + 4.8f * s);
        const float x = fit.brush->x + 12.0f * s + 12.0f * s * static_cast<float>(text_cells(tr("ed.brush")));
        const int32_t step =
            ed_stepper(gfx, ed, l.font, Rect{x, fit.brush->y, 108.0f * s, 27.2f * s}, std::to_string(p.brush));
        p.brush = std::clamp<int32_t>(p.brush + step, 1, 5);
    }
    if (fit.rect && ed_check_box(gfx, ed, l.font, tr("ed.rect"), p.rect, fit.rect->x, fit.rect->y + 2.4f * s) && p.rect)
        p.fill = false;
    if (fit.fill && ed_check_box(gfx, ed, l.font, tr("ed.fill"), p.fill, fit.fill->x, fit.fill->y + 2.4f * s) && p.fill)
        p.rect = false;
    if (fit.erase)
        ed_check_box(gfx, ed, l.font, tr("ed.zone_erase"), p.zone_erase, fit.erase->x, fit.erase->y + 2.4f * s);
    const std::vector<std::string> mirrors = translated(mirror_labels);
    if (const auto pick = ed_choice_box(gfx, ed, l.font, widget_id(0, salt::mirror),
                                        Rect{fit.mirror.x, fit.mirror.y, fit.mirror.w, 27.2f * s},
                                        mirrors[std::min<size_t>(p.mirror, 3)], mirrors))
        p.mirror = static_cast<uint8_t>(std::min<size_t>(*pick, 3));
    for (const bool undo : {true, false}) {
        const TopBarFit::Place& at = undo ? fit.undo : fit.redo;
        if (ed_button(gfx, ed, l.font, Rect{at.x, at.y, at.w, 27.2f * s}, tr(undo ? "ed.undo" : "ed.redo"),
                      ed_color::tan)) {
            if (undo) map_undo(p);
            else map_redo(p);
        }
    }
    l.small(shorten_text(fit.info_text, chars_in(fit.info.w, 6.0f * s)), fit.info.x, fit.info.y + 4.8f * s);
}

// What the painter tells at the bottom, lowest line last: the creature a chained-creature click
// places, then the reason the last press on the pointed tile was refused (red, wrapped whole) or
// else the controls. The lines stop short of the hovered tile's figures in the corner.
std::vector<std::pair<std::string, Color>> hint_lines(const MapPainter& p, size_t columns) {
    std::vector<std::pair<std::string, Color>> out;
    if (p.tool == MapTool::Places && p.entry >= PLACE_NAMES.size() - 1) {
        const size_t choice = std::min(p.kind_choice, unit_kind_choices.size() - 1);
        const std::string kind = unit_kind_label(unit_kind_choices[choice]);
        const std::string level = std::to_string(std::clamp<uint32_t>(p.level, 1, 10));
        out.emplace_back(shorten_text(tr_args("ed.chained_kind", {kind, level}), columns), ed_color::text);
    } else if (const std::vector<std::string> entries = entry_labels(p.tool); !entries.empty()) {
        // The entry a press puts down, named whole, whatever its row shows of it.
        const std::string& entry = entries[std::min(p.entry, entries.size() - 1)];
        for (std::string& line : wrap_text(tr_args("ed.entry_picked", {entry}), columns))
            out.emplace_back(std::move(line), ed_color::text);
    }
    if (!p.refused) {
        out.emplace_back(shorten_text(tr("ed.map_hint"), columns), label_colour);
        return out;
    }
    const MapRefusal& r = p.refused->refusal;
    const std::string why = r.name_key.empty() ? tr(r.key) : tr_args(r.key, {tr(r.name_key)});
    for (std::string& line : wrap_text(why, columns)) out.emplace_back(std::move(line), ed_color::red);
    return out;
}

// Draws the bottom lines and gives the top of the highest.
float draw_hint_lines(const Layout& l, const MapPainter& p) {
    const float s = l.s;
    const float left = l.pw + 12.0f * s;
    const std::vector<std::pair<std::string, Color>> lines =
        hint_lines(p, chars_in(l.ed.frame.width - 132.0f * s - left, 6.0f * s));
    float y = l.ed.frame.height - 24.0f * s;
    for (size_t k = lines.size(); k-- > 0; y -= 9.6f * s) {
        l.small(lines[k].first, left, y, lines[k].second);
        keep_notice_clear(l.ed, Rect{left, y, 6.0f * s * static_cast<float>(text_cells(lines[k].first)), 8.0f * s});
    }
    return y + 9.6f * s;
}

}  // namespace

float map_top_bar_height(const MapPainter& painter, float s, float width) {
    return 48.0f * s + 33.6f * s * static_cast<float>(top_bar_fit(painter, s, 360.0f * s, width).rows - 1);
}

MapPaletteAct draw_map_palette(Gfx& gfx, MapPainter& p, EditorState& ed, const BitmapFont& font, MissionDoc& mission,
                               float pw) {
    const float s = ed.frame.scale, H = ed.frame.height;
    const Layout l{gfx, ed, font, s, pw};
    const Rect panel{0.0f, 0.0f, pw, H};
    gfx.draw_rect(panel, ed_color::panel_fill);
    gfx.draw_rect_lines(panel, 2.0f, ed_color::tan);
    const float cw = (pw - 27.0f * s) / 2.0f;
    MapPaletteAct act = MapPaletteAct::None;
    if (ed_button(gfx, ed, font, Rect{12.0f * s, 9.6f * s, cw, 27.2f * s}, tr("ed.map_done"), ed_color::green))
        act = MapPaletteAct::Done;
    // The way back without the painting, open whatever Done refuses.
    const bool back_armed = ed.pending_delete == armed_leave_painter;
    if (ed_button(gfx, ed, font, Rect{15.0f * s + cw, 9.6f * s, cw, 27.2f * s}, tr("ed.back"),
                  back_armed ? ed_color::red : ed_color::tan))
        act = MapPaletteAct::Back;
    float y = 46.4f * s;

    for (size_t k = 0; k < 9; ++k) {
        const MapTool tool = static_cast<MapTool>(k);
        const Rect r{12.0f * s + static_cast<float>(k % 2) * (cw + 3.0f * s), y + static_cast<float>(k / 2) * 28.8f * s,
                     cw, 25.6f * s};
        Color c = ed_color::text;
        if (ed_list_row(gfx, ed, font, r, tr(map_tool_label(tool)), p.tool == tool, c)) {
            p.tool = tool;
            p.entry = 0;
            p.entry_scroll = 0;
        }
    }
    y += 150.4f * s;

    const MapTool t = p.tool;
    // The height of the boxes under the entries, which stay whole above the panel's bottom.
    const bool kind_box = t == MapTool::Units || (t == MapTool::Places && p.entry >= 6);
    const float below = 52.8f * s * static_cast<float>(
        (t == MapTool::Terrain || t == MapTool::Rooms || t == MapTool::Towers || t == MapTool::Units ? 1 : 0) +
        (kind_box ? 1 : 0) +
        (t == MapTool::Places || t == MapTool::Units || t == MapTool::Towers || t == MapTool::Forts ? 1 : 0));

    // The entries in one column, or in two when one would push the rows below off a low window;
    // where even two columns leave the boxes below no room (a notice that stays under the page),
    // the wheel over them scrolls their rows and a count tells which are shown.
    const std::vector<std::string> entries = entry_labels(p.tool);
    const size_t columns = y + 24.0f * s * static_cast<float>(entries.size()) > H - 160.0f * s ? 2 : 1;
    const size_t per_column = (entries.size() + columns - 1) / columns;
    const size_t fit = static_cast<size_t>(std::max(std::floor((H - 25.6f * s - below - y) / (24.0f * s)), 1.0f));
    const size_t rows = std::min(per_column, fit);
    const Rect entry_area{0.0f, y, pw, 24.0f * s * static_cast<float>(rows)};
    if (ed.wheel != 0.0f && !ed.popup && pointer_in(ed, entry_area)) {
        if (ed.wheel > 0.0f) p.entry_scroll = p.entry_scroll > 0 ? p.entry_scroll - 1 : 0;
        else p.entry_scroll += 1;
    }
    p.entry_scroll = std::min(p.entry_scroll, per_column - rows);
    if (rows < per_column) {
        const std::string count = std::to_string(p.entry_scroll + 1) + "-" + std::to_string(p.entry_scroll + rows) +
                                  " / " + std::to_string(per_column);
        l.small(count, pw - 12.0f * s - 6.0f * s * static_cast<float>(text_cells(count)), y - 8.8f * s);
    }
    const float ew = columns == 1 ? pw - 24.0f * s : cw;
    const std::vector<std::string> shown = entry_row_labels(entries, row_chars(ew, s));
    for (size_t e = 0; e < entries.size(); ++e) {
        const size_t row = e % per_column;
        if (row < p.entry_scroll || row >= p.entry_scroll + rows) continue;
        Color c = ed_color::text;
        const Rect r{12.0f * s + static_cast<float>(e / per_column) * (cw + 3.0f * s),
                     y + 24.0f * s * static_cast<float>(row - p.entry_scroll), ew, 24.0f * s - 2.0f};
        // A shortened entry is named whole under the pointer.
        if (shown[e] != entries[e] && pointer_in(ed, r) && !ed.popup) ed.tooltip = entries[e];
        if (ed_list_row(gfx, ed, font, r, shown[e], p.entry == e, c)) p.entry = e;
    }
    y += 24.0f * s * static_cast<float>(rows) + 12.8f * s;

    if (t == MapTool::Terrain || t == MapTool::Rooms || t == MapTool::Towers) {
        l.label("ed.owner", 12.0f * s, y);
        y += 19.2f * s;
        const std::vector<std::string> owners = translated(OWNER_LABELS);
        if (const auto pick = ed_choice_box(gfx, ed, font, widget_id(0, salt::owner), l.row(y),
                                            owners[std::min<size_t>(p.owner_choice, 5)], owners))
            p.owner_choice = *pick;
        y += 33.6f * s;
    }
    if (t == MapTool::Units) {
        l.label("ed.side", 12.0f * s, y);
        y += 19.2f * s;
        const std::vector<std::string> sides = translated(std::span(OWNER_LABELS).first(5));
        const size_t shown = std::min<size_t>(p.side_choice == 0 ? 0 : p.side_choice - 1, 4);
        if (const auto pick = ed_choice_box(gfx, ed, font, widget_id(0, salt::side), l.row(y), sides[shown], sides))
            p.side_choice = *pick + 1;
        y += 33.6f * s;
    }
    if (t == MapTool::Units || (t == MapTool::Places && p.entry >= 6)) {
        l.label("ed.unit_kind", 12.0f * s, y);
        y += 19.2f * s;
        std::vector<std::string> kinds;
        for (std::string_view n : unit_kind_choices) kinds.push_back(unit_kind_label(n));
        if (const auto pick = ed_choice_box(gfx, ed, font, widget_id(0, salt::kind), l.row(y),
                                            kinds[std::min<size_t>(p.kind_choice, kinds.size() - 1)], kinds))
            p.kind_choice = *pick;
        y += 33.6f * s;
    }
    if (t == MapTool::Places || t == MapTool::Units || t == MapTool::Towers || t == MapTool::Forts) {
        const int64_t most = (t == MapTool::Towers || t == MapTool::Forts) ? 3 : 10;
        l.label("ed.level", 12.0f * s, y);
        y += 19.2f * s;
        const int64_t shown = std::min<int64_t>(p.level, most);
        const int32_t step = ed_stepper(gfx, ed, font, l.row(y), std::to_string(shown));
        p.level = static_cast<uint32_t>(std::clamp<int64_t>(shown + step, 1, most));
        y += 33.6f * s;
    }
    if (t == MapTool::Zones) {
        l.label("ed.zone_shape", 12.0f * s, y);
        y += 19.2f * s;
        std::vector<std::string> shapes = prefixed("ed.shape.", ZONE_SHAPES);
        if (const auto pick = ed_choice_box(gfx, ed, font, widget_id(0, salt::shape), l.row(y),
                                            shapes[std::min<size_t>(p.zone_shape, 3)], shapes))
            p.zone_shape = *pick;
        y += 33.6f * s;
        l.label("ed.zone_new_name", 12.0f * s, y);
        y += 19.2f * s;
        ed_text_field(gfx, ed, font, widget_id(0, salt::new_name), l.row(y), p.zone_name, 20);
        y += 36.8f * s;
        l.label("ed.zones", 12.0f * s, y, ed_color::gold);
        y += 22.4f * s;
        draw_zone_list(l, p, mission, y);
    }
    draw_top_bar(l, p);
    ed.hint_top = draw_hint_lines(l, p);
    return act;
}

void finish_map(MapPainter& p, MissionDoc& mission) {
    Game& game = p.game;
    game.state = 0;
    game.time = 0.0f;
    game.log.clear();
    recount_rooms(game);
    refresh_torches(game);
    reset_fog(game);
    mission.size = {game.map.w, game.map.h};
    mission.map = MapDoc{MapKind::Fixed, game_to_json(game)};
}

}  // namespace bm
