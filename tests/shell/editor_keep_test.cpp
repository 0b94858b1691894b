// The editor's once-a-second keep: it holds what the map painter has drawn and not yet stored by
// "Done", so a game ended by force (killed, its display lost) loses at most the last second; a
// keep that could not be written is told at once in the editor and written again at the next
// look, at Close and at the end until one lands. It waits behind the question the painter's Back
// asks, which stands until it is answered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "base/data_folder.h"
#include "base/json_writer.h"
#include "base/lang.h"
#include "base/result.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "campaign/kept_campaign.h"
#include "editor/map_paint_ops.h"
#include "save/game_json.h"
#include "shell/kept_campaign.h"
#include "tests/support/data_dir.h"
#include "tests/support/editor_pick.h"
#include "tests/support/file_attributes.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/map_page.h"

namespace bm {
namespace {

namespace fs = std::filesystem;
using test::FrameWindow;
using test::bytes_of;
using test::open_campaign_editor;
using test::press_text;

// What the store's record keeps once every write handed to the writer is done.
std::optional<CampaignDoc> kept_now() {
    wait_for_writes(process_writer());
    const std::string text = bytes_of(store_folder() / file_name_for_key(kept_campaign_key));
    if (text.empty()) return std::nullopt;
    Result<CampaignDoc> doc = read_kept_campaign(text);
    EXPECT_TRUE(doc) << doc.error();
    return doc ? std::optional<CampaignDoc>(std::move(*doc)) : std::nullopt;
}

TileKind kind_at(const Map& map, TilePoint t) {
    return map.t[static_cast<size_t>(t.y) * map.w + static_cast<size_t>(t.x)].k;
}

// Frames past the next look at the editor's campaign (50 ms a frame).
void past_a_look(FrameWindow& w) { w.steps(static_cast<int>(kept_campaign_period / 0.05) + 2); }

// A stroke of lava from the tile right of `from` over `length` tiles to the right, the button held
// a frame on each.
std::vector<TilePoint> paint_lava_stroke(FrameWindow& w, TilePoint from, int length) {
    press_text(w, tr("ed.terrain.lava"));
    std::vector<TilePoint> tiles;
    for (int i = 1; i <= length; ++i) tiles.push_back(TilePoint{from.x + i, from.y});
    for (size_t i = 0; i < tiles.size(); ++i) {
        const std::optional<Vec2> at = test::tile_point(w, tiles[i].x, tiles[i].y);
        if (!at) {
            ADD_FAILURE() << "tile " << tiles[i].x << "," << tiles[i].y << " is not in view";
            return {};
        }
        w.input.mouse = *at;
        w.input.left = {i == 0, true, false};
        w.step();
    }
    w.input.left = {false, false, true};
    w.step();
    return tiles;
}

// How a game ends with no chance to keep anything at its end (killed, its display lost): the
// writer finishes what it was given, and nothing else is written.
void end_by_force(std::optional<FrameWindow>& w) {
    wait_for_writes(process_writer());
    w.reset();
    test::forget_store_cache();
}

TEST(EditorKeep, StrokesNotYetDoneOutliveAGameEndedByForce) {
    test::ScopedDataDir data;
    std::vector<TilePoint> painted;
    {
        std::optional<FrameWindow> w(std::in_place);
        test::open_map_page(*w);
        const TilePoint core = test::painter_of(*w).game.map.core;
        painted = paint_lava_stroke(*w, TilePoint{core.x + 2, core.y + 3}, 4);
        ASSERT_EQ(painted.size(), 4u);
        for (const TilePoint t : painted) ASSERT_EQ(kind_at(test::painter_of(*w).game.map, t), TileKind::Lava);
        // The painter is still open: "Done" was never pressed.
        past_a_look(*w);
        ASSERT_TRUE(test::on_map_page(*w));
        end_by_force(w);
    }
    FrameWindow next;
    open_campaign_editor(next);
    EXPECT_EQ(next.state.toasts.text, tr_args("ed.kept_back", {next.state.editor->doc.name}));
    const MissionDoc& mission = next.state.editor->doc.missions.at(0);
    ASSERT_EQ(mission.map.kind, MapKind::Fixed);
    Result<Game> game = game_from_json(mission.map.game);
    ASSERT_TRUE(game) << game.error();
    for (const TilePoint t : painted) EXPECT_EQ(kind_at(game->map, t), TileKind::Lava);
}

// A stroke painted after the last look is lost by force; the one before it is not; and the keep
// does not write again while nothing changed.
TEST(EditorKeep, AKeepIsMadeAgainOnlyWhenThePainterOrTheCampaignChanged) {
    test::ScopedDataDir data;
    FrameWindow w;
    test::open_map_page(w);
    const TilePoint core = test::painter_of(w).game.map.core;
    paint_lava_stroke(w, TilePoint{core.x + 2, core.y + 3}, 2);
    past_a_look(w);
    wait_for_writes(process_writer());
    const uint64_t queued = w.state.kept_campaign.queued;
    EXPECT_GT(queued, 0u);
    w.steps(60);
    EXPECT_EQ(w.state.kept_campaign.queued, queued);
    paint_lava_stroke(w, TilePoint{core.x + 2, core.y + 4}, 1);
    past_a_look(w);
    EXPECT_EQ(w.state.kept_campaign.queued, queued + 1);
}

// How the store is made unwritable for a while: each row makes it so (or says why it cannot be
// made so here), and makes it writable again.
enum class Unwritable { Immutable, FullDisk };

struct StoreLock {
    Unwritable how;
    std::optional<test::ScopedFileSizeLimit> limit;
    bool marked = false;

    // Empty when the store is unwritable now, else why it cannot be made so.
    std::string lock() {
        fs::create_directories(store_folder());
        if (how == Unwritable::FullDisk) {
            // Smaller than the record of two missions, larger than what the terminal is told.
            limit.emplace(600);
            return {};
        }
        if (const int err = test::mark_immutable(store_folder(), true); err != 0)
            return std::string("chattr +i is refused on ") + store_folder().string() + ": " + std::strerror(err);
        marked = true;
        return {};
    }
    void unlock() {
        limit.reset();
        if (marked) (void)test::mark_immutable(store_folder(), false);
        marked = false;
    }
    ~StoreLock() { unlock(); }
};

// The part of the failed keep's notice before its reason.
std::string failed_keep_words() {
    const std::string text = tr_args("write.editor_campaign", {"\x01", store_folder().string()});
    return text.substr(0, text.find('\x01'));
}

bool tells_failed_keep(const FrameWindow& w) {
    const EditorState& ed = *w.state.editor;
    return ed.toasts->text && ed.toasts->text->starts_with(failed_keep_words()) && toast_stays(ed.toasts->kind);
}

class EditorKeepUnwritable : public testing::TestWithParam<Unwritable> {};

TEST_P(EditorKeepUnwritable, AFailedKeepIsToldAtOnceAndWrittenAgainUntilOneLands) {
    test::ScopedDataDir data;
    FrameWindow w;
    open_campaign_editor(w);
    StoreLock store{GetParam()};
    if (const std::string cannot = store.lock(); !cannot.empty()) GTEST_SKIP() << cannot;
    testing::internal::CaptureStderr();
    press_text(w, tr("ed.add_mission"));
    past_a_look(w);
    wait_for_writes(process_writer());
    w.steps(2);
    const std::string told = testing::internal::GetCapturedStderr();
    // Told in the editor at once, in the maker's words, and on the terminal only in those words.
    EXPECT_TRUE(tells_failed_keep(w)) << w.state.toasts.text.value_or("(no notice)");
    EXPECT_EQ(told.find(kept_campaign_key), std::string::npos) << told;
    size_t lines = 0;
    for (size_t at = told.find(failed_keep_words()); at != std::string::npos; at = told.find(failed_keep_words(), at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << told;
    EXPECT_FALSE(kept_now().has_value());

    // The failure's words name the store's folder.
    EXPECT_NE(w.state.toasts.text.value_or("").find(store_folder().string()), std::string::npos);

    // Writable again: the next look writes the two missions, and the failure's notice gives way to
    // the word that the work is kept now.
    store.unlock();
    past_a_look(w);
    std::optional<CampaignDoc> kept = kept_now();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->missions.size(), 2u);
    wait_for_writes(process_writer());
    w.steps(2);
    EXPECT_FALSE(tells_failed_keep(w)) << w.state.toasts.text.value_or("(no notice)");
    const std::string kept_words = tr_args("write.editor_campaign_kept", {store_folder().string()});
    EXPECT_EQ(w.state.toasts.text, kept_words);
    for (const WaitingToast& waiting : w.state.toasts.waiting) EXPECT_FALSE(waiting.text.starts_with(failed_keep_words()));

    // A change made while the store is unwritable, the store freed, and the game ended before the
    // next look: the end writes the latest change.
    ASSERT_EQ(store.lock(), "");
    press_text(w, tr("ed.add_mission"));
    past_a_look(w);
    wait_for_writes(process_writer());
    ASSERT_TRUE(kept_now());
    EXPECT_EQ(kept_now()->missions.size(), 2u);
    store.unlock();
    keep_campaign_at_end(w.state, process_store());
    kept = kept_now();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->missions.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Stores, EditorKeepUnwritable, testing::Values(Unwritable::Immutable, Unwritable::FullDisk),
                         [](const testing::TestParamInfo<Unwritable>& info) {
                             return info.param == Unwritable::Immutable ? std::string("Immutable")
                                                                        : std::string("FullDisk");
                         });

// The painter's Back asked and not yet answered when a keep fails: the question stands, past its
// own time too, while the failure waits behind it; Esc then leaves the painter as the question
// said, and the failure is told.
class BackAsked : public testing::TestWithParam<const char*> {};

TEST_P(BackAsked, AFailedKeepWaitsUntilTheQuestionIsAnswered) {
    test::ScopedDataDir data;
    FrameWindow w;
    w.state.settings.language = GetParam();
    w.state.settings_changed = true;
    w.step();
    ASSERT_EQ(current_language(), GetParam());
    test::open_map_page(w);
    const TilePoint core = test::painter_of(w).game.map.core;
    paint_lava_stroke(w, TilePoint{core.x + 2, core.y + 3}, 2);
    press_text(w, tr("ed.back"));
    const std::string question = tr("ed.map_leave_ask");
    ASSERT_EQ(w.state.toasts.text, question);
    StoreLock store{Unwritable::FullDisk};
    ASSERT_EQ(store.lock(), "");
    past_a_look(w);
    wait_for_writes(process_writer());
    w.steps(2);
    EXPECT_EQ(w.state.toasts.text, question);
    EXPECT_TRUE(std::any_of(w.state.toasts.waiting.begin(), w.state.toasts.waiting.end(),
                            [](const WaitingToast& t) { return t.text.starts_with(failed_keep_words()); }));
    w.steps(static_cast<int>(toast_seconds / 0.05) + 10);
    EXPECT_EQ(w.state.toasts.text, question);
    ASSERT_TRUE(test::on_map_page(w));
    w.key(key_escape);
    EXPECT_FALSE(test::on_map_page(w));
    w.step();
    EXPECT_TRUE(tells_failed_keep(w)) << w.state.toasts.text.value_or("(no notice)");
}

INSTANTIATE_TEST_SUITE_P(Languages, BackAsked, testing::Values("en", "fi"));

// A record of an older game holds the campaign as a text inside the record: it still reads.
TEST(EditorKeep, ARecordHoldingTheCampaignAsATextStillReads) {
    CampaignDoc doc = new_campaign_doc();
    doc.name = "Old \"quoted\" tale";
    add_mission(doc);
    add_mission(doc);
    JsonWriter w = json_writer(JsonLayout::Compact);
    json_begin_object(w);
    json_key(w, "campaign");
    json_write_string(w, campaign_to_json(doc, JsonLayout::Compact));
    json_key(w, "opened");
    json_write_null(w);
    json_end_object(w);
    Result<CampaignDoc> old = read_kept_campaign(w.out);
    ASSERT_TRUE(old) << old.error();
    EXPECT_EQ(*old, doc);
    // This game writes it as the object it is.
    const std::string text = kept_campaign_text(doc);
    EXPECT_TRUE(text.starts_with("{\"campaign\":{")) << text.substr(0, 40);
    Result<CampaignDoc> now = read_kept_campaign(text);
    ASSERT_TRUE(now) << now.error();
    EXPECT_EQ(*now, doc);
}

}  // namespace
}  // namespace bm
