// editor_check: the campaign editor clicked through in a real window.
#include "editor_check.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

#include "base/capped_read.h"
#include "base/data_folder.h"
#include "base/result.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "campaign/campaign_doc.h"
#include "editor/mission_graph.h"
#include "gfx/image.h"
#include "injected_input.h"
#include "picture_file.h"
#include "platform/window.h"
#include "shell/main_loop.h"

namespace {

using namespace bm;

// Reads nothing back: the pictures are for a person to look at, and the outcome of the check does
// not depend on them.
void keep(const Image& shown, const char* name) { keep_in("BM_SMOKE_EDITOR", shown, name); }

// The channels are bytes widened to int before the subtraction, so a negative difference does not
// wrap. With 25 wanted, 23 to 27 pass and 28 fails. Alpha is left out of the comparison.
bool near(Color a, Color b) {
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

// The card of mission `k` as the editor draws it now.
Rect card_of(const AppState& state, size_t k) {
    // Worked out afresh on each call, since dragging changes the mission's position. The caller
    // must know that the editor is open and that mission `k` exists; neither is tested here.
    return card_rect(*state.editor, state.editor->doc.missions[k].pos);
}

}  // namespace

// Runs a table of steps from inside the frame callback. A step judges what the step before it
// caused, then injects the next input; the first fault ends the run and becomes the printed
// reason.
int run_editor() {
    const CheckDataFolder data("editor");
    if (data.path() == nullptr) {
        std::printf("editor failed: no temporary data folder\n");
        return 1;
    }

    // The size is left at its default. The literal click points below hold only for a window 1280
    // wide at interface scale 1.
    WindowConfig config;
    config.title = "BryndleMarch";
    AppState state;
    int frames = 0;
    std::string fault;
    // Where the drag began, kept outside the steps because the press, the motion and the release
    // fall on different frames.
    Vec2 grab;
    // Letters of three scripts, each its own text input event, as typing on a keyboard of that
    // language gives them, all in one frame.
    const std::string typed = " Ёжик в тумане Ομίχλη Žluťoučký kůň";
    std::string expected_title;
    const auto editor_open = [&] { return state.editor.has_value(); };
    // Each step runs on its frame after the one before has been drawn.
    std::vector<std::function<void(GlGfx&)>> steps = {
        [&](GlGfx& gfx) {
            keep(gfx.read_window_pixels(), "title");
            // If the menu shows no such item nothing is clicked, and the next step reports that no
            // editor opened.
            for (const MenuHit& hit : state.menu.hits)
                if (hit.item.tag == MenuItemTag::CampaignEditor) push_click(hit.x + hit.w / 2, hit.y + hit.h / 2);
        },
        [&](GlGfx& gfx) {
            // Later steps use state.editor without asking again; they rely on this fault ending
            // the run before they are reached.
            if (!editor_open()) {
                fault = "\"Campaign editor\" opened no editor";
                return;
            }
            keep(gfx.read_window_pixels(), "campaign_page");
            push_click(1280 - 12 - 66, 44.8f + 13.6f);  // "+ Mission", 132 wide from the right edge
        },
        [&](GlGfx&) {
            if (state.editor->doc.missions.size() != 2) {
                fault = "\"+ Mission\" added no second mission";
                return;
            }
            const Rect card = card_of(state, 1);
            // A point inside the card, as an offset from its corner. The pointer is moved there
            // before the button goes down.
            grab = Vec2{card.x + 150.0f, card.y + 60.0f};
            push_motion(grab.x, grab.y);
            push_button(SDL_MOUSEBUTTONDOWN, grab.x, grab.y);
        },
        [&](GlGfx&) { push_motion(grab.x + 90.0f, grab.y + 150.0f); },
        [&](GlGfx&) { push_button(SDL_MOUSEBUTTONUP, grab.x + 90.0f, grab.y + 150.0f); },
        [&](GlGfx& gfx) {
            const auto pos = state.editor->doc.missions[1].pos;
            // An exact comparison, with no tolerance: the drop has to give these very numbers.
            if (pos != std::pair<float, float>{320.0f, 140.0f}) {
                fault = "the dragged card is at (" + std::to_string(pos.first) + ", " + std::to_string(pos.second) +
                        "), not (320, 140)";
                return;
            }
            keep(gfx.read_window_pixels(), "card_moved");
            // The card has moved, so its rectangle is asked for again; the old grab point no
            // longer serves.
            const Rect card = card_of(state, 1);
            push_click(card.x + 150.0f, card.y + 60.0f);  // opens the mission
        },
        [&](GlGfx& gfx) {
            if (state.editor->page != EditorPage{editor_page::Mission{1}}) {
                fault = "clicking the card opened no mission page";
                return;
            }
            keep(gfx.read_window_pixels(), "mission_page");
            // Taken before the typing changes the title. The typed text is expected after the old
            // title, so the click has to leave the caret at its end.
            expected_title = state.editor->doc.missions[1].title + typed;
            push_click(276 + 20, 96 + 12);  // the title field
        },
        [&](GlGfx&) {
            for (size_t at = 0; at < typed.size();) {
                // Takes one UTF-8 character: a lead byte and the continuation bytes (10xxxxxx)
                // after it. The space at 0 goes alone; "Ё" at 1 is D0 81, so `end` moves from 2 to
                // 3 and both bytes go in one event.
                size_t end = at + 1;
                while (end < typed.size() && (static_cast<unsigned char>(typed[end]) & 0xC0) == 0x80) ++end;
                push_text(typed.substr(at, end - at).c_str());
                at = end;
            }
        },
        [&](GlGfx& gfx) {
            keep(gfx.read_window_pixels(), "title_typed");
            push_click(126 + 40, 48 + 14);  // the Goals tab: after General (108 wide) and a 6 gap
        },
        [&](GlGfx& gfx) {
            if (state.editor->mission_tab != MissionTab::Goals) {
                fault = "the Goals tab did not open";
                return;
            }
            keep(gfx.read_window_pixels(), "goals_tab");
            // "+ Goal" below the heading, the hint and the one goal row: y 96 + 25.6 + 22.4 + 32.
            push_click(24 + 100, 176 + 12);
        },
        [&](GlGfx& gfx) {
            keep(gfx.read_window_pixels(), "goal_added");
            push_key(SDLK_ESCAPE);
        },
        [&](GlGfx&) {
            if (state.editor->page != EditorPage{editor_page::Campaign{}}) {
                fault = "Escape did not go back to the campaign page";
                return;
            }
            // "Save file": Close (84) and Save online (156) to its right, 6 apart, from x 1268.
            push_click(1268 - 84 - 6 - 156 - 6 - 66, 8 + 13.6f);
        },
        [&](GlGfx& gfx) {
            // Taken before the wait for the writer and used again below for the colour of the
            // card.
            const Image shown = gfx.read_window_pixels();
            keep(shown, "saved");
            // The file is the writer's, written off the frame's thread.
            wait_for_writes(process_writer());
            const std::optional<std::string> text =
                read_whole_file(data_dir() / "saves" / campaign_file_name(state.editor->doc.name));
            if (!text) {
                fault = "Save file wrote no campaign file";
                return;
            }
            // Read back through the game's own parser, so the check covers what a later load would
            // see.
            Result<CampaignDoc> doc = parse_campaign(*text);
            if (!doc || doc->missions.size() != 2) {
                fault = "the saved campaign does not read back with two missions";
                return;
            }
            if (doc->missions[1].title != expected_title)
                fault = "the saved title is \"" + doc->missions[1].title + "\", not \"" + expected_title + "\"";
            else if (doc->missions[1].goals != std::vector<std::string>{"KillAll", "KillAll"})
                fault = "the saved mission does not hold the added goal";
            // Keeps the fault already found; the colour test below would otherwise overwrite it.
            if (!fault.empty()) return;
            // The card's fill, blended once over the editor's background, inside the card below its text.
            const Rect card = card_of(state, 1);
            const Color got = pixel_at(shown, static_cast<int32_t>(card.x + 200.0f), static_cast<int32_t>(card.y + 104.0f));
            const Color fill = unit_color(0.1f, 0.07f, 0.06f);
            // 97 % fill over a background of 4, 3, 5; the added 0.5 makes the cast round to
            // nearest. A fill red of 26 gives 25.22 + 0.12 + 0.5 = 25.84, stored as 25.
            const Color want{static_cast<uint8_t>(fill.r * 0.97f + 4 * 0.03f + 0.5f),
                             static_cast<uint8_t>(fill.g * 0.97f + 3 * 0.03f + 0.5f),
                             static_cast<uint8_t>(fill.b * 0.97f + 5 * 0.03f + 0.5f), 255};
            if (!near(got, want))
                fault = "the card's fill reads " + std::to_string(got.r) + " " + std::to_string(got.g) + " " +
                        std::to_string(got.b);
        },
    };
    Status ran = run_window(config, [&](const FrameInput& input, GlGfx& gfx) {
        // The frame is drawn before the step runs, so a step sees the current picture, and what it
        // injects waits for a later frame.
        run_frame(state, input, gfx);
        if (!state.stop_message.empty()) return FrameReply{false, false};
        ++frames;
        // Steps run on frames 3, 5, 7 and so on, with a frame between them for the injected input
        // to take effect. Frame 7 gives at = 4, which is step 2.
        const int at = frames - 3;
        if (at >= 0 && at % 2 == 0) {
            const size_t step = static_cast<size_t>(at / 2);
            // Closes the window once the table is used up, or at the next step's turn after a
            // fault, before that step can act on a state it does not expect.
            if (step >= steps.size() || !fault.empty()) return FrameReply{false, false};
            steps[step](gfx);
        }
        return FrameReply{};
    });
    // A start-up stopped by its message closes the window in the ordinary way, so `ran` alone
    // would not show it.
    if (!ran || !state.stop_message.empty()) {
        std::printf("editor failed: the window or the start-up failed\n");
        return 1;
    }
    if (!fault.empty()) {
        std::printf("editor failed: %s\n", fault.c_str());
        return 1;
    }
    std::printf("editor: a mission added, moved, titled, given a goal and saved\n1 passed, 0 failed\n");
    return 0;
}
