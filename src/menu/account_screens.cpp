// account_screens: the login and account screens.
#include "menu/account_screens.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/lang.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "gfx/short_text.h"
#include "gfx/text_widgets.h"

namespace bm {

namespace {

float chars(std::string_view text) { return static_cast<float>(text_cells(text)); }

// All four edges count as inside, so two rectangles that share an edge would both contain a point
// on it.
bool inside(const Rect& r, Vec2 p) { return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h; }

// Each control adds the rectangle it was drawn with, so online.hits follows the drawing order.
// `index` tells apart items of one kind, such as text fields.
void record(OnlineMenu& online, Rect rect, OnlineItemKind kind, uint64_t index = 0) {
    online.hits.push_back(OnlineHit{rect, OnlineItem{kind, 0, index}});
}

int32_t cells_across(float length, float cell) { return static_cast<int32_t>(std::trunc(length / cell)); }

// Left edge of a panel of `cols` cells centred on the cell grid.
float centred_on_grid(float outer, float cell, int32_t count) {
    // Rounds the left margin down to whole cells: 50 cells of 12 in a width of 800 leave 100 on
    // each side, which becomes 96. A panel wider than the screen starts at 0 instead of a negative
    // position.
    return std::max(cell * std::floor(((outer - cell * static_cast<float>(count)) / 2.0f) / cell), 0.0f);
}

}  // namespace

// Two items are equal when they stand for the same control. Kinds that occur several times also
// compare their index, a list scroll compares its step, and the other kinds need only match. A new
// kind that uses index or step needs its own case here, or all its items would compare equal.
bool online_item_eq(const OnlineItem& a, const OnlineItem& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case OnlineItemKind::TextField:
        case OnlineItemKind::DeleteUser:
        case OnlineItemKind::SaveSlot:
        case OnlineItemKind::DeleteSave: return a.index == b.index;
        case OnlineItemKind::ScrollList: return a.step == b.step;
        case OnlineItemKind::LogIn:
        case OnlineItemKind::Standalone:
        case OnlineItemKind::ChangePassword:
        case OnlineItemKind::CreateUser:
        case OnlineItemKind::LogOut:
        case OnlineItemKind::Back:
        case OnlineItemKind::SaveNamePrompt:
        case OnlineItemKind::SaveAsNew:
        case OnlineItemKind::ExportFile:
        case OnlineItemKind::ImportFile: return true;
    }
    return true;
}

void draw_online_text_field(Gfx& gfx, const OnlineScreenFrame& frame, const MenuState& menu, OnlineMenu& online,
                            std::string_view label, uint64_t field, FieldMask mask, float x, float y, float w) {
    const BitmapFont& font = *frame.font;
    const float s = frame.s;
    // The box starts 16 character cells after the label's x and takes the rest of the width, so w
    // has to exceed 192 x s.
    const Rect box{x + 192.0f * s, y, w - 192.0f * s, 32.0f * s};
    // The label keeps a character clear of the box, as the menu's own fields do.
    draw_text(gfx, font, shorten_before(label, x, box.x, 12.0f * s), x, y + 8.0f * s, 2.0f * s, menu_colour::text);
    const bool focused = menu.focus == field;
    gfx.draw_rect(box, unit_color(0.02f, 0.01f, 0.02f));
    gfx.draw_rect_lines(box, 2.0f, focused ? menu_colour::gold : menu_colour::edge);
    // Both screens use the same slots: field 0 is the name on the login screen and the old
    // password on the account screen. The min keeps the index within 0 to 3.
    const std::string& value = menu.fields[std::min<uint64_t>(field, 3)];
    // A secret shows only how many characters it has.
    const std::string shown = mask == FieldMask::Masked ? std::string(code_point_count(value), '*') : value;
    // The 24 x s are a cell of padding on each side; at least one cell is assumed, so capacity - 1
    // below cannot wrap around.
    const size_t capacity = static_cast<size_t>(std::max(cells_across(box.w - 24.0f * s, 12.0f * s), 1));
    const size_t count = text_cells(shown);
    // The end of the value stays visible, where typing goes on, and one cell is left for the
    // cursor. With a capacity of 20 and 30 characters, 19 are kept and the prefix of 11 cells is
    // skipped. The cell is reserved without focus too, so the text does not shift when the cursor
    // appears.
    const size_t keep = std::min(count, capacity - 1);
    std::string text(shown.substr(text_cells_prefix(shown, count - keep).size()));
    // The cursor shows while the floor of twice `now` is even: from 0 to 0.5, hidden to 1, then
    // again.
    if (focused && static_cast<int64_t>(std::floor(2.0 * frame.now)) % 2 == 0) text += '_';
    draw_text(gfx, font, text, box.x + 12.0f * s, y + 8.0f * s, 2.0f * s, menu_colour::value);
    record(online, box, OnlineItemKind::TextField, field);
}

// Works out the login screen's rectangles without drawing. The button widths come from the
// translated labels, so the layout depends on the language and on needs_setup as well as on the
// screen.
LoginLayout login_layout(const OnlineScreenFrame& frame, bool needs_setup) {
    const float s = frame.s;
    const float cell = 12.0f * s;
    LoginLayout l;
    // The same formula places the title in draw_login_screen; change both together, or the panel
    // no longer starts 32 x s below the title's top.
    const float y_t = 16.0f * s * std::floor((0.12f * frame.screen.y) / (16.0f * s));
    l.cols = std::min(cells_across(frame.screen.x, cell) - 2, 50);
    l.x0 = centred_on_grid(frame.screen.x, cell, l.cols);
    l.y0 = y_t + 32.0f * s;
    // Three cells are left free on each side of the panel, which is the 36 x s used for xi and for
    // the right edge of the login button.
    l.w = cell * static_cast<float>(l.cols - 6);
    l.xi = l.x0 + 36.0f * s;
    const float wl = cell * chars(tr(needs_setup ? "login.create_admin" : "login.button")) + 72.0f * s;
    const float ws = std::min(cell * chars(tr("menu.standalone")) + 48.0f * s, l.w);
    // At 50 columns l.w is 528 x s. A 16-character standalone label takes 240 and a 6-character
    // login label 144, so with the gap of 18 they need 402 and share a row. Longer labels put the
    // login button on a second row and stretch the standalone button to the full width.
    const bool one_row = 18.0f * s + ws + wl <= l.w;
    // The login button of the second row ends at 232 S: the panel's double bottom line lies a
    // row below it, never under the button.
    l.rows = one_row ? 13 : 16;
    l.standalone = Rect{l.xi, l.y0 + 152.0f * s, one_row ? ws : l.w, 32.0f * s};
    l.login = Rect{l.x0 + cell * static_cast<float>(l.cols) - 36.0f * s - wl,
                   l.y0 + (one_row ? 152.0f : 200.0f) * s, wl, 32.0f * s};
    return l;
}

void draw_login_screen(Gfx& gfx, const OnlineScreenFrame& frame, const CloudClient& client, const MenuState& menu,
                       OnlineMenu& online) {
    const BitmapFont& font = *frame.font;
    const float s = frame.s;
    const bool setup = client.needs_setup;
    const LoginLayout l = login_layout(frame, setup);

    // The title has 12 letters of 24 x s each, 288 x s in all, and is centred on the cell grid
    // like the panel.
    const float name_x = 12.0f * s * std::floor(((frame.screen.x - 288.0f * s) / 2.0f) / (12.0f * s));
    const float name_y = 16.0f * s * std::floor((0.12f * frame.screen.y) / (16.0f * s));
    // The shadow goes first, so that the gold letters cover it where they overlap.
    draw_text(gfx, font, "BryndleMarch", name_x + 4.0f * s, name_y + 4.0f * s, 4.0f * s, unit_color(0.0f, 0.0f, 0.0f, 0.8f));
    draw_text(gfx, font, "BryndleMarch", name_x, name_y, 4.0f * s, menu_colour::gold);

    draw_panel(gfx, font, l.cols, l.rows, FrameLine::Double, menu_colour::gold, menu_colour::panel, l.x0, l.y0, 2.0f * s,
               tr(setup ? "login.setup" : "login.title"), menu_colour::gold);
    if (setup) draw_text(gfx, font, tr("login.setup_hint"), l.xi, l.y0 + 24.0f * s, s, menu_colour::hint);
    draw_online_text_field(gfx, frame, menu, online, tr("login.name"), 0, FieldMask::Plain, l.xi, l.y0 + 48.0f * s, l.w);
    draw_online_text_field(gfx, frame, menu, online, tr("login.password"), 1, FieldMask::Masked, l.xi,
                           l.y0 + 88.0f * s, l.w);
    if (menu.account_message) {
        // At scale s a character is half as wide as a panel cell, so twice as many fit on a line.
        // The max keeps a tiny panel from turning a negative count into a huge size_t.
        const std::vector<std::string> lines =
            wrap_text(*menu.account_message, static_cast<size_t>(std::max(2 * (l.cols - 6), 1)));
        // Two small lines fit between the password box, which ends at 120 x s, and the buttons at
        // 152 x s; further lines of the message are not drawn.
        const float line_y[2] = {std::floor(l.y0 + 126.4f * s), std::floor(l.y0 + 136.0f * s)};
        for (size_t i = 0; i < lines.size() && i < 2; ++i) draw_text(gfx, font, lines[i], l.xi, line_y[i], s, menu_colour::error);
    }
    // While a request is pending the buttons stop lighting up under the mouse, but their hits are
    // still recorded.
    const bool idle = !client.pending.has_value();
    draw_button(gfx, font, l.standalone, tr("menu.standalone"), idle && inside(l.standalone, frame.mouse), menu_colour::edge, s);
    record(online, l.standalone, OnlineItemKind::Standalone);
    draw_button(gfx, font, l.login, tr(setup ? "login.create_admin" : "login.button"),
                idle && inside(l.login, frame.mouse), menu_colour::gold, s);
    record(online, l.login, OnlineItemKind::LogIn);
}

AccountLayout account_layout(const OnlineScreenFrame& frame, bool admin) {
    const float s = frame.s;
    AccountLayout l;
    l.cols = std::min(cells_across(frame.screen.x, 12.0f * s) - 2, 60);
    // The row count is capped by the screen less two rows; on a low screen an administrator's
    // panel gets shorter and its user list gives way.
    l.rows = std::min(cells_across(frame.screen.y, 16.0f * s) - 2, admin ? 38 : 18);
    l.x0 = centred_on_grid(frame.screen.x, 12.0f * s, l.cols);
    l.y0 = centred_on_grid(frame.screen.y, 16.0f * s, l.rows);
    return l;
}

// Draws from top to bottom at fixed offsets and gives the user list what height is left above the
// message and the bottom buttons. It also writes scroll_page and the clamped scroll back into
// menu, which is why menu is not const here.
void draw_account_screen(Gfx& gfx, const OnlineScreenFrame& frame, const CloudClient& client, MenuState& menu,
                         OnlineMenu& online) {
    const BitmapFont& font = *frame.font;
    const float s = frame.s;
    const float cell = 12.0f * s;
    const bool admin = client.session && client.session->admin;
    const AccountLayout l = account_layout(frame, admin);
    const float xi = l.x0 + 36.0f * s;
    const float w = cell * static_cast<float>(l.cols - 6);
    const float right = l.x0 + cell * static_cast<float>(l.cols) - 36.0f * s;
    const std::string user = client.session ? client.session->name : std::string();

    draw_panel(gfx, font, l.cols, l.rows, FrameLine::Double, menu_colour::gold, menu_colour::panel, l.x0, l.y0, 2.0f * s,
               tr_args(admin ? "account.title_admin" : "account.title", {user}), menu_colour::gold);
    draw_text(gfx, font, tr("account.change_pw"), xi, l.y0 + 32.0f * s, 2.0f * s, menu_colour::text);
    draw_online_text_field(gfx, frame, menu, online, tr("account.old_pw"), 0, FieldMask::Masked, xi, l.y0 + 56.0f * s, w);
    draw_online_text_field(gfx, frame, menu, online, tr("account.new_pw"), 1, FieldMask::Masked, xi, l.y0 + 96.0f * s, w);
    // Draws and records one rectangle, so what is seen and what is hit cannot differ. The width
    // follows the translated label, and `extra` is the padding of both sides together.
    const auto button = [&](std::string_view key, float x, float y, float extra, Color colour, OnlineItemKind kind) {
        const std::string label = tr(key);
        const Rect r{x, y, cell * chars(label) + extra, 32.0f * s};
        draw_button(gfx, font, r, label, inside(r, frame.mouse), colour, s);
        record(online, r, kind);
    };
    button("account.save_pw", xi, l.y0 + 136.0f * s, 48.0f * s, menu_colour::edge, OnlineItemKind::ChangePassword);

    if (admin) {
        draw_text(gfx, font, tr("account.users"), xi, l.y0 + 184.0f * s, 2.0f * s, menu_colour::text);
        draw_online_text_field(gfx, frame, menu, online, tr("account.user_name"), 2, FieldMask::Plain, xi,
                               l.y0 + 208.0f * s, w);
        draw_online_text_field(gfx, frame, menu, online, tr("account.user_pw"), 3, FieldMask::Masked, xi,
                               l.y0 + 248.0f * s, w);
        button("account.create", xi, l.y0 + 288.0f * s, 48.0f * s, menu_colour::edge, OnlineItemKind::CreateUser);

        const float y_l = l.y0 + 336.0f * s;
        const uint64_t users = client.users.size();
        // A user takes 40 x s: a button of 32 and a gap of 8. With 38 rows the space from 336 to
        // 528 x s gives 4.8, so 4 users.
        const float fit = std::floor((16.0f * s * static_cast<float>(l.rows - 5) + l.y0 - y_l) / (40.0f * s));
        // At least one user is shown however low the panel is, and a negative fit never reaches
        // the unsigned cast.
        menu.scroll_page = static_cast<uint64_t>(std::max(fit, 1.0f));
        // Pulls the scroll back when the list has become shorter or the page longer: 10 users on
        // pages of 4 allow at most 6, shown as "7-10/10". The comparison comes first because the
        // unsigned subtraction would wrap when all users fit.
        menu.scroll = std::min(menu.scroll, users > menu.scroll_page ? users - menu.scroll_page : 0);
        if (users > menu.scroll_page) {
            const std::string page = std::to_string(menu.scroll + 1) + "-" +
                                     std::to_string(std::min(menu.scroll + menu.scroll_page, users)) + "/" +
                                     std::to_string(users);
            draw_text(gfx, font, page, right - 6.0f * s * chars(page), y_l - 19.2f * s, s, menu_colour::hint);
        }
        const std::string del = tr("saves.delete");
        const std::string sure = tr("saves.sure");
        // Sized for the wider of the two labels, so the button keeps its place and width when its
        // text changes.
        const float bw = cell * std::max(chars(del), chars(sure)) + 36.0f * s;
        for (uint64_t k = 0; k < menu.scroll_page && menu.scroll + k < users; ++k) {
            const uint64_t i = menu.scroll + k;
            const UserEntry& entry = client.users[i];
            const float top = y_l + 40.0f * s * static_cast<float>(k);
            const std::string name = entry.admin ? entry.name + " (admin)" : entry.name;
            draw_text(gfx, font, name, xi, std::floor(top + 8.0f * s), 2.0f * s, menu_colour::text);
            const Rect r{right - bw, top, bw, 32.0f * s};
            // The index is the position in client.users, not the row on screen, so a selected item
            // stays with its user while the list scrolls. The selected one asks for confirmation
            // and stays highlighted.
            const OnlineItem item{OnlineItemKind::DeleteUser, 0, i};
            const bool armed = online.selected && online_item_eq(*online.selected, item);
            draw_button(gfx, font, r, armed ? sure : del, armed || inside(r, frame.mouse), menu_colour::danger, s);
            online.hits.push_back(OnlineHit{r, item});
        }
    }

    if (menu.account_message)
        draw_text(gfx, font, *menu.account_message, xi, l.y0 + 16.0f * s * static_cast<float>(l.rows - 5) + 8.0f * s,
                  2.0f * s, menu_colour::error);
    // The buttons are two rows high and leave two more rows above the panel's bottom edge.
    const float bottom = l.y0 + 16.0f * s * static_cast<float>(l.rows - 4);
    button("menu.back", xi, bottom, 72.0f * s, menu_colour::edge, OnlineItemKind::Back);
    const std::string logout = tr("account.logout");
    // The padding of 48 x s must match the `extra` passed along with it, or the button's right
    // edge would miss `right`.
    button("account.logout", right - (cell * chars(logout) + 48.0f * s), bottom, 48.0f * s, menu_colour::edge,
           OnlineItemKind::LogOut);
}

}  // namespace bm
