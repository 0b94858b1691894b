// script_run: the mission-script interpreter's run, its threads and their control statements.
#include "rules/script_run.h"

#include "base/numeric.h"
#include "rules/script_eval.h"
#include "rules/script_statements.h"
#include "rules/script_triggers.h"
#include "rules/script_zones.h"

#include <algorithm>
#include <cmath>

namespace bm {

namespace {

// Runs the mission script as a set of cooperative threads. A run takes the script state out of the
// game, turns what changed since the last run into new threads, steps the due threads until they
// wait, end or use up their budget, and puts the state back. A thread holds a stack of frames,
// each a path of indexes into the script's nested lists plus a position, and a step resolves the
// top path again from the root. Control statements push and pop frames here; other statements go
// to run_statement.
constexpr uint64_t ticks_per_run = 5;
constexpr double min_wait = 0.1;
constexpr double max_wait = 36000.0;
constexpr int32_t max_repeat = 100;

enum class StepOutcome { Go, Waiting, Ended };

struct Pending {
    ThreadSrc src;
    EventInfo ev;
};

const std::vector<Block>* root_list(const ScriptState& state, const ThreadSrc& src) {
    switch (src.kind) {
        case ThreadSrcKind::Start: return &state.scripts.start;
        case ThreadSrcKind::Victory: return &state.scripts.victory;
        case ThreadSrcKind::Defeat: return &state.scripts.defeat;
        case ThreadSrcKind::Tick: return &state.scripts.tick;
        case ThreadSrcKind::Trigger:
            if (src.trigger >= state.scripts.triggers.size()) return nullptr;
            return &state.scripts.triggers[src.trigger].script;
    }
    return nullptr;
}

// The list a nested statement leads into: If by branch, the loops their body.
const std::vector<Block>* nested_list(const Block& block, uint64_t branch) {
    if (const auto* b = std::get_if<block::If>(&block.b)) return branch == 0 ? &b->then : &b->els;
    if (const auto* b = std::get_if<block::Repeat>(&block.b)) return &b->body;
    if (const auto* b = std::get_if<block::Until>(&block.b)) return &b->body;
    if (const auto* b = std::get_if<block::DoUntil>(&block.b)) return &b->body;
    return nullptr;
}

// Follows `pairs` pairs of a path from the root; none when it does not resolve.
const std::vector<Block>* follow(const std::vector<Block>* list, const std::vector<uint64_t>& lp, size_t pairs) {
    for (size_t p = 0; p < pairs && list; ++p) {
        // A pair is (block index, branch): the path {2, 1} leads to block 2 of the root list and,
        // if that is an If, into its else list.
        const uint64_t bi = lp[2 * p];
        if (bi >= list->size()) return nullptr;
        list = nested_list((*list)[bi], lp[2 * p + 1]);
    }
    return list;
}

uint8_t event_kind_of(const Thread& t) { return t.ev.kind ? static_cast<uint8_t>(*t.ev.kind) : no_unit_kind; }

// Removes the innermost frame; the parent moves past the statement that pushed it.
StepOutcome pop_frame(Thread& t) {
    t.frames.pop_back();
    if (t.frames.empty()) return StepOutcome::Ended;
    // The parent's index stayed on the control statement while its body ran; without this step the
    // statement would be entered again.
    t.frames.back().idx += 1;
    return StepOutcome::Go;
}

StepOutcome end_of_list(Game& game, ScriptState& state, Thread& t, const std::vector<Block>* root) {
    Frame& f = t.frames.back();
    if (f.loop_kind == 1) {
        // `left` counts the rounds still to come: Repeat 3 starts with 2, goes round again at 2
        // and at 1, and pops at 0, three rounds in all.
        if (f.left > 0) {
            f.left -= 1;
            f.idx = 0;
            return StepOutcome::Go;
        }
        return pop_frame(t);
    }
    // Until and DoUntil differ only on entry; at the end of the body both read their condition
    // again and go round while it is 0.0.
    if (f.loop_kind == 2 || f.loop_kind == 3) {
        const size_t pairs = f.lp.size() / 2;
        if (pairs == 0) return pop_frame(t);
        // All pairs but the last lead to the list that holds the loop; the last pair's block index
        // picks the loop in it.
        const std::vector<Block>* parent = follow(root, f.lp, pairs - 1);
        const uint64_t bi = f.lp[2 * (pairs - 1)];
        if (!parent || bi >= parent->size()) return pop_frame(t);
        const Block& loop = (*parent)[bi];
        const Val* cond = nullptr;
        if (const auto* b = std::get_if<block::Until>(&loop.b)) cond = &b->cond;
        if (const auto* b = std::get_if<block::DoUntil>(&loop.b)) cond = &b->cond;
        if (!cond) return pop_frame(t);
        if (eval_val(game, state, *cond, event_kind_of(t)) == 0.0) {
            t.frames.back().idx = 0;
            return StepOutcome::Go;
        }
        return pop_frame(t);
    }
    return pop_frame(t);
}

StepOutcome step_thread(Game& game, ScriptState& state, Thread& t) {
    const std::vector<Block>* root = root_list(state, t.src);
    if (!root) return StepOutcome::Ended;
    const Frame& f = t.frames.back();
    if (f.lp.size() % 2 != 0) return StepOutcome::Ended;
    const std::vector<Block>* list = follow(root, f.lp, f.lp.size() / 2);
    if (!list) return StepOutcome::Ended;
    if (f.idx >= list->size()) return end_of_list(game, state, t, root);

    // Copied because `f` refers into t.frames, and the push_back calls below may move that
    // storage.
    const uint64_t idx = f.idx;
    const Block& block = (*list)[idx];
    const uint8_t ek = event_kind_of(t);
    if (const auto* b = std::get_if<block::If>(&block.b)) {
        const uint64_t branch = eval_val(game, state, b->cond, ek) != 0.0 ? 0 : 1;
        t.frames.push_back(make_child_frame(t.frames.back().lp, idx, branch, -1, 0));
    } else if (const auto* b = std::get_if<block::Repeat>(&block.b)) {
        // Read once on entry, so changes made by the body do not alter the number of rounds; 250
        // becomes 100, and -4 skips the body.
        const int32_t n = std::clamp(round_i32(eval_val(game, state, b->times, ek)), 0, max_repeat);
        if (n <= 0)
            t.frames.back().idx += 1;
        else
            t.frames.push_back(make_child_frame(t.frames.back().lp, idx, 0, n - 1, 1));
    } else if (const auto* b = std::get_if<block::Until>(&block.b)) {
        if (eval_val(game, state, b->cond, ek) != 0.0)
            t.frames.back().idx += 1;
        else
            t.frames.push_back(make_child_frame(t.frames.back().lp, idx, 0, -1, 2));
    } else if (std::holds_alternative<block::DoUntil>(block.b)) {
        t.frames.push_back(make_child_frame(t.frames.back().lp, idx, 0, -1, 3));
    } else if (const auto* b = std::get_if<block::Wait>(&block.b)) {
        const double secs = std::clamp(eval_val(game, state, b->secs, ek), min_wait, max_wait);
        // Moved on before yielding, so the thread wakes at the statement after the Wait.
        t.frames.back().idx += 1;
        t.wake = game.time + static_cast<float>(secs);
        return StepOutcome::Waiting;
    } else {
        t.frames.back().idx += 1;
        run_statement(game, state, block, t.ev);
    }
    return StepOutcome::Go;
}

// Runs every thread once in list order; keeps those that wait or ran out of steps.
void run_threads(Game& game, ScriptState& state) {
    std::vector<Thread> threads = std::move(state.threads);
    state.threads.clear();
    std::vector<Thread> kept;
    kept.reserve(threads.size());
    for (Thread& t : threads) {
        if (game.state != 0 || !(game.time >= t.wake)) {
            // Once the match is decided, a due thread is dropped here, while one that still sleeps
            // is kept.
            if (t.wake > game.time) kept.push_back(std::move(t));
            continue;
        }
        bool keep = false;
        for (uint32_t used = 0;; ++used) {
            if (used >= thread_step_budget) {
                // Waking at the present time makes the thread due in the next run, where it goes
                // on from its stored frames. An Until with an empty body thus spends its steps and
                // yields instead of blocking the game.
                t.wake = game.time;
                keep = true;
                break;
            }
            if (t.frames.empty()) break;
            const StepOutcome out = step_thread(game, state, t);
            if (out == StepOutcome::Ended) break;
            if (out == StepOutcome::Waiting) {
                keep = true;
                break;
            }
            // Win and Lose end their thread at once; the statements after them do not run.
            if (game.state != 0) break;
        }
        if (keep) kept.push_back(std::move(t));
    }
    state.threads = std::move(kept);
}

bool has_thread_of(const ScriptState& state, ThreadSrcKind kind) {
    return std::any_of(state.threads.begin(), state.threads.end(),
                       [kind](const Thread& t) { return t.src.kind == kind; });
}

void fire(const Game& game, ScriptState& state, const Firing& firing, std::vector<Pending>& pending) {
    const uint64_t i = firing.trigger;
    if (i >= state.enabled.size() || !state.enabled[i]) return;
    if (i >= state.scripts.triggers.size()) return;
    const TriggerDoc& trigger = state.scripts.triggers[i];
    const bool done = i < state.done.size() && state.done[i];
    // When two units enter a zone in one run, a `once` trigger starts a thread for the first
    // firing and is stopped here for the second.
    if (trigger.once && done) return;
    if (i < state.done.size()) state.done[i] = true;
    append_script_log(state, game.time, trigger.name);
    pending.push_back(Pending{ThreadSrc{ThreadSrcKind::Trigger, i}, firing.ev});
}

}  // namespace

// Copies the parent path, so a caller may pass the path of a frame in the vector it is about to
// grow. Adding a whole pair keeps the path length even, as step_thread demands.
Frame make_child_frame(const std::vector<uint64_t>& parent, uint64_t block, uint64_t branch, int64_t left,
                       uint8_t loop_kind) {
    Frame f;
    f.lp = parent;
    f.lp.push_back(block);
    f.lp.push_back(branch);
    f.idx = 0;
    f.left = left;
    f.loop_kind = loop_kind;
    return f;
}

void run_mission_script(Game& game) {
    if (!game.script || game.state != 0 || game.tick % ticks_per_run != 0) return;
    // With the state moved out, statements change game and state through separate references. A
    // moved-from optional still holds a value, hence the reset; game.script stays empty until the
    // end of the run.
    ScriptState state = std::move(*game.script);
    game.script.reset();

    std::vector<Pending> pending;
    if (!state.started) {
        state.started = true;
        state.next_second = game.time + 1.0f;
        snapshot_units(game, state, true);
        pending.push_back(Pending{ThreadSrc{ThreadSrcKind::Start, 0}, {}});
    } else {
        // Detection compares the game with the old snapshot, so it must come before the new one is
        // taken.
        const std::vector<Firing> firings = detect_firings(game, state);
        snapshot_units(game, state, false);
        if (game.time >= state.next_second) {
            // Counted from the old mark, not the present time, so the seconds do not drift; a run
            // that is behind makes up one second at a time.
            state.next_second += 1.0f;
            for (ThreadSrcKind kind : {ThreadSrcKind::Tick, ThreadSrcKind::Victory, ThreadSrcKind::Defeat}) {
                // A section whose earlier thread is still alive is not started a second time.
                if (!has_thread_of(state, kind)) pending.push_back(Pending{ThreadSrc{kind, 0}, {}});
            }
        }
        for (const Firing& f : firings) fire(game, state, f, pending);
    }
    for (Pending& p : pending) {
        Thread t;
        t.src = p.src;
        t.frames.push_back(Frame{});
        t.wake = 0.0f;
        t.ev = std::move(p.ev);
        state.threads.push_back(std::move(t));
    }
    run_threads(game, state);
    // New threads join at the back, so with 70 threads the first 6, the oldest, go.
    if (state.threads.size() > max_script_threads)
        state.threads.erase(state.threads.begin(),
                            state.threads.begin() + static_cast<std::ptrdiff_t>(state.threads.size() - max_script_threads));
    // Detection has used these events; left in place they would fire their triggers again in the
    // next run.
    state.events.clear();
    game.script = std::move(state);
}

}  // namespace bm
