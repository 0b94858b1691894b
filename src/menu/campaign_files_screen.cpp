// campaign_files_screen: the menu's view of the campaign document.
#include "menu/campaign_files_screen.h"

#include <algorithm>
#include <cmath>

#include "base/lang.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "campaign/campaign_doc.h"
#include "campaign/validation.h"
#include "gfx/text_widgets.h"

namespace bm {

namespace {

// Draws the campaign document as a panel of name, mission list, problem lines and buttons, and
// registers the click areas for them. The document is validated anew on each draw, and the wrapped
// problems are measured before the list, because their height decides where the list ends and so
// how many missions fit on a page. The document itself is read through a const reference; what
// changes in the menu state is the scroll, the page size and the hits.
constexpr size_t problem_lines_shown = 3;

bool blank(std::string_view text) { return trim_unicode_space(text).empty(); }

// Whole cells that fit in `room`: 100 at a cell of 12 gives 8. Negative room, as in a very small
// window, gives 0 instead of an undefined cast to an unsigned type.
size_t cells_in(float room, float cell) {
    const float n = std::floor(room / cell);
    return n > 0.0f ? static_cast<size_t>(n) : 0;
}

std::string joined(const std::vector<std::string>& parts, std::string_view between) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += between;
        out += parts[i];
    }
    return out;
}

float cells_wide(std::string_view text, float cell) { return cell * static_cast<float>(text_cells(text)); }

}  // namespace

std::string campaign_row_summary(const MissionDoc& mission) {
    std::string first;
    if (!mission.branches.empty())
        first = tr_args("campaign.branches", {std::to_string(mission.branches.size())});
    else if (mission.next && !mission.next->empty())
        first = tr_args("campaign.next", {*mission.next});
    else if (!mission.goals.empty())
        first = tr_args("campaign.goals", {joined(mission.goals, ", ")});
    else
        first = tr("campaign.empty");
    // A script whose source is blank counts as no script.
    const bool script = mission.script && !blank(mission.script->source);
    // Once either is present, both counts are shown: two zones without a script read as 2 and 0.
    if (mission.zones.empty() && !script) return first;
    return first + " · " + tr_args("campaign.zones", {std::to_string(mission.zones.size())}) + " · " +
           tr_args("campaign.script", {script ? "1" : "0"});
}

std::vector<std::string> campaign_problem_lines(const std::vector<std::string>& problems, size_t width) {
    if (problems.empty()) return {};
    // Joining before wrapping lets short problems share a line, so three lines can hold more than
    // three problems.
    std::vector<std::string> lines = wrap_text(joined(problems, " | "), width);
    if (lines.size() > problem_lines_shown) lines.resize(problem_lines_shown);
    return lines;
}

void draw_campaign_files_screen(MenuState& menu, const MenuUi& ui) {
    const float s = ui.s;
    const float cw = 12.0f * s;
    const float ch = 16.0f * s;
    // Cell width of the small font, used to count characters per line. It stays at 6 below s = 1,
    // so narrow windows get fewer characters per line.
    const float small = 6.0f * std::max(s, 1.0f);
    const int32_t cols = static_cast<int32_t>(std::trunc(ui.w / cw));
    const int32_t rows = static_cast<int32_t>(std::trunc(ui.h / ch));
    const int32_t pw = std::min(cols - 2, 72);
    const int32_t ph = std::min(rows - 2, 34);
    // Centred, then moved left to a whole cell so the panel keeps to the character grid; never
    // left of the window.
    const float left = std::max(0.0f, std::floor((ui.w - cw * static_cast<float>(pw)) / 2.0f / cw) * cw);
    const float top = std::max(0.0f, std::floor((ui.h - ch * static_cast<float>(ph)) / 2.0f / ch) * ch);
    const float right = left + cw * static_cast<float>(pw) - 24.0f * s;  // nothing passes this
    menu_panel(ui, pw, ph, left, top, tr("campaign.title"));

    // Drawing only reads the document; a copy of a large one would cost a frame.
    const CampaignDoc& doc = menu.campaign;
    const std::vector<std::string> problems = validate_campaign(doc.missions);
    const size_t n = doc.missions.size();

    const std::string shown_name = blank(doc.name) ? tr("campaign.new") : doc.name;
    const std::string name_text = tr_args("campaign.name", {shown_name});
    const float nx = left + 24.0f * s;
    const float ny = top + 24.0f * s;
    // One cell wider than the text and at least 96 * s, so that a very short name still offers a
    // usable click area. The author is placed after this width.
    const float nw = std::max(cw + cells_wide(name_text, cw), 96.0f * s);
    const float nh = 24.0f * s;
    menu_text(ui, name_text, nx, ny, 2.0f * s, point_in(ui.mouse, nx, ny, nw, nh) ? menu_colour::gold : menu_colour::value);
    if (!blank(doc.author))
        menu_text(ui, tr_args("campaign.author", {doc.author}), nx + nw + 24.0f * s, ny, 2.0f * s, menu_colour::hint);
    menu.hits.push_back(MenuHit{nx, ny, nw, nh, menu_item(MenuItemTag::CampaignNamePrompt)});

    // These buttons carry no mission index in their items, and an empty campaign has no mission to
    // apply them to.
    if (n > 0) {
        static constexpr std::pair<MenuItemTag, const char*> letters[] = {
            {MenuItemTag::MissionTitlePrompt, "T"},    {MenuItemTag::MissionGoalsPrompt, "G"},
            {MenuItemTag::MissionNextPrompt, "N"},     {MenuItemTag::MissionBranchesPrompt, "B"},
            {MenuItemTag::MissionScriptPrompt, "S"},
        };
        const auto width_of = [&](const char* label) { return cw * std::max(2.5f + static_cast<float>(text_cells(label)), 3.5f); };
        // The total is summed first so that the row can end exactly at `right`. At s = 1 five
        // one-letter buttons of 42 and four gaps of 6 make 234.
        float total = 6.0f * s * static_cast<float>(std::size(letters) - 1);
        for (const auto& [tag, label] : letters) total += width_of(label);
        float x = right - total;
        for (const auto& [tag, label] : letters) {
            const float w = width_of(label);
            menu_button(menu, ui, x, top + 2.8f * ch, w, 1.8f * ch, label, menu_item(tag));
            x += w + 6.0f * s;
        }
    }

    // The problem lines stand between the mission count and the bottom buttons, so the list
    // ends higher by their height.
    const size_t wide = cells_in(cw * static_cast<float>(pw - 6), small);
    const std::vector<std::string> problem_lines = campaign_problem_lines(problems, wide);
    const float x0 = left + 24.0f * s;
    const float lw = cw * static_cast<float>(pw - 4);
    // The list starts lower when the row of letter buttons stands above it.
    const float y0 = top + (n > 0 ? 5.0f : 3.5f) * ch;
    // One line of 8 * s more than there are problems, as a gap: three lines raise the end of the
    // list by 32 * s.
    const float raise = problem_lines.empty() ? 0.0f : 8.0f * s * static_cast<float>(problem_lines.size() + 1);
    const float y1 = top + ch * static_cast<float>(ph - 5) - raise;
    const float pitch = 48.0f * s;
    // With 34 panel rows, s = 1 and missions present, the list is 384 high and shows 8 rows; three
    // problem lines leave 352, so 7. The minimum of 1 covers a window where the list has no height
    // left.
    const uint64_t page = std::max<uint64_t>(1, y1 > y0 ? cells_in(y1 - y0, pitch) : 0);
    // Pulls the scroll back when missions were deleted or the page grew. The comparison guards the
    // unsigned subtraction.
    menu.scroll = std::min<uint64_t>(menu.scroll, n > page ? n - page : 0);
    menu.scroll_page = page;
    const bool arrows = n > page;
    if (n == 0) menu_text(ui, tr("campaign.empty"), x0, y0, 2.0f * s, menu_colour::hint);

    // Leaves a column free for the arrow buttons when the list is longer than a page.
    const float rw = lw - (arrows ? 36.0f * s : 0.0f) - 6.0f * s;
    const float rh = 40.0f * s;
    const size_t title_chars = cells_in(rw - 24.0f * s, cw);
    const size_t summary_chars = std::max<size_t>(20, cells_in(rw - 24.0f * s, small));
    for (uint64_t i = menu.scroll; i < n && i < menu.scroll + page; ++i) {
        const MissionDoc& mission = doc.missions[i];
        const float ry = y0 + static_cast<float>(i - menu.scroll) * pitch;
        // Selection wins over hovering in both colours below, so the selected row looks the same
        // under the mouse.
        const bool selected = i == menu.selected_mission;
        const bool hovered = point_in(ui.mouse, x0, ry, rw, rh);
        const Color fill = selected ? unit_color(0.32f, 0.21f, 0.1f) : hovered ? unit_color(0.18f, 0.12f, 0.08f) : unit_color(0.1f, 0.07f, 0.07f);
        const Color outline = selected ? menu_colour::value : hovered ? menu_colour::gold : menu_colour::edge;
        ui.gfx.draw_rect(Rect{x0, ry, rw, rh}, fill);
        ui.gfx.draw_rect_lines(Rect{x0, ry, rw, rh}, 2.0f, outline);
        // Numbers start at 1 for the reader, and a mission with a blank title is shown by its key.
        const std::string title = tr_args("campaign.mission_no", {std::to_string(i + 1), blank(mission.title) ? mission.key : mission.title});
        menu_text(ui, text_cells_prefix(title, title_chars), x0 + cw, std::floor(ry + 8.0f * s), 2.0f * s,
                  selected ? menu_colour::value : menu_colour::text);
        menu_text(ui, text_cells_prefix(campaign_row_summary(mission), summary_chars), x0 + cw, std::floor(ry + 1.6f * ch), s,
                  menu_colour::hint);
        // Carries the index in the document, so a click stays right when the list is scrolled.
        menu.hits.push_back(MenuHit{x0, ry, rw, rh, menu_item(MenuItemTag::SelectMission, 0, i)});
    }
    if (arrows) {
        const float ax = x0 + lw - 30.0f * s;
        menu_button(menu, ui, ax, y0, 30.0f * s, 32.0f * s, "▲", menu_item(MenuItemTag::ScrollList, -1));
        menu_button(menu, ui, ax, y1 - 40.0f * s, 30.0f * s, 32.0f * s, "▼", menu_item(MenuItemTag::ScrollList, 1));
    }

    const float count_y = y1 + 8.0f * s;
    menu_text(ui, tr_args("campaign.missions", {std::to_string(n)}), x0, count_y, 2.0f * s, menu_colour::hint);
    const std::string file_line(text_cells_prefix(campaign_file_name(menu.campaign.name) + " · " + tr("menu.drop_hint"),
                                                  std::max<size_t>(20, wide)));
    // Starts its own width before `right`, so the line ends at the panel's inner edge whatever the
    // file name's length.
    menu_text(ui, file_line, right - cells_wide(file_line, 6.0f * s), count_y, s, menu_colour::hint);
    for (size_t k = 0; k < problem_lines.size(); ++k)
        menu_text(ui, problem_lines[k], x0, y1 + 1.5f * ch + 8.0f * s * static_cast<float>(k), s, menu_colour::error);

    std::vector<std::pair<MenuItemTag, std::string>> buttons = {
        {MenuItemTag::NewCampaign, tr("campaign.new")}, {MenuItemTag::AddMission, tr("campaign.add")}};
    // Testing and deleting need a mission, so an empty campaign does not offer them.
    if (n > 0) {
        buttons.emplace_back(MenuItemTag::TestMission, tr("campaign.start"));
        buttons.emplace_back(MenuItemTag::DeleteMission, tr("campaign.delete"));
    }
    buttons.emplace_back(MenuItemTag::OpenCampaign, tr("campaign.open"));
    buttons.emplace_back(MenuItemTag::SaveCampaign, tr("campaign.save"));
    buttons.emplace_back(MenuItemTag::Back, tr("menu.back"));
    float bx = x0;
    const float by = top + ch * (static_cast<float>(ph) - 3.5f);
    for (const auto& [tag, label] : buttons) {
        const float w = std::max(48.0f * s + cells_wide(label, cw), 72.0f * s);
        // The row ends at the first button that would cross the inner edge; from there on nothing
        // is drawn or clickable. The order of the list thus decides which buttons a narrow panel
        // keeps.
        if (bx + w > right) break;
        const MenuItem item = menu_item(tag);
        // Delete is drawn in the danger colour while it is the menu's selected item.
        const bool armed = tag == MenuItemTag::DeleteMission && menu.selected && menu_item_eq(*menu.selected, item);
        menu_button(menu, ui, bx, by, w, 32.0f * s, label, item, armed ? menu_colour::danger : menu_colour::edge);
        bx += w + 12.0f * s;
    }
}

}  // namespace bm
