// campaign_entry: a built-in campaign mission reached as a player reaches it: the missions before
// it stored as won, then the mission chosen on the campaign screen and started.
#pragma once

#include <gtest/gtest.h>

#include "base/save_writer.h"
#include "base/store.h"
#include "campaign/progress.h"
#include "tests/support/dungeon_player.h"

namespace bm::test {

// Stores every built-in mission before `mission` as won, so the campaign screen opens it.
inline void store_missions_won_before(size_t mission) {
    Progress won;
    won.done.assign(30, false);
    won.carry.resize(30);
    for (size_t i = 0; i < mission; ++i) won.done[i] = true;
    save_campaign_progress(process_store(), won);
    wait_for_writes(process_writer());
}

// The mission chosen on the campaign screen (scrolled to where it is drawn) and started, past
// its story page and help.
inline void start_campaign_mission_from_screen(DungeonPlayer& p, size_t mission) {
    p.click(MenuItemTag::Campaign);
    for (int i = 0; i < 40 && !p.hit_of(menu_item(MenuItemTag::CampaignMission, 0, mission)); ++i) {
        p.input.wheel = {0.0f, -1.0f};
        p.step();
    }
    p.click(MenuItemTag::CampaignMission, 0, mission);
    p.click(MenuItemTag::StartMission);
    if (p.state.menu.screen) p.click(MenuItemTag::Resume);
    ASSERT_TRUE(p.state.game.mission.has_value());
    ASSERT_EQ(p.state.game.mission->index, mission);
    if (p.state.hud.help_shown) p.key(key_escape);
    ASSERT_FALSE(p.state.menu.screen.has_value());
}

}  // namespace bm::test
