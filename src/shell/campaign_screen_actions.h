// campaign_screen_actions: what the campaign files screen's buttons do to the menu's campaign
// document, a campaign file taken in, and the pending story page moved into the menu.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/read_worker.h"
#include "campaign/campaign_doc.h"
#include "menu/menu_action.h"
#include "shell/app_state.h"

namespace bm {

// A story some mission start asked for becomes the menu's story page, shown from its top.
void show_pending_story(AppState& state);

// A picked or dropped file while the campaign screen waits for one: read on the reader's thread
// for the file's asker, the newest file winning. The bytes are taken for the player's place now.
void take_campaign_file(AppState& state, TakenFile file);
void take_campaign_file(AppState& state, std::string bytes);
// The same file refused before it was read (too large to): the toast says why, and a file
// still read is dropped.
void refuse_campaign_file(AppState& state, std::string_view fault);
// A campaign file is taken, and its read applied, only while its asker is still where the player
// is (player_place.h): the menu's request and any campaign read are forgotten once the player has
// left the visit that asked (another screen, a match started since, the editor opened or closed,
// a test play started). Nothing is shown for it.
void drop_campaign_reads_left(AppState& state);
// The campaign screen's file once read, while its asker is still there: a valid campaign replaces
// the menu's document and opens its screen; anything else leaves both and says why in the toast.
// A read for the open editor waits for the editor's frame.
void settle_campaign_reading(AppState& state);
// A load applied as settle_campaign_reading applies the menu's.
void take_campaign_load(AppState& state, CampaignLoad load);

void new_menu_campaign(AppState& state);
void open_menu_campaign_file(AppState& state);
void save_menu_campaign(AppState& state);
void add_menu_mission(AppState& state);
void delete_menu_mission(AppState& state, uint64_t index);
// Plays mission `index` of the menu's campaign when the whole campaign is valid.
void test_menu_mission(AppState& state, uint64_t index);

// The campaign screen's actions; false for any other action.
bool carry_out_campaign_action(AppState& state, const MenuAction& action);

}  // namespace bm
