// briefing_screen: a mission's briefing, of the built-in campaign or of a document.
#include "menu/briefing_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/lang.h"
#include "base/numeric.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "campaign/builtin_missions.h"
#include "campaign/goal_text.h"
#include "gfx/text_widgets.h"
#include "rules/research.h"
#include "ui/tools.h"

namespace bm {

namespace {

constexpr Color goal_colour = menu_colour::gold;

// Each wrapped piece becomes a line of its own, because draw_briefing_screen scrolls and counts
// its page by BriefingLine.
void add_wrapped(std::vector<BriefingLine>& lines, std::string_view text, size_t width, Color colour) {
    for (std::string& line : wrap_text(text, width)) lines.push_back(BriefingLine{std::move(line), colour});
}

}  // namespace

// Hours appear only when there are any, and the parts after the first are padded to two digits:
// 3725 gives "1:02:05", 125 gives "2:05" and 45 gives "0:45".
std::string briefing_time(uint64_t seconds) {
    char out[48];
    if (seconds >= 3600) {
        std::snprintf(out, sizeof out, "%llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
                      static_cast<unsigned long long>(seconds / 60 % 60), static_cast<unsigned long long>(seconds % 60));
    } else {
        std::snprintf(out, sizeof out, "%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                      static_cast<unsigned long long>(seconds % 60));
    }
    return out;
}

// Story, goals, time limit, new tools and carried-over goods in that order, with empty lines
// between the blocks. An unknown mission gives no lines. `width` is in characters and applies to
// the wrapped texts.
std::vector<BriefingLine> briefing_lines(uint64_t mission, bool from_pause, const Progress& progress, size_t width) {
    const std::vector<BuiltinMission> missions = builtin_missions();
    std::vector<BriefingLine> lines;
    if (mission >= missions.size()) return lines;
    const BuiltinMission& m = missions[mission];

    const std::string story = tr("camp." + m.key + ".story");
    const std::string_view cut = " | ";
    size_t start = 0;
    for (bool first = true;; first = false) {
        const size_t end = story.find(cut, start);
        // An empty line goes before each paragraph except the first, so "a | b" becomes "a", an
        // empty line and "b".
        if (!first) lines.push_back(BriefingLine{"", menu_colour::text});
        add_wrapped(lines, std::string_view(story).substr(start, end == std::string::npos ? std::string::npos : end - start),
                    width, menu_colour::text);
        if (end == std::string::npos) break;
        start = end + cut.size();
    }

    lines.push_back(BriefingLine{"", menu_colour::text});
    lines.push_back(BriefingLine{tr("camp.goals"), menu_colour::value});
    for (const Goal& goal : m.goals) add_wrapped(lines, "► " + goal_text(goal), width, goal_colour);
    // A limit of 0 or less means none; fractions of a second are cut off by the cast.
    if (m.time_limit > 0.0f) {
        const std::string time = briefing_time(static_cast<uint64_t>(m.time_limit));
        lines.push_back(BriefingLine{"► " + tr_args("camp.time_limit", {time}), goal_colour});
    }

    if (mission >= 1) {
        std::string names;
        for (size_t slot = 0; slot < tool_slot_count; ++slot) {
            // Only tools whose threshold is exactly this mission are named; those from earlier
            // missions are not repeated. The first mission, index 0, skips the block altogether.
            if (tool_threshold(slot) != mission) continue;
            if (!names.empty()) names += ", ";
            names += tool_info(tool_at_slot(slot)).name;
        }
        if (!names.empty()) {
            lines.push_back(BriefingLine{"", menu_colour::text});
            add_wrapped(lines, tr_args("camp.new_tools", {names}), width, menu_colour::value);
        }
    }

    // What is carried into a mission is stored under the one before it, so mission 3 reads
    // carry[2]. The entry can be missing, and the size and presence tests must pass before it is
    // read. From the pause menu the line is left out.
    if (!from_pause && mission >= 1 && mission - 1 < progress.carry.size() && progress.carry[mission - 1]) {
        const Carry& carry = *progress.carry[mission - 1];
        // Fraction dropped and value held within 32 bits before the cast, since converting a
        // floating number that does not fit is undefined: 1250.7 shows 1250, and 3000000000 shows
        // 2147483647.
        const double gold = std::clamp(std::trunc(static_cast<double>(carry.gold)), -2147483648.0, 2147483647.0);
        lines.push_back(BriefingLine{"", menu_colour::text});
        add_wrapped(lines,
                    tr_args("camp.carry", {std::to_string(carry.creatures.size()),
                                           std::to_string(static_cast<int32_t>(gold))}),
                    width, menu_colour::hint);
    }
    return lines;
}

// Here the story's own line breaks count, unlike the " | " of the built-in texts: "a\n\nb" gives
// "a", an empty line and "b". An empty story still gives one empty line.
std::vector<BriefingLine> doc_briefing_lines(const DocBriefing& briefing, size_t width) {
    std::vector<BriefingLine> lines;
    const std::string_view story = briefing.story;
    size_t start = 0;
    while (start <= story.size()) {
        // Without a further line break, find returns npos and the minimum turns it into the end of
        // the text; `start` then moves past the size and the loop stops.
        const size_t end = std::min(story.find('\n', start), story.size());
        const std::string_view line = story.substr(start, end - start);
        if (line.empty())
            lines.push_back(BriefingLine{"", menu_colour::text});
        else
            add_wrapped(lines, line, width, menu_colour::text);
        start = end + 1;
    }
    // A mission its script alone wins (the tutorial) has no goals to head.
    const std::vector<Goal> goals = parse_goals(briefing.goals);
    // A time limit alone is enough to keep the heading, with just the limit under it.
    if (goals.empty() && !(briefing.time_limit > 0.0f)) return lines;
    lines.push_back(BriefingLine{"", menu_colour::text});
    lines.push_back(BriefingLine{tr("camp.goals"), menu_colour::value});
    for (const Goal& goal : goals) add_wrapped(lines, "► " + goal_text(goal), width, goal_colour);
    if (briefing.time_limit > 0.0f) {
        const std::string time = briefing_time(to_u64(briefing.time_limit));
        lines.push_back(BriefingLine{"► " + tr_args("camp.time_limit", {time}), goal_colour});
    }
    return lines;
}

// Keeps a copy of its own, so the briefing can be shown without holding on to the mission
// document. No mission drops the copy; a change in the index or in a compared field replaces it.
void keep_doc_briefing(std::optional<DocBriefing>& kept, const MissionDoc* mission, uint64_t index) {
    if (mission == nullptr) {
        kept.reset();
        return;
    }
    // Asked every frame: the comparison copies nothing.
    if (kept && kept->mission == index && kept->title == mission->title && kept->story == mission->story &&
        kept->goals == mission->goals && kept->time_limit == mission->time_limit)
        return;
    kept = DocBriefing{index, mission->title, mission->story, mission->goals, mission->time_limit};
}

void open_goals_briefing(MenuState& menu, GoalsFrom from) {
    if (!menu.pause_mission) return;
    // The leading true is from_pause: it lets draw_briefing_screen use the kept document briefing
    // and leaves out the Start button.
    menu.screen = BriefingScreen{true, *menu.pause_mission, from == GoalsFrom::Match};
    // The scroll position belongs to the menu, not to the screen, so the previous screen's value
    // would otherwise carry over.
    menu.scroll = 0;
}

void draw_briefing_screen(MenuState& menu, const MenuUi& ui) {
    const auto* screen = menu.screen ? std::get_if<BriefingScreen>(&*menu.screen) : nullptr;
    if (!screen) return;
    const std::vector<BuiltinMission> missions = builtin_missions();
    // A document's briefing is used only when opened from pause; it replaces the built-in
    // mission's title and lines, which is why the index test below applies only without one.
    const DocBriefing* doc = screen->from_pause && menu.pause_briefing ? &*menu.pause_briefing : nullptr;
    if (!doc && screen->mission >= missions.size()) return;
    const float s = ui.s;
    // Panel size in character cells of 12 s by 16 s, two fewer than fit and at most 64 by 38.
    const int32_t cols = std::min(static_cast<int32_t>(std::floor(ui.w / (12.0f * s))) - 2, 64);
    const int32_t rows = std::min(static_cast<int32_t>(std::floor(ui.h / (16.0f * s))) - 2, 38);
    // Centred, then rounded down to a whole cell so the panel sits on the character grid: with
    // ui.w = 1000 and s = 1 the margin of 116 becomes 9 cells, 108.
    const float x0 = std::max(0.0f, std::floor((ui.w - 12.0f * s * static_cast<float>(cols)) / 2.0f / (12.0f * s)) * 12.0f * s);
    const float y0 = std::max(0.0f, std::floor((ui.h - 16.0f * s * static_cast<float>(rows)) / 2.0f / (16.0f * s)) * 16.0f * s);
    const float top = y0 + 32.0f * s;
    const float bottom = y0 + 16.0f * s * static_cast<float>(rows - 5);
    // Rows of text between the title and the buttons: a panel of 38 rows has 38 - 5 - 2 = 31. At
    // least 1, so a tiny window still shows a line.
    const size_t page = static_cast<size_t>(std::max(1.0f, std::floor((bottom - top) / (16.0f * s))));

    const std::string title =
        tr_args("camp.mission_title", {std::to_string(screen->mission + 1),
                                       doc ? doc->title : tr("camp." + missions[screen->mission].key + ".title")});
    menu_panel(ui, cols, rows, x0, y0, title);

    // Three cells of margin on either side; the test keeps a negative count from turning into a
    // huge width.
    const size_t width = cols > 6 ? static_cast<size_t>(cols - 6) : 0;
    const std::vector<BriefingLine> lines =
        doc ? doc_briefing_lines(*doc, width) : briefing_lines(screen->mission, screen->from_pause, menu.progress, width);
    // Cut again on each draw, because a resized window changes both the wrapping and the page: 40
    // lines on a page of 31 allow at most 9.
    menu.scroll = std::min<uint64_t>(menu.scroll, lines.size() > page ? lines.size() - page : 0);
    menu.scroll_page = page;
    for (size_t j = menu.scroll; j < lines.size() && j < menu.scroll + page; ++j) {
        // Empty lines are not drawn but still take up their row, as positions come from the index.
        if (lines[j].text.empty()) continue;
        menu_text(ui, lines[j].text, x0 + 36.0f * s, top + 16.0f * s * static_cast<float>(j - menu.scroll), 2.0f * s,
                  lines[j].colour);
    }
    if (lines.size() > page) {
        const float ax = x0 + 12.0f * s * static_cast<float>(cols - 4);
        menu_button(menu, ui, ax, top, 30.0f * s, 32.0f * s, "▲", menu_item(MenuItemTag::ScrollList, -1));
        menu_button(menu, ui, ax, bottom - 32.0f * s, 30.0f * s, 32.0f * s, "▼", menu_item(MenuItemTag::ScrollList, 1));
    }
    const float by = y0 + 16.0f * s * static_cast<float>(rows - 4);
    const std::string back = tr("menu.back");
    // Label width plus six cells of padding: a label of 4 cells at s = 1 gives 48 + 72 = 120.
    menu_button(menu, ui, x0 + 24.0f * s, by, static_cast<float>(text_cells(back)) * 12.0f * s + 72.0f * s,
                32.0f * s, back, menu_item(MenuItemTag::Back));
    if (!screen->from_pause) {
        const std::string start = tr("camp.start");
        const float w = static_cast<float>(text_cells(start)) * 12.0f * s + 72.0f * s;
        // Set from the right edge by its own width, with the same 24 s margin that Back has on the
        // left.
        menu_button(menu, ui, x0 + 12.0f * s * static_cast<float>(cols) - w - 24.0f * s, by, w, 32.0f * s, start,
                    menu_item(MenuItemTag::StartMission), menu_colour::gold);
    }
}

}  // namespace bm
