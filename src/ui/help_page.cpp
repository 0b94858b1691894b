// help_page: the words of the help page, true of the match it opens over.
#include "ui/help_page.h"

#include "base/lang.h"
#include "campaign/goal_text.h"
#include "campaign/skirmish.h"
#include "model/game.h"
#include "rules/research.h"
#include "rules/waves.h"
#include "ui/key_bindings.h"
#include "ui/tools.h"

namespace bm {
namespace {

using KeyMap = std::map<std::string, std::string>;

// Every key that picks a tool, in the order of the tool slots; tools without a key are left out.
std::string tool_keys(const KeyMap& keys) {
    std::string out;
    for (uint32_t slot = 0; slot < tool_table_size; ++slot) {
        const uint16_t key = key_for_action(keys, tool_action(slot));
        if (key == no_key) continue;
        if (!out.empty()) out += ' ';
        out += key_shown(key);
    }
    return out.empty() ? tr("ui.no_key") : out;
}

// A free game's goal, by the opponents it sets against the player.
const char* opponents_goal_key(const SkirmishOpponents& opponents) {
    switch (opponents_naming(opponents)) {
        case OpponentsNaming::HeroGate: return "help.goal";
        case OpponentsNaming::OneRival: return "help.goal_rival";
        case OpponentsNaming::RivalAndGate: return "help.goal_both";
        case OpponentsNaming::Rivals: break;
    }
    return "help.goal_rivals";
}

void add_goal(std::vector<HelpEntry>& page, const Game& game, const HelpPlace& place) {
    if (is_title_demo(game)) {
        page.push_back({tr(opponents_goal_key(place.next_free_game)), HelpTone::Goal});
    } else if (place.tutorial) {
        page.push_back({tr("help.goal_tutorial"), HelpTone::Goal});
    } else if (game.mission && !game.mission->goals.empty()) {
        page.push_back({tr("help.goal_mission"), HelpTone::Goal});
        for (const Goal& goal : game.mission->goals) page.push_back({"\u25BA " + goal_text(goal), HelpTone::Goal});
    } else if (game.mission) {
        // A mission its script alone wins.
        page.push_back({tr("help.goal_orders"), HelpTone::Goal});
    } else {
        page.push_back({tr(opponents_goal_key(match_opponents(game))), HelpTone::Goal});
    }
}

void add_keyboard(std::vector<HelpEntry>& page, const KeyMap& keys) {
    const auto key = [&keys](KeyCommand command) { return command_key(keys, command); };
    for (const char* k : {"help.k_left", "help.k_right", "help.k_slap"}) page.push_back({tr(k)});
    page.push_back({tr_args("help.k_pan", {key(KeyCommand::CamForward), key(KeyCommand::CamLeft),
                                           key(KeyCommand::CamBack), key(KeyCommand::CamRight)})});
    page.push_back({tr_args("help.k_rot", {key(KeyCommand::RotateLeft), key(KeyCommand::RotateRight),
                                           key(KeyCommand::TiltUp), key(KeyCommand::TiltDown)})});
    for (const char* k : {"help.k_reset", "help.k_zoom"}) page.push_back({tr(k)});
    page.push_back({tr_args("help.k_tools", {tool_keys(keys)})});
    page.push_back({tr_args("help.k_misc", {key(KeyCommand::Pause), key(KeyCommand::Mute), key(KeyCommand::VolumeUp),
                                            key(KeyCommand::VolumeDown), key(KeyCommand::Outlines)})});
    page.push_back({tr_args("help.k_misc2", {key(KeyCommand::Help)})});
}

// The imps' line: summoning known from the start, learnt in the library, or out of this match.
// Over the title it is that of a free game.
const char* imps_key(const Game& game) {
    if (is_title_demo(game)) {
        Game free_game;
        tool_unlocks_for(free_game, UnlockMode::FreePlay, 0);
        return imps_key(free_game);
    }
    const uint64_t summon = tool_slot(Tool{ToolTag::Summon});
    if (tool_available(game, summon)) return "help.s1_summon";
    if (research_can_teach(game, summon)) return "help.s1";
    return "help.s1_never";
}

}  // namespace

std::vector<HelpEntry> help_entries(const Game& game, const KeyMap& keys, const HelpPlace& place) {
    const bool title = is_title_demo(game);
    std::vector<HelpEntry> page;
    add_goal(page, game, place);
    page.push_back({});
    if (place.touch) {
        for (const char* k : {"help.t_tap", "help.t_drag", "help.t_two", "help.t_long", "help.t_double", "help.t_tools"})
            page.push_back({tr(k)});
    } else {
        add_keyboard(page, keys);
    }
    page.push_back({});
    page.push_back({tr(imps_key(game))});
    for (const char* k : {"help.s2", "help.s3"}) page.push_back({tr(k)});
    if (title ? place.next_free_game.gate : waves_run(game)) page.push_back({tr("help.s4")});
    page.push_back({tr("help.s5")});
    page.push_back({});
    page.push_back({});
    // The match holds while the page is open: before its first step a click begins it. Over the
    // title no match has begun.
    const bool begun = !title && game.time > 0.0f;
    const bool touch = place.touch;
    const char* last = begun ? (touch ? "help.back_touch" : "help.back") : (touch ? "help.start_touch" : "help.start");
    page.push_back({tr(last), HelpTone::Last});
    return page;
}

}  // namespace bm
