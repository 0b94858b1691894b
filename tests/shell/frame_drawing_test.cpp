// Tests of what the running frame draws from the shell's state: planned walls and the debug
// shapes on the map, the debug ping line, the title's demo world without a HUD, the co-op end
// screens, the offline outcome of the lobby's and the download's requests, and the tool tooltip.
#include "shell/frame_drawing.h"
#include "shell/main_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "base/lang.h"
#include "campaign/builtin_missions.h"
#include "campaign/carry_over.h"
#include "gfx/recording_gfx.h"
#include "gfx/text_widgets.h"
#include "scene/screen_camera.h"
#include "shell/match_start.h"
#include "tests/support/frame_window.h"
#include "tests/ui/drawn_text.h"
#include "ui/tools.h"

namespace bm {
namespace {

// A window of 1280 x 800 in English, frames 50 ms apart, no sound.
struct Screen : test::FrameWindow {
    Screen() : FrameWindow(test::DataFolder::English) {}
    // Presses the middle of the last drawn menu rectangle of that item.
    void click(MenuItemTag tag, int32_t arg = 0) { FrameWindow::click(tag, arg); }
    bool shows(const std::string& text) const {
        for (const hud_test::DrawnText& t : hud_test::drawn_texts(gfx.calls, state.font))
            if (t.text.find(text) != std::string::npos) return true;
        return false;
    }
    // Title, New game, Start, then Escape closes the new game's help.
    void start_free_game() {
        click(MenuItemTag::NewGame);
        click(MenuItemTag::StartNewGame);
        key(key_escape);
        ASSERT_FALSE(state.game.demo);
        ASSERT_FALSE(state.hud.help_shown);
    }
    Vec2 window_of(float x, float height, float z) const {
        const ScreenMetrics screen{1280.0f, 800.0f, 1.0f};
        return project_to_screen(screen_matrix(state.cam, state.cam_follow, screen), Vec3{x, height, z}, screen);
    }
};

// The streamed meshes of the frame whose vertices all carry this colour (alpha not compared).
std::vector<const GfxCall*> meshes_in(const RecordingGfx& gfx, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<const GfxCall*> out;
    for (const GfxCall& c : gfx.calls) {
        if (c.op != GfxOp::DrawMesh || c.vertices.empty()) continue;
        const bool all = std::all_of(c.vertices.begin(), c.vertices.end(), [&](const MeshVertex& v) {
            return v.color[0] == r && v.color[1] == g && v.color[2] == b;
        });
        if (all) out.push_back(&c);
    }
    return out;
}

// Where the world shapes begin: the camera set for them after the 3D view drew its chunks, into
// the interface's picture or, without one, onto the window. None when no camera follows the view.
std::optional<size_t> shapes_camera(const AppState& state, const RecordingGfx& gfx) {
    size_t last_chunk = 0;
    for (size_t i = 0; i < gfx.calls.size(); ++i)
        if (gfx.calls[i].op == GfxOp::DrawKeptMesh) last_chunk = i;
    const uint32_t surface = state.ui.virtual_rows != 0 && state.ui.pixel_target ? state.ui.pixel_target->target.id : 0;
    for (size_t i = last_chunk; i < gfx.calls.size(); ++i)
        if (gfx.calls[i].op == GfxOp::SetCamera3D) {
            if (gfx.calls[i].handle != surface) return std::nullopt;
            return i;
        }
    return std::nullopt;
}

TEST(FrameDrawing, AWallPlannedWithTheWallToolIsDrawnAsAWireBox) {
    Screen s;
    s.start_free_game();
    Game& game = s.state.game;
    s.state.hud.current_tool = Tool{ToolTag::Wall, 0};
    // An owned floor tile near the Soul Core, off the HUD.
    std::optional<TilePoint> floor;
    for (int32_t r = 1; r < 10 && !floor; ++r)
        for (int32_t dy = -r; dy <= r && !floor; ++dy)
            for (int32_t dx = -r; dx <= r && !floor; ++dx) {
                const int32_t x = game.map.core.x + dx, y = game.map.core.y + dy;
                const Tile& t = game.map.t[static_cast<size_t>(y) * game.map.w + static_cast<size_t>(x)];
                const Vec2 p = s.window_of(x + 0.5f, 0.0f, y + 0.5f);
                if (t.k == TileKind::Floor && t.o == Side::Player && p.x > 300 && p.x < 1000 && p.y > 200 && p.y < 600)
                    floor = TilePoint{x, y};
            }
    ASSERT_TRUE(floor);
    const float gold = game.gold;
    s.press_at(s.window_of(floor->x + 0.5f, 0.0f, floor->y + 0.5f));
    ASSERT_EQ(game.wall_plans.size(), 1u);
    EXPECT_EQ(game.gold, gold - 50.0f);
    s.step();

    // Twelve edges of the violet box over the tile, drawn through the view's camera into the
    // interface's picture after the view was copied there.
    const std::vector<const GfxCall*> edges = meshes_in(s.gfx, 191, 114, 255);
    ASSERT_EQ(edges.size(), 12u);
    const std::optional<size_t> camera = shapes_camera(s.state, s.gfx);
    ASSERT_TRUE(camera);
    EXPECT_GT(static_cast<size_t>(edges.front() - s.gfx.calls.data()), *camera);
    for (const GfxCall* e : edges) {
        ASSERT_EQ(e->vertices.size(), 4u);
        for (const MeshVertex& v : e->vertices) {
            EXPECT_NEAR(v.position.x, floor->x + 0.5f, 0.45f);
            EXPECT_NEAR(v.position.z, floor->y + 0.5f, 0.45f);
            EXPECT_GE(v.position.y, -0.03f);
            EXPECT_LE(v.position.y, 0.93f);
        }
    }
    // The HUD is drawn after the box, in interface pixels again.
    EXPECT_EQ(s.gfx.calls[static_cast<size_t>(edges.back() - s.gfx.calls.data()) + 1].op, GfxOp::SetCamera2D);
}

TEST(FrameDrawing, TriggerZonesAndUnitPathsShowWhileTheirDebugDisplaysAreOn) {
    Screen s;
    s.start_free_game();
    Game& game = s.state.game;
    game.paused = true;  // the units keep the paths given here
    CampaignDoc doc;
    MissionDoc mission;
    ZoneDoc zone;
    zone.name = "abc";
    zone.shape = "circle";
    zone.at = MapPoint{10.0f, 12.0f};
    zone.radius = 3.0f;
    mission.zones.push_back(zone);
    doc.missions.push_back(mission);
    s.state.played_campaign = doc;
    s.state.played_mission = 0;
    const auto worker = std::find_if(game.ents.begin(), game.ents.end(), [](const Ent& e) { return e.alive && e.side == 0; });
    ASSERT_NE(worker, game.ents.end());
    const TileIndex here = static_cast<TileIndex>(std::floor(worker->y)) * game.map.w + static_cast<TileIndex>(std::floor(worker->x));
    for (Ent& e : game.ents) e.path.clear();  // only this unit walks
    worker->path = {here + 1, here + 2, here + 2 + game.map.w};

    const auto zone_discs = [&] {
        size_t n = 0;
        for (const GfxCall& c : s.gfx.calls)
            if (c.op == GfxOp::DrawMesh && c.vertices.size() == 49 && std::fabs(c.vertices[0].position.x - 10.5f) < 1e-4f &&
                std::fabs(c.vertices[0].position.z - 12.5f) < 1e-4f && std::abs(c.vertices[0].color[0] - 187) <= 1 &&
                std::abs(c.vertices[0].color[1] - 111) <= 1 && std::abs(c.vertices[0].color[2] - 252) <= 1)
                ++n;
        return n;
    };
    // The viewer's side colour (1, 0.85, 0.45).
    const auto path_lines = [&] { return meshes_in(s.gfx, 255, 216, 114).size(); };

    s.step();
    EXPECT_EQ(zone_discs(), 0u);
    EXPECT_EQ(path_lines(), 0u);
    EXPECT_FALSE(shapes_camera(s.state, s.gfx));

    s.state.settings.debug_trigger_zones = true;
    s.step();
    EXPECT_EQ(zone_discs(), 1u);
    EXPECT_EQ(path_lines(), 0u);

    s.state.settings.debug_trigger_zones = false;
    s.state.settings.debug_path_lines = true;
    s.step();
    EXPECT_EQ(zone_discs(), 0u);
    EXPECT_EQ(path_lines(), 3u);  // from the unit through its three path tiles
    EXPECT_TRUE(shapes_camera(s.state, s.gfx));
}

TEST(FrameDrawing, ThePingLineReadsTheLobbyClient) {
    Screen s;
    s.state.settings.debug_ping = true;
    s.step();
    EXPECT_TRUE(s.shows("ping no match"));
    // No relay is ever open here, so the frame's own lobby upkeep leaves the lobby offline; the
    // figures are the lobby client's as the drawing takes them.
    s.state.lobby.connected = true;
    s.state.lobby.ping_ms = 42;
    const ScreenContext ctx = screen_context(s.state, s.input);
    EXPECT_TRUE(ctx.debug.lobby_connected);
    EXPECT_EQ(ctx.debug.ping, 42.0f);
    s.gfx.calls.clear();
    draw_debug_lines(s.gfx, s.state.font, s.state.ui, s.state.settings, ctx.debug);
    EXPECT_TRUE(s.shows("ping 42 ms"));
}

TEST(FrameDrawing, TheTitlesDemoWorldShowsNoHudUnderAnyMenu) {
    Screen s;
    ASSERT_TRUE(s.state.game.demo);
    const std::string workers = tr("hud.workers");
    s.click(MenuItemTag::NewGame);
    ASSERT_TRUE(s.state.menu.screen && std::holds_alternative<NewGameScreen>(*s.state.menu.screen));
    s.step();
    EXPECT_FALSE(s.shows(workers));
    EXPECT_TRUE(s.state.hud.panels.empty());

    // A running match shows its HUD under the new-game screen.
    s.click(MenuItemTag::StartNewGame);
    s.key(key_escape);
    s.key(key_escape);
    ASSERT_TRUE(s.state.menu.screen && std::holds_alternative<PauseScreen>(*s.state.menu.screen));
    EXPECT_TRUE(s.shows(workers));
    EXPECT_FALSE(s.state.hud.panels.empty());
}

TEST(FrameDrawing, TheLobbysRequestsAndTheDownloadEndOfflineWithAMessage) {
    Screen s;
    const std::string offline = tr("net.status_offline");
    struct Case {
        const char* name;
        MenuItemTag item;
    };
    for (const Case& c : {Case{"create match", MenuItemTag::CreateMatch}, Case{"join by code", MenuItemTag::JoinByCode},
                          Case{"start co-op campaign", MenuItemTag::CoopCreate}}) {
        SCOPED_TRACE(c.name);
        s.state.menu.screen = TitleScreen{};
        s.step();
        s.click(MenuItemTag::Multiplayer);
        ASSERT_TRUE(s.state.menu.screen && std::holds_alternative<LobbyScreen>(*s.state.menu.screen));
        s.state.menu.fields[0] = "abc123";
        s.now += 5.0;  // the toast of an earlier case has gone
        s.step();
        EXPECT_FALSE(s.state.toasts.text);
        s.click(c.item);
        EXPECT_EQ(s.state.toasts.text, offline);
        EXPECT_EQ(s.state.menu.account_message, offline);
        EXPECT_TRUE(s.state.lobby.outbox.empty());
        s.step();
        EXPECT_TRUE(s.shows(offline));
    }

    // The download fails at once; it says so when the lobby's message has had its time, and
    // its "downloading" line, out of date by then, is never shown.
    s.state.menu.screen = TitleScreen{};
    s.step();
    s.click(MenuItemTag::Standalone);
    EXPECT_FALSE(s.state.cloud.download_pending);
    EXPECT_EQ(s.state.toasts.text, offline);
    EXPECT_TRUE(s.shows(offline));
    EXPECT_EQ(s.toast(), tr("standalone.failed"));
    s.now += 4.0;
    s.step();
    EXPECT_EQ(s.state.toasts.text, tr("standalone.failed"));
    EXPECT_TRUE(s.shows(tr("standalone.failed")));
}

// The end screen's button labels of the last frame, in drawing order.
std::vector<uint8_t> end_kinds(const AppState& state) {
    std::vector<uint8_t> out;
    for (const auto& [rect, kind] : state.hud.end_buttons) out.push_back(kind);
    return out;
}

TEST(FrameDrawing, ACoopMissionPlayedAloneEndsWithTheCoopButtons) {
    Screen s;
    s.click(MenuItemTag::Multiplayer);
    s.click(MenuItemTag::CoopMissionNext);  // the first mission that fits co-op play
    s.click(MenuItemTag::CoopSolo);
    ASSERT_TRUE(s.state.coop_local_start);
    ASSERT_TRUE(s.state.game.mission);
    const uint64_t first = s.state.game.mission->index;
    s.state.hud.help_shown = false;

    s.state.game.state = 2;  // lost
    s.step();
    EXPECT_EQ(s.state.hud.end_role, 1);
    EXPECT_TRUE(s.state.hud.coop_has_next);
    EXPECT_EQ(end_kinds(s.state), (std::vector<uint8_t>{1, 2}));
    EXPECT_TRUE(s.shows(tr("end.again")));
    EXPECT_TRUE(s.shows(tr("net.leave")));
    EXPECT_FALSE(s.shows(tr("end.campaign")));
    s.click_end(1);  // the same mission again
    ASSERT_TRUE(s.state.game.mission);
    EXPECT_EQ(s.state.game.mission->index, first);
    EXPECT_EQ(s.state.game.state, 0);

    s.state.game.state = 1;  // won
    s.step();
    EXPECT_EQ(end_kinds(s.state), (std::vector<uint8_t>{1, 2}));
    EXPECT_TRUE(s.shows(tr("end.next")));
    s.click_end(1);
    ASSERT_TRUE(s.state.game.mission);
    EXPECT_EQ(s.state.game.mission->index, step_coop_builtin_mission(first, 1));

    // The last co-op mission won ends the campaign: one button, back to the title.
    uint64_t last = first;
    while (step_coop_builtin_mission(last, 1) > last) last = step_coop_builtin_mission(last, 1);
    s.state.game.mission->index = last;
    s.state.game.state = 1;
    s.step();
    EXPECT_FALSE(s.state.hud.coop_has_next);
    EXPECT_EQ(end_kinds(s.state), (std::vector<uint8_t>{2}));
    EXPECT_TRUE(s.shows(tr("net.coop_run_over")));
    s.click_end(2);
    EXPECT_TRUE(s.state.game.demo);
    EXPECT_TRUE(s.state.menu.screen && std::holds_alternative<TitleScreen>(*s.state.menu.screen));
}

TEST(FrameDrawing, ACoopRunShowsTheHostAndTheGuestWhatTheyMayDo) {
    Screen s;
    s.click(MenuItemTag::Multiplayer);
    s.click(MenuItemTag::CoopSource);  // the league
    s.click(MenuItemTag::CoopSolo);
    ASSERT_TRUE(s.state.coop_campaign_run);
    ASSERT_TRUE(s.state.coop_local_start);
    s.state.hud.help_shown = false;
    s.state.menu.screen.reset();  // the mission's story page
    const uint64_t first = s.state.coop_run.mission;

    // A win moves the run on; the host may start the next mission here.
    s.state.game.state = 1;
    s.step();
    ASSERT_EQ(s.state.coop_run.step, 1);
    EXPECT_EQ(s.state.hud.end_role, 1);
    EXPECT_EQ(end_kinds(s.state), (std::vector<uint8_t>{1, 2}));
    EXPECT_TRUE(s.shows(tr("end.next")));
    EXPECT_FALSE(s.shows(tr("net.coop_wait_host")));
    s.click_end(1);
    EXPECT_EQ(s.state.coop_run.mission, first + 1);
    EXPECT_EQ(s.state.game.state, 0);
    s.step();
    s.state.menu.screen.reset();  // the next mission's story page

    // A run that came from the lobby: the host asks the lobby for the next mission and then waits
    // with the guests; a guest only waits.
    s.state.coop_local_start = false;
    s.state.game.state = 1;
    s.step();
    EXPECT_EQ(end_kinds(s.state), (std::vector<uint8_t>{1, 2}));
    s.click_end(1);
    EXPECT_TRUE(s.state.coop_run.announced);
    EXPECT_TRUE(s.state.hud.coop_next_requested);
    EXPECT_EQ(end_kinds(s.state), (std::vector<uint8_t>{2}));
    EXPECT_TRUE(s.shows(tr("net.leave")));
    EXPECT_TRUE(s.shows(tr("net.coop_wait_host")));

    s.state.coop_run.announced = false;
    s.state.game.viewer_side = 2;
    s.step();
    EXPECT_EQ(s.state.hud.end_role, 0);
    EXPECT_FALSE(s.state.hud.coop_next_requested);
    EXPECT_EQ(end_kinds(s.state), (std::vector<uint8_t>{2}));
    EXPECT_TRUE(s.shows(tr("net.coop_wait_host")));
    s.state.coop_run.step = 0;  // the run is over
    s.step();
    EXPECT_EQ(end_kinds(s.state), (std::vector<uint8_t>{2}));
    EXPECT_TRUE(s.shows(tr("net.coop_run_over")));
    EXPECT_FALSE(s.shows(tr("net.coop_wait_host")));
}

TEST(FrameDrawing, MatchesOutsideACoopRunKeepTheirOwnEndButtons) {
    Screen s;
    s.start_free_game();
    s.state.game.state = 1;
    s.step();
    EXPECT_EQ(s.state.hud.end_role, 2);
    EXPECT_EQ(end_kinds(s.state), (std::vector<uint8_t>{0}));
    EXPECT_TRUE(s.shows(tr("end.new")));
}

}  // namespace
}  // namespace bm

namespace bm {
namespace {

// The palette button of a tool slot hovered as a player does: its category opened, the pointer
// moved over it. True once its tooltip is drawn.
bool hover_palette_slot(Screen& s, uint64_t slot) {
    for (uint64_t c = 0; c < tool_category_count; ++c) {
        const std::span<const uint64_t> slots = tool_category(c).slots;
        if (std::find(slots.begin(), slots.end(), slot) == slots.end()) continue;
        for (const HudButton& b : s.state.hud.buttons) {
            if (b.kind != 0 || b.slot != c) continue;
            s.click_ui(Vec2{b.rect.x + b.rect.w / 2, b.rect.y + b.rect.h / 2});
            break;
        }
    }
    for (const HudButton& b : s.state.hud.buttons) {
        if (b.kind != 1 || b.slot != slot) continue;
        const float f = interface_factor(s.state.ui);
        s.input.mouse = Vec2{(b.rect.x + b.rect.w / 2) / f, (b.rect.y + b.rect.h / 2) / f};
        s.step();
        return s.shows(tool_info(tool_at_slot(slot)).name);
    }
    return false;
}

// Whether the library still has to learn Summon is the match's to say: a mission that knows it
// from the start never tells the player to research it.
TEST(FrameDrawing, TheSummonTooltipFollowsWhatTheMatchKnows) {
    constexpr uint64_t summon = 11;
    struct Case {
        const char* name;
        std::function<void(Screen&)> start;
        bool research;
    };
    const Case cases[] = {
        {"the tutorial, which knows it", [](Screen& s) {
             s.click(MenuItemTag::Tutorial);
             s.click(MenuItemTag::Resume);
         }, false},
        {"a free game, whose library learns it", [](Screen& s) { s.start_free_game(); }, true},
    };
    for (const Case& c : cases) {
        Screen s;
        c.start(s);
        s.steps(2);
        ASSERT_FALSE(s.state.menu.screen.has_value()) << c.name;
        ASSERT_TRUE(hover_palette_slot(s, summon)) << c.name << ": no tooltip";
        // The tooltip wraps its lines at 30 characters on this window.
        EXPECT_EQ(s.shows(wrap_text(tr("msg.tool_research"), 30).front()), c.research) << c.name;
        EXPECT_FALSE(s.shows(wrap_text(tr("msg.tool_locked"), 30).front())) << c.name;
        if (!c.research) {
            EXPECT_FALSE(s.shows("library")) << c.name << ": the description still speaks of research";
        }
    }
}

}  // namespace
}  // namespace bm
