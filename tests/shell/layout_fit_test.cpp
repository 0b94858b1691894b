// Every screen fits its window: drawn through the real frame at each window size and interface
// size with each key's longest translation, no button, label or value leaves the window or lies
// over another button, no line of a menu screen even meets a button's edge, and no value is
// shortened beside a label that was left whole. A toast stands inside the window and beside every
// button, whatever it hides for its time. Nothing the player reads or clicks is under something
// else: no two click areas share a pixel, the feed is shown whole or covered whole, every window
// and frame stands whole inside the screen and clear of the top bar, no glyph lies on an outline,
// no dialog is see-through, no row shows the end of a text cut without its mark and no figure is
// wrapped alone onto a line.
#include "shell/main_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "base/assets.h"
#include "base/lang.h"
#include "base/utf8.h"
#include "campaign/demo_campaign.h"
#include "campaign/mission_entry.h"
#include "campaign/skirmish.h"
#include "editor/map_tab.h"
#include "editor/scripts_tab.h"
#include "gfx/bitmap_font.h"
#include "gfx/glyph_atlas.h"
#include "gfx/pixel_presentation.h"
#include "gfx/recording_gfx.h"
#include "menu/settings.h"
#include "rules/frame.h"
#include "shell/campaign_editor.h"
#include "shell/campaign_screen_actions.h"
#include "shell/match_start.h"
#include "shell/toasts.h"
#include "ui/hud_click.h"
#include "ui/tools.h"
#include "menu/bestiary.h"
#include "menu/briefing_screen.h"
#include "shell/menu_actions.h"
#include "../support/data_dir.h"
#include "../support/full_campaign.h"
#include "../support/longest_texts.h"
#include "../support/shown_screens.h"
#include "../ui/drawn_text.h"
#include "../ui/hud_fixture.h"

namespace bm {
namespace {

// A text as drawn: a row of glyphs of one size and colour at one height, spaces between them
// included.
struct DrawnText {
    Rect rect;
    bool shortened = false;  // ends in "…"
    float cell = 0.0f;       // the advance of its glyphs
    Color color;
};

struct DrawnLayout {
    std::vector<Rect> buttons;  // filled and outlined rectangles: buttons, fields, boxes
    std::vector<DrawnText> texts;
    std::vector<Rect> fills;  // the (nearly) opaque fills that are no buttons: panels and boxes
};

bool same_rect(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// Overlap beyond a shared edge.
bool overlaps(const Rect& a, const Rect& b) {
    const float e = 0.5f;
    return a.x + e < b.x + b.w && b.x + e < a.x + a.w && a.y + e < b.y + b.h && b.y + e < a.y + a.h;
}

// Overlap, or edges that meet along a stretch: a text's box holds its descenders, so a text whose
// box meets a button's edge puts its ink on the button's border.
bool meets(const Rect& a, const Rect& b) {
    const float e = 0.5f;
    const bool across_x = a.x + e < b.x + b.w && b.x + e < a.x + a.w;
    const bool across_y = a.y + e < b.y + b.h && b.y + e < a.y + a.h;
    const bool reach_x = a.x <= b.x + b.w + e && b.x <= a.x + a.w + e;
    const bool reach_y = a.y <= b.y + b.h + e && b.y <= a.y + a.h + e;
    return (across_x && reach_y) || (reach_x && across_y);
}

bool contains(const Rect& outer, const Rect& inner) {
    const float e = 0.5f;
    return inner.x + e >= outer.x && inner.y + e >= outer.y && inner.x + inner.w <= outer.x + outer.w + e &&
           inner.y + inner.h <= outer.y + outer.h + e;
}

// The cells of the frame and block characters, which draw panels and bars, not text, and of the
// arrows that mark a choice box or a list as opening (a box's arrow is no part of the label
// drawn a cell after the box).
std::set<std::pair<float, float>> frame_cells(const BitmapFont& font) {
    std::set<std::pair<float, float>> cells;
    for (uint32_t cp = 0x2500; cp <= 0x259F; ++cp)
        if (auto cell = glyph_cell(font, cp)) cells.emplace(static_cast<float>(cell->x), static_cast<float>(cell->y));
    for (const uint32_t cp : {0x25B2u, 0x25BCu})
        if (auto cell = glyph_cell(font, cp)) cells.emplace(static_cast<float>(cell->x), static_cast<float>(cell->y));
    return cells;
}

// Buttons are a filled rectangle outlined at once; texts are the glyph runs of the interface.
// The 3D view and the marks over its units (drawn once the view is copied into the interface's
// picture, before the interface takes its camera again or draws its first outline) are the
// world's, not the layout's.
DrawnLayout read_layout(const RecordingGfx& gfx, const BitmapFont& font, Vec2 screen) {
    const std::set<std::pair<float, float>> frames = frame_cells(font);
    const std::optional<GlyphCell> ellipsis = glyph_cell(font, 0x2026);
    DrawnLayout out;
    enum class Layer { Interface, World, WorldMarks } layer = Layer::Interface;
    std::optional<DrawnText> run;
    float run_end = 0.0f;
    Color run_color;
    auto close_run = [&] {
        if (run) out.texts.push_back(*run);
        run.reset();
    };
    for (size_t i = 0; i < gfx.calls.size(); ++i) {
        const GfxCall& c = gfx.calls[i];
        if (c.op == GfxOp::SetCamera3D) layer = Layer::World;
        else if (c.op == GfxOp::SetCamera2D || c.op == GfxOp::SetDefaultCamera)
            layer = layer == Layer::World ? Layer::WorldMarks : Layer::Interface;
        else if (c.op == GfxOp::DrawRectLines && layer == Layer::WorldMarks)
            layer = Layer::Interface;
        if (layer != Layer::Interface) {
            close_run();
            continue;
        }
        // A fill over the whole screen (the dimming under a full-screen overlay) hides what came
        // before it.
        if (c.op == GfxOp::DrawRect && c.rect.x <= 0.0f && c.rect.y <= 0.0f && c.rect.w >= screen.x &&
            c.rect.h >= screen.y) {
            close_run();
            out = DrawnLayout{};
        }
        if (c.op == GfxOp::DrawRect && i + 1 < gfx.calls.size() && gfx.calls[i + 1].op == GfxOp::DrawRectLines &&
            same_rect(c.rect, gfx.calls[i + 1].rect))
            out.buttons.push_back(c.rect);
        else if (c.op == GfxOp::DrawRect && c.color.a >= 230) {
            // A (nearly) opaque fill that is no button, such as a panel laid over the HUD, hides what
            // lies under it.
            close_run();
            // A fill inside a button (a flag, an icon) is drawn on it.
            std::erase_if(out.buttons, [&](const Rect& b) { return overlaps(b, c.rect) && !contains(b, c.rect); });
            std::erase_if(out.texts, [&](const DrawnText& t) { return overlaps(t.rect, c.rect); });
            out.fills.push_back(c.rect);
        }
        const TextureDraw& t = c.texture_draw;
        const bool glyph = c.op == GfxOp::DrawTexture && c.handle == font.atlas.id && t.source.w == glyph_width &&
                           t.source.h == glyph_height;
        if (!glyph || frames.count({t.source.x, t.source.y})) {
            if (c.op == GfxOp::DrawTexture || c.op == GfxOp::DrawRect || c.op == GfxOp::DrawRectLines) close_run();
            continue;
        }
        const float advance = t.size.x;
        const bool continues = run && run->rect.y == c.a.y && run->rect.h == t.size.y && run_color == c.color &&
                               c.a.x > run_end - 0.5f && c.a.x <= run_end + 2.0f * advance + 0.5f;
        if (!continues) {
            close_run();
            run = DrawnText{Rect{c.a.x, c.a.y, t.size.x, t.size.y}, false, advance, c.color};
            run_color = c.color;
        }
        run->rect.w = c.a.x + t.size.x - run->rect.x;
        run->shortened = ellipsis && t.source.x == static_cast<float>(ellipsis->x) &&
                         t.source.y == static_cast<float>(ellipsis->y);
        run_end = c.a.x + advance;
    }
    close_run();
    return out;
}

// The toast box of the frame: the last opaque box drawn in the toast's colours, if any.
std::optional<Rect> drawn_toast(const RecordingGfx& gfx) {
    const Color fill = unit_color(0.05f, 0.03f, 0.04f, 1.0f);
    const Color ink = unit_color(1.0f, 0.84f, 0.25f);
    std::optional<Rect> box;
    for (size_t i = 0; i + 1 < gfx.calls.size(); ++i) {
        const GfxCall& c = gfx.calls[i];
        const GfxCall& next = gfx.calls[i + 1];
        if (c.op == GfxOp::DrawRect && c.color == fill && next.op == GfxOp::DrawRectLines && next.color == ink &&
            same_rect(c.rect, next.rect))
            box = c.rect;
    }
    return box;
}

std::string describe(const Rect& r) {
    std::ostringstream s;
    s << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
    return s.str();
}

// What is wrong with one drawn screen of size w x h. What a scrolling view holds below its lower
// edge is scrolled out of sight, as the view draws its list whole. With `lines_clear` no text may
// even meet a button's edge (the menus); else only overlap is a fault (the HUD, whose marks and
// frame titles sit against its buttons).
std::vector<std::string> layout_faults(DrawnLayout layout, float w, float h, std::optional<Rect> view,
                                       bool values_whole, bool lines_clear) {
    if (view) {
        // Scrolled past the view's lower edge, or up past the window's top (what slid beneath the
        // page's header is hidden by its fill).
        auto scrolled_out = [&](const Rect& r) {
            return r.x >= view->x && (r.y + r.h > view->y + view->h + 0.5f || r.y < -0.5f);
        };
        std::vector<Rect> gone;
        std::copy_if(layout.buttons.begin(), layout.buttons.end(), std::back_inserter(gone), scrolled_out);
        std::erase_if(layout.buttons, scrolled_out);
        // A text goes with its box: a field half out of sight holds its text out of sight too.
        std::erase_if(layout.texts, [&](const DrawnText& t) {
            return scrolled_out(t.rect) ||
                   std::any_of(gone.begin(), gone.end(), [&](const Rect& b) { return contains(b, t.rect); });
        });
    }
    std::vector<std::string> faults;
    auto outside = [&](const Rect& r) {
        return r.x < -0.5f || r.y < -0.5f || r.x + r.w > w + 0.5f || r.y + r.h > h + 0.5f;
    };
    for (const Rect& b : layout.buttons)
        if (outside(b)) faults.push_back("button " + describe(b) + " leaves the window");
    for (const DrawnText& t : layout.texts)
        if (outside(t.rect)) faults.push_back("text " + describe(t.rect) + " leaves the window");
    for (size_t i = 0; i < layout.buttons.size(); ++i)
        for (size_t j = i + 1; j < layout.buttons.size(); ++j) {
            const Rect& a = layout.buttons[i];
            const Rect& b = layout.buttons[j];
            // One inside the other is a panel and its buttons.
            if (!overlaps(a, b) || contains(a, b) || contains(b, a)) continue;
            faults.push_back("button " + describe(a) + " and button " + describe(b) + " overlap");
        }
    for (const DrawnText& t : layout.texts)
        for (const Rect& b : layout.buttons)
            if ((lines_clear ? meets(t.rect, b) : overlaps(t.rect, b)) && !contains(b, t.rect))
                faults.push_back("text " + describe(t.rect) + (overlaps(t.rect, b) ? " runs over" : " touches") +
                                 " button " + describe(b));
    // A shortened text keeps an empty cell of its own size before whatever follows it on its row:
    // a text, or a box that does not hold it. ("Πύργος ρουνικού σιδηρουργο[N]" read as one word.)
    if (lines_clear)
        for (const DrawnText& cut : layout.texts) {
            if (!cut.shortened) continue;
            const float end = cut.rect.x + cut.rect.w;
            auto on_row = [&](const Rect& r) { return r.y + 0.5f < cut.rect.y + cut.rect.h && cut.rect.y + 0.5f < r.y + r.h; };
            auto too_near = [&](const Rect& r) { return r.x + 0.5f >= end && r.x - end < cut.cell - 0.5f; };
            for (const DrawnText& t : layout.texts)
                if (&t != &cut && on_row(t.rect) && too_near(t.rect))
                    faults.push_back("shortened text " + describe(cut.rect) + " touches the text " + describe(t.rect));
            for (const Rect& b : layout.buttons)
                if (on_row(b) && too_near(b) && !contains(b, cut.rect))
                    faults.push_back("shortened text " + describe(cut.rect) + " touches the box " + describe(b));
        }
    // A shortened text with a whole one left of it on its line is a value that lost its meaning
    // ("Touch controls  Automatic…"): the label should have given way.
    // A text field's mark of the text it hides, alone in its field, is no such value: the field
    // shows the rest as its caret moves.
    auto field_mark = [&](const DrawnText& t) {
        return t.rect.w <= t.cell + 0.5f &&
               std::any_of(layout.buttons.begin(), layout.buttons.end(), [&](const Rect& b) { return contains(b, t.rect); });
    };
    for (const DrawnText& value : layout.texts) {
        if (!values_whole || !value.shortened || field_mark(value)) continue;
        // The label is the nearest text to the left that is no button's (such as a "<").
        const DrawnText* label = nullptr;
        for (const DrawnText& t : layout.texts) {
            const bool on_button = std::any_of(layout.buttons.begin(), layout.buttons.end(),
                                               [&](const Rect& b) { return contains(b, t.rect); });
            if (!on_button && t.rect.y == value.rect.y && t.rect.h == value.rect.h &&
                t.rect.x + t.rect.w <= value.rect.x && (!label || t.rect.x > label->rect.x))
                label = &t;
        }
        if (label && !label->shortened)
            faults.push_back("value " + describe(value.rect) + " is shortened beside the whole label " +
                             describe(label->rect));
    }
    return faults;
}

// What is wrong with the toast drawn over a screen: no toast, a toast without its text, one
// leaving the window, or one over a button of the screen (the menu's, the HUD's or the end
// screen's). What it hides for its time is not judged.
std::vector<std::string> toast_faults(DrawnLayout layout, const RecordingGfx& gfx, Vec2 room, const HudState& hud) {
    const std::optional<Rect> toast = drawn_toast(gfx);
    if (!toast) return {"no toast drawn"};
    std::erase_if(layout.buttons, [&](const Rect& b) { return same_rect(b, *toast); });
    std::vector<std::string> faults;
    if (std::none_of(layout.texts.begin(), layout.texts.end(), [&](const DrawnText& t) { return contains(*toast, t.rect); }))
        faults.push_back("the toast " + describe(*toast) + " shows no text");
    if (!contains(Rect{0.0f, 0.0f, room.x, room.y}, *toast))
        faults.push_back("the toast " + describe(*toast) + " leaves the window");
    std::vector<Rect> buttons = layout.buttons;
    // The HUD's buttons as it recorded them, drawn or not as boxes.
    for (const HudButton& b : hud.buttons) buttons.push_back(Rect{b.rect.x, b.rect.y, b.rect.w, b.rect.h});
    for (const auto& [r, kind] : hud.end_buttons) buttons.push_back(Rect{r.x, r.y, r.w, r.h});
    for (const Rect& b : buttons)
        if (overlaps(*toast, b)) faults.push_back("the toast " + describe(*toast) + " covers button " + describe(b));
    return faults;
}

// The colour of the editor's help lines and of the labels beside its fields.
constexpr Color editor_help_ink = unit_color(0.6f, 0.56f, 0.5f);

// An outlined panel that holds controls (the block palette, the map painter's side panel) is no
// control itself: only what it holds is.
void without_panels(DrawnLayout& layout) {
    const std::vector<Rect> all = layout.buttons;
    std::erase_if(layout.buttons, [&](const Rect& panel) {
        return std::any_of(all.begin(), all.end(),
                           [&](const Rect& b) { return !same_rect(b, panel) && contains(panel, b); });
    });
}

// What is wrong with a notice over an editor page: it covers a control of the page, or a line of
// its help (or a field's label), as the page drew them before the notice.
std::vector<std::string> notice_over_page_faults(const RecordingGfx& gfx, const BitmapFont& font, Vec2 room) {
    const Color fill = unit_color(0.05f, 0.03f, 0.04f, 1.0f);
    const std::optional<Rect> toast = drawn_toast(gfx);
    if (!toast) return {"no notice drawn"};
    RecordingGfx page;
    for (const GfxCall& c : gfx.calls) {
        if (c.op == GfxOp::DrawRect && c.color == fill && same_rect(c.rect, *toast)) break;
        page.calls.push_back(c);
    }
    DrawnLayout layout = read_layout(page, font, room);
    without_panels(layout);
    std::vector<std::string> faults;
    for (const Rect& b : layout.buttons)
        if (overlaps(*toast, b)) faults.push_back("the notice " + describe(*toast) + " covers control " + describe(b));
    for (const DrawnText& t : layout.texts)
        if (t.color == editor_help_ink && overlaps(*toast, t.rect))
            faults.push_back("the notice " + describe(*toast) + " covers help " + describe(t.rect));
    return faults;
}

// The bottom of the room a page laid itself out in: the top of the band it filled along the
// window's bottom edge for a notice that stays, else the window's.
float page_room_bottom(const RecordingGfx& gfx, Vec2 room) {
    float bottom = room.y;
    for (const GfxCall& c : gfx.calls)
        if (c.op == GfxOp::DrawRect && c.color.a >= 230 && c.rect.x <= 0.0f && c.rect.w >= room.x && c.rect.y > 0.0f &&
            c.rect.y + c.rect.h >= room.y - 0.5f)
            bottom = std::min(bottom, c.rect.y);
    return bottom;
}

// A failed keep of the editor's campaign: a notice that stays until closed, raised alone.
void raise_failed_keep(AppState& s) {
    s.toasts.text.reset();
    s.toasts.waiting.clear();
    show_toast(s.toasts, s.now,
               tr_args("write.editor_campaign", {tr("reason.no_space"), "/home/maker/.local/share/bryndlemarch/store"}),
               ToastKind::FailedWrite);
}

// The campaign brought back at the editor's opening after the game ended with changes not saved:
// a notice that goes on its time, raised alone.
void raise_campaign_back(AppState& s) {
    s.toasts.text.reset();
    s.toasts.waiting.clear();
    show_toast(s.toasts, s.now, tr_args("ed.kept_back", {s.editor ? s.editor->doc.name : std::string()}));
}

struct Screen {
    const char* name;
    std::function<void(AppState&)> show;
    // The scrolling view, for a scale step s and a screen of w x h.
    std::function<std::optional<Rect>(float s, float w, float h)> view = [](float, float, float) {
        return std::optional<Rect>();
    };
    // Where the pointer rests, in interface pixels, found in the frame the screen was first drawn.
    std::function<std::optional<Vec2>(const AppState&)> pointer = [](const AppState&) {
        return std::optional<Vec2>();
    };
    // A window of the HUD that must leave the command bar's buttons uncovered.
    bool keeps_bar = false;
    // Whether its values are all shown whole; the map painter's side panel still shortens them.
    bool values_whole = true;
    // A toast is raised over it, and only the toast is judged: the screen is judged without it.
    bool toast = false;
    // The pointer presses where it rests, and stays there: what it pressed must stay under it.
    bool press = false;
    // An editor page under a notice that stays: the notice covers none of its controls or help.
    bool editor_notice = false;
    // The scrolling view ends where the page's room does: above the band of a notice.
    bool view_above_band = false;
    // A page of the editor: every panel of it hides what lies under it.
    bool opaque_panels = false;
};

// The longest translation of the failed download's toast, raised alone over the screen.
void raise_download_failed(AppState& s) {
    s.toasts.text.reset();
    s.toasts.waiting.clear();
    show_toast(s.toasts, s.now, tr("standalone.failed"));
}

std::optional<Vec2> no_pointer(const AppState&) { return std::nullopt; }
std::optional<Rect> no_view(float, float, float) { return std::nullopt; }

std::vector<Screen> screens() {
    std::vector<Screen> list = {
        {"title", [](AppState& s) { test::show_menu_screen(s, TitleScreen{}); }},
        {"title with the download-failed toast",
         [](AppState& s) {
             test::show_menu_screen(s, TitleScreen{});
             raise_download_failed(s);
         },
         no_view, no_pointer, false, true, true},
        {"new game", [](AppState& s) { test::show_menu_screen(s, NewGameScreen{}); }},
        {"pause", [](AppState& s) { test::show_menu_screen(s, PauseScreen{}); }},
        {"lobby", [](AppState& s) { test::show_menu_screen(s, LobbyScreen{true}); }},
        {"campaign page", [](AppState& s) { test::show_editor_page(s, editor_page::Campaign{}); }},
        {"block editor",
         [](AppState& s) {
             test::show_editor_page(s, editor_page::Campaign{});
             open_block_page(*s.editor, ScriptTarget{}, 0);
         },
         // The canvas, above the help bar.
         [](float s, float w, float h) {
             return std::optional<Rect>(Rect{336 * s, 51.2f * s, w - 336 * s, h - 83.2f * s});
         }},
        {"map painter",
         [](AppState& s) {
             test::show_editor_page(s, editor_page::Campaign{});
             start_map_painting(*s.editor, 0);
         }},
    };
    list.back().values_whole = false;
    static const char* const tabs[] = {"settings sound",  "settings camera", "settings graphics",
                                       "settings game",   "settings debug",  "settings keys"};
    for (uint64_t tab = 0; tab < 6; ++tab)
        list.push_back({tabs[tab], [tab](AppState& s) { test::show_menu_screen(s, SettingsScreen{true, tab}); }});
    list.back().values_whole = false;  // the keys list, as under the key capture below
    static const char* const mission_tabs[] = {"mission general", "mission goals", "mission map", "mission scripts"};
    for (uint8_t tab = 0; tab < 4; ++tab)
        list.push_back({mission_tabs[tab], [tab](AppState& s) {
                            test::show_editor_page(s, editor_page::Mission{0}, static_cast<MissionTab>(tab));
                        }});
    // Each tab scrolls between the page's header and its lower margin.
    const auto tab_view = [](float s, float w, float h) {
        return std::optional<Rect>(Rect{12 * s, 86.4f * s, w - 24 * s, h - 102.4f * s});
    };
    for (size_t k = list.size() - 4; k < list.size(); ++k) list[k].view = tab_view;
    // The same pages filled to their longest: 48-character titles, a nine-line briefing, nine
    // goals and four branches, long zone names, a trigger of every kind, scripts with problems;
    // each tab also scrolled to its end.
    static const char* const full_tabs[] = {"full mission general", "full mission goals", "full mission map",
                                            "full mission scripts"};
    static const char* const full_ends[] = {"full mission general at its end", "full mission goals at its end",
                                            "full mission map at its end", "full mission scripts at its end"};
    for (uint8_t tab = 0; tab < 4; ++tab)
        for (const bool to_end : {false, true})
            list.push_back({to_end ? full_ends[tab] : full_tabs[tab],
                            [tab, to_end](AppState& s) {
                                test::show_editor_page(s, editor_page::Mission{0}, static_cast<MissionTab>(tab),
                                                       false, test::full_campaign());
                                if (to_end) s.editor->tab_scroll = 1.0e6f;
                            },
                            tab_view});
    // What a maker named (a mission's title, a zone) is cut with its mark where its box ends,
    // beside a whole label or arrow; the checks of the texts the game names hold above.
    for (size_t k = list.size() - 8; k < list.size(); ++k) list[k].values_whole = false;
    list.push_back({"full campaign page", [](AppState& s) {
                        test::show_editor_page(s, editor_page::Campaign{}, MissionTab::General, false,
                                           test::full_campaign());
                    }});
    list.push_back({"full block editor",
                    [](AppState& s) {
                        test::show_editor_page(s, editor_page::Campaign{}, MissionTab::General, false,
                                               test::full_campaign());
                        open_block_page(*s.editor, ScriptTarget{ScriptTargetKind::Trigger, 5}, 0);
                    },
                    [](float s, float w, float h) {
                        return std::optional<Rect>(Rect{336 * s, 51.2f * s, w - 336 * s, h - 83.2f * s});
                    }});
    list.back().values_whole = false;
    // The zones tool with the tile shape shows the top bar's erase switch.
    list.push_back({"map painter zones", [](AppState& s) {
                        test::show_editor_page(s, editor_page::Campaign{});
                        start_map_painting(*s.editor, 0);
                        s.editor->map_painter->tool = MapTool::Zones;
                        s.editor->map_painter->zone_shape = 2;
                    }});
    list.push_back({"mission map (random)", [](AppState& s) {
                        test::show_editor_page(s, editor_page::Mission{0}, MissionTab::Map, true);
                    }});
    // The menu's other screens.
    list.push_back({"key capture", [](AppState& s) { test::show_menu_screen(s, KeyCaptureScreen{true, 0}); }});
    // The keys list shortens action names, not values; what stands left of one in the second
    // column is the first column's key.
    list[list.size() - 1].values_whole = false;
    list.push_back({"load game", [](AppState& s) { test::show_menu_screen(s, SavesScreen{false, true}); }});
    list.push_back({"save game", [](AppState& s) { test::show_menu_screen(s, SavesScreen{true, false}); }});
    list.push_back({"campaign list", [](AppState& s) { test::show_menu_screen(s, CampaignChooserScreen{}); }});
    list.push_back({"campaign files", [](AppState& s) {
                        test::show_menu_screen(s, CampaignFilesScreen{});
                        s.menu.campaign = demo_campaign();
                        s.menu.selected_mission = 0;
                    }});
    list.push_back({"briefing", [](AppState& s) { test::show_menu_screen(s, BriefingScreen{false, 0}); }});
    list.push_back({"story page", [](AppState& s) {
                        test::show_menu_screen(s, TitleScreen{});
                        s.pending_story = mission_story(demo_campaign().missions, 0);
                        show_pending_story(s);
                    }});
    list.push_back({"login", [](AppState& s) { test::show_menu_screen(s, LoginScreen{}); }});
    list.push_back({"account", [](AppState& s) { test::show_menu_screen(s, AccountScreen{}); }});
    static const char* const bestiary_tabs[] = {"bestiary creatures", "bestiary humans", "bestiary dungeon",
                                                "bestiary ranks"};
    for (uint64_t tab = 0; tab < 4; ++tab)
        list.push_back({bestiary_tabs[tab], [tab](AppState& s) {
                            test::show_menu_screen(s, BestiaryScreen{true, 1, tab, 1});
                        }});
    // A long page scrolled as far as it goes: its last lines stand inside, under the arrows.
    list.push_back({"bestiary page at its end", [](AppState& s) {
                        test::show_menu_screen(s, BestiaryScreen{true, 1, 0, 1});
                        s.menu.scroll = 1000000;
                    }});
    // The editor's Open dialog over its campaign page.
    list.push_back({"open dialog", [](AppState& s) {
                        test::show_editor_page(s, editor_page::Campaign{});
                        s.editor->open_dialog = true;
                    }});
    // The same over more campaigns than its lists have rows for, each wheeled to its end.
    list.push_back({"open dialog scrolled", [](AppState& s) {
                        test::show_editor_page(s, editor_page::Campaign{});
                        // Names longer than a row, shortened to it.
                        const std::string name = "pod Sněžnou horou a za Černým lesem ";
                        for (size_t k = 1; k <= 40; ++k) {
                            const std::string n = std::to_string(k);
                            s.cloud.campaigns.push_back({"t" + n, "Tvrz " + name + n, "", false});
                            s.cloud.public_campaigns.push_back({"d" + n, "Důl " + name + n, "anna", true});
                        }
                        s.editor->own_first = s.editor->public_first = 40;
                        s.editor->open_dialog = true;
                    }});
    list.push_back({"achievements", [](AppState& s) { test::show_menu_screen(s, HallScreen{true}); }});
    list.push_back({"hall of the fallen", [](AppState& s) {
                        test::show_menu_screen(s, HallScreen{true});
                        s.menu.hall_toggle = true;
                    }});
    // Every page of the editor again under a notice that stays (a failed keep): it covers neither
    // the page's controls nor its help, in every window and size.
    static const std::set<std::string> canvas_pages = {"block editor", "full block editor"};
    static const std::set<std::string> editor_pages = {
        "campaign page", "block editor", "map painter", "mission general", "mission goals", "mission map",
        "mission scripts", "full mission general", "full mission goals", "full mission map", "full mission scripts",
        "full mission general at its end", "full mission goals at its end", "full mission map at its end",
        "full mission scripts at its end", "full campaign page", "full block editor", "map painter zones",
        "mission map (random)"};
    // And under a notice that goes on its time (the campaign brought back): neither does it.
    for (Screen& screen : list)
        if (editor_pages.count(screen.name)) screen.opaque_panels = true;
    static std::vector<std::string> noticed_names;
    std::vector<Screen> noticed;
    for (const auto& [raise, kind] : {std::pair{&raise_failed_keep, " under a notice"},
                                      std::pair{&raise_campaign_back, " under a passing notice"}})
        for (const Screen& screen : list) {
            if (!editor_pages.count(screen.name)) continue;
            Screen over = screen;
            over.show = [show = screen.show, raise = raise](AppState& s) {
                show(s);
                raise(s);
            };
            over.toast = true;
            over.editor_notice = true;
            over.view_above_band = canvas_pages.count(screen.name) > 0;
            if (noticed_names.size() < 2 * editor_pages.size()) noticed_names.push_back(std::string(screen.name) + kind);
            noticed.push_back(std::move(over));
        }
    for (size_t k = 0; k < noticed.size(); ++k) noticed[k].name = noticed_names[k].c_str();
    list.insert(list.end(), noticed.begin(), noticed.end());
    return list;
}

// The HUD's windows over a running free game, each alone.
void show_hud(AppState& s) {
    s.menu.screen.reset();
    s.editor.reset();
    HudState& hud = s.hud;
    hud.help_shown = hud.talents_open = hud.overview_open = hud.overview_hall = hud.chat_open = false;
    hud.language_select = hud.category_open = false;
}

std::optional<Vec2> centre_of_button(const AppState& s, uint8_t kind) {
    for (const HudButton& b : s.hud.buttons)
        if (b.kind == kind) return Vec2{b.rect.x + b.rect.w / 2, b.rect.y + b.rect.h / 2};
    return std::nullopt;
}

// The HUD's windows that lie over one of the command bar's own buttons (categories, overview,
// talents, menu), the bottom panel that holds them aside.
std::vector<std::string> bar_faults(const HudState& hud, float screen_w) {
    std::vector<std::string> faults;
    for (const HudRect& p : hud.panels) {
        if (p.x == 0.0f && p.w == screen_w && p.y > 0.0f) continue;  // the bottom panel
        for (const HudButton& b : hud.buttons) {
            if (b.kind == 1 || b.kind > 4) continue;
            const Rect bar{b.rect.x, b.rect.y, b.rect.w, b.rect.h};
            if (overlaps(Rect{p.x, p.y, p.w, p.h}, bar))
                faults.push_back("window " + describe(Rect{p.x, p.y, p.w, p.h}) + " covers the command bar's " +
                                 describe(bar));
        }
    }
    return faults;
}

// The HUD draws every text inside one of its panels (those that take clicks, or a box it filled,
// such as a tooltip); one outside them all ran past its frame.
std::vector<std::string> outside_panel_faults(const DrawnLayout& layout, const HudState& hud) {
    std::vector<std::string> faults;
    for (const DrawnText& t : layout.texts) {
        const bool inside =
            std::any_of(hud.panels.begin(), hud.panels.end(),
                        [&](const HudRect& p) { return contains(Rect{p.x, p.y, p.w, p.h}, t.rect); }) ||
            std::any_of(layout.fills.begin(), layout.fills.end(), [&](const Rect& f) { return contains(f, t.rect); });
        if (!inside) faults.push_back("text " + describe(t.rect) + " runs out of its window");
    }
    return faults;
}

// ---- What is under something else ----

// Which of the frame's calls draw the interface, not the 3D view or the marks over its units.
std::vector<bool> interface_calls(const std::vector<GfxCall>& calls) {
    enum class Layer { Interface, World, WorldMarks } layer = Layer::Interface;
    std::vector<bool> out(calls.size(), false);
    for (size_t i = 0; i < calls.size(); ++i) {
        const GfxCall& c = calls[i];
        if (c.op == GfxOp::SetCamera3D) layer = Layer::World;
        else if (c.op == GfxOp::SetCamera2D || c.op == GfxOp::SetDefaultCamera)
            layer = layer == Layer::World ? Layer::WorldMarks : Layer::Interface;
        else if (c.op == GfxOp::DrawRectLines && layer == Layer::WorldMarks)
            layer = Layer::Interface;
        out[i] = layer == Layer::Interface;
    }
    return out;
}

bool glyph_call(const GfxCall& c, const BitmapFont& font) {
    return c.op == GfxOp::DrawTexture && c.handle == font.atlas.id && c.texture_draw.source.w == glyph_width &&
           c.texture_draw.source.h == glyph_height;
}

Rect glyph_box(const GfxCall& c) { return Rect{c.a.x, c.a.y, c.texture_draw.size.x, c.texture_draw.size.y}; }

bool is_cell(const GfxCall& c, const BitmapFont& font, uint32_t cp) {
    const std::optional<GlyphCell> cell = glyph_cell(font, cp);
    return cell && glyph_call(c, font) && c.texture_draw.source.x == static_cast<float>(cell->x) &&
           c.texture_draw.source.y == static_cast<float>(cell->y);
}

// No two click areas share a pixel, one inside another included: the first met would take the
// click meant for the other ("▲" over the "Fallen (0)" button).
std::vector<std::string> shared_click_faults(const std::vector<Rect>& areas) {
    std::vector<std::string> faults;
    for (size_t i = 0; i < areas.size(); ++i)
        for (size_t j = i + 1; j < areas.size(); ++j)
            if (overlaps(areas[i], areas[j]))
                faults.push_back("click areas " + describe(areas[i]) + " and " + describe(areas[j]) + " share pixels");
    return faults;
}

// The feed's box is whole on screen or covered whole: no window the player opened (a palette,
// the creature or the talents window) lies over part of it. What follows the pointer (a tool's
// tooltip, the hover information) is not such a window.
std::vector<std::string> feed_faults(const RecordingGfx& gfx, const HudState& hud, Vec2 room) {
    const Color feed_fill = unit_color(0.06f, 0.04f, 0.05f, 0.82f);
    std::optional<Rect> feed;
    size_t from = 0;
    for (size_t i = 0; i < gfx.calls.size(); ++i) {
        const GfxCall& c = gfx.calls[i];
        if (c.op == GfxOp::DrawRect && c.color == feed_fill && c.rect.x <= 0.5f) {
            feed = c.rect;
            from = i;
        }
    }
    if (!feed) return {};
    auto is_window = [&](const Rect& r) {
        const bool hover = r.x + r.w >= room.x - 0.5f && std::abs(r.y - hud.top_height) < 0.5f;
        return !hover && std::any_of(hud.panels.begin(), hud.panels.end(), [&](const HudRect& p) {
            return same_rect(r, Rect{p.x, p.y, p.w, p.h});
        });
    };
    std::vector<std::string> faults;
    for (size_t i = from + 1; i < gfx.calls.size(); ++i) {
        const GfxCall& c = gfx.calls[i];
        if (c.op != GfxOp::DrawRect || c.color != hud_color::window_fill || !is_window(c.rect)) continue;
        if (overlaps(c.rect, *feed) && !contains(c.rect, *feed))
            faults.push_back("the window " + describe(c.rect) + " covers part of the feed " + describe(*feed));
    }
    return faults;
}

// Every window of the HUD stands inside the screen and below the top bar.
std::vector<std::string> hud_frame_faults(const HudState& hud, Vec2 room) {
    const Rect bar{0.0f, 0.0f, room.x, hud.top_height};
    std::vector<std::string> faults;
    // The help and the first run's languages are pages over the whole match, top bar and all.
    if (hud.help_shown || hud.language_select) return faults;
    for (const HudRect& p : hud.panels) {
        const Rect r{p.x, p.y, p.w, p.h};
        if (same_rect(r, bar)) continue;
        if (!contains(Rect{0.0f, 0.0f, room.x, room.y}, r))
            faults.push_back("the window " + describe(r) + " is cut by the screen's edge");
        if (overlaps(r, bar)) faults.push_back("the window " + describe(r) + " lies on the top bar " + describe(bar));
    }
    return faults;
}

// Every frame drawn of box characters is whole: each corner inside the screen, and as many
// corners of each kind as frames.
std::vector<std::string> corner_faults(const RecordingGfx& gfx, const BitmapFont& font, Vec2 room,
                                       const std::vector<bool>& interface) {
    const uint32_t corners[2][4] = {{0x250C, 0x2510, 0x2514, 0x2518}, {0x2554, 0x2557, 0x255A, 0x255D}};
    std::vector<std::string> faults;
    for (const auto& kind : corners) {
        size_t count[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < gfx.calls.size(); ++i) {
            if (!interface[i] || !glyph_call(gfx.calls[i], font)) continue;
            for (size_t k = 0; k < 4; ++k) {
                if (!is_cell(gfx.calls[i], font, kind[k])) continue;
                const Rect r = glyph_box(gfx.calls[i]);
                if (contains(Rect{0.0f, 0.0f, room.x, room.y}, r)) ++count[k];
                else faults.push_back("a frame's corner " + describe(r) + " is cut by the window");
            }
        }
        if (count[0] != count[3] || count[1] != count[2])
            faults.push_back("a frame is drawn without all its corners (" + std::to_string(count[0]) + " " +
                             std::to_string(count[1]) + " " + std::to_string(count[2]) + " " +
                             std::to_string(count[3]) + ")");
    }
    return faults;
}

// No glyph lies on a drawn outline: a key name on a selected button's gold, a label on a box's
// edge. The frames of box characters are no text.
std::vector<std::string> outline_faults(const RecordingGfx& gfx, const BitmapFont& font,
                                        const std::set<std::pair<float, float>>& frames,
                                        const std::vector<bool>& interface, Vec2 room, std::optional<Rect> view) {
    const Rect screen{0.0f, 0.0f, room.x, room.y};
    std::vector<size_t> rings, fills;
    for (size_t i = 0; i < gfx.calls.size(); ++i) {
        const GfxCall& c = gfx.calls[i];
        if (!interface[i]) continue;
        if (c.op == GfxOp::DrawRectLines && c.rect.w > 0.0f && overlaps(c.rect, screen)) rings.push_back(i);
        if (c.op == GfxOp::DrawRect && c.color.a >= 230) fills.push_back(i);
    }
    // A pixel's part is the rounding of a place on the grid, no ink on the line.
    auto inside = [](const Rect& outer, const Rect& in) {
        const float e = 0.75f;
        return in.x + e >= outer.x && in.y + e >= outer.y && in.x + in.w <= outer.x + outer.w + e &&
               in.y + in.h <= outer.y + outer.h + e;
    };
    std::vector<std::string> faults;
    for (size_t i = 0; i < gfx.calls.size() && faults.size() < 4; ++i) {
        const GfxCall& c = gfx.calls[i];
        if (!interface[i] || !glyph_call(c, font) || frames.count({c.texture_draw.source.x, c.texture_draw.source.y}))
            continue;
        // The ink of a glyph: its cell less the empty column at its right and row at its foot.
        Rect g = glyph_box(c);
        g.w -= g.w / static_cast<float>(glyph_width);
        g.h -= g.h / static_cast<float>(glyph_height);
        // What a scrolling view holds outside it is clipped away.
        if (!contains(screen, g) || (view && !contains(*view, g) && g.x >= view->x)) continue;
        // A glyph a later fill covers (scrolled under a page's header) is not seen.
        if (std::any_of(fills.begin(), fills.end(), [&](size_t f) { return f > i && contains(gfx.calls[f].rect, g); }))
            continue;
        for (const size_t k : rings) {
            const Rect& r = gfx.calls[k].rect;
            const float t = std::max(gfx.calls[k].value, 1.0f);
            const Rect inner{r.x + t, r.y + t, r.w - 2.0f * t, r.h - 2.0f * t};
            if (!overlaps(g, r) || inside(inner, g)) continue;
            // One of the two lies under a fill drawn between them, as the HUD's bar under the help.
            const size_t lo = std::min(i, k), hi = std::max(i, k);
            const bool hidden = std::any_of(fills.begin(), fills.end(), [&](size_t f) {
                return f > lo && f < hi && contains(gfx.calls[f].rect, g);
            });
            if (!hidden) {
                faults.push_back("a glyph " + describe(g) + " lies on the outline " + describe(r));
                break;
            }
        }
    }
    return faults;
}

// A framed box laid over a page is opaque: a box filled see-through and then outlined lets what
// lies under it show.
std::vector<std::string> see_through_box_faults(const RecordingGfx& gfx, Vec2 room, const std::vector<bool>& interface) {
    std::vector<std::string> faults;
    for (size_t i = 0; i + 1 < gfx.calls.size(); ++i) {
        const GfxCall& c = gfx.calls[i];
        const GfxCall& next = gfx.calls[i + 1];
        if (!interface[i] || c.op != GfxOp::DrawRect || next.op != GfxOp::DrawRectLines || !same_rect(c.rect, next.rect))
            continue;
        // A dialog: a box of a quarter of the screen or more standing clear of its edges (a side
        // panel of the map or the block palette lets the page beside it show on purpose).
        const bool floating = c.rect.x > 0.5f && c.rect.y > 0.5f && c.rect.x + c.rect.w < room.x - 0.5f &&
                              c.rect.y + c.rect.h < room.y - 0.5f;
        if (c.color.a < 255 && floating && c.rect.w * c.rect.h >= room.x * room.y / 4.0f)
            faults.push_back("the box " + describe(c.rect) + " is see-through");
    }
    return faults;
}

// A figure wrapped alone onto a line of its own under a line of its text ("vigiladas:" / "0",
// "♪ 70%" alone on the top bar's last line).
std::vector<std::string> lone_figure_faults(const std::vector<hud_test::DrawnText>& texts) {
    auto figure = [](std::string t) {
        // The top bar's note before the volume is a sign, no word.
        if (t.starts_with("\u266A")) t.erase(0, 3);
        while (!t.empty() && t.front() == ' ') t.erase(0, 1);
        if (t.empty() || !(t.front() >= '0' && t.front() <= '9')) return false;
        return std::all_of(t.begin(), t.end(), [](char ch) {
            return (ch >= '0' && ch <= '9') || ch == '%' || ch == '/' || ch == '.' || ch == ',' || ch == ':';
        });
    };
    std::vector<std::string> faults;
    for (const hud_test::DrawnText& t : texts) {
        if (!figure(t.text)) continue;
        const float pitch_low = 16.0f * t.scale / 2.0f, pitch_high = 24.0f * t.scale / 2.0f + 0.5f;
        const bool alone = std::none_of(texts.begin(), texts.end(), [&](const hud_test::DrawnText& o) {
            return &o != &t && std::abs(o.y - t.y) < 0.5f;
        });
        const bool under_its_text = std::any_of(texts.begin(), texts.end(), [&](const hud_test::DrawnText& o) {
            return &o != &t && o.scale == t.scale && std::abs(o.x - t.x) < 0.5f && t.y - o.y >= pitch_low - 0.5f &&
                   t.y - o.y <= pitch_high && !o.text.empty() && !(o.text.back() >= '0' && o.text.back() <= '9');
        });
        if (alone && under_its_text) faults.push_back("the figure \"" + t.text + "\" stands alone on its line");
    }
    return faults;
}

// The ends of the texts of the language shown, from a word on, that are no text of it
// themselves, each with the words that may stand before it: a row that reads as one, with no line
// above it ending in such a word (a wrapped text's next line), was cut before it without its mark
// ("ρουμπινιού" for "Φλέβα ρουμπινιού").
std::map<std::string, std::set<std::string>> text_tails() {
    const LanguageCatalogue& c = thread_catalogue();
    const TextMap& texts = c.languages[c.current].texts;
    std::set<std::string> whole;
    for (const auto& [key, text] : texts) whole.insert(text);
    std::map<std::string, std::set<std::string>> tails;
    for (const auto& [key, text] : texts) {
        if (text.find('{') != std::string::npos) continue;
        for (size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + 1)) {
            const std::string tail = text.substr(at + 1);
            if (code_point_count(tail) < 4 || whole.count(tail)) continue;
            const size_t word = text.rfind(' ', at == 0 ? 0 : at - 1);
            tails[tail].insert(text.substr(word == std::string::npos ? 0 : word + 1, at - (word == std::string::npos ? 0 : word + 1)));
        }
    }
    return tails;
}

std::vector<std::string> unmarked_cut_faults(const std::vector<hud_test::DrawnText>& texts,
                                             const std::map<std::string, std::set<std::string>>& tails) {
    std::vector<std::string> faults;
    for (const hud_test::DrawnText& t : texts) {
        const auto it = tails.find(t.text);
        if (it == tails.end()) continue;
        // A wrapped text's next line: the line right above it at its place, or one a row further
        // up that ends with a word that may stand before it.
        const bool wrapped = std::any_of(texts.begin(), texts.end(), [&](const hud_test::DrawnText& o) {
            if (&o == &t || o.scale != t.scale || o.y >= t.y || t.y - o.y > 24.0f * t.scale) return false;
            if (std::abs(o.x - t.x) < 0.5f && t.y - o.y <= 10.5f * t.scale) return true;
            return std::any_of(it->second.begin(), it->second.end(),
                               [&](const std::string& w) { return o.text.ends_with(w); });
        });
        if (!wrapped) faults.push_back("\"" + t.text + "\" is the end of a text cut without its mark");
    }
    return faults;
}

// ---- Half of a thing under another ----

bool is_frame_glyph(const GfxCall& c, const BitmapFont& font, const std::set<std::pair<float, float>>& box_cells) {
    return glyph_call(c, font) && box_cells.count({c.texture_draw.source.x, c.texture_draw.source.y}) > 0;
}

// The cells of the box-drawing characters alone: the lines of frames (no bars, no arrows).
std::set<std::pair<float, float>> box_line_cells(const BitmapFont& font) {
    std::set<std::pair<float, float>> cells;
    for (uint32_t cp = 0x2500; cp <= 0x257F; ++cp)
        if (auto cell = glyph_cell(font, cp)) cells.emplace(static_cast<float>(cell->x), static_cast<float>(cell->y));
    return cells;
}

// The inked part of each cell of the font's atlas, in the cell's own pixels, by the cell's place in
// the atlas: a glyph is judged by its ink, not by the empty rows around it.
const std::map<std::pair<float, float>, Rect>& ink_boxes() {
    static const std::map<std::pair<float, float>, Rect> boxes = [] {
        std::map<std::pair<float, float>, Rect> out;
        const Result<Image> unicode = decode_image(find_asset("fonts/unicode.png").value_or(std::string_view{}));
        const Result<Image> page = decode_image(find_asset("fonts/cp437.png").value_or(std::string_view{}));
        if (!unicode || !page) return out;
        const Image atlas = merge_font_sheets(*unicode, *page).image;
        for (int32_t cy = 0; cy + glyph_height <= atlas.height; cy += glyph_height)
            for (int32_t cx = 0; cx + glyph_width <= atlas.width; cx += glyph_width) {
                int32_t x0 = glyph_width, y0 = glyph_height, x1 = -1, y1 = -1;
                for (int32_t y = 0; y < glyph_height; ++y)
                    for (int32_t x = 0; x < glyph_width; ++x) {
                        const size_t at = (static_cast<size_t>(cy + y) * atlas.width + static_cast<size_t>(cx + x)) * 4;
                        if (atlas.pixels[at + 3] == 0) continue;
                        x0 = std::min(x0, x);
                        y0 = std::min(y0, y);
                        x1 = std::max(x1, x);
                        y1 = std::max(y1, y);
                    }
                if (x1 >= 0)
                    out[{static_cast<float>(cx), static_cast<float>(cy)}] =
                        Rect{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
                             static_cast<float>(y1 - y0 + 1)};
            }
        return out;
    }();
    return boxes;
}

// Where a glyph's ink lies on screen (its whole cell when the font's sheets are not at hand).
Rect glyph_ink(const GfxCall& c) {
    const Rect cell = glyph_box(c);
    const auto found = ink_boxes().find({c.texture_draw.source.x, c.texture_draw.source.y});
    if (found == ink_boxes().end()) return cell;
    const float kx = cell.w / static_cast<float>(glyph_width), ky = cell.h / static_cast<float>(glyph_height);
    const Rect& ink = found->second;
    return Rect{cell.x + ink.x * kx, cell.y + ink.y * ky, ink.w * kx, ink.h * ky};
}

// How a glyph of the interface ends up: under a later opaque fill whole, under one in part, or
// in sight. What a scrolling view holds outside it is clipped away, as if covered.
enum class Seen { Hidden, Cut, Whole };

std::vector<Seen> glyphs_seen(const RecordingGfx& gfx, const BitmapFont& font, const std::vector<bool>& interface,
                              Vec2 room, std::optional<Rect> view, std::vector<std::optional<Rect>>* cut_by = nullptr) {
    std::vector<size_t> fills;
    for (size_t i = 0; i < gfx.calls.size(); ++i) {
        const GfxCall& c = gfx.calls[i];
        if (interface[i] && c.op == GfxOp::DrawRect && c.color.a >= 230) fills.push_back(i);
    }
    std::vector<Seen> seen(gfx.calls.size(), Seen::Whole);
    if (cut_by) cut_by->assign(gfx.calls.size(), std::nullopt);
    for (size_t i = 0; i < gfx.calls.size(); ++i) {
        if (!interface[i] || !glyph_call(gfx.calls[i], font)) continue;
        const Rect cell = glyph_box(gfx.calls[i]);
        // Half in the view at its edges, or below it, in its columns.
        const bool clipped = view && cell.x >= view->x &&
                             ((overlaps(*view, cell) && !contains(*view, cell)) || cell.y >= view->y + view->h - 0.5f);
        if (clipped) {
            seen[i] = Seen::Hidden;
            continue;
        }
        // What lies off the screen is not seen.
        const Rect ink = glyph_ink(gfx.calls[i]);
        const float x0 = std::max(ink.x, 0.0f), y0 = std::max(ink.y, 0.0f);
        const float x1 = std::min(ink.x + ink.w, room.x), y1 = std::min(ink.y + ink.h, room.y);
        if (x1 <= x0 || y1 <= y0) {
            seen[i] = Seen::Hidden;
            continue;
        }
        const Rect g{x0, y0, x1 - x0, y1 - y0};
        for (auto f = std::upper_bound(fills.begin(), fills.end(), i); f != fills.end(); ++f) {
            const Rect& r = gfx.calls[*f].rect;
            if (contains(r, g)) {
                seen[i] = Seen::Hidden;
                if (cut_by) (*cut_by)[i] = r;
                break;
            }
            if (!overlaps(r, g)) continue;
            seen[i] = Seen::Cut;
            if (cut_by) (*cut_by)[i] = r;
        }
    }
    return seen;
}

// A text or a frame that a later box covers in part shows its stub beside or above the box
// ("a" of the minimap's "Mapa" beside the talents window, the top of the editor's title above
// the Open dialog, the tool bar's bottom line under the help): a box covers another whole or
// leaves it whole. A run is the glyphs of one height and colour drawn one after another on a
// line.
std::vector<std::string> stub_faults(const RecordingGfx& gfx, const BitmapFont& font, const std::vector<bool>& interface,
                                     Vec2 room, std::optional<Rect> view) {
    static const std::map<std::pair<float, float>, uint32_t> sources = hud_test::glyph_sources(font);
    std::vector<std::optional<Rect>> boxes;
    const std::vector<Seen> seen = glyphs_seen(gfx, font, interface, room, view, &boxes);
    std::vector<std::string> faults;
    std::optional<Rect> run;
    std::string text;
    std::optional<Rect> box;  // one that covers part of the run
    Color run_color;
    float run_end = 0.0f;
    bool hidden = false, whole = false, cut = false;
    auto close_run = [&] {
        if (run && (cut || (hidden && whole)))
            faults.push_back("\"" + text + "\" at " + describe(*run) + " is drawn half under a later box" +
                             (box ? " " + describe(*box) : std::string()));
        run.reset();
        text.clear();
        box.reset();
        hidden = whole = cut = false;
    };
    for (size_t i = 0; i < gfx.calls.size() && faults.size() < 4; ++i) {
        const GfxCall& c = gfx.calls[i];
        // A shadow (black ink under a text) ends where the box over it begins.
        const bool shadow = c.color.r == 0 && c.color.g == 0 && c.color.b == 0;
        if (!interface[i] || !glyph_call(c, font) || shadow) continue;
        const Rect g = glyph_box(c);
        const bool continues = run && run->y == g.y && run->h == g.h && run_color == c.color &&
                               g.x > run_end - 0.5f && g.x <= run_end + 2.0f * g.w + 0.5f;
        if (!continues) {
            close_run();
            run = g;
            run_color = c.color;
        }
        run->w = g.x + g.w - run->x;
        run_end = g.x + g.w;
        const auto cp = sources.find({c.texture_draw.source.x, c.texture_draw.source.y});
        append_code_point(text, cp == sources.end() ? uint32_t{'?'} : cp->second);
        hidden = hidden || seen[i] == Seen::Hidden;
        whole = whole || seen[i] == Seen::Whole;
        cut = cut || seen[i] == Seen::Cut;
        if (boxes[i]) box = boxes[i];
    }
    close_run();
    return faults;
}

// No button stands on a frame's line: the ink of a box-drawing glyph in sight lies inside no
// drawn button ("Entrar" on the login panel's double bottom line).
std::vector<std::string> button_on_frame_faults(const RecordingGfx& gfx, const BitmapFont& font,
                                                const std::vector<bool>& interface, Vec2 room,
                                                std::optional<Rect> view) {
    static const std::set<std::pair<float, float>> box_cells = box_line_cells(font);
    const std::vector<Seen> seen = glyphs_seen(gfx, font, interface, room, view);
    std::vector<Rect> buttons;
    for (size_t i = 0; i + 1 < gfx.calls.size(); ++i) {
        const GfxCall& c = gfx.calls[i];
        if (interface[i] && c.op == GfxOp::DrawRect && gfx.calls[i + 1].op == GfxOp::DrawRectLines &&
            same_rect(c.rect, gfx.calls[i + 1].rect))
            buttons.push_back(c.rect);
    }
    std::vector<std::string> faults;
    for (size_t i = 0; i < gfx.calls.size() && faults.size() < 4; ++i) {
        if (!interface[i] || seen[i] == Seen::Hidden || !is_frame_glyph(gfx.calls[i], font, box_cells)) continue;
        const Rect g = glyph_box(gfx.calls[i]);
        const Rect line = glyph_ink(gfx.calls[i]);
        for (const Rect& b : buttons)
            if (overlaps(line, b)) {
                faults.push_back("the button " + describe(b) + " stands on the frame's line at " + describe(g));
                break;
            }
    }
    return faults;
}

// What takes a click at the pointer: the first HUD button or menu item there (each named by what
// it does), else nothing.
std::optional<std::pair<Rect, std::string>> under_pointer(const AppState& state, bool over_hud, Vec2 at) {
    auto in = [&](float x, float y, float w, float h) {
        return at.x >= x && at.x <= x + w && at.y >= y && at.y <= y + h;
    };
    if (over_hud) {
        for (const HudButton& b : state.hud.buttons)
            if (in(b.rect.x, b.rect.y, b.rect.w, b.rect.h))
                return std::pair{Rect{b.rect.x, b.rect.y, b.rect.w, b.rect.h},
                                 "HUD button of kind " + std::to_string(b.kind) + " slot " + std::to_string(b.slot) +
                                     " id " + std::to_string(b.id)};
        return std::nullopt;
    }
    for (const MenuHit& h : state.menu.hits)
        if (in(h.x, h.y, h.w, h.h))
            return std::pair{Rect{h.x, h.y, h.w, h.h}, "menu item " + std::to_string(static_cast<int>(h.item.tag)) + " " +
                                                           std::to_string(h.item.arg) + " " +
                                                           std::to_string(h.item.index)};
    return std::nullopt;
}

// Nothing moves under a pointer that stays where it is: what takes a click there after the frame
// is what took it before ("Prison" refused and the palette grown under the pointer: "Wall").
std::vector<std::string> moved_under_pointer_faults(const std::optional<std::pair<Rect, std::string>>& before,
                                                    const std::optional<std::pair<Rect, std::string>>& after) {
    auto name = [](const std::optional<std::pair<Rect, std::string>>& a) {
        return a ? a->second + " " + describe(a->first) : std::string("nothing");
    };
    if (before.has_value() == after.has_value() &&
        (!before || (before->second == after->second && same_rect(before->first, after->first))))
        return {};
    return {"under the pointer at rest " + name(before) + " became " + name(after)};
}

// Everything above for one drawn screen; `hud` over a running match.
std::vector<std::string> cover_faults(const RecordingGfx& gfx, const AppState& state, Vec2 room, bool over_hud,
                                      std::optional<Rect> view = std::nullopt) {
    std::vector<bool> interface = interface_calls(gfx.calls);
    // What an opaque backdrop hides, for what is seen half: a shade over the whole screen lets the
    // page under a dialog show, cut at the dialog's edges. A shade over the 3D view dims the world
    // and the marks over its units, which are no page.
    std::vector<bool> seen_through = interface;
    // The world: the 3D view, or its picture laid over the whole screen.
    const auto world = std::find_if(gfx.calls.begin(), gfx.calls.end(), [&](const GfxCall& c) {
        return c.op == GfxOp::SetCamera3D || (c.op == GfxOp::DrawTexture && c.handle != state.font.atlas.id &&
                                              c.texture_draw.size.x >= room.x && c.texture_draw.size.y >= room.y);
    });
    // A page's panel drawn over the world before the shade (the HUD's bars) makes it a shade over a
    // page, the HUD's too.
    auto over_world = [&](size_t shade) {
        if (world == gfx.calls.end() || static_cast<size_t>(world - gfx.calls.begin()) >= shade) return false;
        return std::none_of(world, gfx.calls.begin() + static_cast<std::ptrdiff_t>(shade), [&](const GfxCall& c) {
            return c.op == GfxOp::DrawRect && c.color.a >= 230 && c.rect.w * c.rect.h >= room.x * room.y / 50.0f;
        });
    };
    for (size_t i = gfx.calls.size(); i-- > 0;) {
        const GfxCall& c = gfx.calls[i];
        if (seen_through[i] && c.op == GfxOp::DrawRect && c.rect.x <= 0.0f && c.rect.y <= 0.0f && c.rect.w >= room.x &&
            c.rect.h >= room.y && (c.color.a >= 230 || over_world(i))) {
            std::fill(seen_through.begin(), seen_through.begin() + static_cast<std::ptrdiff_t>(i), false);
            break;
        }
    }
    // What a backdrop over the whole screen hides (the match under a menu) is not judged.
    for (size_t i = gfx.calls.size(); i-- > 0;) {
        const GfxCall& c = gfx.calls[i];
        if (interface[i] && c.op == GfxOp::DrawRect && c.rect.x <= 0.0f && c.rect.y <= 0.0f && c.rect.w >= room.x &&
            c.rect.h >= room.y) {
            std::fill(interface.begin(), interface.begin() + static_cast<std::ptrdiff_t>(i), false);
            break;
        }
    }
    static const std::set<std::pair<float, float>> frames = frame_cells(state.font);
    std::vector<std::string> faults;
    auto add = [&](std::vector<std::string> more) {
        for (std::string& f : more) faults.push_back(std::move(f));
    };
    std::vector<Rect> areas;
    if (over_hud) {
        for (const HudButton& b : state.hud.buttons) areas.push_back(Rect{b.rect.x, b.rect.y, b.rect.w, b.rect.h});
        add(feed_faults(gfx, state.hud, room));
        add(hud_frame_faults(state.hud, room));
    } else {
        for (const MenuHit& h : state.menu.hits) areas.push_back(Rect{h.x, h.y, h.w, h.h});
    }
    add(shared_click_faults(areas));
    add(corner_faults(gfx, state.font, room, interface));
    add(outline_faults(gfx, state.font, frames, interface, room, view));
    add(see_through_box_faults(gfx, room, interface));
    add(stub_faults(gfx, state.font, seen_through, room, view));
    add(button_on_frame_faults(gfx, state.font, seen_through, room, view));
    static const std::map<std::pair<float, float>, uint32_t> sources = hud_test::glyph_sources(state.font);
    // Read once for each language shown.
    static std::map<std::string, std::map<std::string, std::set<std::string>>> tails_by_language;
    const LanguageCatalogue& catalogue = thread_catalogue();
    const std::string shown = std::to_string(catalogue.current) + " " + std::to_string(catalogue.languages[catalogue.current].texts.size()) +
                              " " + tr("menu.resume");
    auto found = tails_by_language.find(shown);
    if (found == tails_by_language.end()) found = tails_by_language.emplace(shown, text_tails()).first;
    const std::map<std::string, std::set<std::string>>& tails = found->second;
    const std::vector<hud_test::DrawnText> texts = hud_test::drawn_texts(gfx.calls, state.font, sources);
    add(lone_figure_faults(texts));
    add(unmarked_cut_faults(texts, tails));
    return faults;
}

// A mission with all nine goals on a random map with waves, the Hero Gate, a fort and a rival,
// which keeps them.
std::vector<MissionDoc> nine_goal_missions() {
    std::vector<MissionDoc> missions = test::full_campaign().missions;
    missions[0].map = MapDoc{};
    missions[0].waves = true;
    missions[0].gen = GenDoc{.rivers = 1, .forts = 1, .rivals = 1};
    return missions;
}

// Five refusals in the feed, as a player gets them pressing the keys of tools not yet had; the
// last of them from the Build palette's spike pit.
void fill_feed(AppState& s) {
    for (const uint64_t slot : {9u, 10u, 11u, 32u, 22u}) {
        const LockedToolRefusal refusal = locked_tool_refusal(s.game, slot);
        s.hud.feed.push_back(FeedEntry{std::string(refusal.key), {refusal.name_ref}, s.view_clock.time});
    }
    s.hud.locked_tool = 22;
}

std::vector<Screen> hud_screens() {
    std::vector<Screen> list = {
        {"help", [](AppState& s) { show_hud(s); s.hud.help_shown = true; }},
        {"play with the download-failed toast",
         [](AppState& s) {
             show_hud(s);
             raise_download_failed(s);
         },
         no_view, no_pointer, false, true, true},
        {"talents", [](AppState& s) { show_hud(s); s.hud.talents_open = true; }, no_view, no_pointer, true},
        {"creature overview", [](AppState& s) { show_hud(s); s.hud.overview_open = true; }, no_view, no_pointer, true},
        {"fallen creatures", [](AppState& s) { show_hud(s); s.hud.overview_open = s.hud.overview_hall = true; },
         no_view, no_pointer, true},
        {"chat line", [](AppState& s) { show_hud(s); s.hud.chat_open = true; }, no_view, no_pointer, true},
        // The windows over a full feed: it shows whole beside them or not at all; the Build
        // palette tells its own refusal.
        {"spells palette over the feed",
         [](AppState& s) {
             show_hud(s);
             fill_feed(s);
             s.hud.category_open = true;
             s.hud.open_category = 5;
         },
         no_view, no_pointer, true},
        // The pointer rests on the view above the palette.
        {"build palette with its refusal over the feed",
         [](AppState& s) {
             show_hud(s);
             fill_feed(s);
             s.hud.category_open = true;
             s.hud.open_category = 4;
         },
         no_view,
         [](const AppState& s) {
             const Vec2 room = ui_screen_size(s.ui);
             return std::optional<Vec2>(Vec2{room.x * 0.5f, room.y * 0.2f});
         },
         true},
        {"creature overview over the feed",
         [](AppState& s) {
             show_hud(s);
             fill_feed(s);
             s.hud.overview_open = true;
         },
         no_view, no_pointer, true},
        {"talents over the feed",
         [](AppState& s) {
             show_hud(s);
             fill_feed(s);
             s.hud.talents_open = true;
         },
         no_view, no_pointer, true},
        {"first-run language screen", [](AppState& s) { show_hud(s); s.hud.language_select = true; }},
        // The Dig button's tooltip: a category of one tool.
        {"tool tooltip", [](AppState& s) { show_hud(s); }, no_view,
         [](const AppState& s) { return centre_of_button(s, 0); }, true},
        // A room not yet to be had, pressed in the rooms palette: refused in the palette, which
        // moves no button under the pointer to tell it.
        {"rooms palette with a locked room pressed",
         [](AppState& s) {
             show_hud(s);
             s.hud.category_open = true;
             s.hud.open_category = 2;
         },
         no_view,
         [](const AppState& s) -> std::optional<Vec2> {
             for (const HudButton& b : s.hud.buttons)
                 if (b.kind == 1 && !tool_available(s.game, b.slot))
                     return Vec2{b.rect.x + b.rect.w / 2, b.rect.y + b.rect.h * 0.75f};
             return std::nullopt;
         },
         true, true, false, true},
        // The rooms palette, the widest, with its first room's tooltip.
        {"palette tooltip",
         [](AppState& s) {
             show_hud(s);
             s.hud.category_open = true;
             s.hud.open_category = 2;
         },
         no_view, [](const AppState& s) { return centre_of_button(s, 1); }, true},
        // The match held with the pause key: the box with its title and the key that lets it go.
        // The pointer rests on the view above the box, clear of the message feed its mark would
        // lie over.
        {"paused match",
         [](AppState& s) {
             show_hud(s);
             s.game.paused = true;
         },
         no_view,
         [](const AppState& s) {
             const Vec2 room = ui_screen_size(s.ui);
             return std::optional<Vec2>(Vec2{room.x * 0.5f, room.y * 0.2f});
         }},
        // The help over the match once it has run: its last line goes back to the match.
        {"help over a match in progress",
         [](AppState& s) {
             show_hud(s);
             s.game.paused = false;
             update_frame(s.game, 0.1f);
             s.hud.help_shown = true;
         }},
        // Last, as they leave the first free game: the help over a free game with both the Hero
        // Gate and a rival master, whose goal line is the longest, over missions, with their
        // goals, and over the tutorial, with its aim.
        {"help over a free game with the Hero Gate and a rival",
         [](AppState& s) {
             show_hud(s);
             s.settings.map_w = 160;
             s.settings.map_h = 128;
             while (!skirmish_has_gate(free_game_seed(s))) ++s.new_game_seed;
             start_free_game(s);
         }},
        // A list longer than its window: the fifteenth mission's eight creatures.
        {"creature overview over the fifteenth mission",
         [](AppState& s) {
             show_hud(s);
             start_builtin_campaign_mission(s, 20);
             s.pending_story.reset();
             s.hud.overview_open = true;
         },
         no_view, no_pointer, true},
        {"help over the first mission",
         [](AppState& s) {
             show_hud(s);
             start_builtin_campaign_mission(s, 0);
             s.hud.help_shown = true;
         }},
        // The longest pages: a mission of nine goals on a map that holds them, its help at its
        // top and scrolled to its end, and the campaign's 29th mission.
        {"help over nine goals",
         [](AppState& s) {
             show_hud(s);
             start_custom_campaign_mission(s, nine_goal_missions(), 0, 7);
             s.pending_story.reset();
             s.hud.help_shown = true;
         }},
        {"help over nine goals scrolled to its end",
         [](AppState& s) {
             show_hud(s);
             start_custom_campaign_mission(s, nine_goal_missions(), 0, 7);
             s.pending_story.reset();
             s.hud.help_shown = true;
             s.hud.help_scroll = 1000;
         }},
        {"help over the 29th mission",
         [](AppState& s) {
             show_hud(s);
             start_builtin_campaign_mission(s, 28);
             s.pending_story.reset();
             s.hud.help_shown = true;
         }},
        {"help over the tutorial",
         [](AppState& s) {
             show_hud(s);
             start_tutorial(s);
             s.pending_story.reset();
             s.hud.help_shown = true;
         }},
    };
    // The help holds no value beside a label; the command bar's labels, some shortened with their
    // mark, may show beside it under a short page, their buttons partly under the page.
    for (Screen& screen : list)
        if (std::string_view(screen.name).starts_with("help")) screen.values_whole = false;
    return list;
}

// What is wrong with a page a notice's band cuts: a control or a line of it runs on under the
// band (the last opaque fill the window wide along its bottom edge), and no mark of more (a "▼"
// that is no box's own arrow) stands above the band.
std::vector<std::string> unmarked_band_cut_faults(const RecordingGfx& gfx, const BitmapFont& font, Vec2 room) {
    std::optional<size_t> band;
    for (size_t i = 0; i < gfx.calls.size(); ++i) {
        const GfxCall& c = gfx.calls[i];
        if (c.op == GfxOp::DrawRect && c.color.a >= 230 && c.rect.x <= 0.0f && c.rect.w >= room.x && c.rect.y > 0.0f &&
            c.rect.y + c.rect.h >= room.y - 0.5f)
            band = i;
    }
    if (!band) return {};
    const float top = gfx.calls[*band].rect.y;
    RecordingGfx page;
    page.calls.assign(gfx.calls.begin(), gfx.calls.begin() + static_cast<std::ptrdiff_t>(*band));
    DrawnLayout before = read_layout(page, font, room);
    without_panels(before);
    const auto runs_under = [&](const Rect& r) { return r.y + r.h > top + 0.5f && r.y < room.y - 0.5f; };
    std::vector<Rect> cut;
    for (const Rect& b : before.buttons)
        if (runs_under(b)) cut.push_back(b);
    for (const DrawnText& t : before.texts)
        if (runs_under(t.rect)) cut.push_back(t.rect);
    if (cut.empty()) return {};
    const std::optional<GlyphCell> more = glyph_cell(font, 0x25BC);
    const DrawnLayout all = read_layout(gfx, font, room);
    for (const GfxCall& c : gfx.calls) {
        if (!glyph_call(c, font) || !more || c.texture_draw.source.x != static_cast<float>(more->x) ||
            c.texture_draw.source.y != static_cast<float>(more->y))
            continue;
        const Rect mark = glyph_box(c);
        const bool in_box = std::any_of(all.buttons.begin(), all.buttons.end(), [&](const Rect& b) {
            return contains(b, mark) && !same_rect(b, Rect{0.0f, 0.0f, room.x, room.y});
        });
        if (!in_box && mark.y + mark.h <= top + 0.5f) return {};
    }
    return {"the band at " + std::to_string(top) + " cuts " + describe(cut.front()) + " with no mark of more"};
}

// What is wrong with a page whose panels must hide what lies under them: a panel, a box or a
// fill of the interface that lets it show through.
std::vector<std::string> translucent_panel_faults(const RecordingGfx& gfx, Vec2 room) {
    const std::vector<bool> interface = interface_calls(gfx.calls);
    std::vector<std::string> faults;
    for (size_t i = 0; i < gfx.calls.size(); ++i) {
        const GfxCall& c = gfx.calls[i];
        if (!interface[i] || c.op != GfxOp::DrawRect || c.color.a == 255) continue;
        const bool box = i + 1 < gfx.calls.size() && gfx.calls[i + 1].op == GfxOp::DrawRectLines &&
                         same_rect(c.rect, gfx.calls[i + 1].rect);
        if (box || c.rect.w * c.rect.h >= room.x * room.y / 50.0f)
            faults.push_back("the panel " + describe(c.rect) + " is see-through");
    }
    return faults;
}

// What is wrong with one screen shown through the real frame: shown, drawn twice with the pointer
// at rest (on the view over a match, else off the window), moved to where the screen puts it, then
// one frame more with the pointer still, pressed there when the screen says so.
std::vector<std::string> judge_screen(AppState& state, FrameInput& input, const RecordingGfx& gfx,
                                      const std::function<void()>& step, const Screen& screen, bool over_hud) {
    screen.show(state);
    input.mouse = over_hud ? Vec2{input.window_size.x / 2, input.window_size.y / 2} : Vec2{-5000.0f, -5000.0f};
    step();
    step();
    const std::optional<Vec2> at = screen.pointer(state);
    if (at) {
        const float f = interface_factor(state.ui);
        input.mouse = {at->x / f, at->y / f};
        step();
        step();
    }
    std::vector<std::string> faults;
    if (screen.press && !at) faults.push_back("nothing to press");
    // Nothing moves under the pointer at rest, pressed there or not.
    std::vector<std::string> rest_faults;
    {
        const float f = interface_factor(state.ui);
        const Vec2 pointer{input.mouse.x * f, input.mouse.y * f};
        const auto before = under_pointer(state, over_hud, pointer);
        if (screen.press && at) {
            input.left = {true, true, false};
            step();
            input.left = {false, false, true};
            step();
            input.left = {};
        }
        step();
        rest_faults = moved_under_pointer_faults(before, under_pointer(state, over_hud, pointer));
    }
    const Vec2 room = ui_screen_size(state.ui);
    DrawnLayout drawn = read_layout(gfx, state.font, room);
    // Every screen was drawn, or there is nothing to judge.
    // (The help page over the match has no buttons.)
    if ((drawn.buttons.empty() && !over_hud) || drawn.texts.empty()) faults.push_back("nothing drawn to judge");
    const float scale = static_cast<float>(ui_scale(state.ui));
    const std::optional<Rect> view =
        screen.view(scale, room.x, screen.view_above_band ? page_room_bottom(gfx, room) : room.y);
    if (screen.editor_notice) without_panels(drawn);
    for (std::string& fault : screen.toast ? toast_faults(drawn, gfx, room, state.hud)
                                           : layout_faults(drawn, room.x, room.y, view, screen.values_whole, !over_hud))
        faults.push_back(std::move(fault));
    if (screen.editor_notice) {
        for (std::string& fault : notice_over_page_faults(gfx, state.font, room)) faults.push_back(std::move(fault));
        for (std::string& fault : unmarked_band_cut_faults(gfx, state.font, room)) faults.push_back(std::move(fault));
    }
    if (screen.opaque_panels)
        for (std::string& fault : translucent_panel_faults(gfx, room)) faults.push_back(std::move(fault));
    if (screen.keeps_bar)
        for (std::string& fault : bar_faults(state.hud, room.x)) faults.push_back(std::move(fault));
    if (over_hud && !screen.toast)
        for (std::string& fault : outside_panel_faults(drawn, state.hud)) faults.push_back(std::move(fault));
    if (!screen.toast)
        for (std::string& fault : cover_faults(gfx, state, room, over_hud, view)) faults.push_back(std::move(fault));
    for (std::string& fault : rest_faults) faults.push_back(std::move(fault));
    return faults;
}

// The check of a notice over an editor page fails where the notice lies over a line of help or
// a control drawn before it, and passes where it lies clear of both.
TEST(LayoutFit, TheNoticeCheckFailsOnANoticeOverAPagesHelpOrControls) {
    const BitmapFont font = hud_test::full_font();
    const Vec2 room{1280.0f, 800.0f};
    const Rect control{600.0f, 100.0f, 200.0f, 28.0f};
    const auto page_with_notice = [&](Rect notice) {
        RecordingGfx gfx;
        draw_text(gfx, font, "Drop them here to delete them.", 10.0f, 700.0f, 1.0f, editor_help_ink);
        gfx.draw_rect(control, unit_color(0.13f, 0.09f, 0.08f));
        gfx.draw_rect_lines(control, 2.0f, unit_color(0.62f, 0.52f, 0.36f));
        gfx.draw_rect(notice, unit_color(0.05f, 0.03f, 0.04f, 1.0f));
        gfx.draw_rect_lines(notice, 2.0f, unit_color(1.0f, 0.84f, 0.25f));
        return notice_over_page_faults(gfx, font, room);
    };
    EXPECT_EQ(page_with_notice(Rect{0.0f, 680.0f, 400.0f, 64.0f}).size(), 1u);  // over the help
    EXPECT_EQ(page_with_notice(Rect{500.0f, 90.0f, 400.0f, 64.0f}).size(), 1u);  // over the control
    EXPECT_EQ(page_with_notice(Rect{500.0f, 400.0f, 400.0f, 64.0f}), std::vector<std::string>{});
}

TEST(LayoutFit, EveryScreenKeepsItsButtonsAndTextsInsideAndApartInEveryWindowAndSize) {
    test::ScopedDataDir data;
    const test::LongestTexts longest;
    struct Window {
        float w, h;
        float density = 1.0f;
    };
    const std::vector<Screen> shown = screens();
    const std::vector<Screen> hud = hud_screens();
    // The screens are laid out from the interface screen and scale alone: past the windows of
    // density 1 up to 2560 x 1440, a window and size is judged only where it gives a screen and
    // scale not judged before.
    std::set<std::tuple<float, float, uint32_t>> judged;
    std::vector<Window> windows;
    for (const float density : {1.0f, 2.0f})
        for (const Vec2 w : {Vec2{800, 500}, Vec2{1280, 800}, Vec2{1920, 1080}, Vec2{2560, 1440}, Vec2{3840, 2160}})
            windows.push_back({w.x, w.y, density});
    for (const Window window : windows)
        for (const uint8_t size : {0, 2, 3, 4}) {
            FrameInput input;
            input.window_size = {window.w, window.h};
            input.screen_size = {window.w * window.density, window.h * window.density};
            input.dpi_scale = window.density;
            {
                InterfaceCells cells;
                cells.ui_factor = size;
                update_interface_cells(cells, input, default_settings().pixel_rows, size);
                const Vec2 room = ui_screen_size(cells);
                const bool seen = !judged.emplace(room.x, room.y, ui_scale(cells)).second;
                if (seen && (window.density != 1.0f || window.w > 2560.0f)) continue;
            }
            AppState state;
            state.hooks.start_audio_output = []() -> std::optional<AudioOutput> { return std::nullopt; };
            RecordingGfx gfx;
            gfx.screen = {input.screen_size.x, input.screen_size.y};
            input.frame_time = 0.05;
            input.mouse = {-5000.0f, -5000.0f};
            double now = 0.0;
            auto step = [&] {
                input.now = now;
                gfx.calls.clear();
                run_frame(state, input, gfx);
                now += 0.05;
            };
            step();
            state.first_run = false;
            state.hud.language_select = false;
            state.settings.ui_factor = size;
            state.ui.ui_factor = size;
            auto judge = [&](const Screen& screen, bool over_hud) {
                const Vec2 room = ui_screen_size(state.ui);
                for (const std::string& fault : judge_screen(state, input, gfx, step, screen, over_hud))
                    ADD_FAILURE() << window.w << "x" << window.h << " density " << window.density << " size " << int(size) << " (" << room.x << "x"
                                  << room.y << " scale " << ui_scale(state.ui) << "), " << screen.name << ": "
                                  << fault;
                // Gone before the next screen, which is judged without it.
                state.toasts.text.reset();
                state.toasts.waiting.clear();
            };
            for (const Screen& screen : shown) judge(screen, false);
            state.menu.screen.reset();
            state.editor.reset();
            state.new_game_seed = 4321;
            start_free_game(state);
            for (const Screen& screen : hud) judge(screen, true);
        }
}

// ---- Menu screens over a running match, and the bestiary's list ----

bool is_glyph(const GfxCall& c, const BitmapFont& font) {
    return c.op == GfxOp::DrawTexture && c.handle == font.atlas.id && c.texture_draw.source.w == glyph_width &&
           c.texture_draw.source.h == glyph_height;
}

Rect glyph_rect(const GfxCall& c) { return Rect{c.a.x, c.a.y, c.texture_draw.size.x, c.texture_draw.size.y}; }

// What of the match shows with a menu screen opened over it: every glyph the frame drew before
// the screen's backdrop (its first fill over the whole interface screen after the 3D view) that
// no later opaque fill covers. A fill that lets anything through, such as a dimming, covers
// nothing. The match must have drawn words under the screen, or there is nothing to judge.
std::vector<std::string> see_through_faults(const RecordingGfx& gfx, const BitmapFont& font, Vec2 screen) {
    enum class Layer { Interface, World, WorldMarks } layer = Layer::Interface;
    std::optional<size_t> backdrop;
    std::vector<size_t> words;
    for (size_t i = 0; i < gfx.calls.size() && !backdrop; ++i) {
        const GfxCall& c = gfx.calls[i];
        if (c.op == GfxOp::SetCamera3D) layer = Layer::World;
        else if (c.op == GfxOp::SetCamera2D || c.op == GfxOp::SetDefaultCamera)
            layer = layer == Layer::World ? Layer::WorldMarks : Layer::Interface;
        else if (c.op == GfxOp::DrawRectLines && layer == Layer::WorldMarks)
            layer = Layer::Interface;
        if (layer == Layer::World) continue;
        if (layer == Layer::Interface && c.op == GfxOp::DrawRect && c.rect.x <= 0.0f && c.rect.y <= 0.0f &&
            c.rect.w >= screen.x && c.rect.h >= screen.y)
            backdrop = i;
        else if (is_glyph(c, font))
            words.push_back(i);
    }
    if (!backdrop) return {"no backdrop drawn over the match"};
    if (words.empty()) return {"the match drew no words under the screen: nothing to judge"};
    std::vector<std::string> faults;
    size_t through = 0;
    for (const size_t i : words) {
        const Rect r = glyph_rect(gfx.calls[i]);
        const bool covered = std::any_of(gfx.calls.begin() + static_cast<std::ptrdiff_t>(i) + 1, gfx.calls.end(),
                                         [&](const GfxCall& c) {
                                             return c.op == GfxOp::DrawRect && c.color.a == 255 && contains(c.rect, r);
                                         });
        if (covered) continue;
        if (++through <= 3) faults.push_back("the match's glyph at " + describe(r) + " shows through the screen");
    }
    if (through > 3)
        faults.push_back("and " + std::to_string(through - 3) + " more of the match's " + std::to_string(words.size()) +
                         " glyphs");
    return faults;
}

// Where the frame drew the glyph of `cp`, each glyph's rectangle.
std::vector<Rect> glyphs_drawn(const RecordingGfx& gfx, const BitmapFont& font, uint32_t cp) {
    const std::optional<GlyphCell> cell = glyph_cell(font, cp);
    std::vector<Rect> out;
    if (!cell) return out;
    for (const GfxCall& c : gfx.calls)
        if (is_glyph(c, font) && c.texture_draw.source.x == static_cast<float>(cell->x) &&
            c.texture_draw.source.y == static_cast<float>(cell->y))
            out.push_back(glyph_rect(c));
    return out;
}

// Whether a name stands in the drawn texts whole, or shortened with its mark.
bool name_drawn(const std::vector<hud_test::DrawnText>& texts, const std::string& name) {
    static const std::string mark = "\u2026";
    return std::any_of(texts.begin(), texts.end(), [&](const hud_test::DrawnText& t) {
        if (t.text == name) return true;
        if (!t.text.ends_with(mark) || t.text.size() <= mark.size()) return false;
        return name.starts_with(t.text.substr(0, t.text.size() - mark.size()));
    });
}

// The bestiary's creatures, as its list names them.
std::vector<std::string> creature_names() {
    std::vector<std::string> names;
    for (const BestiaryEntry& e : bestiary_tab_entries(0)) names.push_back(bestiary_entry_title(e));
    return names;
}

// A menu screen opened over the running match, its HUD's windows closed.
void show_over_match(AppState& s, MenuScreen screen) {
    show_hud(s);
    s.menu.screen = screen;
}

// The goals of a started match's mission, opened from its pause menu.
void open_goals_from_pause(AppState& s) {
    show_hud(s);
    s.pending_story.reset();
    refresh_menu_from_match(s);
    open_goals_briefing(s.menu, GoalsFrom::PauseMenu);
}

// Every menu screen a running match opens: its pause menu and what that opens, the goals and
// the story of a mission. Each is judged as the menus are, and must cover the match.
std::vector<Screen> match_menu_screens() {
    std::vector<Screen> list = {
        {"pause over the match", [](AppState& s) { show_over_match(s, PauseScreen{}); }},
        {"save over the match", [](AppState& s) { show_over_match(s, SavesScreen{true, false}); }},
        {"load over the match", [](AppState& s) { show_over_match(s, SavesScreen{false, false}); }},
        {"multiplayer over the match", [](AppState& s) { show_over_match(s, LobbyScreen{false}); }},
    };
    static const char* const tabs[] = {"settings sound over the match",    "settings camera over the match",
                                       "settings graphics over the match", "settings game over the match",
                                       "settings debug over the match",    "settings keys over the match"};
    for (uint64_t tab = 0; tab < 6; ++tab)
        list.push_back({tabs[tab], [tab](AppState& s) { show_over_match(s, SettingsScreen{false, tab}); }});
    list.back().values_whole = false;  // the keys list shortens action names
    list.push_back({"key capture over the match",
                    [](AppState& s) { show_over_match(s, KeyCaptureScreen{false, 0}); }});
    list.back().values_whole = false;
    static const char* const bestiary_tabs[] = {"bestiary creatures over the match", "bestiary humans over the match",
                                                "bestiary dungeon over the match", "bestiary ranks over the match"};
    for (uint64_t tab = 0; tab < 4; ++tab)
        list.push_back({bestiary_tabs[tab], [tab](AppState& s) {
                            show_over_match(s, BestiaryScreen{false, 1, tab, 1});
                        }});
    list.push_back({"achievements over the match", [](AppState& s) { show_over_match(s, HallScreen{false}); }});
    list.push_back({"hall of the fallen over the match", [](AppState& s) {
                        show_over_match(s, HallScreen{false});
                        s.menu.hall_toggle = true;
                    }});
    // Last, as they leave the free game: a mission's goals from its goals panel, the tutorial's
    // story as it starts, and its goals from its pause menu.
    list.push_back({"first mission's goals over it", [](AppState& s) {
                        show_hud(s);
                        start_builtin_campaign_mission(s, 0);
                        s.pending_story.reset();
                        refresh_menu_from_match(s);
                        open_goals_briefing(s.menu, GoalsFrom::Match);
                    }});
    list.push_back({"story page over the tutorial", [](AppState& s) {
                        show_hud(s);
                        start_tutorial(s);
                        show_pending_story(s);
                    }});
    list.push_back({"tutorial's goals over it", [](AppState& s) {
                        show_hud(s);
                        start_tutorial(s);
                        open_goals_from_pause(s);
                    }});
    // A test play's pause menu, the longest: eleven items.
    list.push_back({"pause over a test play", [](AppState& s) {
                        show_hud(s);
                        const EditorState ed = open_editor_state(demo_campaign());
                        start_test_play(s, ed, 0, true);
                        s.pending_story.reset();
                        s.menu.screen = PauseScreen{};
                    }});
    return list;
}

// The real frame at one window and interface size, with each key's longest translation.
struct SizedFrame {
    AppState state;
    RecordingGfx gfx;
    FrameInput input;
    double now = 0.0;

    SizedFrame(Vec2 window, uint8_t size) {
        state.hooks.start_audio_output = []() -> std::optional<AudioOutput> { return std::nullopt; };
        input.window_size = input.screen_size = window;
        input.dpi_scale = 1.0f;
        gfx.screen = window;
        input.frame_time = 0.05;
        input.mouse = {-5000.0f, -5000.0f};
        step();
        state.first_run = false;
        state.hud.language_select = false;
        state.settings.ui_factor = size;
        state.ui.ui_factor = size;
    }
    void step() {
        input.now = now;
        gfx.calls.clear();
        run_frame(state, input, gfx);
        now += 0.05;
    }
    // The left button pressed and let go on the middle of a rectangle in interface pixels.
    void click(const Rect& r) {
        const float f = interface_factor(state.ui);
        input.mouse = {(r.x + r.w / 2) / f, (r.y + r.h / 2) / f};
        input.left = {true, true, false};
        step();
        input.left = {false, false, true};
        step();
        input.left = {};
    }
    std::string where() const {
        const Vec2 room = ui_screen_size(state.ui);
        std::ostringstream s;
        s << input.window_size.x << "x" << input.window_size.y << " size " << int(state.ui.ui_factor) << " (" << room.x
          << "x" << room.y << " scale " << ui_scale(state.ui) << ")";
        return s.str();
    }
};

// What is wrong with the bestiary's Creatures list as the frame draws it: a name neither drawn
// nor marked as hidden by an arrow, or one that pressing the list's "▼" (the leftmost, as the
// list stands left of its page), a name more each press, never brings into view.
std::vector<std::string> creature_list_faults(SizedFrame& f) {
    const std::vector<std::string> names = creature_names();
    std::set<std::string> seen;
    auto look = [&] {
        const std::vector<hud_test::DrawnText> texts = hud_test::drawn_texts(f.gfx.calls, f.state.font);
        for (const std::string& name : names)
            if (name_drawn(texts, name)) seen.insert(name);
    };
    look();
    std::vector<std::string> faults;
    if (seen.size() < names.size() && glyphs_drawn(f.gfx, f.state.font, 0x25BC).empty() &&
        glyphs_drawn(f.gfx, f.state.font, 0x25B2).empty())
        faults.push_back(std::to_string(names.size() - seen.size()) + " of its " + std::to_string(names.size()) +
                         " names are neither shown nor marked");
    for (int round = 0; round < 64 && seen.size() < names.size(); ++round) {
        std::optional<Rect> down;
        for (const Rect& g : glyphs_drawn(f.gfx, f.state.font, 0x25BC))
            for (const MenuHit& hit : f.state.menu.hits) {
                const Rect r{hit.x, hit.y, hit.w, hit.h};
                if (contains(r, g) && (!down || r.x < down->x)) down = r;
            }
        if (!down) break;
        const size_t before = seen.size();
        f.click(*down);
        look();
        if (seen.size() == before) break;  // that arrow scrolls something else
    }
    for (const std::string& name : names)
        if (!seen.count(name)) faults.push_back("the name \"" + name + "\" is never brought into view");
    return faults;
}

// Every menu screen a running match opens is laid out as the menus are and covers the match
// whole: no word of its HUD or feed shows around or through the screen. The bestiary's Creatures
// list, from the title and over the match, shows every name or marks the hidden ones with arrows
// that bring each into view. At the smallest and the largest windows with every interface size.
TEST(LayoutFit, EveryMenuScreenOverAMatchCoversItAndTheBestiaryListReachesEveryName) {
    test::ScopedDataDir data;
    const test::LongestTexts longest;
    const std::vector<Screen> match_menus = match_menu_screens();
    for (const Vec2 window : {Vec2{800, 500}, Vec2{1280, 800}, Vec2{3840, 2160}})
        for (const uint8_t size : {0, 2, 3, 4}) {
            SizedFrame f(window, size);
            auto report = [&](const char* screen, const std::string& fault) {
                ADD_FAILURE() << f.where() << ", " << screen << ": " << fault;
            };
            auto show = [&](const Screen& screen) {
                screen.show(f.state);
                f.input.mouse = {-5000.0f, -5000.0f};
                f.step();
                f.step();
            };
            show({"bestiary creatures", [](AppState& s) { test::show_menu_screen(s, BestiaryScreen{true, 1, 0, 1}); }});
            for (const std::string& fault : creature_list_faults(f)) report("bestiary creatures", fault);

            f.state.menu.screen.reset();
            f.state.new_game_seed = 4321;
            start_free_game(f.state);
            show({"bestiary creatures over the match",
                  [](AppState& s) { show_over_match(s, BestiaryScreen{false, 1, 0, 1}); }});
            for (const std::string& fault : creature_list_faults(f)) report("bestiary creatures over the match", fault);
            for (const Screen& screen : match_menus) {
                show(screen);
                const Vec2 room = ui_screen_size(f.state.ui);
                const DrawnLayout drawn = read_layout(f.gfx, f.state.font, room);
                EXPECT_FALSE(drawn.buttons.empty() || drawn.texts.empty()) << f.where() << ", " << screen.name;
                std::vector<std::string> faults =
                    layout_faults(drawn, room.x, room.y, std::nullopt, screen.values_whole, true);
                for (std::string& fault : see_through_faults(f.gfx, f.state.font, room)) faults.push_back(std::move(fault));
                for (std::string& fault : cover_faults(f.gfx, f.state, room, false)) faults.push_back(std::move(fault));
                for (const std::string& fault : faults) report(screen.name, fault);
                f.state.toasts.text.reset();
                f.state.toasts.waiting.clear();
            }
        }
}

// Every screen again in Spanish and Finnish, whose own words the longest translations do not bring
// to every screen (the height of the talents window beside the minimap, the help's lines over the
// tool bar), at the smallest window and at 1280 x 800.
TEST(LayoutFit, EveryScreenHoldsInSpanishAndFinnishAtTheSmallestWindowAndAt1280x800) {
    test::ScopedDataDir data;
    for (const char* code : {"es", "fi"})
        for (const Vec2 window : {Vec2{800, 500}, Vec2{1280, 800}}) {
            SizedFrame f(window, 0);
            select_language(code);
            const std::function<void()> step = [&f] { f.step(); };
            auto judge = [&](const Screen& screen, bool over_hud) {
                for (const std::string& fault : judge_screen(f.state, f.input, f.gfx, step, screen, over_hud))
                    ADD_FAILURE() << code << " " << f.where() << ", " << screen.name << ": " << fault;
                f.state.toasts.text.reset();
                f.state.toasts.waiting.clear();
            };
            for (const Screen& screen : screens()) judge(screen, false);
            f.state.menu.screen.reset();
            f.state.editor.reset();
            f.state.new_game_seed = 4321;
            start_free_game(f.state);
            for (const Screen& screen : hud_screens()) judge(screen, true);
        }
    select_language("en");
}

// The languages whose words the longest translations do not bring to every screen: the Greek
// veins of the map painter's rows, cut down to the word that tells them apart, keep the mark of
// what was cut; the Spanish New game line keeps its figure with its word. At the smallest window.
TEST(LayoutFit, CutsKeepTheirMarkAndFiguresTheirWordsInGreekAndSpanish) {
    test::ScopedDataDir data;
    for (const char* code : {"el", "es"}) {
        SCOPED_TRACE(code);
        SizedFrame f(Vec2{800, 500}, 0);
        select_language(code);
        const std::vector<Screen> shown = {
            {"new game", [](AppState& s) { test::show_menu_screen(s, NewGameScreen{}); }},
            {"map painter",
             [](AppState& s) {
                 test::show_editor_page(s, editor_page::Campaign{});
                 start_map_painting(*s.editor, 0);
             }},
        };
        for (const Screen& screen : shown) {
            screen.show(f.state);
            f.step();
            f.step();
            const Vec2 room = ui_screen_size(f.state.ui);
            for (const std::string& fault : cover_faults(f.gfx, f.state, room, false))
                ADD_FAILURE() << f.where() << ", " << screen.name << ": " << fault;
        }
    }
    select_language("en");
}

}  // namespace
}  // namespace bm
