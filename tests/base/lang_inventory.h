// The key inventory of the language files: every key with its number of placeholders.
#pragma once

#include <string_view>

namespace bm::test {

// One line per group: "<group> <count>: <items>"; an item "{a, b}.{c, d}" stands for a.c, a.d, b.c, b.d.
inline constexpr std::string_view lang_key_inventory = R"(
lang 2: name, decimal
unit 31: worker, kobold, spider, mage, ogre, knight, archer, priest, dwarf, paladin, jailer, priestess, chainbreaker, bat, gargoyle, owl, wyrm, cogling, revenant, cavebear, beetle, trader, giant, fairy, battlemage, thief, monk, ranger, inquisitor, ram, catapult
room 14: treasury, lair, farm, training, library, torture, temple, aerie, forge, prison, graveyard, guardpost, arena, altar
job 39: none, dig, claim, deliver, wander, sleep_go, sleep, eat, train, study, fight, core_attack, core_march, leave, gate_attack, rally, reinforce, repair, mend_bridge, raise_wall, march, attack_tower, carry, pray, heal_core, tear_bridge, patrol, guard, help, rest, torment, register, make_bed, fetch_wage, forge, install, brawl, guard_post, spar
msg 140: welcome1, welcome2, welcome3, welcome4, marks_unreachable, wave_warn, defeat, victory, creature_arrived, payday_partial, payday, wave_boss, boss_comes, boss_slain, wave, gate_boss, gate_defenders, level_up, hero_slain, thief_in_treasury, thief_escaped, snare_caught, converted, creature_died, portal_claimed, flag_removed, flag_set, creature_leaves, no_gold, no_wood, siege_built, sold, no_mana_bolt, no_mana_heal, no_mana_cost, tower_upgraded, tower_destroyed, hero_captured, defected, beast_tamed, gear_given, trader_arrives, trader_sold, trader_left, prisoner_died, wave_warn_dir, event_quake, event_lava, event_flood, event_vein, wave_warn_two, hero_burned, creature_burned, payday_soon, enemy_tower_destroyed, vault_taken, shard_taken, bridge_torn, bridge_burnt, bridge_fire, drawbridge_up, drawbridge_down, drawbridge_auto, drawbridge_rises, mission_start, mission_won, mission_lost, time_up, tool_locked, tool_locked_named, payday_walk, wage_unpaid, welcome_rivals, welcome_both, welcome_humans, rival1_attack, rival2_attack, rival1_out, rival2_out, rival3_attack, rival3_out, rival1_retreat, rival2_retreat, rival3_retreat, rival_unit_slain, wave_on_rival1, wave_on_rival2, wave_warn_on_master, wave_on_master, partner_out, creature_freed, spring_taken, rune_chest, rune_next, rune_back, dwarf_slain, trap_made, door_locked, door_unlocked, door_broken, alarm, researched, room_upgraded, tool_research, tool_research_named, script, script_objective, script_error, script_hint, mission_start_custom, script_language, brawl, revenant_rises, prisoner_starved, altar_gift, altar_blessing, trap_wrecked, order_attack, order_guard, mark_attack, mark_guard, mark_removed, orders_cancelled, master_out, master_out_you, match_won, match_lost, gold_received, gold_sent, gold_none, gold_full, achievement, talent_point, talent_learned, weather_clear, weather_rain, weather_fog, weather_storm, lightning_unit, creature_fallen
boss 4: aldric, seraphine, halvard, rothgar
hint 40: portal_no_lair, no_farm, lair_full, creature_max, gate_attack, treasury_full, flag_unreachable, flag_ground, no_beds, hungry, hungry_no_farm, core_attacked, build_where, hand_full, drop_where, summon_where, tower_other, tower_max, tower_where, tower_mana, pickup_prisoner_where, punch_where, chainbreaker_restless, bridge_where, bridge_fire, wall_where, siege_where, bridge_river, payday_short, steel_where, rune_none, trap_where, need_forge, cavein_where, spell_own, spell_foe, order_attack, order_guard, order_nobody, marks_full
tool 142: {dig, hand, sell, flag, lightning, heal, summon, arrow, cannon, magic, bridge, drawbridge, wall, ram, catapult, steel, rune, spikes, poison, fire, roller, alarm, mine, frost, door_wood, door_iron, door_magic, eye, cavein, haste, stoneskin, goldrain, invisible, plague, quake, freeze, order_attack, order_guard}.{label, name, desc}; {treasury, lair, farm, training, library, torture, temple, aerie, forge, prison, graveyard, guardpost, arena, altar}.{label, desc}
cost 10: gold_tile, mana, tower, per_shot, bridge, drawbridge, gold_wood, steel, rune, work
ui 6: cost, key, map, pause, pause_hint, no_key
hud 17: gold, wood, mana, core, gate, creatures, workers, wave, army, off, hand, empty, payday, time_left, rival1, rival2, research
help 34: goal, goal_rival, goal_rivals, goal_both, goal_mission, goal_orders, goal_tutorial, k_left, k_right, k_slap, k_pan, k_rot, k_reset, k_zoom, k_tools, k_misc, k_misc2, s1, s1_summon, s1_never, s2, s3, s4, s5, start, back, t_tap, t_drag, t_two, t_long, t_double, t_tools, start_touch, back_touch
end 24: victory, defeat, victory_sub, defeat_sub, victory_sub_rivals, victory_sub_both, defeat_sub_rival, stats, new, mission_won, mission_won_sub, tutorial_won_sub, mission_won_unplaced, mission_won_own, campaign_won_sub, test_won_sub, mission_lost, mission_lost_sub, again, next, campaign, to_campaign, stats2, progress_unsaved
info 18: level, hp, guard, intruder, needs, mood, wage, carries, tower, tower_stats, tower_upgrade, unconscious, carried, tortured, prison, rank, dwarf, dwarf_neutral
mood 3: happy, grumpy, angry
tile 46: rock, indestructible, earth, gold, gold_amount, floor, core, portal, gate, marked, reinforced, reinforced_info, water, water_info, lava, lava_info, bridge, lavabridge, mushroom, mushroom_grown, mushroom_growing, grove, grove_info, tree, plant_info, drawbridge, drawbridge_up, drawbridge_down, drawbridge_auto, drawbridge_auto_up, obsidian, obsidian_info, bridge_burning, bridge_worn, shard, shard_info, silver, ruby, diamond, steel, steel_info, rune_chest, rune_chest_info, unexplored, memorial, memorial_info
owner 6: player, hero, none, rival1, rival2, rival3
portal 2: claimed, neutral
farm 1: food
lair 5: taken, free, arrivals, no_arrivals, no_portal
langsel 2: title, hint
menu 24: subtitle, version, continue, continue_unkept, new, load, save, settings, help, resume, main, back, paused, drop_hint, campaign, goals, account, standalone, campaign_editor, multiplayer, bestiary, back_editor, achievements, tutorial
set 38: language, volume, music, mute, rotate_speed, pan_speed, zoom_speed, edge_scroll, invert, outlines, wall_detail, lights, ui_scale, game_speed, hints, events, events_note, keys_hint, press_key, esc_cancel, reset_keys, render_scale, pixel_rows_val, debug_fps, debug_frame_time, debug_ping, debug_trigger_zones, debug_command_markers, debug_path_lines, touch_ui, voice, track; tab.{sound, camera, graphics, game, debug, keys}
val 16: on, off, low, medium, high, normal, large, small, medium_as, small_as, auto_plain, auto, auto_state, minutes, seconds, track_auto
keyname 14: minus, space, tab, backspace, enter, insert, delete, home, end, pageup, pagedown, shift, ctrl, alt
key 14: cam_forward, cam_back, cam_left, cam_right, rotate_left, rotate_right, tilt_up, tilt_down, pause, mute, volume_up, volume_down, outlines, help
save 8: saved, loaded, err_invalid, err_version, no_version, bad_value, choose, failed
write 7: autosave, autosave_kept_full, settings, progress, coop_progress, profile, editor_campaign
store 2: kept_unreadable, kept_too_large
sound 3: none, no_format, output
display 3: window_gone, lost, x_error
dialog 1: left_process
newgame 12: width, height, start, info, difficulty, land, land0, land1, opponents_rivals1, opponents_rivals2, opponents_both, opponents_humans
tower 4: arrow, cannon, magic, rune
gear 3: 1, 2, 3
trader 8: info, left, buy, rune, wyrm, chainbreaker, wood, mana
dir 8: n, ne, e, se, s, sw, w, nw
saves 13: name, new, default_name, overwrite, load, delete, sure, meta, empty, loading, wait, file_save, file_load
cloud 7: deleted, err_net, err_large, err_rate, err_full, err_missing, err
cat 10: dig, hand, rooms, towers, spells, orders, menu, traps, overview, master
res 4: gold, silver, ruby, diamond
treasury 1: content
camp 71: goals_panel, title, locked, progress, mission_title, goals, time_limit, new_tools, carry, start, epilogue; {m01, m02, m03, m04, m05, m06, m07, m08, m09, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22, m23, m24, m25, m26, m27, m28, m29, m30}.{title, story}
goal 11: shards, heart, killall, loot, towers, survive, left, left_one, rivals, springs, freed
rank 10: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10
login 11: title, setup, setup_hint, name, password, button, create_admin, err_invalid, err_wrong, err_session, welcome
account 15: title, title_admin, change_pw, old_pw, new_pw, save_pw, users, user_name, user_pw, create, logout, err_old, err_exists, pw_changed, users_changed
standalone 3: running, done, failed
campaign 61: title, new, open, save, add, delete, start, choose, loaded, saved, invalid, empty, missions, name, author, mission_no, next, branches, goals, zones, script, prompt_name, prompt_title, prompt_goals, prompt_next, prompt_branches, prompt_script, updated, error_no_mission, too_large, too_many_missions, text_too_long, too_many_entries, list_too_long, not_campaign, is_saved_game, other_format, newer, no_version, bad_value, default_name, default_mission, check.{no_missions, invalid_key, duplicate_key, no_title, size, unknown_goal, invalid_next, unknown_next, zone, trigger, start, victory, defeat, tick, trigger_script, invalid_branch, branch_goal, branch_invalid_next, branch_unknown}
net 51: desync, title, status_offline, status_connecting, status_lobby, status_lobby_room, status_playing, status_closed, error, rooms, no_rooms, create, map_size, coop_mission, coop_create, coop_editor, coop_builtin, coop_league, coop_solo, coop_solo_started, coop_resume, coop_editor_mission, coop_editor_none, join, join_hint, seats, turn, paused, missing, ready, unready, start, resume, abort, leave, chat, send, you, guest, host, side0, side2, side3, side4, ai, ai_off, spectating, team, versus, coop_wait_host, coop_run_over
chat 3: all, team, send
diff 3: 0, 1, 2
best 110: title, level, hp, attack, range, melee, speed, neutral, bounty, wage, lure, cost_rune, rank_title, rank_bonus, likes, hates, ability; tab.{creatures, humans, dungeon, ranks}; badge.{0, 1, 2, 3}; gear.{0, 1, 2, 3, 4}; {worker, kobold, spider, mage, ogre, jailer, priestess, chainbreaker, bat, gargoyle, owl, wyrm, cogling, revenant, cavebear, beetle}.{lure, text}; {knight, archer, priest, dwarf, paladin, giant, fairy, battlemage, thief, monk, ranger, inquisitor, ram, catapult}.text; cavedwarf.{name, text}; b.{treasury.text, lair.text, farm.text, training.text, library.text, torture.text, temple.text, aerie.text, bridge.text, drawbridge.text, wall.text, steel.text, arrow.text, cannon.text, magic.text, rune.text, forge.text, spikes.text, poison.text, fire.text, roller.text, alarm.text, mine.text, frost.text, door_wood.text, door_iron.text, door_magic.text, prison.text, graveyard.text, guardpost.text, arena.text, altar.text}
trap 16: ordered, crated, carried, armed, locked, unlocked, spikes, poison, fire, roller, alarm, mine, frost, door_wood, door_iron, door_magic
research 3: now, next, done
ability 28: {dig, dash, web, teleport, stomp, shackle, pulse, whirl, shriek, stoneform, volley, inferno, bomb, drain}.{name, desc}
ov 8: title, summary, summary_none, wage, none, hint, fallen, living
ed 246: campaign, name, author, language, play, new, open, save_file, save_server, close, published, add_mission, new_campaign, card_scripts, card_problems, graph_hint, open_file, open_demo, template, template_add, own_campaigns, public_campaigns, none, cancel, back_graph, test, tab_general, tab_goals, tab_map, tab_scripts, title, briefing, gold, time_limit, waves, wave_limit, endless, first_wave, goals, goals_hint, add_goal, next_mission, branches, branches_hint, add_branch, map_random, map_fixed, map_is_random, map_is_fixed, map_random_hint, map_fixed_hint, map_width, map_height, map_seed, rivers, lava_rivers, forts, rivals, difficulty, portals, surface, edit_map, make_random, paint_map, zones_list, special_scripts, script_start, script_victory, script_defeat, script_tick, blocks_count, blocks_problems, edit_blocks, triggers, triggers_hint, add_trigger, once, enabled, edit_trigger_blocks, pick_zone, pick_var, pick_trigger, any_kind, any_room, any_spell, every, after, repeat, unit_name, towers_dungeon, towers_knights, no_settings, map_done, fort, fort_shard, owner, side, unit_kind, level, zone_shape, zone_new_name, zones, zone_erase, confirm_zone, confirm_zone_used, brush, rect, fill, mirror0, mirror1, mirror2, mirror3, undo, redo, map_info, map_hint, chained_kind, back, delete, paste, copy, search, no_problems, problems, blocks_hint, empty_script, drop_here, trigger_script, saved_server, loaded, loaded_file, kept_back, kept_unreadable, drop_unsaved, no_server, busy, save_first, debug_title; goal.{killall, shards, heart, towers, rivals, loot, survive, springs, freed}; side.{player, heroes, mossgrim, nightwell, rival3, any}; trig.{zone_enter, zone_leave, line_cross, zone_claimed, zone_dug, zone_count, timer, unit_dies, tower_falls, value, room_built, spell_cast, slap, research}; value.{gold, mana, creatures, heroes, var}; refused.{core, portal, gate, edge, tower_ground, stand, trap_taken, rival_core, fort_room, erase_core, erase_rival_core}; cat.{terrain, rooms, places, units, towers, traps, forts, zones, erase}; terrain.{floor, earth, reinforced, rock, water, lava, bridge, lavabridge, gold, silver, ruby, diamond, steel, mushroom, grove, grass, tree}; place.{core, portal, gate, spring, shard, chest, chained}; tower.{arrow, cannon, magic, rune}; trap.{spikes, poison, fire, roller, alarm, mine, frost, wooddoor, irondoor, magicdoor}; shape.{rect, circle, tiles, line}, refused.erase_nothing, confirm_new, confirm_open, click_again, click_again_links, link_next, link_branch, goals_unplaced, goals_unwinnable, goal_holds, branches_unreached, entry_picked
blk 99: message, objective, hint, spawn, wave, kill, terrain, reveal, camera, gold, mana, weather, talentxp, if, repeat, trigger, setvar, addvar, win, lose, else, w_at, w_by, w_in, w_level, w_name, w_times, w_to, and, or, not, yes, no, on, off, place_core, place_event, place_zone, until, dountil, wait, w_seconds, w_for; cat.{say, units, world, logic, vars, mission}; help.{message, objective, hint, spawn, wave, kill, terrain, reveal, camera, gold, mana, weather, talentxp, if, repeat, trigger, setvar, addvar, win, lose, until, dountil, wait}; v.{num, var, gold, mana, time, creatures, inzone, random, math, cmp, and, or, not, bool, eventkind, weatheris}; err_text, err_kind, err_zone, err_var, err_var_unset, err_terrain, err_trigger, err_type, err_weather, menu_count_units, menu_count_in_zone
demo 27: name, branch, start, objective, win, lose, tick, den, den_leave, border, vault, tunnel, crowd, wave, kills, captain, tower, rich, lair, slap, research; m1.{title, story}; m2.{title, story, start, wave}
gold 2: send_to, all
coop 127: name, raid; {m01, m02, m03, m05, m06, m07, m08, m10, m11, m12, m13, m14, m16, m17, m18}.{title, story, start, goal, t1, t2}; {m04, m15}.{title, story, start, goal, branch, t1, t2}; {m09, m19, m20}.{title, story, start, goal, boss, t1, t2}
ach 58: count, hidden; {heroes, bosses, dug, gold, wood, walls, rooms, spells, slaps, traps, towers, drowned, burnt, siege, captured, drawbridge, wins, missions, coop, minutes, flawless, speedrun, campaign, surface, defeat, legend, wyrm, fullhand}.{name, desc}
tut 17: name, title, story, start, obj1, dug, obj2, lair, obj3, farm, obj4, creatures, obj5, slap, obj6, knights, win
talent 14: title, points, next, all, builder, warlord, warlock, merchant, none, then; {builder, warlord, warlock, merchant}.desc
weather 4: fair, rain, fog, storm
names 16: imp, kobold, spider, mage, ogre, jailer, priestess, chainbreaker, bat, gargoyle, owl, wyrm, cogling, revenant, beast, human
epithets 2: mid, high
name 1: epithet
hall 4: title, count, empty, kills
cause 6: slain, lava, water, snare, lightning, fell
file 17: saves, all, dialog_failed, no_proc, no_start_hook, own_file_unknown, guard_signal, guard_status, guard_said, program_failed, unreadable, is_folder, is_device, is_pipe, is_socket, empty, not_json
reason 19: no_permission, not_permitted, no_space, read_only, no_such_file, name_too_long, is_folder, not_folder, no_device, broken_pipe, pipe, io_error, quota, too_large, too_many_links, names_taken, game_ending, no_progress, other
left 16: changed, read_only, owner, group, attributes, second_name, folder, not_written, kept_aside, kept_also_in, kept_also_in_unmarked, kept_in_place, kept_in_place_unmarked, kept_gone, kept_unmarked, kept_unmarked_elsewhere
kept 2: named, still
notice 1: close
)";

// One line per placeholder count: "<n> <keys> = <group>: <names>; <group>: <names>".
inline constexpr std::string_view lang_placeholder_inventory = R"(
1 213 = msg: wave_warn, creature_arrived, boss_comes, gate_boss, gate_defenders, thief_escaped, snare_caught, converted, creature_died, creature_leaves, siege_built, sold, no_mana_cost, tower_destroyed, defected, beast_tamed, trader_sold, prisoner_died, event_quake, event_lava, event_flood, event_vein, creature_burned, enemy_tower_destroyed, vault_taken, mission_start, wage_unpaid, welcome_rivals, rival1_attack, rival2_attack, rival3_attack, rival1_retreat, rival2_retreat, rival3_retreat, creature_freed, dwarf_slain, trap_made, researched, script, script_objective, script_error, script_hint, mission_start_custom, script_language, prisoner_starved, altar_gift, altar_blessing, trap_wrecked, order_attack, order_guard, master_out, gold_full, achievement, lightning_unit, creature_fallen, tool_locked_named, tool_research_named; cost: gold_tile, mana, per_shot, work; ui: cost, key, pause_hint; help: k_tools, k_misc2; hud: wave; info: mood, wage, carries, tower_upgrade, rank; tile: gold_amount, mushroom_growing, plant_info, obsidian_info, bridge_worn; farm: food; lair: no_arrivals; set: press_key, pixel_rows_val; save: saved; trader: left; val: auto, auto_state, medium_as, small_as, minutes, seconds; camp: time_limit, new_tools; goal: loot, survive, left, left_one, springs, freed; login: welcome; menu: account; account: title, title_admin; campaign: loaded, saved, invalid, missions, name, author, next, branches, goals, zones, script, too_large, too_many_missions, text_too_long, too_many_entries, list_too_long, default_mission; net: status_lobby_room, status_playing, status_closed, error, coop_resume, turn, team; best: level, hp, range, speed, bounty, wage, lure, likes, hates; trap: ordered; research: next; ed: card_scripts, click_again_links, link_next, card_problems, blocks_count, edit_trigger_blocks, problems, trigger_script, goals_unplaced, goals_unwinnable, kept_back, kept_unreadable, drop_unsaved, confirm_zone, refused.rival_core, refused.erase_rival_core, branches_unreached, entry_picked; blk: place_zone; gold: send_to; ach: heroes.name, heroes.desc, bosses.name, bosses.desc, dug.name, dug.desc, gold.name, gold.desc, wood.name, wood.desc, walls.name, walls.desc, rooms.name, rooms.desc, spells.name, spells.desc, slaps.name, slaps.desc, traps.name, traps.desc, towers.name, towers.desc, drowned.name, drowned.desc, burnt.name, burnt.desc, siege.name, siege.desc, captured.name, captured.desc, drawbridge.name, drawbridge.desc, wins.name, wins.desc, missions.name, missions.desc, coop.name, coop.desc, minutes.name, minutes.desc; talent: points, then; hall: count, kills; ov: fallen, wage; cause: slain; write: autosave, settings, progress, coop_progress, profile, editor_campaign; sound: none, no_format, output; display: lost
2 62 = msg: payday, wave_boss, boss_slain, wave, level_up, hero_slain, tower_upgraded, hero_captured, gear_given, trader_arrives, wave_warn_dir, hero_burned, payday_soon, payday_walk, rival_unit_slain, wave_on_rival1, wave_on_rival2, wave_warn_on_master, room_upgraded, brawl, gold_received, gold_sent, talent_learned; info: level, hp, needs, tower, tower_stats, prison; newgame: info; trader: info; saves: default_name; cost: gold_wood, steel; treasury: content; camp: progress, mission_title, carry; lair: arrivals; ov: summary_none; campaign: mission_no; net: coop_mission; best: cost_rune, rank_title, rank_bonus; research: now; ed: zones_list, blocks_problems, chained_kind, confirm_zone_used, link_branch; talent: next, builder.desc, warlord.desc, warlock.desc, merchant.desc; name: epithet; save: failed; write: autosave_kept_full; store: kept_unreadable, kept_too_large; dialog: left_process
3 16 = msg: payday_partial, wave_warn_two, wave_on_master; end: stats; cost: tower, bridge, drawbridge, rune; net: map_size, coop_editor_mission; best: attack, ability; ov: summary; ach: count; tile: memorial_info; display: x_error
4 4 = saves: meta; ed: map_info; help: k_pan, k_rot
5 2 = end: stats2; help: k_misc
1 6 = left: changed, read_only, owner, group, attributes, second_name
1 5 = file: dialog_failed, guard_signal, guard_status, guard_said; reason: other
1 1 = ed: loaded_file
2 1 = left: not_written
2 2 = file: unreadable, program_failed
3 2 = left: folder, kept_aside
1 3 = campaign: check.invalid_key, check.duplicate_key, check.no_title
2 11 = campaign: check.unknown_goal, check.invalid_next, check.unknown_next, check.zone, check.trigger, check.start, check.victory, check.defeat, check.tick, check.invalid_branch; ed: goal_holds
3 5 = campaign: check.size, check.trigger_script, check.branch_goal, check.branch_invalid_next, check.branch_unknown
2 3 = file: not_json; campaign: bad_value; save: bad_value
1 5 = left: kept_also_in, kept_also_in_unmarked, kept_unmarked, kept_unmarked_elsewhere; kept: still
3 5 = campaign: no_version; save: no_version; left: kept_in_place, kept_in_place_unmarked, kept_gone
2 1 = kept: named
)";

}  // namespace bm::test
