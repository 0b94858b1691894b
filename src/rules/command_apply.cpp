// command_apply: carries out one queued command for the side whose master is swapped in.
#include "rules/command_apply.h"

#include <string>
#include <vector>

#include "model/feedback.h"
#include "base/numeric.h"
#include "world/masters.h"
#include "rules/build_commands.h"
#include "rules/flag.h"
#include "rules/hand.h"
#include "rules/marks.h"
#include "rules/rooms.h"
#include "rules/spells.h"
#include "rules/talents_spend.h"
#include "rules/towers.h"

namespace bm {
namespace {

// Picks one target, then sends the acting side's fit creatures to it. The target is looked for in
// three steps, each tried only if the one before found nothing: the unit the command names, an
// enemy unit near the clicked point, a hero tower near it. With no target at all the order becomes
// an attack mark on the clicked tile.
void attack(Game& game, const CommandAct& act) {
    MapPoint p = act_point(act);
    // Heroes are compared as hero_side whatever their own side field holds. Captives and chained
    // units are no targets, nor are units of the acting side or its allies.
    auto enemy = [&](const Ent& e) {
        SideIndex s = e.hero ? hero_side : e.side;
        return e.captive == 0 && !e.chained && s != game.cur_side && !are_allied(game, game.cur_side, s);
    };
    std::optional<MapPoint> target;
    // Once target is set exactly one of these is set too; the job choice below relies on it when
    // it reads tower_id without a test.
    std::optional<uint32_t> unit_id, tower_id;
    // The named unit may have died, been picked up or stopped being an enemy by the time the
    // command is carried out. The target then stays empty and the search around the point takes
    // over.
    if (auto id = act_attack_unit(act)) {
        for (const Ent& e : game.ents) {
            if (e.id != *id || !e.alive || e.held) continue;
            if (enemy(e)) {
                unit_id = e.id;
                target = MapPoint{e.x, e.y};
            }
            break;
        }
    }
    if (!target) {
        for (const Ent& e : game.ents) {
            float dx = e.x - p.x, dy = e.y - p.y;
            // 2.25 is 1.5 tiles squared. The first match in list order wins, not the nearest: with
            // enemies 1.4 and 0.2 tiles away, the one earlier in the list is taken.
            if (e.alive && !e.held && enemy(e) && dx * dx + dy * dy < 2.25f) {
                unit_id = e.id;
                target = MapPoint{e.x, e.y};
                break;
            }
        }
    }
    if (!target) {
        for (const Tower& t : game.towers) {
            MapPoint c = tile_center(t.tile);
            float dx = c.x - p.x, dy = c.y - p.y;
            // Within 1.2 tiles of the tile's centre, and only towers of the heroes; a click on
            // another master's tower falls through to the mark.
            if (t.hero && dx * dx + dy * dy < 1.44f) {
                tower_id = t.id;
                target = c;
                break;
            }
        }
    }
    if (!target) {
        place_order_mark(game, floor_i32(p.x), floor_i32(p.y), MarkKind::Attack);
        return;
    }
    uint32_t sent = 0;
    for (Ent& e : game.ents) {
        if (!e.alive || e.held || e.hero || e.side != game.cur_side || e.kind == UnitKind::Worker ||
            e.kind == UnitKind::Trader || e.chained)
            continue;
        JobKind j = e.job.kind;
        // Creatures busy with these jobs keep them and are not counted as sent.
        if (j == JobKind::Leave || j == JobKind::Register || j == JobKind::MakeBed) continue;
        // A creature at a quarter of its hit points or less stays behind: of 100, 25 stays and 26
        // goes.
        if (!(e.hp > 0.25f * e.max_hp)) continue;
        float dx = e.x - target->x, dy = e.y - target->y;
        // 18 tiles squared, measured from the target and not from the click.
        if (!(dx * dx + dy * dy < 324.0f)) continue;
        e.job = unit_id ? job_on(JobKind::Attack, *unit_id) : job_on(JobKind::AttackTower, *tower_id);
        // The old path led to the previous job; clearing it with the timer makes the chase look
        // for a new one at once.
        e.path.clear();
        e.repath = 0.0f;
        ++sent;
    }
    if (sent == 0) {
        // No creature near enough to take the unit on: the order is the army's, and a mark where
        // the player clicked sends it, as a click on open ground would.
        if (unit_id) {
            place_order_mark(game, floor_i32(p.x), floor_i32(p.y), MarkKind::Attack);
            return;
        }
        // Only a tower target gets here, and it leaves no mark behind.
        show_hint(game, hint_slot::orders, "hint.order_nobody");
        return;
    }
    push_effect(game, 7, Rgba{255, 64, 48, 255}, target->x, target->y, 0.0f, 0.0f, 0.6f);
    queue_sound(game, 24);
    post_message(game, "msg.order_attack", {std::to_string(sent)});
}

}  // namespace

// Hands the command to the rule for its tag. An unknown tag or an argument past its table's end is
// dropped silently, before it is cast to an enum or used as an index.
void apply_command(Game& game, const Command& command) {
    const CommandAct& act = command.act;
    if (static_cast<uint8_t>(act.tag) >= command_tag_count) return;
    switch (act.tag) {
        case CommandTag::Room: {
            if (act.arg >= room_count) return;
            TileRect r = act_rect(act);
            build_room(game, act.arg, r.x0, r.y0, r.x1, r.y1);
            return;
        }
        case CommandTag::Bridge: {
            TileRect r = act_rect(act);
            build_bridge(game, r.x0, r.y0, r.x1, r.y1, false);
            return;
        }
        case CommandTag::Drawbridge: apply_drawbridge(game, act_rect(act)); return;
        case CommandTag::Tower: {
            if (act.arg >= tower_kind_count) return;
            TilePoint p = act_tile(act);
            place_tower(game, static_cast<TowerKind>(act.arg), p.x, p.y);
            return;
        }
        case CommandTag::Cast: {
            if (act.arg >= spell_count) return;
            MapPoint p = act_point(act);
            cast_spell(game, static_cast<Spell>(act.arg), p.x, p.y);
            return;
        }
        // Lightning, Heal and Summon have tags of their own and carry just a point, so there is no
        // spell number to check.
        case CommandTag::Lightning: {
            MapPoint p = act_point(act);
            cast_lightning(game, p.x, p.y);
            return;
        }
        case CommandTag::Heal: {
            MapPoint p = act_point(act);
            cast_heal(game, p.x, p.y);
            return;
        }
        case CommandTag::Summon: {
            MapPoint p = act_point(act);
            cast_summon(game, p.x, p.y);
            return;
        }
        case CommandTag::Flag: {
            TilePoint p = act_tile(act);
            toggle_flag(game, p.x, p.y);
            return;
        }
        case CommandTag::Attack: attack(game, act); return;
        case CommandTag::Guard: {
            TilePoint p = act_tile(act);
            // The same call as the attack order's fallback, with the tile taken from the command
            // instead of a floored point.
            place_order_mark(game, p.x, p.y, MarkKind::Guard);
            return;
        }
        case CommandTag::CancelOrders: cancel_guard_orders(game); return;
        case CommandTag::Unmark: {
            MapPoint p = act_point(act);
            remove_order_mark(game, p.x, p.y);
            return;
        }
        case CommandTag::Trap:
            if (act.arg >= trap_kind_count) return;
            apply_trap(game, static_cast<TrapKind>(act.arg), act_tile(act));
            return;
        case CommandTag::Talent:
            // Talent numbers 0 to 3 pass.
            if (act.arg > 3) return;
            learn_talent(game, act.arg);
            return;
        case CommandTag::Dig: apply_dig(game, act_rect(act)); return;
        case CommandTag::Sell: apply_sell(game, act_rect(act)); return;
        case CommandTag::Steel: apply_steel(game, act_rect(act)); return;
        case CommandTag::Siege: apply_siege(game, act.arg, act_tile(act)); return;
        case CommandTag::Wall: apply_wall(game, act_rect(act)); return;
        case CommandTag::Pickup: pick_up(game, act_unit(act)); return;
        case CommandTag::Drop: {
            MapPoint p = act_point(act);
            drop_held(game, p.x, p.y);
            return;
        }
        case CommandTag::Slap: slap(game, act_unit(act)); return;
        case CommandTag::SendGold: send_gold(game, act.arg, act_amount(act)); return;
    }
}

}  // namespace bm
