// message_feed: choosing, fading and laying out the feed and the chat line.
#include "ui/message_feed.h"

#include "base/lang.h"
#include "base/numeric.h"
#include "gfx/text_widgets.h"

#include <algorithm>
#include <cmath>

namespace bm {

namespace {

Color chat_color(const std::optional<uint8_t>& side) {
    if (!side || *side > 4) return hud_color::text;
    return side_color(*side);
}

Color with_alpha(Color c, float alpha) {
    c.a = unit_to_byte(alpha * static_cast<float>(c.a) / 255.0f);
    return c;
}

template <typename T>
void trim_list(std::vector<T>& list) {
    if (list.size() > 100) list.erase(list.begin(), list.begin() + 50);
}

}  // namespace

float feed_alpha(double age) { return static_cast<float>(std::clamp(1.0 - (age - 11.0) / 3.0, 0.2, 1.0)); }

std::vector<FeedLine> shown_feed_lines(const HudState& hud, double now, bool touch) {
    std::vector<FeedLine> lines;
    for (const FeedEntry& entry : hud.feed) {
        if (!(now - entry.arrived < feed_line_life)) continue;
        lines.push_back({tr_args(entry.msg_key, entry.msg_args), hud_color::text, entry.arrived});
    }
    for (const ChatLine& chat : hud.chat_log) {
        if (!(now - chat.arrived < feed_line_life)) continue;
        lines.push_back({chat.sender + ": " + chat.line, chat_color(chat.sender_side), chat.arrived});
    }
    // Feed lines stay before chat lines of the same moment.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const FeedLine& a, const FeedLine& b) { return a.arrived < b.arrived; });
    const size_t keep = touch ? 3 : 5;
    if (lines.size() > keep) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(keep));
    for (FeedLine& line : lines) line.color = with_alpha(line.color, feed_alpha(now - line.arrived));
    return lines;
}

void trim_feed_lists(HudState& hud) {
    trim_list(hud.feed);
    trim_list(hud.chat_log);
}

void draw_message_feed(Gfx& gfx, HudState& hud, const BitmapFont& font, const HudGrid& grid, float minimap_x,
                       double now) {
    const std::vector<FeedLine> lines = shown_feed_lines(hud, now, grid.touch);
    // Trimmed in every frame: the shown lines are always among the newest, so nothing visible moves.
    trim_feed_lists(hud);
    if (lines.empty() && !hud.chat_open) return;
    const float s = grid.s;
    const float cw = grid.cell_w, ch = grid.cell_h;
    const int32_t b = std::clamp(floor_i32(minimap_x / cw) - 2, 34, 70);
    std::vector<std::pair<std::string, Color>> rows;
    for (const FeedLine& line : lines) {
        for (std::string& part : wrap_text(line.text, static_cast<size_t>(b - 4))) rows.emplace_back(std::move(part), line.color);
    }
    const int32_t count = static_cast<int32_t>(rows.size());
    const int32_t box_rows = count + 2 + (hud.chat_open ? 2 : 0);
    const float y = grid.bottom_top - ch * box_rows;
    draw_frame(gfx, font, b, box_rows, FrameLine::Single, hud_color::frame, unit_color(0.06f, 0.04f, 0.05f, 0.82f),
               0.0f, y, 2.0f * s);
    hud.panels.push_back({0.0f, y, cw * b, ch * box_rows});
    for (int32_t i = 0; i < count; ++i) {
        draw_text(gfx, font, rows[i].first, cw, y + ch * (i + 1), 2.0f * s, rows[i].second);
    }
    if (!hud.chat_open) return;
    const float yi = y + ch * (count + 1);
    hud.chat_all_rect = {24.0f * s, yi, 120.0f * s, 16.0f * s};
    hud.chat_team_rect = {168.0f * s, yi, 120.0f * s, 16.0f * s};
    // The send hint ends a cell inside the frame's right edge, however long its translation.
    const std::string send = tr("chat.send");
    const float send_w = 12.0f * s * static_cast<float>(char_count(send));
    hud.chat_send_rect = {cw * static_cast<float>(b - 1) - send_w, yi + 16.0f * s, send_w, 16.0f * s};
    const bool team = hud.chat_team;
    draw_text(gfx, font, std::string(team ? "  " : "o ") + tr("chat.all"), hud.chat_all_rect.x, yi, 2.0f * s,
              team ? hud_color::dim : hud_color::highlight);
    draw_text(gfx, font, std::string(team ? "o " : "  ") + tr("chat.team"), hud.chat_team_rect.x, yi,
              2.0f * s, team ? hud_color::highlight : hud_color::dim);
    draw_text(gfx, font, "> " + hud.chat_input + "_", cw, yi + ch, 2.0f * s, hud_color::text);
    draw_text(gfx, font, send, hud.chat_send_rect.x, hud.chat_send_rect.y, 2.0f * s, hud_color::highlight);
    hud.panels.push_back(hud.chat_all_rect);
    hud.panels.push_back(hud.chat_team_rect);
    hud.panels.push_back(hud.chat_send_rect);
}

}  // namespace bm
