// march_columns: the creatures of each side on their way to one of its attack marks, taken as the
// unit step begins: the pace of the column's slowest kind, and how many of it lie down on the way.
#include "rules/march_columns.h"

#include "model/master_swap.h"
#include "model/unit_kinds.h"
#include "rules/creature_traits.h"
#include "rules/flag.h"

#include <algorithm>
#include <span>
#include <vector>

namespace bm {

namespace {

struct KeptColumn {
    SideIndex side = 0;
    TileIndex mark = 0;
    MarchColumn column;
};

// The columns of one unit step, kept per thread as the map size is: matches on other threads keep
// their own. The list keeps its room from step to step.
struct OpenColumns {
    const Game* game = nullptr;
    std::vector<KeptColumn> columns;
};

OpenColumns& open_columns() {
    static thread_local OpenColumns columns;
    return columns;
}

// A side's attack marks and flag: the acting master's in the game, the others' in their records.
struct Goals {
    std::span<const TileIndex> marks;
    std::optional<TileIndex> flag;
};

std::optional<Goals> goals_of(const Game& game, SideIndex side) {
    if (side == game.cur_side) return Goals{game.attack_marks, game.flag};
    const MasterState* master = waiting_master(game, side);
    if (master == nullptr) return std::nullopt;
    return Goals{master->attack_marks, master->flag};
}

// The mark of the column a unit belongs to: the one it marches on, or, lying down on the way, the
// goal it would take up again on waking when that is a mark.
std::optional<TileIndex> column_mark(const Game& game, const Ent& e) {
    if (!e.alive || e.held || e.hero) return std::nullopt;
    if (e.job.kind == JobKind::March) return static_cast<TileIndex>(e.job.target);
    if (!lying_down_on_the_way(game, e)) return std::nullopt;
    const std::optional<Goals> goals = goals_of(game, e.side);
    if (!goals) return std::nullopt;
    const std::optional<Job> march = march_to_take_up(goals->marks, goals->flag, e.x, e.y);
    if (!march || march->kind != JobKind::March) return std::nullopt;
    return static_cast<TileIndex>(march->target);
}

void count_in(MarchColumn& column, const Ent& e) {
    if (e.job.kind != JobKind::March) {
        ++column.resting;
        return;
    }
    const float speed = unit_kind_info(e.kind).speed;
    column.slowest = column.marching == 0 ? speed : std::min(column.slowest, speed);
    ++column.marching;
}

}  // namespace

bool lying_down_on_the_way(const Game& game, const Ent& unit) {
    if (unit.job.kind != JobKind::Sleep || !unit.path.empty()) return false;
    if (unit.bed && unit.job.target == *unit.bed) return false;
    return away_from_home(game, unit);
}

void reserve_march_columns(size_t columns) { open_columns().columns.reserve(columns); }

void open_march_columns(const Game& game) {
    OpenColumns& open = open_columns();
    open.game = &game;
    open.columns.clear();
    for (const Ent& e : game.ents) {
        if (e.job.kind != JobKind::March && e.job.kind != JobKind::Sleep) continue;
        const std::optional<TileIndex> mark = column_mark(game, e);
        if (!mark) continue;
        auto kept = std::find_if(open.columns.begin(), open.columns.end(),
                                 [&](const KeptColumn& k) { return k.side == e.side && k.mark == *mark; });
        if (kept == open.columns.end()) {
            open.columns.push_back(KeptColumn{e.side, *mark, MarchColumn{}});
            kept = open.columns.end() - 1;
        }
        count_in(kept->column, e);
    }
}

void close_march_columns() { open_columns().game = nullptr; }

MarchColumn march_column(const Game& game, SideIndex side, TileIndex mark) {
    const OpenColumns& open = open_columns();
    if (open.game == &game) {
        for (const KeptColumn& k : open.columns)
            if (k.side == side && k.mark == mark) return k.column;
        return MarchColumn{};
    }
    MarchColumn column;
    for (const Ent& e : game.ents) {
        if (e.side != side || (e.job.kind != JobKind::March && e.job.kind != JobKind::Sleep)) continue;
        if (column_mark(game, e) == mark) count_in(column, e);
    }
    return column;
}

}  // namespace bm
