// map_tab: the Map tab of the mission page: the map's kind, the generator settings, the zones and
// the way into map painting.
#include "editor/map_tab.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "base/lang.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "campaign/custom_mission.h"
#include "editor/map_paint_ops.h"
#include "editor/widgets.h"
#include "gfx/short_text.h"
#include "save/game_json.h"
#include "world/mapgen.h"

namespace bm {
namespace {


// The armed key of "Make it a random map" for a mission: the painted map is lost for good, so
// the button asks for a second click.
constexpr uint64_t armed_make_random_base = 30000;

constexpr std::array<std::string_view, map_row_count> row_labels = {
    "ed.map_width", "ed.map_height", "ed.map_seed",    "ed.rivers",  "ed.lava_rivers",
    "ed.forts",     "ed.rivals",     "ed.difficulty", "ed.portals", "ed.surface",
};

// Old value plus one step's sign, 0 when not above 0, then at most `most`.
template <typename T>
T stepped(T value, int32_t step, int64_t most) {
    const int64_t v = static_cast<int64_t>(value) + (step > 0 ? 1 : -1);
    return static_cast<T>(std::min<int64_t>(std::max<int64_t>(v, 0), most));
}

// A side steps by 8 through the sides a generated map can have, so that the map painted is as
// large as the tab says; a side read from a file steps on from the side it is painted with.
uint64_t stepped_side(uint64_t value, int32_t step) {
    const int64_t v = static_cast<int64_t>(generated_map_side(value)) + (step > 0 ? 8 : -8);
    return generated_map_side(static_cast<uint64_t>(std::max<int64_t>(v, 0)));
}

std::string row_value(const MissionDoc& m, size_t row) {
    switch (row) {
        case 0: return std::to_string(generated_map_side(m.size.first));
        case 1: return std::to_string(generated_map_side(m.size.second));
        case 2: return std::to_string(m.seed);
        case 3: return std::to_string(m.gen.rivers);
        case 4: return std::to_string(m.gen.lava);
        case 5: return std::to_string(m.gen.forts);
        case 6: return std::to_string(m.gen.rivals);
        case 7: return tr("diff." + std::to_string(std::min<uint8_t>(m.gen.difficulty, 2)));
        case 8: return std::to_string(m.portals);
        default: return tr(m.gen.surface ? "val.on" : "val.off");
    }
}

}  // namespace

void step_map_row(MissionDoc& m, size_t row, int32_t step) {
    if (step == 0) return;
    switch (row) {
        case 0: m.size.first = stepped_side(m.size.first, step); break;
        case 1: m.size.second = stepped_side(m.size.second, step); break;
        case 2: {
            // The top of the range holds rather than wrapping to 0.
            const int64_t v = static_cast<int64_t>(m.seed) + step;
            m.seed = static_cast<uint32_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<uint32_t>::max()));
            break;
        }
        case 3: m.gen.rivers = stepped(m.gen.rivers, step, 3); break;
        case 4: m.gen.lava = stepped(m.gen.lava, step, 2); break;
        case 5: m.gen.forts = stepped(m.gen.forts, step, 3); break;
        case 6: m.gen.rivals = stepped(m.gen.rivals, step, 2); break;
        case 7: m.gen.difficulty = stepped(m.gen.difficulty, step, 2); break;
        case 8: m.portals = stepped(std::min<uint64_t>(m.portals, 1u << 20), step, 6); break;
        case 9: m.gen.surface = !m.gen.surface; break;
        default: break;
    }
}

uint32_t painting_run_seed(uint32_t seed) { return std::max<uint32_t>(seed, 1) * 7u; }

void start_map_painting(EditorState& ed, size_t index) {
    if (index >= ed.doc.missions.size()) return;
    MissionDoc copy = clone_mission_doc(ed.doc.missions[index]);
    copy.scripts.start.clear();
    copy.scripts.victory.clear();
    copy.scripts.defeat.clear();
    copy.scripts.tick.clear();
    copy.scripts.triggers.clear();
    copy.map = MapDoc{};
    Game game = start_custom_mission(copy, index, painting_run_seed(copy.seed), false);
    ed.map_painter = open_map_painter(std::move(game));
    ed.map_painter->zones_at_open = ed.doc.missions[index].zones;
    ed.page = editor_page::Map{index};
}

void edit_painted_map(EditorState& ed, size_t index) {
    if (index >= ed.doc.missions.size()) return;
    Result<Game> game = game_from_json(ed.doc.missions[index].map.game);
    if (!game) return;
    ed.map_painter = open_map_painter(std::move(*game));
    ed.map_painter->zones_at_open = ed.doc.missions[index].zones;
    ed.page = editor_page::Map{index};
}

float draw_map_tab(Gfx& gfx, EditorState& ed, const BitmapFont& font, size_t index, Vec2 origin, float width) {
    if (index >= ed.doc.missions.size()) return origin.y;
    const float s = ed.frame.scale;
    const float x0 = origin.x;
    float y = origin.y;
    const bool random = ed.doc.missions[index].map.kind == MapKind::Random;
    // A low page closes the rows up (steppers 27.2 s apart, smaller gaps) so that the button and
    // the zones line stay above its lower edge.
    const float tall = y + 57.6f * s + 32.0f * s * static_cast<float>(map_row_count) + 16.0f * s + 56.0f * s;
    const bool low = random && tall > ed.frame.height - 8.0f * s;
    const float pitch = low ? 27.2f * s : 32.0f * s;
    ed_draw_text(gfx, font, tr(random ? "ed.map_is_random" : "ed.map_is_fixed"), x0, y, 2.0f * s, ed_color::gold);
    y += 25.6f * s;
    ed_draw_help(gfx, ed, font, tr(random ? "ed.map_random_hint" : "ed.map_fixed_hint"), x0, y, s);
    y += low ? 24.0f * s : 32.0f * s;
    if (random) {
        // The steppers stand right of the longest label when the page has room, else its labels
        // are shortened.
        float widest = 0.0f;
        for (const std::string_view key : row_labels)
            widest = std::max(widest, 12.0f * s * static_cast<float>(text_cells(tr(key))));
        const float column = std::clamp(widest + 12.0f * s, 276.0f * s, std::max(width - 216.0f * s, 276.0f * s));
        for (size_t row = 0; row < map_row_count; ++row) {
            MissionDoc& m = ed.doc.missions[index];
            ed_draw_text(gfx, font, shorten_text(tr(row_labels[row]), chars_in(column - 12.0f * s, 12.0f * s)), x0,
                         y + 4.0f * s, 2.0f * s, ed_color::text);
            const int32_t step =
                ed_stepper(gfx, ed, font, Rect{x0 + column, y, 192.0f * s, 25.6f * s}, row_value(m, row));
            step_map_row(m, row, step);
            y += pitch;
        }
    }
    const float yb = y + (low ? 8.0f : 16.0f) * s;
    if (random) {
        if (ed_button(gfx, ed, font, Rect{x0, yb, 360.0f * s, 28.8f * s}, tr("ed.paint_map"), ed_color::green)) {
            start_map_painting(ed, index);
        }
    } else {
        if (ed_button(gfx, ed, font, Rect{x0, yb, 360.0f * s, 28.8f * s}, tr("ed.edit_map"), ed_color::green)) {
            edit_painted_map(ed, index);
        }
        const uint64_t key = armed_make_random_base + index;
        const bool armed = ed.pending_delete == key;
        if (ed_button(gfx, ed, font, Rect{x0 + 372.0f * s, yb, 360.0f * s, 28.8f * s}, tr("ed.make_random"),
                      armed ? ed_color::red : ed_color::tan)) {
            if (armed) {
                ed.doc.missions[index].map = MapDoc{};
                ed.pending_delete.reset();
            } else {
                show_editor_prompt(ed, key, tr("ed.click_again"), ed.frame.now);
            }
        }
    }
    if (index >= ed.doc.missions.size()) return yb;
    const MissionDoc& m = ed.doc.missions[index];
    std::string names;
    for (size_t i = 0; i < m.zones.size(); ++i) {
        if (i > 0) names += ", ";
        names += m.zones[i].name;
    }
    // The list keeps to the page's width, shortened with "…" at its end when it is long: the count
    // stands before the names.
    const size_t room = chars_in(width - 24.0f * s, 6.0f * s);
    ed_draw_help(gfx, ed, font, shorten_text(tr_args("ed.zones_list", {std::to_string(m.zones.size()), names}), room), x0,
                 yb + (low ? 36.8f : 48.0f) * s, s);
    return yb + (low ? 44.8f : 56.0f) * s;
}

}  // namespace bm
