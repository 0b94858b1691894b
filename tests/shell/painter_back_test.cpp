// Back out of the map painter leaves the mission as the painter found it: the zones drawn while it
// was open go with the painting, in the mission, on its Map tab, in the kept record and for the
// next trigger, and a zone kept by an earlier Done stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "base/data_folder.h"
#include "base/lang.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "campaign/kept_campaign.h"
#include "shell/kept_campaign.h"
#include "tests/support/editor_pick.h"
#include "tests/support/map_page.h"
#include "tests/support/speaking.h"

namespace bm {
namespace {

using test::FrameWindow;
using test::press_text;
using test::Speaking;

// A rectangle zone dragged in the painter's Zones group, a few tiles off the core.
void draw_zone(FrameWindow& w, int32_t off) {
    press_text(w, tr("ed.cat.zones"));
    ASSERT_EQ(test::painter_of(w).tool, MapTool::Zones);
    const TilePoint c = test::painter_of(w).game.map.core;
    const std::optional<Vec2> from = test::tile_point(w, c.x + off, c.y + 4);
    const std::optional<Vec2> to = test::tile_point(w, c.x + off + 2, c.y + 6);
    ASSERT_TRUE(from && to);
    w.drag(*from, *to);
}

// "< Back", asked and then confirmed.
void back_twice(FrameWindow& w) {
    press_text(w, tr("ed.back"));
    w.step();
    ASSERT_TRUE(test::on_map_page(w));
    press_text(w, tr("ed.back"));
    w.step();
    ASSERT_FALSE(test::on_map_page(w));
}

// The zones of the first mission in the kept record; none when it keeps nothing (nothing unsaved).
std::vector<ZoneDoc> kept_zones() {
    wait_for_writes(process_writer());
    const std::filesystem::path record = store_folder() / file_name_for_key(kept_campaign_key);
    if (!std::filesystem::exists(record)) return {};
    const std::string text = test::bytes_of(record);
    if (text.empty()) return {};
    const Result<CampaignDoc> kept = read_kept_campaign(text);
    if (!kept) {
        ADD_FAILURE() << kept.error();
        return {};
    }
    return kept->missions.at(0).zones;
}

std::string zones_line(const std::vector<ZoneDoc>& zones) {
    std::string names;
    for (const ZoneDoc& z : zones) names += (names.empty() ? "" : ", ") + z.name;
    return tr_args("ed.zones_list", {std::to_string(zones.size()), names});
}

TEST(PainterBack, ZonesDrawnWhileThePainterWasOpenGoWithBack) {
    for (const char* language : {"en", "fi"}) {
        SCOPED_TRACE(language);
        FrameWindow w(test::DataFolder::English);
        const Speaking speaking(w, language);
        ASSERT_EQ(current_language(), language);

        // A painting with a zone, left by Back: no zone is left anywhere.
        test::open_map_page(w);
        draw_zone(w, 4);
        ASSERT_EQ(w.state.editor->doc.missions[0].zones.size(), 1u);
        back_twice(w);
        EXPECT_TRUE(w.state.editor->doc.missions[0].zones.empty());
        w.step();
        EXPECT_TRUE(test::drawn_label(w, zones_line({}))) << zones_line({});
        w.steps(static_cast<int>(kept_campaign_period / 0.05) + 2);
        EXPECT_TRUE(kept_zones().empty());
        press_text(w, tr("ed.tab_scripts"));
        press_text(w, tr("ed.add_trigger"));
        const std::vector<TriggerDoc>& triggers = w.state.editor->doc.missions[0].scripts.triggers;
        ASSERT_EQ(triggers.size(), 1u);
        EXPECT_FALSE(std::holds_alternative<trigger::ZoneEnter>(triggers[0].kind.t));

        // A zone stored by Done, then another drawn over the stored map and left by Back: only
        // the first stays.
        press_text(w, tr("ed.tab_map"));
        press_text(w, tr("ed.paint_map"));
        w.step();
        ASSERT_TRUE(test::on_map_page(w));
        draw_zone(w, 4);
        press_text(w, tr("ed.map_done"));
        w.step();
        const std::vector<ZoneDoc> stored = w.state.editor->doc.missions[0].zones;
        ASSERT_EQ(stored.size(), 1u);
        press_text(w, tr("ed.edit_map"));
        w.step();
        ASSERT_TRUE(test::on_map_page(w));
        draw_zone(w, 8);
        ASSERT_EQ(w.state.editor->doc.missions[0].zones.size(), 2u);
        back_twice(w);
        EXPECT_EQ(w.state.editor->doc.missions[0].zones, stored);
        w.step();
        EXPECT_TRUE(test::drawn_label(w, zones_line(stored))) << zones_line(stored);
        w.steps(static_cast<int>(kept_campaign_period / 0.05) + 2);
        EXPECT_EQ(kept_zones(), stored);
    }
}

}  // namespace
}  // namespace bm
