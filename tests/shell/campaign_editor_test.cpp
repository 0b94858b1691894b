// The campaign editor in the running frame: opened from the title, the league opened through the
// open dialog, saved as a file, played and left through the pause menu without touching the
// autosave or the profile, a single mission's test ended from its end panel, and closing.
#include "shell/campaign_editor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/kept_file.h"
#include "base/lang.h"
#include "base/leftover_clean_up.h"
#include "base/result.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "base/system_reason.h"
#include "base/utf8.h"
#include "campaign/campaign_limits.h"
#include "campaign/campaign_reading.h"
#include "campaign/coop_league.h"
#include "campaign/validation.h"
#include "editor/widgets.h"
#include "gfx/recording_gfx.h"
#include "shell/main_loop.h"
#include "shell/menu_actions.h"
#include "shell/mission_end.h"
#include "shell/saved_games.h"
#include "tests/support/data_dir.h"
#include "tests/support/file_attributes.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/held_dialog.h"
#include "tests/support/raised_toast.h"
#include "tests/support/replace_watch.h"
#include "tests/support/scoped_mount.h"
#include "tests/support/scoped_umask.h"
#include "tests/support/temporaries.h"
#include "tests/ui/drawn_text.h"

namespace bm {
namespace {

namespace fs = std::filesystem;

struct EditorRun {
    test::ScopedDataDir data;
    AppState state;
    RecordingGfx gfx;
    FrameInput input;
    double now = 0.0;

    EditorRun() {
        input.window_size = {1280.0f, 800.0f};
        input.screen_size = {1280.0f, 800.0f};
        input.dpi_scale = 1.0f;
        input.mouse = {-100.0f, -100.0f};
    }
    void step() {
        now += 0.016;
        input.now = now;
        input.frame_time = 0.016;
        gfx.calls.clear();
        run_frame(state, input, gfx);
        input.keys_pressed.clear();
        input.left.pressed = false;
        input.left.released = false;
    }
    void press_at(Vec2 p) {
        input.mouse = p;
        input.left = {true, true, false};
        step();
        input.left = {false, false, true};
        step();
    }
    std::optional<hud_test::DrawnText> text(const std::string& label) const {
        return hud_test::find_text(hud_test::drawn_texts(gfx.calls, state.font), label);
    }
    // Presses the first drawn text equal to `label`, inside whatever button carries it.
    bool press_text(const std::string& label) {
        const std::optional<hud_test::DrawnText> t = text(label);
        if (!t) {
            ADD_FAILURE() << "no text " << label;
            return false;
        }
        const float f = interface_factor(state.ui);
        press_at(Vec2{(t->x + 3.0f) / f, (t->y + 3.0f) / f});
        return true;
    }
    bool press_item(MenuItemTag tag) {
        for (const MenuHit& hit : state.menu.hits) {
            if (!menu_item_eq(hit.item, menu_item(tag))) continue;
            const float f = interface_factor(state.ui);
            press_at(Vec2{(hit.x + hit.w / 2) / f, (hit.y + hit.h / 2) / f});
            return true;
        }
        ADD_FAILURE() << "no menu item " << static_cast<int>(tag);
        return false;
    }
    void open_editor_from_title() {
        step();
        ASSERT_TRUE(press_item(MenuItemTag::CampaignEditor));
        step();
        ASSERT_TRUE(state.editor);
    }
};

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(CampaignEditorFrame, TheLeagueRoundTripPlaysAndComesBackWithoutTouchingTheAutosave) {
    EditorRun run;
    run.step();
    store_set(process_store(), autosave_key, "an autosave that must stay");
    const fs::path autosave_file = fs::path(run.data.root()) / "store" / std::string(autosave_key);
    const std::string autosave_bytes = read_file(autosave_file);
    ASSERT_FALSE(autosave_bytes.empty());

    run.open_editor_from_title();
    EXPECT_TRUE(run.text("Campaign editor"));
    ASSERT_TRUE(run.press_text("Open"));
    ASSERT_TRUE(run.state.editor->open_dialog);
    ASSERT_TRUE(run.press_text("League against the Lightwatch"));
    ASSERT_TRUE(run.state.editor);
    EXPECT_FALSE(run.state.editor->open_dialog);
    EXPECT_EQ(run.state.editor->doc, coop_campaign());

    ASSERT_TRUE(run.press_text("Save file"));
    wait_for_writes(process_writer());
    const fs::path saved = fs::path(run.data.root()) / "saves" / campaign_file_name(coop_campaign().name);
    const std::string bytes = read_file(saved);
    Result<CampaignDoc> read = parse_campaign(bytes);
    ASSERT_TRUE(read) << read.error();
    EXPECT_TRUE(validate_campaign(read->missions).empty());
    EXPECT_EQ(campaign_to_json(*read), bytes);

    const Profile profile_before = run.state.profile;
    ASSERT_TRUE(run.press_text("Play"));
    ASSERT_TRUE(run.state.test_play);
    EXPECT_FALSE(run.state.single_mission);
    EXPECT_EQ(run.state.played_mission, std::optional<uint64_t>(0));
    // The test play opens with its mission's story page, which holds the match until Start.
    run.step();
    ASSERT_TRUE(menu_screen_eq(run.state.menu.screen, StoryPageScreen{}));
    ASSERT_TRUE(run.press_item(MenuItemTag::Resume));
    for (int i = 0; i < 2000; ++i) run.step();
    EXPECT_TRUE(run.state.test_play);
    EXPECT_GT(run.state.game.time, 20.0f);

    run.input.keys_pressed = {key_escape};
    run.step();
    ASSERT_TRUE(run.press_item(MenuItemTag::BackToEditor));
    EXPECT_FALSE(run.state.test_play);
    run.step();
    ASSERT_TRUE(run.state.editor);
    EXPECT_EQ(run.state.editor->page, EditorPage{editor_page::Campaign{}});
    EXPECT_TRUE(run.text("Campaign editor"));
    EXPECT_EQ(run.state.editor->doc, coop_campaign());

    EXPECT_EQ(read_file(autosave_file), autosave_bytes);
    EXPECT_EQ(run.state.profile, profile_before);
}

TEST(CampaignEditorFrame, ASingleMissionTestEndsFromItsEndPanelOnTheSamePage) {
    EditorRun run;
    run.open_editor_from_title();
    run.state.editor->page = editor_page::Mission{0};
    run.step();
    ASSERT_TRUE(run.press_text("Test play"));
    ASSERT_TRUE(run.state.test_play);
    EXPECT_TRUE(run.state.single_mission);
    EXPECT_TRUE(run.state.menu.editor_test_play);
    run.step();
    run.state.game.state = 2;
    continue_after_end(run.state);
    EXPECT_FALSE(run.state.test_play);
    EXPECT_FALSE(run.state.played_campaign);
    run.step();
    EXPECT_EQ(run.state.editor->page, EditorPage{editor_page::Mission{0}});
    EXPECT_TRUE(run.text("< Campaign"));
}

TEST(CampaignEditorFrame, CloseReturnsToTheTitleBattleAndReopeningKeepsTheDocument) {
    EditorRun run;
    run.open_editor_from_title();
    const uint32_t seed = run.state.new_game_seed;
    run.state.editor->doc.name = "Kept for later";
    run.state.editor->page = editor_page::Mission{0};
    run.state.editor->page = editor_page::Campaign{};
    run.step();
    ASSERT_TRUE(run.press_text("Close"));
    EXPECT_FALSE(run.state.editor);
    EXPECT_TRUE(run.state.menu.screen && std::holds_alternative<TitleScreen>(*run.state.menu.screen));
    EXPECT_EQ(run.state.new_game_seed, seed);
    EXPECT_EQ(run.state.menu.campaign.name, "Kept for later");
    run.step();
    ASSERT_TRUE(run.press_item(MenuItemTag::CampaignEditor));
    run.step();
    ASSERT_TRUE(run.state.editor);
    EXPECT_EQ(run.state.editor->doc.name, "Kept for later");
    EXPECT_EQ(run.state.editor->page, EditorPage{editor_page::Campaign{}});
}

// "New" and "Make it a random map" throw work away: the first click arms the button (outlined
// red), any other click disarms it, and only the second click in a row acts.
TEST(CampaignEditorFrame, NewAndMakeItARandomMapActOnTheSecondClick) {
    EditorRun run;
    run.open_editor_from_title();
    EditorState& ed = *run.state.editor;
    ed.doc.name = "A week of work";
    ed.doc.missions[0].title = "The long dig";
    ed.doc.missions[0].map.kind = MapKind::Fixed;
    ed.doc.missions[0].map.game = "{\"painted\":true}";
    run.step();
    // The button under a drawn label is outlined red, seen with the pointer away from it.
    const auto outlined_red = [&](const std::string& label) {
        run.input.mouse = {-100.0f, -100.0f};
        run.step();
        const std::optional<hud_test::DrawnText> t = run.text(label);
        if (!t) return false;
        for (const GfxCall& c : run.gfx.calls) {
            if (c.op == GfxOp::DrawRectLines && c.color == ed_color::red && c.rect.x <= t->x &&
                t->x <= c.rect.x + c.rect.w && c.rect.y <= t->y && t->y <= c.rect.y + c.rect.h)
                return true;
        }
        return false;
    };

    // The painted map, reached from its card.
    ASSERT_TRUE(run.press_text("The long dig"));
    ASSERT_EQ(ed.page, EditorPage{editor_page::Mission{0}});
    run.step();
    ed.mission_tab = MissionTab::Map;
    run.step();
    ASSERT_EQ(ed.mission_tab, MissionTab::Map);
    const MapDoc painted = ed.doc.missions[0].map;
    EXPECT_FALSE(outlined_red("Make it a random map"));
    ASSERT_TRUE(run.press_text("Make it a random map"));
    EXPECT_EQ(ed.doc.missions[0].map, painted);
    EXPECT_TRUE(outlined_red("Make it a random map"));
    ASSERT_TRUE(run.press_text("Map"));  // any other click
    EXPECT_FALSE(outlined_red("Make it a random map"));
    ASSERT_TRUE(run.press_text("Make it a random map"));
    EXPECT_EQ(ed.doc.missions[0].map, painted);
    ASSERT_TRUE(run.press_text("Make it a random map"));
    EXPECT_EQ(ed.doc.missions[0].map.kind, MapKind::Random);
    EXPECT_TRUE(ed.doc.missions[0].map.game.empty());

    ASSERT_TRUE(run.press_text("< Campaign"));
    ASSERT_EQ(ed.page, EditorPage{editor_page::Campaign{}});
    run.step();
    EXPECT_FALSE(outlined_red("New"));
    ASSERT_TRUE(run.press_text("New"));
    EXPECT_EQ(ed.doc.name, "A week of work");
    EXPECT_TRUE(outlined_red("New"));
    ASSERT_TRUE(run.press_text("Campaign editor"));  // a click on no button
    EXPECT_FALSE(outlined_red("New"));
    ASSERT_TRUE(run.press_text("New"));
    EXPECT_EQ(ed.doc.name, "A week of work");
    ASSERT_TRUE(run.press_text("New"));
    EXPECT_EQ(ed.doc.name, "New campaign");
    ASSERT_EQ(ed.doc.missions.size(), 1u);
    EXPECT_NE(ed.doc.missions[0].title, "The long dig");
    EXPECT_FALSE(outlined_red("New"));
}

// A field of the campaign page's top row as a player fills it: a click into the field beside its
// label, the old text (`old`) taken back key by key, the new one typed and Enter.
void fill_campaign_field(EditorRun& run, const std::string& label_text, const std::string& old,
                         const std::u32string& text) {
    const std::optional<hud_test::DrawnText> label = run.text(label_text);
    ASSERT_TRUE(label);
    const float s = run.state.editor->frame.scale;
    const float f = interface_factor(run.state.ui);
    const float label_w = 6.0f * label->scale * static_cast<float>(code_point_count(label_text));
    run.press_at(Vec2{(label->x + label_w + 24.0f * s) / f, (46.4f + 12.0f) * s / f});
    const size_t count = code_point_count(old);
    for (size_t i = 0; i < count; ++i) {
        run.input.keys_pressed = {key_backspace};
        run.step();
    }
    run.input.typed = text;
    run.step();
    run.input.typed.clear();
    run.input.keys_pressed = {key_enter};
    run.step();
}

void name_campaign(EditorRun& run, const std::u32string& name) {
    fill_campaign_field(run, "Name", run.state.editor->doc.name, name);
}

void give_author(EditorRun& run, const std::u32string& author) {
    fill_campaign_field(run, "Author", run.state.editor->doc.author, author);
}

// "Save file", and the frame after the writer is done, which tells where the file went.
void save_file(EditorRun& run) {
    ASSERT_TRUE(run.press_text("Save file"));
    wait_for_writes(process_writer());
    run.step();
}

// Frames until the editor's once-a-second keep has just looked, and its write has landed: the next
// look is a second away, so a full disk made for a few frames now meets only what the test does.
void right_after_a_keep(EditorRun& run) {
    for (int i = 0; i < 200 && run.state.kept_campaign.next_look - run.now < 0.9; ++i) run.step();
    wait_for_writes(process_writer());
}

// A click on the editor's toast where the last frame drew it, once those raised before it have had
// their time: one that stays until closed goes.
void close_toast(EditorRun& run) {
    for (int i = 0; i < 1000 && run.state.toasts.text && !toast_stays(run.state.toasts.kind); ++i) run.step();
    const Rect box = run.state.toasts.drawn.box;
    ASSERT_GT(box.w, 0.0f) << "no toast drawn";
    const std::optional<std::string> closed = run.state.toasts.text;
    const float f = interface_factor(run.state.ui);
    run.press_at(Vec2{(box.x + box.w / 2) / f, (box.y + box.h / 2) / f});
    EXPECT_NE(run.state.toasts.text, closed);
}

// Frames until `text` is the toast shown, those raised before it having had their time.
void until_shown(EditorRun& run, const std::string& text) {
    for (int i = 0; i < 1000 && run.state.toasts.text != text; ++i) run.step();
    ASSERT_EQ(run.state.toasts.text, text);
}

std::vector<std::string> saved_files(const fs::path& saves) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(saves)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The campaign in the editor written by another program as "Mine.bmcamp" in a folder of the
// player's outside the saves folder, mode 0644.
fs::path write_campaign_elsewhere(EditorRun& run) {
    const fs::path mine = fs::path(run.data.root()) / "elsewhere" / "Mine.bmcamp";
    fs::create_directories(mine.parent_path());
    std::ofstream(mine, std::ios::binary) << campaign_to_json(run.state.editor->doc);
    EXPECT_EQ(::chmod(mine.c_str(), 0644), 0);
    return mine;
}

// The editor's Open, "Open a file" (clicked again where the campaign's unsaved changes make it
// ask first), and the file picked in the dialog, read and applied.
void open_file(EditorRun& run, test::HeldDialog& dialog, const fs::path& file) {
    ASSERT_TRUE(run.press_text("Open"));
    ASSERT_TRUE(run.press_text("Open a file"));
    if (run.state.editor->open_dialog) {
        ASSERT_TRUE(run.press_text("Open a file"));
    }
    dialog.pick_file(file);
    run.step();
    wait_campaign_reading(run.state.campaign_reading);
    run.step();
}

// Campaigns named in three scripts (one with no letter at all), saved one after another, leave
// three files, and each reads back as itself. Saved again, the same campaign keeps writing its
// own file, also once it was opened from it; another campaign of the same name gets a number.
TEST(CampaignEditorFrame, CampaignsNamedInAnyScriptEachKeepAFileOfTheirOwn) {
    EditorRun run;
    test::HeldDialog dialog;
    const fs::path saves = fs::path(run.data.root()) / "saves";
    run.open_editor_from_title();
    struct Named {
        std::u32string typed;
        std::string name;
        std::string file;
    };
    const Named names[] = {
        {U"\u03A9\u03BC\u03AD\u03B3\u03B1", "\u03A9\u03BC\u03AD\u03B3\u03B1", "\u03A9\u03BC\u03AD\u03B3\u03B1.bmcamp"},
        {U"\u041F\u0440\u0438\u0432\u0435\u0442", "\u041F\u0440\u0438\u0432\u0435\u0442",
         "\u041F\u0440\u0438\u0432\u0435\u0442.bmcamp"},
        {U"!!!", "!!!", "campaign.bmcamp"},
    };
    for (const Named& n : names) {
        SCOPED_TRACE(n.name);
        if (&n != &names[0]) {
            ASSERT_TRUE(run.press_text("New"));
            ASSERT_TRUE(run.press_text("New"));
        }
        name_campaign(run, n.typed);
        ASSERT_EQ(run.state.editor->doc.name, n.name);
        save_file(run);
        EXPECT_EQ(test::newest_toast(run.state.toasts), tr_args("campaign.saved", {(saves / n.file).string()}));
        // Saved again after a change: the same file.
        ASSERT_TRUE(run.press_text("+ Mission"));
        save_file(run);
        EXPECT_EQ(test::newest_toast(run.state.toasts), tr_args("campaign.saved", {(saves / n.file).string()}));
    }
    const std::vector<std::string> three{names[2].file, names[0].file, names[1].file};
    EXPECT_EQ(saved_files(saves), three);

    for (const Named& n : names) {
        SCOPED_TRACE(n.name);
        open_file(run, dialog, saves / n.file);
        EXPECT_EQ(run.state.editor->doc.name, n.name);
        EXPECT_EQ(run.state.editor->doc.missions.size(), 2u);
        EXPECT_EQ(test::newest_toast(run.state.toasts), tr_args("ed.loaded_file", {(saves / n.file).string()}));
    }

    // Opened from its file and saved with a third mission: that file, and no other.
    open_file(run, dialog, saves / names[0].file);
    ASSERT_TRUE(run.press_text("+ Mission"));
    save_file(run);
    EXPECT_EQ(run.state.toasts.text, tr_args("campaign.saved", {(saves / names[0].file).string()}));
    EXPECT_EQ(saved_files(saves), three);
    Result<CampaignDoc> reread = read_campaign_file(read_file(saves / names[0].file));
    ASSERT_TRUE(reread) << reread.error();
    EXPECT_EQ(reread->missions.size(), 3u);

    // A new campaign of the same name is another campaign: its file is numbered, and the first
    // campaign's file stays as it was.
    const std::string first_bytes = read_file(saves / names[0].file);
    ASSERT_TRUE(run.press_text("New"));
    ASSERT_TRUE(run.press_text("New"));
    name_campaign(run, names[0].typed);
    save_file(run);
    const fs::path numbered = saves / ("\u03A9\u03BC\u03AD\u03B3\u03B1-2.bmcamp");
    EXPECT_EQ(test::newest_toast(run.state.toasts), tr_args("campaign.saved", {numbered.string()}));
    EXPECT_EQ(read_file(saves / names[0].file), first_bytes);
    Result<CampaignDoc> other = read_campaign_file(read_file(numbered));
    ASSERT_TRUE(other) << other.error();
    EXPECT_EQ(other->missions.size(), 1u);
    EXPECT_EQ(saved_files(saves).size(), 4u);
}

// What the campaign name field draws: the glyphs inside it, read back, and the x of its caret
// when the frame shows one.
struct FieldDrawing {
    std::string text;
    size_t glyphs = 0;
    std::optional<float> caret_x;
};

FieldDrawing name_field_drawing(const EditorRun& run, Rect field) {
    FieldDrawing out;
    const auto inside = [&](float x, float y) {
        return x >= field.x && x < field.x + field.w && y >= field.y && y < field.y + field.h;
    };
    for (const GfxCall& c : run.gfx.calls) {
        if (c.op == GfxOp::DrawTexture && c.handle == run.state.font.atlas.id && inside(c.a.x, c.a.y)) ++out.glyphs;
        if (c.op == GfxOp::DrawRect && c.color == ed_color::gold && inside(c.rect.x, c.rect.y)) out.caret_x = c.rect.x;
    }
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(run.gfx.calls, run.state.font))
        if (inside(t.x, t.y)) out.text += t.text;
    return out;
}

// A name typed with invisible characters ("A", variation selector 16, "B", as an emoji keyboard
// leaves it) is drawn as what it shows: "AB", two cells wide with the caret after them, not
// "A?B"; a name of nothing else is drawn as nothing, with the caret at the field's start.
TEST(CampaignEditorFrame, InvisibleCharactersInTheNameAreDrawnAsNothing) {
    EditorRun run;
    run.open_editor_from_title();
    const float s = run.state.editor->frame.scale;
    const std::optional<hud_test::DrawnText> label = run.text("Name");
    ASSERT_TRUE(label);
    // The field beside its label: 12 s after "Name", min(0.2 W, 264 s) wide.
    const float field_x = label->x + 6.0f * label->scale * 4.0f + 12.0f * s;
    const Rect field{field_x, 46.4f * s, std::min(0.2f * run.state.editor->frame.width, 264.0f * s), 24.0f * s};
    struct Case {
        std::u32string typed;
        std::string drawn;
        size_t glyphs;
        float caret_cells;
    };
    const Case cases[] = {
        {U"A\uFE0F" "B", "AB", 2, 2.0f},
        {std::u32string(9, U'\uFE0F'), "", 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawn);
        // Typed, with the caret blinking: some frames show it.
        fill_campaign_field(run, "Name", run.state.editor->doc.name, c.typed);
        std::string expected_name;
        for (const char32_t ch : c.typed) append_code_point(expected_name, static_cast<uint32_t>(ch));
        EXPECT_EQ(run.state.editor->doc.name, expected_name);
        // Back into the field: the caret stands at the end.
        const float f = interface_factor(run.state.ui);
        run.press_at(Vec2{(field.x + field.w - 4.0f) / f, (field.y + 12.0f * s) / f});
        std::optional<float> caret;
        for (int i = 0; i < 60 && !caret; ++i) {
            run.step();
            const FieldDrawing drawn = name_field_drawing(run, field);
            EXPECT_EQ(drawn.text, c.drawn);
            EXPECT_EQ(drawn.glyphs, c.glyphs);
            caret = drawn.caret_x;
        }
        ASSERT_TRUE(caret);
        EXPECT_EQ(*caret, field.x + 6.0f * s + 12.0f * s * c.caret_cells);
        run.input.keys_pressed = {key_enter};
        run.step();
        const FieldDrawing left = name_field_drawing(run, field);
        EXPECT_EQ(left.text, c.drawn);
        EXPECT_EQ(left.glyphs, c.glyphs);
    }
}

// The ways a player opens a campaign file: the editor's Open, and the campaign screen's Open with
// the file picked in the dialog or dropped on the window.
enum class OpenedBy { EditorOpen, ScreenPick, ScreenDrop };

// Opens the file the way given and ends in the editor showing it.
void open_campaign(EditorRun& run, test::HeldDialog& dialog, OpenedBy by, const fs::path& file) {
    if (by == OpenedBy::EditorOpen) {
        open_file(run, dialog, file);
        return;
    }
    // The campaign screen is left to the editor at once: it asks from the title, as its button does.
    ASSERT_TRUE(run.press_text("Close"));
    run.step();
    MenuAction open;
    open.kind = MenuActionKind::OpenCampaign;
    carry_out_menu_action(run.state, open);
    if (by == OpenedBy::ScreenPick) {
        dialog.pick_file(file);
    } else {
        run.input.dropped = {DroppedFile{file.string(), std::nullopt}};
    }
    run.step();
    run.input.dropped.clear();
    wait_campaign_reading(run.state.campaign_reading);
    run.step();
    run.step();
    ASSERT_TRUE(run.state.editor);
}

// "Tale" made in the editor and saved as Tale.bmcamp, then copied byte for byte to Tale-2.bmcamp
// by the player.
struct TaleAndCopy {
    fs::path saves, original, copy;
    std::string original_bytes;
};
TaleAndCopy save_tale_and_copy(EditorRun& run) {
    TaleAndCopy files;
    files.saves = fs::path(run.data.root()) / "saves";
    run.open_editor_from_title();
    name_campaign(run, U"Tale");
    save_file(run);
    files.original = files.saves / "Tale.bmcamp";
    files.copy = files.saves / "Tale-2.bmcamp";
    files.original_bytes = read_file(files.original);
    fs::copy_file(files.original, files.copy);
    return files;
}

// A copy of a campaign file is a file of its own. "Tale" saved, its file copied byte for byte to
// Tale-2.bmcamp, the copy opened, changed and saved: the copy holds the change and the original
// is as it was. The original opened, changed and saved: the original, and the copy stays.
TEST(CampaignEditorFrame, ACampaignOpenedFromACopySavesTheCopyAndTheOriginalTheOriginal) {
    for (const OpenedBy by : {OpenedBy::EditorOpen, OpenedBy::ScreenPick, OpenedBy::ScreenDrop}) {
        SCOPED_TRACE(static_cast<int>(by));
        EditorRun run;
        test::HeldDialog dialog;
        const auto [saves, original, copy, original_bytes] = save_tale_and_copy(run);
        ASSERT_FALSE(original_bytes.empty());

        open_campaign(run, dialog, by, copy);
        ASSERT_EQ(run.state.editor->doc.name, "Tale");
        give_author(run, U"Variant");
        ASSERT_EQ(run.state.editor->doc.author, "Variant");
        save_file(run);
        EXPECT_EQ(test::newest_toast(run.state.toasts), tr_args("campaign.saved", {copy.string()}));
        EXPECT_EQ(read_file(original), original_bytes);
        const std::string copy_bytes = read_file(copy);
        EXPECT_EQ(copy_bytes, campaign_to_json(run.state.editor->doc));
        Result<CampaignDoc> variant = read_campaign_file(copy_bytes);
        ASSERT_TRUE(variant) << variant.error();
        EXPECT_EQ(variant->author, "Variant");
        EXPECT_EQ(saved_files(saves), (std::vector<std::string>{"Tale-2.bmcamp", "Tale.bmcamp"}));

        // Saved once more: the copy again.
        give_author(run, U"Variant two");
        save_file(run);
        EXPECT_EQ(read_file(copy), campaign_to_json(run.state.editor->doc));
        EXPECT_EQ(read_file(original), original_bytes);

        open_campaign(run, dialog, by, original);
        const std::string second_copy_bytes = read_file(copy);
        give_author(run, U"First");
        save_file(run);
        EXPECT_EQ(run.state.toasts.text, tr_args("campaign.saved", {original.string()}));
        EXPECT_EQ(read_file(original), campaign_to_json(run.state.editor->doc));
        EXPECT_NE(read_file(original), original_bytes);
        EXPECT_EQ(read_file(copy), second_copy_bytes);
        EXPECT_EQ(saved_files(saves), (std::vector<std::string>{"Tale-2.bmcamp", "Tale.bmcamp"}));
    }
}

// A file changed outside the game after it was opened is the player's now: the campaign is saved
// as a new one would be, under the next free number, neither file is written over, and the notice
// says why the opened file was left.
TEST(CampaignEditorFrame, ACampaignWhoseFileChangedOutsideIsSavedUnderTheNextFreeName) {
    EditorRun run;
    test::HeldDialog dialog;
    const auto [saves, original, copy, original_bytes] = save_tale_and_copy(run);

    open_file(run, dialog, copy);
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << "{\"name\": \"the player's own\"}";
    const std::string players = read_file(copy);
    give_author(run, U"Variant");
    save_file(run);
    const fs::path third = saves / "Tale-3.bmcamp";
    EXPECT_EQ(test::newest_toast(run.state.toasts), "Campaign saved: " + third.string() + ". " + copy.string() +
                                                " was changed outside the game, so the game did not write over it.");
    EXPECT_EQ(read_file(original), original_bytes);
    EXPECT_EQ(read_file(copy), players);
    EXPECT_EQ(read_file(third), campaign_to_json(run.state.editor->doc));

    // From then on the file it wrote is its own.
    give_author(run, U"Variant two");
    save_file(run);
    EXPECT_EQ(read_file(third), campaign_to_json(run.state.editor->doc));
    EXPECT_EQ(saved_files(saves), (std::vector<std::string>{"Tale-2.bmcamp", "Tale-3.bmcamp", "Tale.bmcamp"}));
}

mode_t mode_of(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 07777;
    return st.st_mode & 07777;
}

// "Save file" under the umask; the file is written on the writer's thread, waited for meanwhile.
void save_file_under(EditorRun& run, mode_t umask) {
    test::ScopedUmask mask(umask);
    save_file(run);
}

// A new campaign file takes the mode the player's umask gives a new file; a campaign file the
// player keeps elsewhere with mode 0644, opened and saved, is still 0644, whatever the umask.
TEST(CampaignEditorFrame, ACampaignFileTakesTheUmasksModeAndKeepsTheModeItHad) {
    EditorRun run;
    test::HeldDialog dialog;
    const fs::path saves = fs::path(run.data.root()) / "saves";
    run.open_editor_from_title();
    name_campaign(run, U"Tale");
    save_file_under(run, 022);
    EXPECT_EQ(run.state.toasts.text, tr_args("campaign.saved", {(saves / "Tale.bmcamp").string()}));
    EXPECT_EQ(mode_of(saves / "Tale.bmcamp"), 0644u);
    name_campaign(run, U"Fable");
    save_file_under(run, 077);
    EXPECT_EQ(mode_of(saves / "Fable.bmcamp"), 0600u);

    const fs::path mine = write_campaign_elsewhere(run);
    open_file(run, dialog, mine);
    for (const mode_t umask : {mode_t{077}, mode_t{022}, mode_t{0}}) {
        SCOPED_TRACE(umask);
        give_author(run, U"Someone " + std::u32string(1, U'0' + umask % 8));
        save_file_under(run, umask);
        EXPECT_EQ(test::newest_toast(run.state.toasts), tr_args("campaign.saved", {mine.string()}));
        EXPECT_EQ(read_file(mine), campaign_to_json(run.state.editor->doc));
        EXPECT_EQ(mode_of(mine), 0644u);
    }
}

// What a player gives a campaign file of theirs besides its bytes, as setfacl, setfattr, chmod,
// chgrp, chown, chattr and ln would; each row either keeps it through the save or leaves the file.
struct CarriedByFile {
    const char* name;
    // Gives the file what it carries; why the row is skipped when this machine cannot.
    std::optional<std::string> (*give)(const fs::path&);
    // How the notice goes on to tell why the opened file was left; none when it is written again.
    const char* left_because;
    // The player opens the file through a symbolic link beside it, which names it.
    bool through_link = false;
};

void PrintTo(const CarriedByFile& carried, std::ostream* out) { *out << carried.name; }

std::optional<std::string> refused(const char* what, int err) {
    return std::string(what) + ": " + std::strerror(err);
}

// The kind of file system a folder is on, for saying why a row cannot run there.
std::string file_system_of(const fs::path& folder) {
    struct statfs fs_info {};
    if (::statfs(folder.c_str(), &fs_info) != 0) return "unknown";
    switch (static_cast<unsigned long>(fs_info.f_type)) {
        case 0xEF53: return "ext4";
        case 0x01021994: return "tmpfs";
        case 0x794C7630: return "overlayfs";
        case 0x58465342: return "xfs";
        case 0x9123683E: return "btrfs";
        default: break;
    }
    std::ostringstream out;
    out << "type 0x" << std::hex << fs_info.f_type;
    return out.str();
}

std::optional<std::string> given_access_list_and_note(const fs::path& p) {
    if (::chmod(p.c_str(), 0660) != 0) return refused("chmod", errno);
    if (const int err = test::set_attribute(p, test::access_list_name, test::nobody_may_read_and_write()); err != 0)
        return refused("this file system keeps no access list (u:nobody:rw)", err);
    if (const int err = test::set_attribute(p, "user.bryndlemarch.note", "drawn by hand"); err != 0)
        return refused("this file system keeps no user attributes", err);
    return std::nullopt;
}

const CarriedByFile carried_by_file[] = {
    {"AnAccessList",
     [](const fs::path& p) -> std::optional<std::string> {
         if (::chmod(p.c_str(), 0660) != 0) return refused("chmod", errno);
         const int err = test::set_attribute(p, test::access_list_name, test::nobody_may_read_and_write());
         if (err != 0) return refused("this file system keeps no access list (u:nobody:rw)", err);
         return std::nullopt;
     },
     nullptr},
    {"AUserAttribute",
     [](const fs::path& p) -> std::optional<std::string> {
         const int err = test::set_attribute(p, "user.bryndlemarch.note", "drawn by hand");
         if (err != 0) return refused("this file system keeps no user attributes", err);
         return std::nullopt;
     },
     nullptr},
    {"AnotherGroupOfThePlayers",
     [](const fs::path& p) -> std::optional<std::string> {
         const std::optional<gid_t> group = test::second_group_of_player();
         if (!group) return "the player belongs to no second group";
         if (::chown(p.c_str(), static_cast<uid_t>(-1), *group) != 0) return refused("chgrp", errno);
         return std::nullopt;
     },
     nullptr},
    // Only root can give a file away here, and root may make the new file that user's too.
    {"AnotherUsersWhenTheGameMayGiveItThem",
     [](const fs::path& p) -> std::optional<std::string> {
         if (::geteuid() != 0) return "only root can give a file to another user";
         if (::chown(p.c_str(), test::nobody_uid(), test::nobody_uid()) != 0) return refused("chown", errno);
         return std::nullopt;
     },
     nullptr},
    // Read-only by its mode, even for root, whom no mode stops.
    {"ReadOnly",
     [](const fs::path& p) -> std::optional<std::string> {
         if (::chmod(p.c_str(), 0444) != 0) return refused("chmod", errno);
         return std::nullopt;
     },
     " is read-only, so the game did not write over it."},
    {"MarkedImmutable",
     [](const fs::path& p) -> std::optional<std::string> {
         if (const int err = test::mark_immutable(p, true); err != 0) return refused("chattr +i", err);
         return std::nullopt;
     },
     " is read-only, so the game did not write over it."},
    // The flags an owner may set go with the file (tried in the test's data folder, under /tmp).
    {"MarkedNoDumpAndNoAccessTime",
     [](const fs::path& p) -> std::optional<std::string> {
         if (const int err = test::add_flags(p, FS_NODUMP_FL | FS_NOATIME_FL); err != 0)
             return "chattr +d +A is refused in the test's data folder " + p.parent_path().string() + " (" +
                    file_system_of(p.parent_path()) + "): " + std::strerror(err);
         return std::nullopt;
     },
     nullptr},
    // ln: the same file under a second name, which a new file would leave with the old text.
    {"WithASecondName",
     [](const fs::path& p) -> std::optional<std::string> {
         std::error_code ec;
         fs::create_hard_link(p, p.parent_path() / "Also mine.bmcamp", ec);
         if (ec) return "ln: " + ec.message();
         return std::nullopt;
     },
     " has another name (a hard link) that would keep the old text, so the game did not write over it."},
    // ln -s: the file the link names is written, with all it carries, and the link stays a link.
    {"AnAccessListAndAUserAttributeOpenedThroughALink", given_access_list_and_note, nullptr, true},
};

// The editor's toast as drawn, its lines read top to bottom and joined by spaces: whatever the
// player can read of it.
std::string drawn_toast(const EditorRun& run) {
    constexpr Color toast_ink = unit_color(1.0f, 0.84f, 0.25f);
    std::vector<hud_test::DrawnText> lines;
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(run.gfx.calls, run.state.font))
        if (t.color == toast_ink) lines.push_back(t);
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
    std::string text;
    for (const hud_test::DrawnText& line : lines) text += (text.empty() ? "" : " ") + line.text;
    return text;
}

class ACampaignFileOpenedAndSaved : public testing::TestWithParam<CarriedByFile> {};

// A campaign file of the player's, opened in the editor, changed and saved with "Save file": a
// file the game may write again keeps all it carried (its mode, access list, user attributes,
// flags, group and owner) and holds the change, also when opened through a link; a read-only one,
// or one with a second name, is left as it is, the campaign goes to a new file in the saves
// folder, and the notice names both with their folders. Saved again, the same new file.
TEST_P(ACampaignFileOpenedAndSaved, KeepsWhatItCarriedOrIsLeftForANewFile) {
    const CarriedByFile& carried = GetParam();
    EditorRun run;
    test::HeldDialog dialog;
    run.open_editor_from_title();
    name_campaign(run, U"Mine");
    const fs::path mine = write_campaign_elsewhere(run);
    const fs::path saved_anew = fs::path(run.data.root()) / "saves" / "Mine.bmcamp";
    // The folder goes at the end of the test, which an immutable file would stop.
    struct Unmark {
        fs::path path;
        ~Unmark() { (void)test::mark_immutable(path, false); }
    } unmark{mine};
    if (std::optional<std::string> cannot = carried.give(mine)) GTEST_SKIP() << *cannot;
    const test::FileCarries before = test::carries_of(mine);
    const std::string opened = read_file(mine);
    const fs::path link = mine.parent_path() / "Link to mine.bmcamp";
    if (carried.through_link) fs::create_symlink("Mine.bmcamp", link);
    const fs::path picked = carried.through_link ? link : mine;

    open_file(run, dialog, picked);
    ASSERT_EQ(run.state.editor->doc.name, "Mine");
    give_author(run, U"Someone");
    save_file(run);
    const std::string changed = campaign_to_json(run.state.editor->doc);
    ASSERT_NE(changed, opened);
    EXPECT_EQ(test::carries_of(mine), before);
    if (carried.through_link) {
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), "Mine.bmcamp");
    }
    if (carried.left_because == nullptr) {
        EXPECT_EQ(test::newest_toast(run.state.toasts), "Campaign saved: " + picked.string());
        EXPECT_EQ(read_file(mine), changed);
        EXPECT_FALSE(fs::exists(saved_anew));
        EXPECT_TRUE(test::temporaries_of(mine).empty());
        // Saved again: the same file, still carrying all it did.
        give_author(run, U"Someone else");
        save_file(run);
        EXPECT_EQ(test::newest_toast(run.state.toasts), "Campaign saved: " + picked.string());
        EXPECT_EQ(read_file(mine), campaign_to_json(run.state.editor->doc));
        EXPECT_EQ(test::carries_of(mine), before);
        EXPECT_FALSE(fs::exists(saved_anew));
        return;
    }
    const std::string notice =
        "Campaign saved: " + saved_anew.string() + ". " + picked.string() + carried.left_because;
    EXPECT_EQ(test::newest_toast(run.state.toasts), notice);
    until_shown(run, notice);
    EXPECT_EQ(drawn_toast(run), notice);
    EXPECT_EQ(read_file(mine), opened);
    EXPECT_EQ(read_file(saved_anew), changed);
    EXPECT_TRUE(test::temporaries_of(mine).empty());

    give_author(run, U"Someone else");
    save_file(run);
    EXPECT_EQ(test::newest_toast(run.state.toasts), notice);
    EXPECT_EQ(read_file(saved_anew), campaign_to_json(run.state.editor->doc));
    EXPECT_EQ(read_file(mine), opened);
    EXPECT_EQ(test::carries_of(mine), before);
    EXPECT_EQ(saved_files(saved_anew.parent_path()), std::vector<std::string>{"Mine.bmcamp"});
}

INSTANTIATE_TEST_SUITE_P(CampaignEditorFrame, ACampaignFileOpenedAndSaved, testing::ValuesIn(carried_by_file),
                         [](const testing::TestParamInfo<CarriedByFile>& info) { return info.param.name; });

// What another program does to the opened file while the game's new file waits to take its
// place, and how the notice goes on to tell why the file was left (none: it is written).
struct ChangedMeanwhile {
    const char* name;
    void (*change)(const fs::path& file);
    const char* left_because;
};

void PrintTo(const ChangedMeanwhile& changed, std::ostream* out) { *out << changed.name; }

constexpr const char* changed_outside = " was changed outside the game, so the game did not write over it.";

const ChangedMeanwhile changed_meanwhile[] = {
    {"Nothing", [](const fs::path&) {}, nullptr},
    {"ItsText",
     [](const fs::path& p) { std::ofstream(p, std::ios::binary | std::ios::trunc) << "{\"name\": \"the player's own\"}"; },
     changed_outside},
    {"ItsModeTo0600", [](const fs::path& p) { ASSERT_EQ(::chmod(p.c_str(), 0600), 0); }, changed_outside},
    // The same bytes, but another file: what was opened is gone from that name.
    {"AnotherFileInItsPlace",
     [](const fs::path& p) {
         const fs::path other = p.parent_path() / "other.part";
         fs::copy_file(p, other);
         fs::rename(other, p);
     },
     changed_outside},
    {"ASecondName", [](const fs::path& p) { fs::create_hard_link(p, p.parent_path() / "Also mine.bmcamp"); },
     " has another name (a hard link) that would keep the old text, so the game did not write over it."},
};

class AFileChangedJustBeforeTheRename : public testing::TestWithParam<ChangedMeanwhile> {};

// The writer stopped at the moment its new file is to take the opened file's place, and another
// program changing that file right then: the game looks at the file again before the rename, so
// what the other program did stays (its text, its mode), the campaign goes to a new file in the
// saves folder, and the notice says why the opened file was left.
TEST_P(AFileChangedJustBeforeTheRename, IsLeftWithWhatTheOtherProgramGaveIt) {
    const ChangedMeanwhile& meanwhile = GetParam();
    EditorRun run;
    test::HeldDialog dialog;
    run.open_editor_from_title();
    name_campaign(run, U"Mine");
    const fs::path mine = write_campaign_elsewhere(run);
    const fs::path saved_anew = fs::path(run.data.root()) / "saves" / "Mine.bmcamp";
    open_file(run, dialog, mine);
    give_author(run, U"Someone");
    const std::string changed = campaign_to_json(run.state.editor->doc);

    struct Seen {
        int renames = 0;
        bool temporary_ready = false;
        std::string text;
        mode_t mode = 0;
    } seen;
    {
        test::ScopedReplaceWatch watch([&](ReplaceStep step, const fs::path& temporary, const fs::path& target) {
            if (step != ReplaceStep::Renaming || target != mine) return;
            ++seen.renames;
            seen.temporary_ready = read_file(temporary) == changed;
            meanwhile.change(mine);
            seen.text = read_file(mine);
            seen.mode = mode_of(mine);
        });
        save_file(run);
    }
    ASSERT_EQ(seen.renames, 1);
    EXPECT_TRUE(seen.temporary_ready);
    EXPECT_TRUE(test::temporaries_of(mine).empty());
    if (meanwhile.left_because == nullptr) {
        EXPECT_EQ(test::newest_toast(run.state.toasts), "Campaign saved: " + mine.string());
        EXPECT_EQ(read_file(mine), changed);
        EXPECT_EQ(mode_of(mine), 0644u);
        EXPECT_FALSE(fs::exists(saved_anew));
        return;
    }
    EXPECT_EQ(test::newest_toast(run.state.toasts),
              "Campaign saved: " + saved_anew.string() + ". " + mine.string() + meanwhile.left_because);
    EXPECT_EQ(read_file(mine), seen.text);
    EXPECT_EQ(mode_of(mine), seen.mode);
    EXPECT_EQ(read_file(saved_anew), changed);
}

INSTANTIATE_TEST_SUITE_P(CampaignEditorFrame, AFileChangedJustBeforeTheRename, testing::ValuesIn(changed_meanwhile),
                         [](const testing::TestParamInfo<ChangedMeanwhile>& info) { return info.param.name; });

// The new file that replaces a player's campaign file, looked at after each step of the save: it
// is made 0600, and nobody but the game's own user may read it until it belongs to the old file's
// owner and group; then it gets the old file's access list and attributes, then its mode, and in
// the end carries all the old one did. The folder's default access list, which gives its group
// and everyone read, never reaches it.
TEST(CampaignEditorFrame, TheNewFileIsTheGamesOwnUntilItHasTheOldOwnerAndGroup) {
    EditorRun run;
    test::HeldDialog dialog;
    run.open_editor_from_title();
    name_campaign(run, U"Mine");
    const fs::path folder = fs::path(run.data.root()) / "shared";
    const fs::path mine = folder / "Mine.bmcamp";
    fs::create_directories(folder);
    const std::optional<gid_t> group = test::second_group_of_player();
    if (!group) GTEST_SKIP() << "the player belongs to no second group to give the file";
    const std::string everyone_reads = test::access_list_value(
        {{test::acl_user_obj, 7}, {test::acl_group_obj, 5}, {test::acl_other, 5}});
    if (const int err = test::set_attribute(folder, test::default_access_list_name, everyone_reads); err != 0)
        GTEST_SKIP() << "this file system keeps no access lists: " << std::strerror(err);
    std::ofstream(mine, std::ios::binary) << campaign_to_json(run.state.editor->doc);
    ASSERT_EQ(::chown(mine.c_str(), static_cast<uid_t>(-1), *group), 0);
    ASSERT_EQ(::chmod(mine.c_str(), 0640), 0);
    const std::string group_reads = test::access_list_value({{test::acl_user_obj, 6},
                                                             {test::acl_user, 4, test::nobody_uid()},
                                                             {test::acl_group_obj, 4},
                                                             {test::acl_mask, 4},
                                                             {test::acl_other, 0}});
    ASSERT_EQ(test::set_attribute(mine, test::access_list_name, group_reads), 0);
    const test::FileCarries before = test::carries_of(mine);
    ASSERT_NE(before.group, ::getegid());
    open_file(run, dialog, mine);
    give_author(run, U"Someone");

    struct Look {
        ReplaceStep step;
        test::FileCarries carries;
    };
    std::vector<Look> looks;
    {
        test::ScopedReplaceWatch watch([&](ReplaceStep step, const fs::path& temporary, const fs::path& target) {
            if (target == mine) looks.push_back(Look{step, test::carries_of(temporary)});
        });
        save_file(run);
    }
    EXPECT_EQ(test::newest_toast(run.state.toasts), "Campaign saved: " + mine.string());
    EXPECT_EQ(read_file(mine), campaign_to_json(run.state.editor->doc));
    EXPECT_EQ(test::carries_of(mine), before);

    std::vector<ReplaceStep> steps;
    for (const Look& look : looks) steps.push_back(look.step);
    ASSERT_EQ(steps, (std::vector<ReplaceStep>{ReplaceStep::Made, ReplaceStep::OwnerGiven, ReplaceStep::AttributesGiven,
                                               ReplaceStep::ModeGiven, ReplaceStep::Renaming,
                                               ReplaceStep::Exchanging}));
    for (const Look& look : looks) {
        SCOPED_TRACE(static_cast<int>(look.step));
        const test::FileCarries& now = look.carries;
        // Group and other bits are the access list's mask and other entry: none, none can read.
        if (now.owner != before.owner || now.group != before.group) {
            EXPECT_EQ(now.mode & 077, 0u) << now;
            EXPECT_EQ(now.owner, ::geteuid());
        }
    }
    const test::FileCarries& made = looks[0].carries;
    EXPECT_EQ(made.mode, 0600u) << made;
    EXPECT_NE(made.group, before.group) << "the new file had the old group from the start: nothing was shown";
    const test::FileCarries& owned = looks[1].carries;
    EXPECT_EQ(owned.owner, before.owner);
    EXPECT_EQ(owned.group, before.group);
    EXPECT_EQ(owned.mode & 077, 0u) << owned;
    EXPECT_EQ(looks[2].carries.attributes, before.attributes);
    EXPECT_EQ(looks[3].carries.mode, before.mode);
}

// On a disk that takes nothing more, a save that fails names the file it tried: the next number
// after the player's own file of the campaign's name; opened from a file, that file is named too,
// with its own reason, since no file could be written anywhere.
TEST(CampaignEditorFrame, AFailedSaveNamesTheFileItTried) {
    EditorRun run;
    test::HeldDialog dialog;
    const fs::path saves = fs::path(run.data.root()) / "saves";
    fs::create_directories(saves);
    std::ofstream(saves / "Tale.bmcamp", std::ios::binary) << "the player's own";
    run.open_editor_from_title();
    name_campaign(run, U"Tale");
    testing::internal::CaptureStderr();
    const auto save_on_a_full_disk = [&] {
        right_after_a_keep(run);
        test::ScopedFileSizeLimit full(16);
        ASSERT_TRUE(run.press_text("Save file"));
        wait_for_writes(process_writer());
    };
    save_on_a_full_disk();
    run.step();
    EXPECT_EQ(run.state.toasts.text, tr_args("save.failed", {(saves / "Tale-2.bmcamp").string(), reason_text(EFBIG)}));
    EXPECT_EQ(read_file(saves / "Tale.bmcamp"), "the player's own");
    EXPECT_EQ(saved_files(saves), std::vector<std::string>{"Tale.bmcamp"});
    // The notice of a file not written stays until the player closes it.
    close_toast(run);

    // Opened from a file elsewhere: that file is tried first, and it stays as it was.
    const fs::path elsewhere = write_campaign_elsewhere(run);
    const std::string mine = read_file(elsewhere);
    open_file(run, dialog, elsewhere);
    give_author(run, U"Someone");
    save_on_a_full_disk();
    run.step();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(test::newest_toast(run.state.toasts),
              tr_args("save.failed", {(saves / "Tale-2.bmcamp").string(), reason_text(EFBIG)}) + ". " +
                  tr_args("left.not_written", {elsewhere.string(), reason_text(EFBIG)}));
    EXPECT_EQ(read_file(elsewhere), mine);
    EXPECT_EQ(saved_files(saves), std::vector<std::string>{"Tale.bmcamp"});
    close_toast(run);

    // With room again, the same save writes that file.
    save_file(run);
    EXPECT_EQ(test::newest_toast(run.state.toasts), tr_args("campaign.saved", {elsewhere.string()}));
    EXPECT_EQ(read_file(elsewhere), campaign_to_json(run.state.editor->doc));
}

// A place that takes no new file beside the player's campaign file, made so after the file was
// opened; the save goes to the saves folder, and the notice names the place's true reason.
enum class RefusingPlace { FolderNotToBeWritten, ReadOnlyFileSystem, FullFileSystem };

struct RefusingPlaceRow {
    const char* name;
    RefusingPlace place;
};

void PrintTo(const RefusingPlaceRow& row, std::ostream* out) { *out << row.name; }

const RefusingPlaceRow refusing_places[] = {
    {"AFolderTheGameMayNotWrite", RefusingPlace::FolderNotToBeWritten},
    {"AReadOnlyFileSystem", RefusingPlace::ReadOnlyFileSystem},
    {"AFullFileSystem", RefusingPlace::FullFileSystem},
};

// Fills the file system of `folder` until it takes no more bytes.
void fill_file_system(const fs::path& folder) {
    const int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
}

class ACampaignWhosePlaceTakesNoFile : public testing::TestWithParam<RefusingPlaceRow> {};

// The player's campaign file, opened in the editor, changed and saved with "Save file" where its
// folder takes no new file (a chattr +i folder stands in, for root, for a folder of mode 0555), its
// file system is mounted read-only, or its file system is full: the opened file is left as it
// was, the campaign goes to a new file in the saves folder with the text the editor holds, and the
// notice names both files with their folders and the reason that held.
TEST_P(ACampaignWhosePlaceTakesNoFile, IsSavedInTheSavesFolderWithThePlacesReason) {
    const RefusingPlace place = GetParam().place;
    EditorRun run;
    test::HeldDialog dialog;
    run.open_editor_from_title();
    name_campaign(run, U"Mine");
    const fs::path folder = fs::path(run.data.root()) / "place";
    const fs::path saved_anew = fs::path(run.data.root()) / "saves" / "Mine.bmcamp";
    // Gone before the data folder: a mount over it, a mark that keeps it.
    std::optional<test::ScopedMount> mount;
    struct Unmark {
        fs::path path;
        bool marked = false;
        ~Unmark() {
            if (marked) (void)test::mark_immutable(path, false);
            ::chmod(path.c_str(), 0755);
        }
    } unmark{folder};
    if (place == RefusingPlace::FolderNotToBeWritten) {
        fs::create_directories(folder);
    } else {
        mount.emplace(folder, 256 * 1024);
        if (mount->refused()) GTEST_SKIP() << *mount->refused();
    }
    const fs::path mine = folder / "Mine.bmcamp";
    std::ofstream(mine, std::ios::binary) << campaign_to_json(run.state.editor->doc);
    ASSERT_EQ(::chmod(mine.c_str(), 0644), 0);
    open_file(run, dialog, mine);
    ASSERT_EQ(run.state.editor->doc.name, "Mine");
    give_author(run, U"Someone");
    const std::string opened = read_file(mine);

    std::string left;
    switch (place) {
        case RefusingPlace::FolderNotToBeWritten:
            if (::geteuid() == 0) {
                if (const int err = test::mark_immutable(folder, true); err != 0)
                    GTEST_SKIP() << "chattr +i is refused on " << folder << ": " << std::strerror(err);
                unmark.marked = true;
                left = tr_args("left.folder", {mine.string(), folder.string(), reason_text(EPERM)});
            } else {
                ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
                left = tr_args("left.folder", {mine.string(), folder.string(), reason_text(EACCES)});
            }
            break;
        case RefusingPlace::ReadOnlyFileSystem:
            if (std::optional<std::string> why = mount->make_read_only()) GTEST_SKIP() << *why;
            left = tr_args("left.folder", {mine.string(), folder.string(), reason_text(EROFS)});
            break;
        case RefusingPlace::FullFileSystem:
            fill_file_system(folder);
            left = tr_args("left.not_written", {mine.string(), reason_text(ENOSPC)});
            break;
    }
    save_file(run);
    EXPECT_EQ(test::newest_toast(run.state.toasts), tr_args("campaign.saved", {saved_anew.string()}) + ". " + left);
    EXPECT_EQ(read_file(mine), opened);
    EXPECT_EQ(read_file(saved_anew), campaign_to_json(run.state.editor->doc));
    EXPECT_TRUE(test::temporaries_of(mine).empty());
    EXPECT_TRUE(test::temporaries_of(saved_anew).empty());

    // Saved again: the file it wrote in the saves folder, the opened one still left.
    give_author(run, U"Someone else");
    save_file(run);
    EXPECT_EQ(test::newest_toast(run.state.toasts), tr_args("campaign.saved", {saved_anew.string()}) + ". " + left);
    EXPECT_EQ(read_file(saved_anew), campaign_to_json(run.state.editor->doc));
    EXPECT_EQ(read_file(mine), opened);
}

INSTANTIATE_TEST_SUITE_P(CampaignEditorFrame, ACampaignWhosePlaceTakesNoFile, testing::ValuesIn(refusing_places),
                         [](const testing::TestParamInfo<RefusingPlaceRow>& info) { return info.param.name; });

// Where nothing can be written at all (the folder of the opened file takes no new file, and the
// disk of the saves folder is full), the notice says the save failed, with every reason.
TEST(CampaignEditorFrame, ASaveThatLandsNowhereTellsEveryReason) {
    if (::geteuid() != 0) GTEST_SKIP() << "a folder the game may not write is made here with chattr +i, by root";
    EditorRun run;
    test::HeldDialog dialog;
    run.open_editor_from_title();
    name_campaign(run, U"Mine");
    const fs::path mine = write_campaign_elsewhere(run);
    const fs::path folder = mine.parent_path();
    struct Unmark {
        fs::path path;
        ~Unmark() { (void)test::mark_immutable(path, false); }
    } unmark{folder};
    open_file(run, dialog, mine);
    give_author(run, U"Someone");
    if (const int err = test::mark_immutable(folder, true); err != 0)
        GTEST_SKIP() << "chattr +i is refused on " << folder << ": " << std::strerror(err);
    right_after_a_keep(run);
    testing::internal::CaptureStderr();
    {
        test::ScopedFileSizeLimit full(16);
        ASSERT_TRUE(run.press_text("Save file"));
        wait_for_writes(process_writer());
    }
    run.step();
    testing::internal::GetCapturedStderr();
    const fs::path saves = fs::path(run.data.root()) / "saves";
    EXPECT_EQ(test::newest_toast(run.state.toasts),
              tr_args("save.failed", {(saves / "Mine.bmcamp").string(), reason_text(EFBIG)}) + ". " +
                  tr_args("left.folder", {mine.string(), folder.string(), reason_text(EPERM)}));
    EXPECT_FALSE(fs::exists(saves / "Mine.bmcamp"));
}

// A file of the player's and a folder named as a temporary file of the campaign file they opened
// (in the name an older game gave it, and in the writer's own form) stand beside it, elsewhere and
// in the saves folder: both stay as they are, with what they hold, and the campaign is written.
TEST(CampaignEditorFrame, FilesNamedAsTheSavesTemporaryStayAndTheSaveGoesAhead) {
    struct Case {
        const char* name;
        bool in_saves;
        bool folder_at_plain_name;  // else the file of notes is at "Mine.bmcamp~tmp"
    };
    const Case cases[] = {{"notes beside a file elsewhere", false, false},
                          {"a folder beside a file elsewhere", false, true},
                          {"notes in the saves folder", true, false},
                          {"a folder in the saves folder", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run;
        test::HeldDialog dialog;
        run.open_editor_from_title();
        name_campaign(run, U"Mine");
        fs::path mine = fs::path(run.data.root()) / "saves" / "Mine.bmcamp";
        if (c.in_saves) save_file(run);
        else mine = write_campaign_elsewhere(run);
        ASSERT_TRUE(fs::exists(mine));
        const fs::path plain_name = mine.parent_path() / "Mine.bmcamp~tmp";
        const fs::path marked_name = test::temporary_named(mine);
        const fs::path notes = c.folder_at_plain_name ? marked_name : plain_name;
        const fs::path folder = c.folder_at_plain_name ? plain_name : marked_name;
        std::ofstream(notes, std::ios::binary) << "the player's notes";
        fs::create_directories(folder);
        std::ofstream(folder / "inside.txt", std::ios::binary) << "kept inside";

        open_file(run, dialog, mine);
        ASSERT_EQ(run.state.editor->doc.name, "Mine");
        give_author(run, U"Someone");
        save_file(run);
        EXPECT_EQ(test::newest_toast(run.state.toasts), tr_args("campaign.saved", {mine.string()}));
        EXPECT_EQ(read_file(mine), campaign_to_json(run.state.editor->doc));
        EXPECT_EQ(read_file(notes), "the player's notes");
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_EQ(read_file(folder / "inside.txt"), "kept inside");
        std::vector<std::string> beside = saved_files(mine.parent_path());
        std::vector<std::string> expected = {mine.filename().string(), plain_name.filename().string(),
                                             marked_name.filename().string()};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(beside, expected);
    }
}

// A campaign file in the saves folder, opened, made read-only and saved: the save goes to -2.
// Another program changes -2; saved again, the save goes to -3, and the notice names each file
// left on the way with its own reason, in the order met: the opened file (read-only), then -2
// (changed outside the game), which keeps the other program's text. All of it is drawn, in the
// smallest window.
TEST(CampaignEditorFrame, EveryFileLeftOnTheWayIsNamedWithItsReason) {
    EditorRun run;
    run.input.window_size = run.input.screen_size = {800.0f, 500.0f};
    test::HeldDialog dialog;
    const fs::path saves = fs::path(run.data.root()) / "saves";
    run.open_editor_from_title();
    name_campaign(run, U"TheTaleOfTheLongWinter");
    save_file(run);
    const fs::path tale = saves / "TheTaleOfTheLongWinter.bmcamp";
    const fs::path second = saves / "TheTaleOfTheLongWinter-2.bmcamp";
    const fs::path third = saves / "TheTaleOfTheLongWinter-3.bmcamp";
    open_file(run, dialog, tale);
    const std::string opened = read_file(tale);
    ASSERT_EQ(::chmod(tale.c_str(), 0444), 0);
    give_author(run, U"One");
    save_file(run);
    const std::string read_only = tr_args("left.read_only", {tale.string()});
    EXPECT_EQ(test::newest_toast(run.state.toasts), tr_args("campaign.saved", {second.string()}) + ". " + read_only);
    EXPECT_EQ(read_file(second), campaign_to_json(run.state.editor->doc));

    std::ofstream(second, std::ios::binary | std::ios::trunc) << "{\"name\": \"another program's\"}";
    // The notice stays until the player has read it and closes it.
    close_toast(run);
    give_author(run, U"Two");
    save_file(run);
    const std::string notice = tr_args("campaign.saved", {third.string()}) + ". " + read_only + " " +
                               tr_args("left.changed", {second.string()});
    EXPECT_EQ(test::newest_toast(run.state.toasts), notice);
    until_shown(run, notice);
    EXPECT_EQ(drawn_toast(run), notice);
    EXPECT_EQ(read_file(tale), opened);
    EXPECT_EQ(read_file(second), "{\"name\": \"another program's\"}");
    EXPECT_EQ(read_file(third), campaign_to_json(run.state.editor->doc));
    EXPECT_EQ(saved_files(saves), (std::vector<std::string>{"TheTaleOfTheLongWinter-2.bmcamp",
                                                            "TheTaleOfTheLongWinter-3.bmcamp",
                                                            "TheTaleOfTheLongWinter.bmcamp"}));
}

// Whether the file system of `folder` exchanges two files in one step; why not, if it does not.
std::optional<std::string> exchange_refused_in(const fs::path& folder) {
    const fs::path a = folder / "exchange-a";
    const fs::path b = folder / "exchange-b";
    std::ofstream(a) << "a";
    std::ofstream(b) << "b";
    const int done = ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
    const int err = errno;
    fs::remove(a);
    fs::remove(b);
    if (done == 0) return std::nullopt;
    return "the file system of " + folder.string() + " (" + file_system_of(folder) +
           ") exchanges no files: " + std::strerror(err);
}

// What another program does to the opened file after the game's last look at it and before the
// exchange: the file it leaves there, by its inode, bytes and mode.
struct ChangedAtTheExchange {
    const char* name;
    void (*change)(const fs::path& file);
};

void PrintTo(const ChangedAtTheExchange& changed, std::ostream* out) { *out << changed.name; }

const ChangedAtTheExchange changed_at_the_exchange[] = {
    {"AnotherFileInItsPlace",
     [](const fs::path& p) {
         const fs::path other = p.parent_path() / "other.part";
         std::ofstream(other, std::ios::binary) << "{\"name\": \"put in its place\"}";
         fs::rename(other, p);
     }},
    {"ItsTextRewritten",
     [](const fs::path& p) { std::ofstream(p, std::ios::binary | std::ios::trunc) << "{\"name\": \"rewritten\"}"; }},
    {"ASecondName", [](const fs::path& p) { fs::create_hard_link(p, p.parent_path() / "Also mine.bmcamp"); }},
    {"ItsModeTo0444", [](const fs::path& p) { ASSERT_EQ(::chmod(p.c_str(), 0444), 0); }},
};

class AFileChangedAtTheExchange : public testing::TestWithParam<ChangedAtTheExchange> {};

// The writer held between its last look at the opened file and the exchange that puts the new
// file in its place, and another program changing the file right then: the game looks at what it
// swapped out, finds it is not the file it looked at, and exchanges the two back, so the other
// program's file stays as it made it (the same file, text and mode); the campaign goes to a new
// file in the saves folder with the "changed outside the game" notice.
TEST_P(AFileChangedAtTheExchange, IsExchangedBackAndTheSaveGoesToANewFile) {
    const ChangedAtTheExchange& meanwhile = GetParam();
    EditorRun run;
    test::HeldDialog dialog;
    run.open_editor_from_title();
    name_campaign(run, U"Mine");
    const fs::path mine = write_campaign_elsewhere(run);
    if (std::optional<std::string> refused = exchange_refused_in(mine.parent_path())) GTEST_SKIP() << *refused;
    const fs::path saved_anew = fs::path(run.data.root()) / "saves" / "Mine.bmcamp";
    open_file(run, dialog, mine);
    give_author(run, U"Someone");
    const std::string changed = campaign_to_json(run.state.editor->doc);

    struct Seen {
        int exchanges = 0;
        std::string text;
        mode_t mode = 0;
        ino_t inode = 0;
    } seen;
    {
        test::ScopedReplaceWatch watch([&](ReplaceStep step, const fs::path&, const fs::path& target) {
            if (step != ReplaceStep::Exchanging || target != mine) return;
            ++seen.exchanges;
            meanwhile.change(mine);
            seen.text = read_file(mine);
            seen.mode = mode_of(mine);
            struct stat st {};
            if (::stat(mine.c_str(), &st) == 0) seen.inode = st.st_ino;
        });
        save_file(run);
    }
    ASSERT_EQ(seen.exchanges, 1);
    struct stat st {};
    ASSERT_EQ(::stat(mine.c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, seen.inode);
    EXPECT_EQ(read_file(mine), seen.text);
    EXPECT_EQ(mode_of(mine), seen.mode);
    EXPECT_EQ(test::newest_toast(run.state.toasts),
              tr_args("campaign.saved", {saved_anew.string()}) + ". " + tr_args("left.changed", {mine.string()}));
    EXPECT_EQ(read_file(saved_anew), changed);
    EXPECT_TRUE(test::temporaries_of(mine).empty());
}

INSTANTIATE_TEST_SUITE_P(CampaignEditorFrame, AFileChangedAtTheExchange, testing::ValuesIn(changed_at_the_exchange),
                         [](const testing::TestParamInfo<ChangedAtTheExchange>& info) { return info.param.name; });

// As above, with the file's folder made immutable between the exchange and the exchange back, so
// that what was swapped out cannot go back: the game's text stays in the opened file, and the other
// program's text, which no name of its own can be given in that folder, is copied to a file of its
// own in the saves folder; the temporary's name it stood under cannot go either and is kept too.
// The notice says so, names every file and the reason, and a start-up afterwards keeps both.
TEST(CampaignEditorFrame, AFileChangedAtTheExchangeThatCannotGoBackIsKeptUnderANameOfItsOwn) {
    if (::geteuid() != 0) GTEST_SKIP() << "the folder is made immutable here with chattr +i, by root";
    EditorRun run;
    test::HeldDialog dialog;
    run.open_editor_from_title();
    name_campaign(run, U"Mine");
    const fs::path mine = write_campaign_elsewhere(run);
    const fs::path folder = mine.parent_path();
    if (std::optional<std::string> refused = exchange_refused_in(folder)) GTEST_SKIP() << *refused;
    struct Unmark {
        fs::path path;
        bool marked = false;
        ~Unmark() {
            if (marked) (void)test::mark_immutable(path, false);
        }
    } unmark{folder};
    open_file(run, dialog, mine);
    give_author(run, U"Someone");
    const std::string saved = campaign_to_json(run.state.editor->doc);
    const std::string theirs = "{\"name\": \"rewritten\"}";
    int refused_mark = 0;
    {
        test::ScopedReplaceWatch watch([&](ReplaceStep step, const fs::path&, const fs::path& target) {
            if (target != mine) return;
            if (step == ReplaceStep::Exchanging) std::ofstream(mine, std::ios::binary | std::ios::trunc) << theirs;
            if (step != ReplaceStep::ExchangingBack) return;
            refused_mark = test::mark_immutable(folder, true);
            unmark.marked = refused_mark == 0;
        });
        save_file(run);
    }
    if (refused_mark != 0) GTEST_SKIP() << "chattr +i is refused on " << folder << ": " << std::strerror(refused_mark);
    const fs::path kept = fs::path(run.data.root()) / "saves" / "Mine-changed.bmcamp";
    const std::vector<fs::path> stays = test::temporaries_of(mine);
    ASSERT_EQ(stays.size(), 1u);
    EXPECT_EQ(test::newest_toast(run.state.toasts),
              tr_args("campaign.saved", {mine.string()}) + ". " +
                  tr_args("left.kept_aside", {mine.string(), kept.string(), reason_text(EPERM)}) + " " +
                  tr_args("left.kept_also_in", {stays[0].string()}));
    EXPECT_EQ(read_file(mine), saved);
    EXPECT_EQ(read_file(kept), theirs);
    EXPECT_EQ(read_file(stays[0]), theirs);
    EXPECT_EQ(remove_leftover_temporaries().removed, 0u);
    EXPECT_EQ(read_file(kept), theirs);
}

// Where the folder takes the change, what was swapped out is renamed beside the file it came
// from, under a name no clean-up takes, the next free one when the player has a file of that name.
// (Here the exchange back fails because another program moved the game's new file away first.)
TEST(CampaignEditorFrame, AFileThatCannotGoBackIsRenamedBesideItsPlace) {
    EditorRun run;
    test::HeldDialog dialog;
    run.open_editor_from_title();
    name_campaign(run, U"Mine");
    const fs::path mine = write_campaign_elsewhere(run);
    const fs::path folder = mine.parent_path();
    if (std::optional<std::string> refused = exchange_refused_in(folder)) GTEST_SKIP() << *refused;
    std::ofstream(folder / "Mine-changed.bmcamp", std::ios::binary) << "a file of the player's";
    open_file(run, dialog, mine);
    give_author(run, U"Someone");
    const std::string saved = campaign_to_json(run.state.editor->doc);
    const std::string theirs = "{\"name\": \"rewritten\"}";
    {
        test::ScopedReplaceWatch watch([&](ReplaceStep step, const fs::path&, const fs::path& target) {
            if (target != mine) return;
            if (step == ReplaceStep::Exchanging) std::ofstream(mine, std::ios::binary | std::ios::trunc) << theirs;
            if (step == ReplaceStep::ExchangingBack) fs::rename(mine, folder / "moved.bmcamp");
        });
        save_file(run);
    }
    const fs::path kept = folder / "Mine-changed-2.bmcamp";
    EXPECT_EQ(test::newest_toast(run.state.toasts),
              tr_args("campaign.saved", {mine.string()}) + ". " +
                  tr_args("left.kept_aside", {mine.string(), kept.string(), reason_text(ENOENT)}));
    EXPECT_EQ(read_file(kept), theirs);
    EXPECT_EQ(read_file(folder / "Mine-changed.bmcamp"), "a file of the player's");
    EXPECT_EQ(read_file(folder / "moved.bmcamp"), saved);
    EXPECT_TRUE(test::temporaries_of(mine).empty());
}

// Every page fills the window with the background once a frame where it draws straight onto the
// window (direct mode, or a picture of the window's own size), and nothing else clears it; with a
// smaller picture, the window and the picture once each.
TEST(CampaignEditorFrame, EachPageClearsTheWindowOnceAndThePictureOnce) {
    struct Case {
        float w, h;
        uint32_t rows;  // 0: direct mode
        size_t clears;
    };
    const Case cases[] = {{1280.0f, 800.0f, 0, 1}, {1920.0f, 1080.0f, 1080, 1}, {2560.0f, 1440.0f, 1080, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        EditorRun run;
        run.input.window_size = run.input.screen_size = {c.w, c.h};
        run.open_editor_from_title();
        EXPECT_EQ(run.state.ui.virtual_rows, c.rows);
        const EditorPage pages[] = {editor_page::Campaign{}, editor_page::Mission{0},
                                    editor_page::Blocks{ScriptTarget{}, 0}};
        for (const EditorPage& page : pages) {
            SCOPED_TRACE(page.index());
            run.state.editor->page = page;
            run.step();
            ASSERT_TRUE(run.state.editor);
            ASSERT_EQ(run.state.editor->page, page);
            EXPECT_EQ(run.state.ui.pixel_target.has_value(), c.clears == 2);
            // The present of a smaller picture clears the window's edges on its own.
            EXPECT_EQ(std::count_if(run.gfx.calls.begin(), run.gfx.calls.end(),
                                    [](const GfxCall& call) {
                                        return call.op == GfxOp::Clear && call.color == Color{4, 3, 5, 255};
                                    }),
                      static_cast<std::ptrdiff_t>(c.clears));
            if (c.clears == 1) {
                EXPECT_EQ(run.gfx.count(GfxOp::Clear), 1u);
            }
        }
    }
}

TEST(CampaignEditorFrame, OpeningOverAnEmptyDocumentGivesOneMissionAndTheLanguage) {
    AppState state;
    state.menu.campaign = CampaignDoc{};
    state.menu.campaign.language.clear();
    state.menu.screen = CampaignFilesScreen{};
    hand_over_to_editor(state);
    ASSERT_TRUE(state.editor);
    EXPECT_EQ(state.editor->doc.missions.size(), 1u);
    EXPECT_EQ(state.editor->doc.language, current_language());
    EXPECT_TRUE(std::holds_alternative<TitleScreen>(*state.menu.screen));
}

}  // namespace
}  // namespace bm
