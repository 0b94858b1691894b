// editor_state: the whole state of the open campaign editor, its pages, the actions a frame asks
// of its caller, and the opening of the editor over a campaign document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "campaign/campaign_doc.h"
#include "campaign/campaign_limits.h"
#include "campaign/custom_mission.h"
#include "editor/block_editor_state.h"
#include "editor/map_painter.h"
#include "gfx/frame_input.h"
#include "gfx/geometry.h"
#include "gfx/pixel_presentation.h"
#include "menu/toast_queue.h"
#include "scene/scene_cache.h"
#include "scene/scene_frame.h"

namespace bm {

// The open list of a choice box: copies of its entries, the box that owns it, its rectangle in
// interface pixels, the first entry shown and how many rows show (1 to 16).
struct ChoicePopup {
    std::vector<std::string> entries;
    uint64_t owner = 0;
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    size_t first = 0;
    size_t rows = 1;
};

// The entry picked this frame from the open list, and the choice box it belongs to.
struct WidgetPick {
    uint64_t box = 0;
    size_t index = 0;
};

// Where a link being dragged starts: the next dot, or a branch slot (the free slot included).
enum class LinkEndKind : uint8_t { Next, Branch };
struct LinkEnd {
    LinkEndKind kind = LinkEndKind::Next;
    size_t slot = 0;  // Branch only
    bool operator==(const LinkEnd&) const = default;
};

struct LinkDrag {
    size_t mission = 0;
    LinkEnd end;
};

// A card pressed or dragged: `grab` is the pointer minus the card's corner at the press.
struct CardDrag {
    size_t mission = 0;
    Vec2 grab;
    bool moved = false;
};

// The mission graph's view offset (interface pixels, never saved) and its drags.
struct GraphState {
    Vec2 pan;
    std::optional<Vec2> pan_last;
    std::optional<LinkDrag> link_drag;
    std::optional<CardDrag> card_drag;
};

enum class MissionTab : uint8_t { General = 0, Goals = 1, Map = 2, Scripts = 3 };

// The page the editor shows; every mission index is below the campaign's mission count.
namespace editor_page {
struct Blocks {
    ScriptTarget target;
    size_t mission = 0;
    bool operator==(const Blocks&) const = default;
};
struct Campaign {
    bool operator==(const Campaign&) const = default;
};
struct Mission {
    size_t mission = 0;
    bool operator==(const Mission&) const = default;
};
struct Map {
    size_t mission = 0;
    bool operator==(const Map&) const = default;
};
}  // namespace editor_page
using EditorPage = std::variant<editor_page::Blocks, editor_page::Campaign, editor_page::Mission, editor_page::Map>;

// What one editor frame asks its caller to carry out.
namespace editor_action {
struct None {
    bool operator==(const None&) const = default;
};
struct Close {
    bool operator==(const Close&) const = default;
};
struct TestMission {
    size_t mission = 0;
    bool operator==(const TestMission&) const = default;
};
struct Play {
    bool operator==(const Play&) const = default;
};
struct SaveFile {
    bool operator==(const SaveFile&) const = default;
};
struct OpenFileDialog {
    bool operator==(const OpenFileDialog&) const = default;
};
struct SaveOnline {
    bool operator==(const SaveOnline&) const = default;
};
struct RefreshOnline {
    bool operator==(const RefreshOnline&) const = default;
};
struct LoadOwn {
    std::string id;
    bool operator==(const LoadOwn&) const = default;
};
struct LoadPublic {
    std::string owner;
    std::string id;
    bool operator==(const LoadPublic&) const = default;
};
struct Publish {
    bool published = false;  // the wanted flag
    bool operator==(const Publish&) const = default;
};
}  // namespace editor_action
using EditorAction =
    std::variant<editor_action::None, editor_action::Close, editor_action::TestMission, editor_action::Play,
                 editor_action::SaveFile, editor_action::OpenFileDialog, editor_action::SaveOnline,
                 editor_action::RefreshOnline, editor_action::LoadOwn, editor_action::LoadPublic,
                 editor_action::Publish>;

// The platform's side of the frame beyond the widget fields: keys, the pointer in window
// pixels and the held side buttons (for the map view), the interface size and scale, the clock.
struct EditorFrameInput {
    std::vector<KeyCode> keys_pressed;  // this frame only; editing keys never repeat
    std::vector<KeyCode> keys_down;
    Vec2 window_mouse;  // logical window pixels
    bool right_held = false;
    bool middle_held = false;
    float width = 0.0f;   // W, interface pixels
    float height = 0.0f;  // H, interface pixels
    float scale = 1.0f;   // s, the integer interface scale
    double now = 0.0;     // seconds since the program started
};

// What the shell lends the editor for one frame to draw with: the interface picture, and the 3D
// view's cache and textures for the map painting mode. Pointers stay valid for the frame only.
struct EditorView {
    InterfaceCells* cells = nullptr;
    SceneCache* scene = nullptr;
    SceneTextures textures;
};

// A published campaign as the open dialog lists it.
struct PublicCampaignRow {
    std::string owner;
    std::string id;
    std::string name;
    bool operator==(const PublicCampaignRow&) const = default;
};

// The goals and branch goals the map of the mission on the Goals tab cannot reach, made again
// only when the mission changes: making its map takes a while.
struct LackedGoals {
    size_t mission = 0;
    MissionDoc made_from;  // the mission as it stood
    GoalsOutOfReach goals;
};

// The campaign as it last stood within every limit the campaign reader holds a file to (none
// before the editor's first frame), and what each of its missions adds (campaign_bounds).
// `beyond` is set when it stood beyond one already when it came (then nothing is refused).
struct CampaignBounds {
    std::optional<CampaignDoc> within;
    std::vector<MissionMeasure> measures;
    bool beyond = false;
};

// A two-click button's question, asked until the button is no longer armed.
struct ArmedQuestion {
    uint64_t key = 0;
    std::string text;
};

struct EditorState {
    // Widget-layer input and state; the frame refreshes the input at its start.
    std::optional<uint64_t> focus;
    std::optional<WidgetPick> pick;
    std::u32string typed;
    std::optional<ChoicePopup> popup;
    std::optional<std::string> tooltip;
    size_t caret = 0;  // characters
    // The field whose whole text Ctrl+A selected; it counts only while that field has the focus.
    std::optional<uint64_t> all_selected;
    float mouse_x = 0.0f;
    float mouse_y = 0.0f;
    // Above this line the pointer belongs to the page's header, drawn over the page's content
    // after it: content that is scrolled or dragged beneath the header takes neither hover nor
    // click there. The page sets it while it draws its content.
    float input_top = 0.0f;
    float wheel = 0.0f;  // a user of it sets it to 0
    bool clicked = false;  // taken by the first element in drawing order that uses it
    bool released = false;
    bool held = false;
    bool right_clicked = false;
    bool ctrl = false;
    bool shift = false;
    bool had_focus = false;
    EditorFrameInput frame;

    // Page state.
    BlockEditorState block_editor;
    // An armed two-click button, disarmed by any other click and by leaving its page: a mission's
    // delete mark by its index on the campaign page, 10000 + trigger index on the Scripts tab,
    // 20000 the campaign page's "New", 30000 + mission index the Map tab's "Make it a random map",
    // 40000 + zone index a zone's "x" in the map painter, 50000 to 79999 the open dialog's choices
    // that replace a campaign with unsaved changes, 90000 the map painter's "Back".
    std::optional<uint64_t> pending_delete;
    // The armed key whose question the toast asks, and the question: it is taken back once that
    // key is no longer armed (done, disarmed or left).
    std::optional<ArmedQuestion> question;
    std::optional<MapPainter> map_painter;
    GraphState graph;
    EditorPage page = editor_page::Campaign{};
    CampaignDoc doc;
    std::vector<std::pair<std::string, std::string>> own_campaigns;  // (id, name)
    std::vector<PublicCampaignRow> public_campaigns;
    // The first row each of the open dialog's lists shows: they scroll by campaign, and each
    // opening of the dialog starts them at the top.
    size_t own_first = 0;
    size_t public_first = 0;
    std::optional<std::string> online_id;
    // The game's one queue of notices, which the app owns and lends the editor for each of its
    // frames: what the editor tells joins what the menus and the match told, in turn.
    ToastQueue* toasts = nullptr;
    // The top of the page's help along its bottom edge (interface pixels): notices stay above it.
    // The frame starts it at the window's height and a page with such help raises it.
    float hint_top = 0.0f;
    // What the frame's notice stands clear of: the controls and help the page drew this frame
    // (interface pixels), recorded as they are drawn. The frame empties it at its start.
    std::vector<Rect> notice_clear;
    MissionTab mission_tab = MissionTab::General;
    size_t template_index = 0;
    float tab_scroll = 0.0f;  // how far the mission page's tab is scrolled up (interface pixels)
    std::optional<LackedGoals> lacked_goals;
    bool published = false;
    bool open_dialog = false;
    CampaignBounds bounds;
};

// The editor over a copy of `menu_doc`: one new mission when it has none, the current language
// when its language is empty, everything else as at opening, on the campaign page.
EditorState open_editor_state(const CampaignDoc& menu_doc);

// Replaces the edited document (New, a loaded file or online text, a built-in campaign): the
// pending delete and the graph's card and link drags end, since they name missions of the old one.
void replace_editor_doc(EditorState& ed, CampaignDoc doc);

// Arms the two-click button `key` and asks its question in the toast, which goes when the button
// is no longer armed (take_back_question).
void show_editor_prompt(EditorState& ed, uint64_t key, std::string text, double now);

// The question goes once its button is no longer armed, or the editor closes.
void take_back_question(EditorState& ed, double now);

// The mission index of a Mission, Map or Blocks page; none on the campaign page.
std::optional<size_t> page_mission(const EditorPage& page);

}  // namespace bm
