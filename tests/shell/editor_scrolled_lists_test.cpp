// Every scrolled list of the campaign editor, scrolled to its end at the smallest window and at a
// large one, in Czech: what the list holds is seen only in the list's own area, never over the
// page's header or the bar below it, and the header's controls do what they say where they stand,
// whatever of the list lies beneath them.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/lang.h"
#include "base/utf8.h"
#include "campaign/campaign_doc.h"
#include "editor/block_palette.h"
#include "editor/goals_tab.h"
#include "editor/map_paint_ops.h"
#include "editor/mission_graph.h"
#include "editor/widgets.h"
#include "editor/scripts_tab.h"
#include "menu/cloud_client.h"
#include "tests/support/editor_pick.h"
#include "tests/support/held_dialog.h"
#include "tests/support/map_page.h"
#include "tests/support/speaking.h"
#include "tests/ui/drawn_text.h"

namespace bm {
namespace {

using test::FrameWindow;

bool holds(const Rect& outer, const Rect& inner) {
    const float e = 0.5f;
    return inner.x + e >= outer.x && inner.y + e >= outer.y && inner.x + inner.w <= outer.x + outer.w + e &&
           inner.y + inner.h <= outer.y + outer.h + e;
}

// Whether an opaque fill drawn after call `i` hides `r` whole.
bool hidden_later(const std::vector<GfxCall>& calls, size_t i, const Rect& r) {
    return std::any_of(calls.begin() + static_cast<std::ptrdiff_t>(i) + 1, calls.end(), [&](const GfxCall& c) {
        return c.op == GfxOp::DrawRect && c.color.a == 255 && holds(c.rect, r);
    });
}

// Whether what call `i` drew over `r` shows above or below `area` in the window: the parts of it
// there that no later opaque fill hides (what lies beside the area's column is another panel's).
bool shows_out_of(const FrameWindow& w, size_t i, const Rect& r, const Rect& area) {
    const EditorState& ed = *w.state.editor;
    if (r.x + r.w <= area.x || r.x >= area.x + area.w) return false;
    const float top = std::max(r.y, 0.0f), bottom = std::min(r.y + r.h, ed.frame.height);
    const float e = 0.5f;
    if (top < area.y - e && !hidden_later(w.gfx.calls, i, Rect{r.x, top, r.w, std::min(bottom, area.y) - top}))
        return true;
    const float area_bottom = area.y + area.h;
    return bottom > area_bottom + e &&
           !hidden_later(w.gfx.calls, i, Rect{r.x, std::max(top, area_bottom), r.w, bottom - std::max(top, area_bottom)});
}

// What of the list shows outside `area`: the glyphs of its texts (the lines holding one of
// `marks`) and its fills of `fill`, where one is given.
std::vector<std::string> shown_outside(const FrameWindow& w, const Rect& area, const std::vector<std::string>& marks,
                                       std::optional<Color> fill = std::nullopt) {
    const std::vector<GfxCall>& calls = w.gfx.calls;
    const BitmapFont& font = w.state.font;
    std::vector<std::string> out;
    // The frame's lines of text one by one, as drawn_texts reads them, with the calls of each.
    std::vector<size_t> line;
    const auto judge = [&] {
        if (line.empty()) return;
        std::vector<GfxCall> glyphs;
        for (size_t i : line) glyphs.push_back(calls[i]);
        const std::vector<hud_test::DrawnText> read = hud_test::drawn_texts(glyphs, font);
        const std::string text = read.empty() ? std::string() : read.front().text;
        const bool ours = std::any_of(marks.begin(), marks.end(),
                                      [&](const std::string& m) { return text.find(m) != std::string::npos; });
        if (ours)
            for (size_t i : line) {
                const Rect r{calls[i].a.x, calls[i].a.y, calls[i].texture_draw.size.x, calls[i].texture_draw.size.y};
                if (shows_out_of(w, i, r, area)) {
                    out.push_back("\"" + text + "\" at y " + std::to_string(r.y));
                    break;
                }
            }
        line.clear();
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        const GfxCall& c = calls[i];
        if (c.op != GfxOp::DrawTexture || c.handle != font.atlas.id) continue;
        if (!line.empty()) {
            const GfxCall& last = calls[line.back()];
            const float step = c.texture_draw.size.x;
            const bool same_line = last.a.y == c.a.y && last.texture_draw.size.x == step &&
                                   last.texture_draw.tint == c.texture_draw.tint && c.a.x > last.a.x &&
                                   c.a.x - last.a.x <= 5.0f * step;
            if (!same_line) judge();
        }
        line.push_back(i);
    }
    judge();
    if (fill)
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].op == GfxOp::DrawRect && calls[i].color == *fill && shows_out_of(w, i, calls[i].rect, area))
                out.push_back("a fill at y " + std::to_string(calls[i].rect.y) + ", " + std::to_string(calls[i].rect.h) +
                              " high");
    return out;
}

// The last text the frame drew that reads `label` (a header is drawn after the content beneath it).
std::optional<Rect> last_label(const FrameWindow& w, const std::string& label) {
    std::optional<Rect> found;
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(w.gfx.calls, w.state.font))
        if (t.text == label)
            found = Rect{t.x, t.y, 6.0f * t.scale * static_cast<float>(code_point_count(label)), 8.0f * t.scale};
    return found;
}

void press_middle(FrameWindow& w, const Rect& r) { w.click_ui(Vec2{r.x + r.w / 2.0f, r.y + r.h / 2.0f}); }

// The wheel turned down with the pointer at `at` until the list goes no further.
template <typename Scroll>
void wheel_to_end(FrameWindow& w, Vec2 at, Scroll scroll) {
    const float f = interface_factor(w.state.ui);
    w.input.mouse = Vec2{at.x / f, at.y / f};
    float last = -1.0f;
    for (int i = 0; i < 1000 && scroll() != last; ++i) {
        last = scroll();
        for (int k = 0; k < 10; ++k) {
            w.input.wheel = {0.0f, -1.0f};
            w.step();
        }
    }
    w.step();
}

void ctrl_key(FrameWindow& w, KeyCode k) {
    w.input.keys_pressed = {k};
    w.input.keys_down = {key_left_control, k};
    w.step();
}

enum class List { BlockCanvas, GoalsTab, ScriptsTab, ZoneList, OpenDialog };

struct Case {
    const char* name;
    List list;
    Vec2 window;
};

// The campaign a maker has worked on: one mission with every goal, a dozen branches, forty zones,
// a dozen triggers and a start script of one Message block.
CampaignDoc worked_campaign() {
    CampaignDoc doc = new_campaign_doc();
    doc.name = "Lists";
    add_mission(doc);
    MissionDoc& m = doc.missions[0];
    m.goals.clear();
    for (std::string_view goal : goal_choices) m.goals.push_back(goal_label(goal, 3));
    for (int k = 0; k < 40; ++k) {
        ZoneDoc zone;
        zone.name = "area" + std::to_string(k);
        zone.shape = "circle";
        zone.at = MapPoint{10.0f + static_cast<float>(k), 10.0f};
        zone.radius = 2.0f;
        m.zones.push_back(zone);
    }
    for (uint32_t b = 1; b <= 12; ++b) m.branches.push_back(BranchDoc{"b" + std::to_string(b), "Loot(3000)", "", m.key, b});
    for (int i = 0; i < 12; ++i) m.scripts.triggers.push_back(new_trigger(m));
    m.scripts.start = {Block{block::Message{"Hello"}}};
    return doc;
}

Rect glyph_rect(const GfxCall& c) { return Rect{c.a.x, c.a.y, c.texture_draw.size.x, c.texture_draw.size.y}; }

// Where the frame drew glyph `cp` (interface pixels).
std::vector<Rect> glyphs_at(const FrameWindow& w, uint32_t cp) {
    RecordingGfx one;
    draw_glyph(one, w.state.font, cp, 0, 0, 1, white_color);
    std::vector<Rect> at;
    for (const GfxCall& c : w.gfx.calls)
        if (c.op == GfxOp::DrawTexture && c.handle == w.state.font.atlas.id &&
            c.texture_draw.source == one.calls.at(0).texture_draw.source)
            at.push_back(glyph_rect(c));
    return at;
}

// The glyphs drawn into the cell of a glyph `cp` that stands in `area`.
std::vector<std::string> glyphs_over(const FrameWindow& w, uint32_t cp, const Rect& area) {
    std::vector<std::string> out;
    for (const Rect& mark : glyphs_at(w, cp)) {
        if (!holds(area, mark)) continue;
        for (const GfxCall& c : w.gfx.calls) {
            const Rect r = glyph_rect(c);
            const bool apart = r.x + r.w <= mark.x || mark.x + mark.w <= r.x || r.y + r.h <= mark.y ||
                               mark.y + mark.h <= r.y;
            if (c.op == GfxOp::DrawTexture && c.handle == w.state.font.atlas.id && !apart &&
                (r.x != mark.x || r.y != mark.y))
                out.push_back("a glyph at " + std::to_string(r.x) + ", " + std::to_string(r.y));
        }
    }
    return out;
}

// The last text the frame drew that begins with `start`.
std::optional<Rect> last_label_from(const FrameWindow& w, const std::string& start) {
    std::optional<Rect> found;
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(w.gfx.calls, w.state.font))
        if (t.text.rfind(start, 0) == 0)
            found = Rect{t.x, t.y, 6.0f * t.scale * static_cast<float>(code_point_count(t.text)), 8.0f * t.scale};
    return found;
}

// The account service as it answers a logged-in maker's editor: forty campaigns of the maker's
// own (named in one word longer than a row) and forty published ones, and the text of one of the maker's campaigns when it is asked
// for. Every request it sees is noted.
struct CampaignService {
    std::vector<CloudRequest> asked;

    static std::string number(size_t k) { return (k < 9 ? "0" : "") + std::to_string(k + 1); }
    // How the row of the maker's campaign `k` begins: the rest is cut to the row.
    static std::string own_row(size_t k) { return "Tvrz_" + number(k) + "_"; }
    static std::string own_name(size_t k) { return own_row(k) + "pod_Sněžnou_horou_a_za_Černým_lesem"; }
    static std::string published_row(size_t k) { return "Důl " + number(k) + " (ann)"; }
    static std::string published_name(size_t k) { return "Důl " + number(k); }

    void answer(AppState& state) {
        CloudClient& client = state.cloud;
        if (!client.pending) return;
        asked.push_back(*client.pending);
        if (client.pending == CloudRequest::ListCampaigns) {
            client.campaigns.clear();
            for (size_t k = 0; k < 40; ++k) client.campaigns.push_back({"t" + std::to_string(k + 1), own_name(k), "", false});
        } else if (client.pending == CloudRequest::ListPublicCampaigns) {
            client.public_campaigns.clear();
            for (size_t k = 0; k < 40; ++k)
                client.public_campaigns.push_back({"d" + std::to_string(k + 1), published_name(k), "ann", true});
        } else if (client.pending == CloudRequest::LoadCampaign && state.editor_online.pending_own_id) {
            CampaignDoc doc = new_campaign_doc();
            add_mission(doc);
            doc.name = own_name(std::stoul(state.editor_online.pending_own_id->substr(1)) - 1);
            client.received_campaign = campaign_to_json(doc);
        } else {
            return;  // left to end unanswered
        }
        client.pending.reset();
    }
};

// The editor's Open dialog over a logged-in maker's forty campaigns and forty published ones:
// each list scrolled by the wheel to its end shows its last campaign, which a click opens, only
// in the room under the headings and above Cancel, with a mark of the campaigns above it that no
// row's words run into; the template box above the lists and Cancel below them take their clicks.
void check_open_dialog(FrameWindow& w) {
    EditorState& ed = *w.state.editor;
    const float s = ed.frame.scale, W = ed.frame.width;
    CampaignService service;
    w.state.cloud.session = Session{"ann", "t", false};
    w.state.cloud.server = ServerState::Online;
    w.after_step = [&] { service.answer(w.state); };
    const auto open = [&] {
        test::press_text(w, tr("ed.open"));
        w.steps(3);
        ASSERT_TRUE(ed.open_dialog);
        ASSERT_EQ(ed.own_campaigns.size(), 40u);
        ASSERT_EQ(ed.public_campaigns.size(), 40u);
    };
    open();
    if (testing::Test::HasFatalFailure()) return;
    // Where the first rows stand, under the headings; Cancel's top edge is the lists' floor.
    const std::optional<Rect> own_top = last_label_from(w, CampaignService::own_row(0));
    const std::optional<Rect> published_top = last_label(w, CampaignService::published_row(0));
    const std::optional<Rect> cancel = last_label(w, tr("ed.cancel"));
    ASSERT_TRUE(own_top && published_top && cancel);
    EXPECT_FALSE(last_label_from(w, CampaignService::own_row(39))) << "more rows than the dialog has room for";
    const float lists_top = own_top->y - 4.0f * s;
    const Rect lists{0.0f, lists_top, W, cancel->y - 5.6f * s - lists_top};
    const auto marks = [&](uint32_t cp) {
        const std::vector<Rect> at = glyphs_at(w, cp);
        return std::count_if(at.begin(), at.end(), [&](const Rect& r) { return r.y >= lists_top; });
    };
    EXPECT_EQ(marks(0x25BC), 2) << "each list cut below shows its mark";
    EXPECT_EQ(marks(0x25B2), 0);
    for (const std::string& fault : glyphs_over(w, 0x25BC, lists)) ADD_FAILURE() << "a mark drawn over " << fault;
    const auto over = [&](const Rect& label) { return Vec2{label.x + label.w / 2.0f, label.y + 48.0f * s}; };
    const auto to_end = [&](const Rect& label, const size_t& first) {
        wheel_to_end(w, over(label), [&] { return static_cast<float>(first); });
    };

    to_end(*own_top, ed.own_first);
    to_end(*published_top, ed.public_first);
    ASSERT_GT(ed.own_first, 0u) << "the wheel does not scroll the list";
    const std::optional<Rect> own_last = last_label_from(w, CampaignService::own_row(39));
    const std::optional<Rect> published_last = last_label(w, CampaignService::published_row(39));
    ASSERT_TRUE(own_last) << "the list does not reach its last campaign";
    ASSERT_TRUE(published_last) << "the list does not reach its last campaign";
    EXPECT_EQ(marks(0x25B2), 2) << "each list scrolled down shows its mark";
    EXPECT_EQ(marks(0x25BC), 0);
    for (const std::string& fault : glyphs_over(w, 0x25B2, lists)) ADD_FAILURE() << "a mark drawn over " << fault;
    for (const std::string& fault : shown_outside(w, lists, {"Tvrz", "Důl"}))
        ADD_FAILURE() << "a campaign shows outside its list: " << fault;
    // The template box above the lists opens its list; Escape closes that list alone.
    const std::vector<hud_test::DrawnText> texts = hud_test::drawn_texts(w.gfx.calls, w.state.font);
    const auto box = std::find_if(texts.begin(), texts.end(), [](const auto& t) { return t.text.rfind("1. ", 0) == 0; });
    ASSERT_NE(box, texts.end());
    w.click_ui(Vec2{box->x + 3.0f, box->y + 3.0f});
    EXPECT_TRUE(ed.popup);
    w.key(key_escape);
    EXPECT_FALSE(ed.popup);
    ASSERT_TRUE(ed.open_dialog);
    // Cancel below them closes the dialog, and the campaign stays.
    press_middle(w, *cancel);
    EXPECT_FALSE(ed.open_dialog);
    EXPECT_EQ(ed.doc.name, "Lists");

    // Opened again, the lists start at the top; the last of the maker's own campaigns is opened
    // by a click.
    open();
    if (testing::Test::HasFatalFailure()) return;
    EXPECT_TRUE(last_label_from(w, CampaignService::own_row(0)));
    to_end(*own_top, ed.own_first);
    ASSERT_TRUE(last_label_from(w, CampaignService::own_row(39)));
    press_middle(w, *last_label_from(w, CampaignService::own_row(39)));
    w.steps(2);
    EXPECT_FALSE(ed.open_dialog);
    EXPECT_EQ(ed.doc.name, CampaignService::own_name(39));

    // So is the last published one: its load is asked for.
    open();
    if (testing::Test::HasFatalFailure()) return;
    to_end(*published_top, ed.public_first);
    const std::optional<Rect> last = last_label(w, CampaignService::published_row(39));
    ASSERT_TRUE(last);
    service.asked.clear();
    press_middle(w, *last);
    EXPECT_FALSE(ed.open_dialog);
    EXPECT_EQ(service.asked, std::vector<CloudRequest>{CloudRequest::LoadPublicCampaign});
    w.after_step = nullptr;
}

class EditorScrolledLists : public testing::TestWithParam<Case> {};

TEST_P(EditorScrolledLists, ShowTheirContentOnlyInTheirAreaAndLeaveTheHeadersClicksToTheHeader) {
    const Case c = GetParam();
    test::HeldDialog dialog;
    FrameWindow w(test::DataFolder::English);
    const test::Speaking speaking(w, "cs");
    w.input.window_size = w.input.screen_size = c.window;
    w.step();
    test::open_campaign_in_editor(w, dialog, worked_campaign());
    if (testing::Test::HasFatalFailure()) return;
    if (c.list == List::OpenDialog) {
        check_open_dialog(w);
        return;
    }
    EditorState& ed = *w.state.editor;
    const Rect card = card_rect(ed, ed.doc.missions[0].pos);
    w.click_ui(Vec2{card.x + 150.0f, card.y + 60.0f});
    w.step();
    ASSERT_EQ(ed.page, EditorPage{editor_page::Mission{0}});
    const float s = ed.frame.scale, W = ed.frame.width, H = ed.frame.height;
    // Off the tabs' steppers, which the wheel would turn.
    const Vec2 middle{W - 40.0f * s, H * 0.6f};

    if (c.list == List::BlockCanvas) {
        // "+ Trigger" opens nothing here: the start script's blocks, as the Scripts tab offers them.
        test::press_text(w, tr("ed.tab_scripts"));
        w.step();
        test::press_text(w, tr("ed.edit_blocks"));
        w.step();
        ASSERT_TRUE(std::holds_alternative<editor_page::Blocks>(ed.page));
        // The Message block selected on its label, copied and pasted until the list holds 250.
        std::optional<Rect> first;
        for (const hud_test::DrawnText& t : hud_test::drawn_texts(w.gfx.calls, w.state.font))
            if (t.x > 336.0f * s && t.text.rfind(tr("blk.message"), 0) == 0) first = Rect{t.x, t.y, 6.0f * t.scale, 8.0f * t.scale};
        ASSERT_TRUE(first);
        w.click_ui(Vec2{first->x + 4.0f, first->y + 4.0f});
        ASSERT_EQ(ed.block_editor.selection, BlockPath{0});
        ctrl_key(w, 'C');
        std::vector<Block>& list = ed.doc.missions[0].scripts.start;
        while (list.size() < 250) ctrl_key(w, 'V');
        wheel_to_end(w, middle, [&] { return ed.block_editor.scroll; });
        ASSERT_GT(ed.block_editor.scroll, H);
        // The pointer resting on Undo reaches no block beneath it: no block's help or mark.
        const std::optional<Rect> undo = last_label(w, tr("ed.undo"));
        ASSERT_TRUE(undo);
        EXPECT_LT(undo->y + undo->h, 51.2f * s);
        w.input.mouse = Vec2{(undo->x + undo->w / 2.0f) / interface_factor(w.state.ui),
                             (undo->y + undo->h / 2.0f) / interface_factor(w.state.ui)};
        w.step();
        w.step();
        EXPECT_EQ(ed.block_editor.help, "");
        const Rect canvas{336.0f * s, 51.2f * s, W - 336.0f * s, H - 83.2f * s};
        const Color block_fill = block_category_colour("say");
        for (const std::string& fault : shown_outside(w, canvas, {tr("blk.message"), "Hello", "≡"}, block_fill))
            ADD_FAILURE() << "a block shows outside the canvas: " << fault;
        // A click there undoes the last paste, and takes no block or field.
        press_middle(w, *undo);
        EXPECT_EQ(list.size(), 249u);
        EXPECT_FALSE(ed.focus);
        EXPECT_FALSE(ed.block_editor.selection);
        return;
    }

    if (c.list == List::ZoneList) {
        // The map painter's zones, their rows below the shape and the new zone's name.
        test::press_text(w, tr("ed.tab_map"));
        w.step();
        wheel_to_end(w, middle, [&] { return ed.tab_scroll; });
        test::press_text(w, tr("ed.paint_map"));
        w.step();
        ASSERT_TRUE(test::on_map_page(w));
        test::press_text(w, tr(map_tool_label(MapTool::Zones)));
        w.step();
        ASSERT_EQ(test::painter_of(w).tool, MapTool::Zones);
        const std::optional<Rect> heading = last_label(w, tr("ed.zones"));
        ASSERT_TRUE(heading);
        const float rows_top = heading->y + 22.4f * s - 4.0f;
        wheel_to_end(w, Vec2{100.0f * s, rows_top + 30.0f * s},
                     [&] { return static_cast<float>(test::painter_of(w).zone_scroll); });
        ASSERT_GT(test::painter_of(w).zone_scroll, 0);
        // The rows and their "x" keep above the hint lines at the panel's foot.
        const Rect rows{0.0f, rows_top, 360.0f * s, H - 24.0f * s - rows_top};
        for (const std::string& fault : shown_outside(w, rows, {"area"}))
            ADD_FAILURE() << "a zone row shows outside the list: " << fault;
        const std::optional<Rect> last = last_label(w, "area39 (" + tr("ed.shape.circle") + ")");
        ASSERT_TRUE(last) << "the list does not reach its last zone";
        // The shape's box above the rows opens its list where it stands.
        const std::optional<hud_test::DrawnText> shape = test::drawn_label(w, tr("ed.shape.rect"));
        ASSERT_TRUE(shape);
        EXPECT_LT(shape->y, rows_top);
        test::press_text(w, tr("ed.shape.rect"));
        EXPECT_TRUE(ed.popup);
        return;
    }

    const MissionTab tab = c.list == List::GoalsTab ? MissionTab::Goals : MissionTab::Scripts;
    const char* tab_keys[] = {"ed.tab_general", "ed.tab_goals", "ed.tab_map", "ed.tab_scripts"};
    test::press_text(w, tr(tab_keys[static_cast<size_t>(tab)]));
    w.step();
    ASSERT_EQ(ed.mission_tab, tab);
    wheel_to_end(w, middle, [&] { return ed.tab_scroll; });
    ASSERT_GT(ed.tab_scroll, 0.0f) << "the tab fits the page: nothing to scroll";
    const float header_h = 86.4f * s;
    // What each tab holds, by words of its own.
    std::vector<std::string> marks;
    if (tab == MissionTab::Goals)
        marks = {goal_display_text("KillAll"), tr("ed.add_goal"), tr("ed.branches"), tr("ed.add_branch")};
    else
        marks = {tr("ed.edit_blocks"), tr("ed.add_trigger"), "trigger"};
    for (const std::string& fault : shown_outside(w, Rect{0.0f, header_h, W, H - header_h}, marks))
        ADD_FAILURE() << "the tab shows outside its area: " << fault;
    // Every tab button in the header shows its tab, and the way back leaves the page.
    for (size_t k = 0; k < 4; ++k) {
        const size_t other = (static_cast<size_t>(tab) + 1 + k) % 4;
        const std::optional<hud_test::DrawnText> label = test::drawn_label(w, tr(tab_keys[other]));
        ASSERT_TRUE(label) << tab_keys[other];
        EXPECT_LT(label->y, header_h);
        test::press_text(w, tr(tab_keys[other]));
        EXPECT_EQ(ed.mission_tab, static_cast<MissionTab>(other)) << tab_keys[other];
    }
}

std::vector<Case> cases() {
    std::vector<Case> out;
    const struct {
        const char* name;
        List list;
    } lists[] = {{"BlockCanvas", List::BlockCanvas},
                 {"GoalsTab", List::GoalsTab},
                 {"ScriptsTab", List::ScriptsTab},
                 {"ZoneList", List::ZoneList},
                 {"OpenDialog", List::OpenDialog}};
    for (const auto& l : lists)
        for (const Vec2 window : {Vec2{1280.0f, 800.0f}, Vec2{800.0f, 500.0f}}) out.push_back({l.name, l.list, window});
    return out;
}

std::string case_name(const testing::TestParamInfo<Case>& info) {
    return std::string(info.param.name) + (info.param.window.x > 1000.0f ? "At1280x800" : "At800x500");
}

INSTANTIATE_TEST_SUITE_P(EveryList, EditorScrolledLists, testing::ValuesIn(cases()), case_name);

}  // namespace
}  // namespace bm
