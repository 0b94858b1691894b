// menu_check: the menus through the real window and frame loop with injected clicks.
#include "menu_check.h"

#include <unistd.h>

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

#include "base/assets.h"
#include "base/capped_read.h"
#include "base/data_folder.h"
#include "base/lang.h"
#include "base/result.h"
#include "base/store.h"
#include "base/utf8.h"
#include "campaign/campaign_doc.h"
#include "campaign/progress.h"
#include "gfx/glyph_atlas.h"
#include "gfx/image.h"
#include "injected_input.h"
#include "menu/briefing_screen.h"
#include "picture_file.h"
#include "platform/window.h"
#include "shell/main_loop.h"

namespace {

using namespace bm;

void keep(const Image& shown, const char* name) { keep_in("BM_SMOKE_MENUS", shown, name); }

bool same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Within one step of each channel: a filled rectangle may round either way.
bool near(Color a, Color b) { return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1; }

// The campaign chooser at 1280 x 800, scale 1: a 60 x 36 panel at (276, 112), rows 630 wide
// (arrows shown) from (300, 144), 40 apart.
constexpr int32_t chooser_row_x = 300;
constexpr int32_t chooser_row_w = 630;
int32_t chooser_row_y(int32_t row) { return 144 + 40 * row; }

// Every ink pixel of each glyph (scaled k times) is the text colour and no other pixel is.
std::string glyphs_match(const Image& shown, const Image& atlas, const BitmapFont& font, std::string_view text,
                         int32_t x0, int32_t y0, int32_t k, Color colour, int32_t advance) {
    int32_t x = x0;
    for (size_t pos = 0; pos < text.size(); x += advance) {
        const uint32_t cp = next_code_point(text, pos);
        if (cp == ' ') continue;
        const GlyphCell cell = glyph_cell_or_fallback(font, cp);
        for (int32_t j = 0; j < 8 * k; ++j)
            for (int32_t i = 0; i < 6 * k; ++i) {
                const bool ink = pixel_at(atlas, cell.x + i / k, cell.y + j / k).a != 0;
                const Color got = pixel_at(shown, x + i, y0 + j);
                if (ink != same(got, colour)) {
                    char where[160];
                    std::snprintf(where, sizeof where, "U+%04X at (%d, %d), pixel (%d, %d): got %d %d %d", cp, x, y0, i,
                                  j, got.r, got.g, got.b);
                    return where;
                }
            }
    }
    return {};
}

std::string stored_settings() {
    return read_whole_file(data_dir() / "store" / "bm.settings").value_or("");
}

}  // namespace

int run_menus() {
    const CheckDataFolder data("menus");
    if (data.path() == nullptr) {
        std::printf("menus failed: no temporary data folder\n");
        return 1;
    }
    // The built-in campaign with its first three missions won, each with its carry-over.
    Progress progress;
    for (size_t i = 0; i < 3; ++i) {
        Carry carry;
        carry.creatures.resize(2);
        carry.gold = 480.7f;
        record_campaign_win(progress, i, carry);
    }
    save_campaign_progress(progress);
    Result<Image> unicode = decode_image(find_asset("fonts/unicode.png").value_or(""));
    Result<Image> code_page = decode_image(find_asset("fonts/cp437.png").value_or(""));
    if (!unicode || !code_page) {
        std::printf("menus failed: the embedded font sheets do not decode\n");
        return 1;
    }
    const Image atlas = merge_font_sheets(*unicode, *code_page).image;

    WindowConfig config;
    config.title = "BryndleMarch";
    AppState state;
    int frames = 0;
    std::string fault;
    const Color gold = unit_color(0.95f, 0.8f, 0.4f);
    const Color text = unit_color(0.9f, 0.86f, 0.78f);
    // A check some step wants right after the very next frame.
    std::function<void(GlGfx&)> after_next;
    // Each step runs on its frame after the one before has been drawn.
    std::vector<std::function<void(GlGfx&)>> steps = {
        [&](GlGfx& gfx) {
            const Image shown = gfx.read_window_pixels();
            keep(shown, "title");
            if (shown.width != 1280 || state.ui.virtual_rows != 0) fault = "the window is not 1280 x 800 in direct mode";
            // The name: x0 = 12 floor((1280 - 288) / 24) = 492, y0 = 16 floor(96 / 16) = 96.
            if (fault.empty()) fault = glyphs_match(shown, atlas, state.font, "BryndleMarch", 492, 96, 4, gold, 24);
            if (!fault.empty()) fault = "title name: " + fault;
            // Eleven buttons (no autosave yet) in one column of pitch 40 from (480, 192).
            push_click(480 + 156, 192 + 6 * 40 + 16);  // Settings
        },
        [&](GlGfx& gfx) {
            keep(gfx.read_window_pixels(), "settings");
            if (!state.menu.screen || !std::holds_alternative<SettingsScreen>(*state.menu.screen))
                fault = "Settings did not open the settings screen";
            // Panel 66 x 34 at (240, 128); the volume row at y 248, its ">" at x 780 + 186.
            push_click(966 + 15, 248 + 16);
        },
        [&](GlGfx&) {
            if (stored_settings().find("\"volume\":0.8") == std::string::npos)
                fault = "the stored settings hold no \"volume\":0.8: " + stored_settings();
            // The tabs run from x 264 at y 152, each its label's cells + 24 wide, 12 apart.
            float x = 264.0f;
            for (const char* key : {"set.tab.sound", "set.tab.camera", "set.tab.graphics", "set.tab.game", "set.tab.debug"})
                x += static_cast<float>(code_point_count(tr(key))) * 12.0f + 24.0f + 12.0f;
            push_click(x + 10.0f, 152 + 16);  // the keys tab
        },
        [&](GlGfx& gfx) {
            keep(gfx.read_window_pixels(), "settings_keys");
            push_click(264 + 20, 608 + 16);  // Back
        },
        [&](GlGfx&) {
            // The corner chooser at (1052, 16), 216 wide: its drop-down opens below, 240 wide at 1034.
            push_click(1052 + 100, 16 + 16);
        },
        [&](GlGfx&) {
            if (!state.menu.dropdown) fault = "the corner language row opened no drop-down";
            push_click(1034 + 120, 48 + 16);  // the first language: Deutsch
        },
        [&](GlGfx& gfx) {
            if (stored_settings().find("\"language\":\"de\"") == std::string::npos)
                fault = "the stored settings hold no \"language\":\"de\"";
            const Image shown = gfx.read_window_pixels();
            keep(shown, "title_de");
            const std::string subtitle = tr("menu.subtitle");
            if (subtitle != tr_in("de", "menu.subtitle")) fault = "the subtitle is not German";
            const int32_t chars = static_cast<int32_t>(code_point_count(subtitle));
            const int32_t x = 12 * static_cast<int32_t>(std::floor((1280.0 - chars * 12.0) / 2.0 / 12.0));
            if (fault.empty()) fault = glyphs_match(shown, atlas, state.font, subtitle, x, 144, 2, text, 12);
            if (!fault.empty() && fault.find("subtitle") == std::string::npos) fault = "German subtitle: " + fault;
            push_click(480 + 156, 192 + 4 * 40 + 16);  // New game
        },
        [&](GlGfx& gfx) {
            keep(gfx.read_window_pixels(), "new_game");
            // Start: panel 48 x 25 at (352, 208), the buttons from y 208 + 264.
            push_click(352 + 36 + 100, 208 + 264 + 16);
        },
        [&](GlGfx&) {
            if (state.game.demo) fault = "Start began no free game";
            push_key(SDLK_ESCAPE);  // the help
        },
        [&](GlGfx&) { push_key(SDLK_ESCAPE); },
        [&](GlGfx& gfx) {
            keep(gfx.read_window_pixels(), "pause");
            if (!state.menu.screen || !std::holds_alternative<PauseScreen>(*state.menu.screen))
                fault = "Escape did not pause";
            state.menu.screen = SettingsScreen{false, 5};
        },
        [&](GlGfx&) {
            state.menu.screen = KeyCaptureScreen{false, 0};
        },
        [&](GlGfx& gfx) {
            keep(gfx.read_window_pixels(), "key_capture");
            // The stored progress (three missions done with their carries) was read at start-up.
            const std::vector<bool>& won = state.menu.progress.done;
            if (won.size() < 4 || !won[0] || !won[1] || !won[2] || won[3])
                fault = "the stored campaign progress was not read at start-up";
            state.menu.screen = CampaignChooserScreen{};
            // The pointer rests on row 4, the first open one not yet done.
            push_motion(chooser_row_x + 200, chooser_row_y(3) + 16);
        },
        [&](GlGfx& gfx) {
            const Image shown = gfx.read_window_pixels();
            keep(shown, "chooser");
            const Color done = unit_color(1.0f, 0.84f, 0.25f);
            for (int32_t row = 0; row < 3 && fault.empty(); ++row) {
                fault = glyphs_match(shown, atlas, state.font, "√", chooser_row_x + 12, chooser_row_y(row) + 8, 2, done, 12);
                if (!fault.empty()) fault = "the done mark of row " + std::to_string(row + 1) + ": " + fault;
            }
            if (fault.empty()) {
                fault = glyphs_match(shown, atlas, state.font, "►", chooser_row_x + 12, chooser_row_y(3) + 8, 2, text, 12);
                if (!fault.empty()) fault = "the open mark of row 4: " + fault;
            }
            const Color lit = unit_color(0.35f, 0.22f, 0.1f);
            const Color at = pixel_at(shown, chooser_row_x + chooser_row_w - 12, chooser_row_y(3) + 28);
            if (fault.empty() && !near(at, lit))
                fault = "the hovered open row is not lit: " + std::to_string(at.r) + " " + std::to_string(at.g) + " " +
                        std::to_string(at.b);
            const Color locked = pixel_at(shown, chooser_row_x + chooser_row_w - 12, chooser_row_y(4) + 28);
            if (fault.empty() && near(locked, lit)) fault = "a locked row is lit";
            push_click(chooser_row_x + 200, chooser_row_y(3) + 16);
        },
        [&](GlGfx& gfx) {
            const Image shown = gfx.read_window_pixels();
            keep(shown, "briefing");
            if (!menu_screen_eq(state.menu.screen, BriefingScreen{false, 3})) fault = "row 4 opened no briefing of mission 4";
            // The briefing's panel: 64 x 38 cells at (252, 96); its lines from (288, 128), 16 apart.
            const std::vector<BriefingLine> lines = briefing_lines(3, false, state.menu.progress, 58);
            const std::string carry = tr_args("camp.carry", {"2", "480"});
            size_t j = 0;
            // The carry text may wrap: its first line starts it.
            while (j < lines.size() && (lines[j].text.empty() || carry.rfind(lines[j].text, 0) != 0)) ++j;
            if (fault.empty() && (j >= lines.size() || j >= 31)) fault = "mission 4's briefing has no carry line in view";
            if (fault.empty()) {
                fault = glyphs_match(shown, atlas, state.font, lines[j].text, 288, 128 + 16 * static_cast<int32_t>(j), 2,
                                     unit_color(0.6f, 0.56f, 0.5f), 12);
                if (!fault.empty()) fault = "the carry line: " + fault;
            }
            state.pending_story = StoryPage{"Thin Ice", "The ice cracks under the marching column.\n\nRun."};
        },
        [&](GlGfx& gfx) {
            const Image shown = gfx.read_window_pixels();
            keep(shown, "story");
            if (!menu_screen_eq(state.menu.screen, StoryPageScreen{})) fault = "the pending story opened no story page";
            // The page: 64 x 28 cells at (252, 176); its first line from (288, 208).
            if (fault.empty()) fault = glyphs_match(shown, atlas, state.font, "The ice cracks", 288, 208, 2, text, 12);
            if (!fault.empty() && fault.find("story") == std::string::npos) fault = "the story text: " + fault;
            state.menu.screen = LoginScreen{};
        },
        [&](GlGfx& gfx) {
            keep(gfx.read_window_pixels(), "login");
            state.menu.screen = SavesScreen{false, true};
        },
        [&](GlGfx& gfx) {
            keep(gfx.read_window_pixels(), "saves");
            CampaignDoc doc = new_campaign_doc();
            doc.name = "Frost";
            add_mission(doc);
            add_mission(doc);
            doc.missions[1].title.clear();
            state.menu.campaign = doc;
            state.menu.screen = TitleScreen{};
        },
        [&](GlGfx&) {
            // The title's campaign editor button shows the campaign files screen in the frame that
            // takes the click; from the next frame on the campaign editor has the window.
            for (const MenuHit& hit : state.menu.hits)
                if (hit.item.tag == MenuItemTag::CampaignEditor) push_click(hit.x + hit.w / 2, hit.y + hit.h / 2);
            after_next = [&](GlGfx& gfx) {
                const Image shown = gfx.read_window_pixels();
                keep(shown, "campaign_files");
                if (!menu_screen_eq(state.menu.screen, CampaignFilesScreen{})) {
                    fault = "the campaign editor button showed no campaign files screen";
                    return;
                }
                // Panel 72 x 34 at (204, 128); the one problem line from (228, 600) in small text,
                // in the player's German.
                const std::string untitled = fill_args(tr_in("de", "campaign.check.no_title"), {"m02"});
                fault = glyphs_match(shown, atlas, state.font, untitled, 228, 600, 1,
                                     unit_color(0.95f, 0.4f, 0.35f), 6);
                if (!fault.empty()) fault = "the problem line: " + fault;
            };
        },
    };
    Status ran = run_window(config, [&](const FrameInput& input, GlGfx& gfx) {
        run_frame(state, input, gfx);
        if (!state.stop_message.empty()) return FrameReply{false, false};
        ++frames;
        if (after_next) {
            std::function<void(GlGfx&)> probe = std::move(after_next);
            after_next = nullptr;
            probe(gfx);
        }
        // The first frames settle the window; then one step every other frame.
        const int at = frames - 3;
        if (at >= 0 && at % 2 == 0) {
            const size_t step = static_cast<size_t>(at / 2);
            if (step >= steps.size() || !fault.empty()) return FrameReply{false, false};
            steps[step](gfx);
        }
        return FrameReply{};
    });
    if (!ran || !state.stop_message.empty()) {
        std::printf("menus failed: the window or the start-up failed\n");
        return 1;
    }
    if (!fault.empty()) {
        std::printf("menus failed: %s\n", fault.c_str());
        return 1;
    }
    std::printf("menus: title, settings, language, new game, campaign, story and campaign files clicked through\n1 passed, 0 failed\n");
    return 0;
}
