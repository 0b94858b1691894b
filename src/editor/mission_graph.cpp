// mission_graph: the mission cards and the links between them on the campaign page.
#include "editor/mission_graph.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/lang.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "campaign/validation.h"
#include "editor/widgets.h"
#include "gfx/short_text.h"
#include "world/mapgen.h"

namespace bm {

namespace {

// Draws the campaign as mission cards joined by links and turns the pointer into edits of it. Each
// frame run_mission_graph lays the cards out in a GraphFrame, draws links and then cards, and
// offers a click to the cards in turn. A click may start a card or link drag, which is kept in
// `ed.graph` and carried on or finished by later frames. Links hold mission keys, not indices,
// while cards and drags use indices. Deleting a mission or opening its page therefore waits until
// the cards have been gone through.
constexpr Color next_color = unit_color(0.95f, 0.8f, 0.4f);
constexpr Color branch_color = unit_color(0.5f, 0.75f, 1.0f);
constexpr Color dragged_link = unit_color(1.0f, 0.84f, 0.25f);
constexpr Color card_fill = unit_color(0.1f, 0.07f, 0.06f);
constexpr Color card_outline = unit_color(0.62f, 0.52f, 0.36f);
constexpr Color grey = unit_color(0.6f, 0.56f, 0.5f);
constexpr Color goals_ink = unit_color(0.9f, 0.86f, 0.78f);
constexpr Color problems_ink = unit_color(0.95f, 0.3f, 0.3f);
constexpr uint32_t ring_segments = 30;

// One frame's layout: `s` scales interface sizes and `z` turns graph units into pixels. `cards`
// runs parallel to the campaign's missions, so the list must not change while the frame is in use.
struct GraphFrame {
    float s = 1.0f;
    float z = 1.5f;
    Vec2 origin;
    std::vector<Rect> cards;
    std::vector<size_t> problems;  // of each mission, as the campaign's checks count them
};

Vec2 next_dot(const GraphFrame& g, const Rect& card) { return {card.x + 312.0f * g.s, card.y + 19.2f * g.s}; }
// Slots sit on the card's right edge, 19.2 apart. Index branches.size() is valid too: it is the
// free slot that makes a new branch. At scale 1 slot 4 lies 121.6 below the card's top, already
// past its height of 112.
Vec2 branch_slot(const GraphFrame& g, const Rect& card, size_t i) {
    return {card.x + 312.0f * g.s, card.y + 44.8f * g.s + 19.2f * g.s * static_cast<float>(i)};
}

Vec2 link_start(const GraphFrame& g, const Rect& card, const LinkEnd& end) {
    return end.kind == LinkEndKind::Next ? next_dot(g, card) : branch_slot(g, card, end.slot);
}

float distance(Vec2 a, Vec2 b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); }

// Each key's first mission, as a search over the list would find it.
using KeyIndex = std::unordered_map<std::string_view, size_t>;

// The views point into the missions' own key strings, so the index must not outlive a change to
// the list or to a key. On a duplicate key emplace keeps the earlier entry.
KeyIndex mission_keys(const CampaignDoc& doc) {
    KeyIndex out;
    out.reserve(doc.missions.size());
    for (size_t i = 0; i < doc.missions.size(); ++i) out.emplace(doc.missions[i].key, i);
    return out;
}

std::optional<size_t> mission_with_key(const KeyIndex& keys, std::string_view key) {
    const auto found = keys.find(key);
    if (found == keys.end()) return std::nullopt;
    return found->second;
}

// Whether any of the box between two corners is in the window; what is wholly outside is not drawn.
bool shows(const EditorState& ed, Vec2 a, Vec2 b) {
    // The margin leaves room for line thickness and arrowheads, which reach a little past the
    // given corners.
    const float margin = 16.0f * ed.frame.scale;
    return std::max(a.x, b.x) >= -margin && std::min(a.x, b.x) <= ed.frame.width + margin &&
           std::max(a.y, b.y) >= -margin && std::min(a.y, b.y) <= ed.frame.height + margin;
}

// The tested box reaches down to the free slot, because a card scrolled off the top may still have
// slots in the window.
bool card_shows(const EditorState& ed, const GraphFrame& g, const Rect& card, size_t branches) {
    const Vec2 last_slot = branch_slot(g, card, branches);
    return shows(ed, Vec2{card.x, card.y}, Vec2{last_slot.x + 8.0f * g.s, std::max(card.y + card.h, last_slot.y + 8.0f * g.s)});
}

void draw_link(Gfx& gfx, const EditorState& ed, const GraphFrame& g, Vec2 start, const Rect& target, Color color) {
    // The arrow meets the target's left edge halfway down, at 56 of its 112 units.
    const Vec2 end{target.x, target.y + 56.0f * g.s};
    if (!shows(ed, start, Vec2{end.x - 12.0f * g.s, end.y})) return;
    // The link runs across, down or up, and across again, turning midway: from (100, 20) to (300,
    // 80) it turns at x = 200.
    const float mid = (start.x + end.x) / 2.0f;
    gfx.draw_line(start, Vec2{mid, start.y}, 3.0f, color);
    gfx.draw_line(Vec2{mid, start.y}, Vec2{mid, end.y}, 3.0f, color);
    gfx.draw_line(Vec2{mid, end.y}, end, 3.0f, color);
    gfx.draw_triangle(end, Vec2{end.x - 12.0f * g.s, end.y - 6.4f * g.s}, Vec2{end.x - 12.0f * g.s, end.y + 6.4f * g.s},
                      color);
}

void draw_links(Gfx& gfx, const EditorState& ed, const GraphFrame& g) {
    const KeyIndex keys = mission_keys(ed.doc);
    for (size_t k = 0; k < ed.doc.missions.size(); ++k) {
        const MissionDoc& m = ed.doc.missions[k];
        if (m.next) {
            // A link whose key belongs to no mission is left undrawn.
            if (const std::optional<size_t> t = mission_with_key(keys, *m.next))
                draw_link(gfx, ed, g, next_dot(g, g.cards[k]), g.cards[*t], next_color);
        }
        for (size_t i = 0; i < m.branches.size(); ++i) {
            if (const std::optional<size_t> t = mission_with_key(keys, m.branches[i].next))
                draw_link(gfx, ed, g, branch_slot(g, g.cards[k], i), g.cards[*t], branch_color);
        }
    }
}

// A ring between radius r and r + 2 pixels, as one mesh of 30 segments.
void draw_ring(Gfx& gfx, Vec2 centre, float r, Color color) {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    vertices.reserve(2 * ring_segments);
    for (uint32_t i = 0; i < ring_segments; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(ring_segments);
        // Each angle adds its inner and then its outer vertex, so segment i finds them at 2i and
        // 2i + 1.
        for (const float radius : {r, r + 2.0f}) {
            MeshVertex v;
            v.position = Vec3{centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius, 0.0f};
            v.color = {color.r, color.g, color.b, color.a};
            vertices.push_back(v);
        }
    }
    for (uint32_t i = 0; i < ring_segments; ++i) {
        const auto inner = static_cast<uint16_t>(2 * i);
        const auto outer = static_cast<uint16_t>(2 * i + 1);
        // The remainder closes the ring: segment 29 joins vertices 58 and 59 to 0 and 1.
        const auto next_inner = static_cast<uint16_t>(2 * ((i + 1) % ring_segments));
        const auto next_outer = static_cast<uint16_t>(next_inner + 1);
        // Two triangles fill the strip between this angle and the next.
        indices.insert(indices.end(), {inner, outer, next_outer, inner, next_outer, next_inner});
    }
    gfx.draw_triangles(vertices, indices, TextureId{});
}

void draw_card(Gfx& gfx, const EditorState& ed, const BitmapFont& font, const GraphFrame& g, size_t k, bool hovered) {
    const MissionDoc& m = ed.doc.missions[k];
    const Rect& card = g.cards[k];
    const float s = g.s;
    gfx.draw_rect(card, card_fill);
    gfx.draw_rect_lines(card, 2.0f, hovered ? next_color : card_outline);
    const float x = card.x + 7.2f * s;
    ed_draw_text(gfx, font, shorten_text(m.title, 22), x, card.y + 6.4f * s, 2.0f * s, next_color);
    // A random map is generated at the sides a map can have; a painted one keeps its own size.
    const bool fixed = m.map.kind == MapKind::Fixed;
    const uint64_t w = fixed ? m.size.first : generated_map_side(m.size.first);
    const uint64_t h = fixed ? m.size.second : generated_map_side(m.size.second);
    const std::string map_line =
        tr(fixed ? "ed.map_fixed" : "ed.map_random") + " " + std::to_string(w) + "x" + std::to_string(h);
    ed_draw_text(gfx, font, map_line, x, card.y + 28.8f * s, s, grey);
    ed_draw_text(gfx, font, card_goals_line(m), x, card.y + 48.0f * s, s, goals_ink);
    ed_draw_text(gfx, font, tr_args("ed.card_scripts", {std::to_string(m.scripts.triggers.size())}), x,
                 card.y + 67.2f * s, s, grey);
    const size_t problems = k < g.problems.size() ? g.problems[k] : 0;
    if (problems > 0)
        ed_draw_text(gfx, font, tr_args("ed.card_problems", {std::to_string(problems)}), x, card.y + 86.4f * s, s,
                     problems_ink);
    // Drawn even when no next mission is set, since it is also the handle from which that link is
    // dragged.
    gfx.draw_circle(next_dot(g, card), 6.0f * s, next_color);
    // The slots run down below the card; those under the window's bottom are not drawn.
    for (size_t i = 0; i < m.branches.size() && branch_slot(g, card, i).y < ed.frame.height + 8.0f * s; ++i)
        gfx.draw_circle(branch_slot(g, card, i), 5.4f * s, branch_color);
    // The hollow ring marks the free slot, where a drag starts a new branch.
    draw_ring(gfx, branch_slot(g, card, m.branches.size()), 5.4f * s, branch_color);
    // The only mission cannot be deleted: its card offers no mark.
    if (hovered && ed.doc.missions.size() > 1) {
        // A card's pending key is its mission index. While it is set the mark shows '?', and a
        // second click on it deletes.
        const bool armed = ed.pending_delete == k;
        draw_glyph(gfx, font, armed ? '?' : 'x', card.x + 312.0f * s - 16.8f * s, card.y + 3.2f * s, 2.0f * s,
                   armed ? problems_ink : grey);
    }
}

// The click on card k: its delete mark, a dot (a link drag), or its body (a card drag).
void click_card(EditorState& ed, const GraphFrame& g, size_t k, bool hovered, std::optional<size_t>& to_delete) {
    // A card slid beneath the header is not there to click.
    if (ed.mouse_y < ed.input_top) return;
    const Rect& card = g.cards[k];
    const float s = g.s;
    const Rect mark{card.x + 312.0f * s - 21.6f * s, card.y + 3.2f * s, 18.0f * s, 19.2f * s};
    if (hovered && ed.doc.missions.size() > 1 && pointer_in(ed, mark)) {
        // Taking the click here keeps cards later in the same loop from acting on it as well.
        ed.clicked = false;
        if (ed.pending_delete == k) {
            // Only noted: erasing now would put the missions out of step with the card rectangles
            // still being walked.
            to_delete = k;
        } else {
            show_editor_prompt(ed, k, mission_delete_question(ed.doc, k), ed.frame.now);
        }
        return;
    }
    if (ed.graph.link_drag) return;
    const Vec2 pointer{ed.mouse_x, ed.mouse_y};
    // The reach of 12 is twice the drawn radius, which makes the dot easier to hit. Dots are tried
    // before the body because they straddle the card's edge, and a press on their inner half would
    // otherwise drag the card.
    if (distance(pointer, next_dot(g, card)) < 12.0f * s) {
        ed.graph.link_drag = LinkDrag{k, LinkEnd{LinkEndKind::Next, 0}};
        ed.clicked = false;
        return;
    }
    const size_t slots = ed.doc.missions[k].branches.size();
    // The loop includes `slots` itself, the free slot. Reaches of neighbouring slots overlap, and
    // the lower index wins.
    for (size_t i = 0; i <= slots; ++i) {
        if (distance(pointer, branch_slot(g, card, i)) < 12.0f * s) {
            ed.graph.link_drag = LinkDrag{k, LinkEnd{LinkEndKind::Branch, i}};
            ed.clicked = false;
            return;
        }
    }
    if (pointer_in(ed, card)) {
        // The grab offset keeps the card from jumping its corner to the pointer. `moved` starts
        // false so that a plain click can be told from a drag.
        ed.graph.card_drag = CardDrag{k, Vec2{pointer.x - card.x, pointer.y - card.y}, false};
        ed.clicked = false;
    }
}

// Whole graph units, halves away from zero.
float whole(float v) { return std::round(v); }

// Moves the dragged card while the button is held. On release it returns the mission to open if
// the card never moved, and nothing after a real drag.
std::optional<size_t> run_card_drag(EditorState& ed, const GraphFrame& g) {
    if (!ed.graph.card_drag) return std::nullopt;
    CardDrag& drag = *ed.graph.card_drag;
    if (ed.held) {
        if (drag.mission >= ed.doc.missions.size()) return std::nullopt;
        auto& pos = ed.doc.missions[drag.mission].pos;
        // Undoes card_rect: at scale 1 without panning, a pointer at 192 with a grab of 30 gives
        // (192 - 30 - 12) / 1.5 = 100. The two formulas must change together.
        const float px = whole((ed.mouse_x - drag.grab.x - g.origin.x) / g.z);
        const float py = whole((ed.mouse_y - drag.grab.y - g.origin.y) / g.z);
        // Shifts of up to 2 units in sum count as a shaky click. Once past that, the card follows
        // even the smallest step.
        if (drag.moved || std::fabs(px - pos.first) + std::fabs(py - pos.second) > 2.0f) {
            pos = {px, py};
            drag.moved = true;
        }
        return std::nullopt;
    }
    // Read before the reset, because `drag` refers to the object that the reset destroys.
    const std::optional<size_t> open = drag.moved ? std::nullopt : std::optional<size_t>(drag.mission);
    ed.graph.card_drag.reset();
    return open;
}

void drop_link(EditorState& ed, const GraphFrame& g) {
    if (!ed.graph.link_drag || ed.held) return;
    // A copy, since the drag is cleared before its end is used.
    const LinkDrag drag = *ed.graph.link_drag;
    ed.graph.link_drag.reset();
    if (drag.mission >= ed.doc.missions.size()) return;
    std::optional<size_t> target;
    for (size_t k = 0; k < g.cards.size(); ++k) {
        if (pointer_in(ed, g.cards[k])) {
            target = k;
            break;
        }
    }
    MissionDoc& source = ed.doc.missions[drag.mission];
    // Dropping a link on its own card counts as dropping it on nothing, so a mission is not linked
    // to itself here.
    if (target && *target != drag.mission) {
        const std::string key = ed.doc.missions[*target].key;
        if (drag.end.kind == LinkEndKind::Next) {
            source.next = key;
        } else if (drag.end.slot < source.branches.size()) {
            // Only the target changes; the branch keeps its id and goal.
            source.branches[drag.end.slot].next = key;
        } else {
            BranchDoc branch;
            // Slots count from 0 and ids from 1, so the third slot gives "b3".
            branch.id = "b" + std::to_string(drag.end.slot + 1);
            branch.goal = "KillAll";
            branch.next = key;
            source.branches.push_back(std::move(branch));
        }
        return;
    }
    // Dropped on no other card, an existing link is removed. A drag from the free slot has nothing
    // to remove and changes nothing.
    if (drag.end.kind == LinkEndKind::Next)
        source.next.reset();
    else if (drag.end.slot < source.branches.size())
        source.branches.erase(source.branches.begin() + static_cast<std::ptrdiff_t>(drag.end.slot));
}

void run_pan(EditorState& ed) {
    if (!ed.frame.right_held && !ed.frame.middle_held) {
        ed.graph.pan_last.reset();
        return;
    }
    const Vec2 pointer{ed.mouse_x, ed.mouse_y};
    // The first held frame only records the pointer; without a previous position to subtract, the
    // view would jump.
    if (ed.graph.pan_last) {
        ed.graph.pan.x += pointer.x - ed.graph.pan_last->x;
        ed.graph.pan.y += pointer.y - ed.graph.pan_last->y;
    }
    ed.graph.pan_last = pointer;
}

bool is_counted_display(std::string_view name) {
    return name == "Loot" || name == "Survive" || name == "Springs" || name == "Freed";
}

}  // namespace

// Splits a goal at its first '(': "Loot(+50)" gives "Loot" and 50. Text without a bracket, or with
// anything but digits after the optional '+', keeps its name with count 0.
NameCount parse_name_count(std::string_view text) {
    const size_t open = text.find('(');
    if (open == std::string_view::npos) return NameCount{std::string(text), 0};
    NameCount out{std::string(text.substr(0, open)), 0};
    std::string_view rest = text.substr(open + 1);
    while (!rest.empty() && rest.back() == ')') rest.remove_suffix(1);
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    if (rest.empty()) return out;
    uint64_t value = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') return out;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the number is.
        if (value > 4294967295ull) return out;
    }
    out.count = static_cast<uint32_t>(value);
    return out;
}

// The lowered name makes the language key, so "Survive(10)" looks up "ed.goal.survive" and appends
// ": 10". Getting the key itself back is taken to mean that there is no such text.
std::string goal_display_text(std::string_view goal) {
    const NameCount nc = parse_name_count(goal);
    const std::string key = "ed.goal." + unicode_lower(nc.name);
    std::string text = tr(key);
    // A goal no kind is named by (from a file) is shown as it is written, never as a key.
    if (text == key) return std::string(goal);
    // As the briefing and the goals panel show it: the name, and a count after a colon.
    if (is_counted_display(nc.name)) text += ": " + std::to_string(nc.count);
    return text;
}

std::string card_goals_line(const MissionDoc& mission) {
    constexpr size_t shown = 30;
    std::string line;
    // Past the shown characters more goals change nothing, so a long list is not joined whole.
    for (size_t i = 0; i < mission.goals.size() && text_cells(line) <= shown; ++i) {
        if (i > 0) line += ", ";
        line += goal_display_text(mission.goals[i]);
    }
    // Cut between words with "…": a goal cut inside its number would state another goal.
    return shorten_text(line, shown);
}

// At scale 1 without panning, position (100, 50) puts the corner at (162, 171). run_mission_graph
// repeats these offsets in its origin, and run_card_drag relies on them.
Rect card_rect(const EditorState& ed, std::pair<float, float> pos) {
    const float s = ed.frame.scale;
    const float z = 1.5f * s;
    return Rect{pos.first * z + 12.0f * s + ed.graph.pan.x, pos.second * z + 96.0f * s + ed.graph.pan.y, 312.0f * s,
                112.0f * s};
}

// Names the links that deleting this mission would cut, so the prompt can list them. With no such
// links, or an index past the end, it is the plain second-click text.
std::string mission_delete_question(const CampaignDoc& doc, size_t index) {
    if (index >= doc.missions.size()) return tr("ed.click_again");
    const std::string& key = doc.missions[index].key;
    std::string links;
    for (size_t i = 0; i < doc.missions.size(); ++i) {
        if (i == index) continue;
        const MissionDoc& m = doc.missions[i];
        const std::string& name = m.title.empty() ? m.key : m.title;
        const auto add = [&links](std::string link) { links += (links.empty() ? "" : ", ") + link; };
        // An unset `next` never equals a key, so it needs no test of its own.
        if (m.next == key) add(tr_args("ed.link_next", {name}));
        for (const BranchDoc& b : m.branches)
            if (b.next == key) add(tr_args("ed.link_branch", {name, b.id}));
    }
    return links.empty() ? tr("ed.click_again") : tr_args("ed.click_again_links", {links});
}

void delete_mission(CampaignDoc& doc, size_t index) {
    if (index >= doc.missions.size()) return;
    // Copied because the erase destroys the mission that owns the string.
    const std::string key = doc.missions[index].key;
    doc.missions.erase(doc.missions.begin() + static_cast<std::ptrdiff_t>(index));
    for (MissionDoc& m : doc.missions) {
        if (m.next == key) m.next.reset();
        // Whole branches go, with their id and goal, rather than staying without a target.
        std::erase_if(m.branches, [&key](const BranchDoc& b) { return b.next == key; });
    }
}

void run_mission_graph(Gfx& gfx, EditorState& ed, const BitmapFont& font) {
    GraphFrame g;
    g.s = ed.frame.scale;
    g.z = 1.5f * g.s;
    g.origin = Vec2{12.0f * g.s + ed.graph.pan.x, 96.0f * g.s + ed.graph.pan.y};
    g.cards.reserve(ed.doc.missions.size());
    for (const MissionDoc& m : ed.doc.missions) g.cards.push_back(card_rect(ed, m.pos));
    g.problems = problems_per_mission(campaign_problems(ed.doc.missions), ed.doc.missions.size());

    // Links come first so that the cards cover them; the link being dragged is also drawn beneath
    // the cards.
    draw_links(gfx, ed, g);
    if (ed.graph.link_drag && ed.graph.link_drag->mission < g.cards.size()) {
        const LinkDrag& drag = *ed.graph.link_drag;
        gfx.draw_line(link_start(g, g.cards[drag.mission], drag.end), Vec2{ed.mouse_x, ed.mouse_y}, 3.0f, dragged_link);
    }
    std::optional<size_t> to_delete;
    for (size_t k = 0; k < g.cards.size(); ++k) {
        // A card wholly outside the window can be neither seen nor clicked.
        if (!card_shows(ed, g, g.cards[k], ed.doc.missions[k].branches.size())) continue;
        // No card counts as hovered during a card drag, which hides the delete marks.
        const bool hovered = pointer_in(ed, g.cards[k]) && !ed.graph.card_drag;
        keep_notice_clear(ed, g.cards[k]);
        draw_card(gfx, ed, font, g, k, hovered);
        if (ed.clicked) click_card(ed, g, k, hovered, to_delete);
    }
    const std::optional<size_t> open = run_card_drag(ed, g);
    drop_link(ed, g);
    run_pan(ed);
    // From here on `g` no longer matches the missions, so nothing below may use its cards.
    if (to_delete) {
        delete_mission(ed.doc, *to_delete);
        ed.pending_delete.reset();
    }
    // Checked again because a deletion just above may have shortened the list.
    if (open && *open < ed.doc.missions.size()) {
        ed.page = editor_page::Mission{*open};
        ed.mission_tab = MissionTab::General;
        ed.pending_delete.reset();
    }
}

}  // namespace bm
