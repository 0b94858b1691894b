// script_eval: the value of a mission-script expression in the running match.
#include "rules/script_eval.h"

#include "rules/script_zones.h"

#include <algorithm>
#include <cmath>

namespace bm {

namespace {

// Evaluates a script expression by walking its tree: eval_val enters, eval_raw picks the rule for
// the node, and operands come back through sub. Truth values are numbers, 1 or 0, and any nonzero
// operand counts as true. The game is only read, but random draws advance the generator in
// ScriptState, so which operands are evaluated, and in what order, affects later results. Unknown
// names and failed lookups yield a plain value instead of an error.
constexpr double equal_margin = 1e-9;

double truth(bool b) { return b ? 1.0 : 0.0; }

// Infinity and NaN both become 0, so an overflowing product such as 1e200 * 1e200 counts as 0.
double finite_or_zero(double v) { return std::isfinite(v) ? v : 0.0; }

double eval_raw(const Game& game, ScriptState& state, const Val& value, uint8_t event_kind);

double sub(const Game& game, ScriptState& state, const Boxed<Val>& v, uint8_t event_kind) {
    // Goes through eval_val, not eval_raw, so each operand is already finite when its parent uses
    // it.
    return eval_val(game, state, *v, event_kind);
}

// The bounds may come in either order and are rounded first; both ends can be drawn. For 6 and 1,
// a raw draw of 17 gives 17 mod 6 + 1 = 6.
double draw_random(ScriptState& state, double f, double g) {
    const double lo = std::round(std::min(f, g));
    const double hi = std::round(std::max(f, g));
    // A draw never starts from a zero generator state; 1 takes its place.
    if (state.rng.state == 0) state.rng.state = 1;
    const uint32_t x = rng_next(state.rng);
    // hi is never below lo, so the divisor is at least 1.
    return std::floor(std::fmod(static_cast<double>(x), hi - lo + 1.0)) + lo;
}

double eval_raw(const Game& game, ScriptState& state, const Val& value, uint8_t event_kind) {
    return std::visit(
        [&](const auto& v) -> double {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, val::Num>) {
                return v.n;
            } else if constexpr (std::is_same_v<T, val::Bool>) {
                return truth(v.b);
            } else if constexpr (std::is_same_v<T, val::Var>) {
                const auto it = state.vars.find(v.name);
                // An unset variable reads as 0, and find keeps the lookup from creating it.
                return it == state.vars.end() ? 0.0 : it->second;
            } else if constexpr (std::is_same_v<T, val::Gold>) {
                return game.gold;
            } else if constexpr (std::is_same_v<T, val::Mana>) {
                return game.mana;
            } else if constexpr (std::is_same_v<T, val::Time>) {
                return game.time;
            } else if constexpr (std::is_same_v<T, val::Creatures>) {
                const UnitFilter filter = make_unit_filter(v.side, v.kind);
                uint64_t n = 0;
                for (const Ent& e : game.ents) {
                    // Held units count here, unlike in the zone count, while chained ones do not.
                    if (e.alive && e.captive == 0 && !e.chained && unit_passes(e, filter)) ++n;
                }
                return static_cast<double>(n);
            } else if constexpr (std::is_same_v<T, val::InZone>) {
                const ZoneDoc* zone = find_zone(state.zones, v.zone);
                if (!zone) return 0.0;
                const UnitFilter filter = make_unit_filter(v.side, v.kind);
                uint64_t n = 0;
                for (const Ent& e : game.ents) {
                    // Held units are left out of the zone, but chained ones are counted.
                    if (e.alive && !e.held && e.captive == 0 && unit_passes(e, filter) &&
                        zone_contains(*zone, e.x, e.y))
                        ++n;
                }
                return static_cast<double>(n);
            } else if constexpr (std::is_same_v<T, val::Random>) {
                // Separate statements fix the order, a before b. As arguments of one call their
                // order would be unspecified, and nested random draws could swap.
                const double f = sub(game, state, v.a, event_kind);
                const double g = sub(game, state, v.b, event_kind);
                return draw_random(state, f, g);
            } else if constexpr (std::is_same_v<T, val::Math>) {
                const double f = sub(game, state, v.a, event_kind);
                const double g = sub(game, state, v.b, event_kind);
                // An operator that is not a single character is treated as a plus, and so is an
                // unrecognised character further down.
                const char op = v.op.size() == 1 ? v.op[0] : '+';
                if (op == '*') return f * g;
                // Division by zero gives 0.
                if (op == '/') return g == 0.0 ? 0.0 : f / g;
                if (op == '-') return f - g;
                return f + g;
            } else if constexpr (std::is_same_v<T, val::Cmp>) {
                const double f = sub(game, state, v.a, event_kind);
                const double g = sub(game, state, v.b, event_kind);
                return truth(script_compare(f, v.op, g));
            } else if constexpr (std::is_same_v<T, val::And>) {
                // A false left side skips the right one, so random draws inside it do not happen.
                if (sub(game, state, v.a, event_kind) == 0.0) return 0.0;
                return truth(sub(game, state, v.b, event_kind) != 0.0);
            } else if constexpr (std::is_same_v<T, val::Or>) {
                // A true left side likewise leaves the right one unevaluated.
                if (sub(game, state, v.a, event_kind) != 0.0) return 1.0;
                return truth(sub(game, state, v.b, event_kind) != 0.0);
            } else if constexpr (std::is_same_v<T, val::Not>) {
                return truth(sub(game, state, v.a, event_kind) == 0.0);
            } else if constexpr (std::is_same_v<T, val::EventKind>) {
                // Without a unit kind from the event, the test is false whatever name it asks for.
                if (event_kind == no_unit_kind) return 0.0;
                const uint8_t k = unit_kind_from_script_name(v.kind);
                if (k == no_unit_kind) return 0.0;
                return truth(k == event_kind);
            } else {
                const int code = script_weather_code(v.kind);
                // An unknown weather name is false, even in fair weather.
                if (code < 0) return 0.0;
                // Weather counts only above half strength; at 0.5 or less the match is treated as
                // fair, code 0.
                const int now = game.weather.level > 0.5f ? game.weather.shown : 0;
                return truth(code == now);
            }
        },
        value.v);
}

}  // namespace

double eval_val(const Game& game, ScriptState& state, const Val& value, uint8_t event_kind) {
    return finite_or_zero(eval_raw(game, state, value, event_kind));
}

UnitFilter make_unit_filter(int32_t side, std::string_view kind) {
    UnitFilter f;
    f.side = side;
    // An empty name means every kind. An unknown one does not: any_kind stays false and the
    // looked-up value must match.
    f.any_kind = kind.empty();
    if (!f.any_kind) f.kind = unit_kind_from_script_name(kind);
    return f;
}

bool unit_passes(const Ent& unit, const UnitFilter& filter) {
    if (filter.side >= 0) {
        // A hero counts as side 1 whatever its own side field says. A negative filter side skips
        // this test altogether.
        const int32_t s = unit.hero ? 1 : unit.side;
        if (s != filter.side) return false;
    }
    return filter.any_kind || filter.kind == static_cast<uint8_t>(unit.kind);
}

bool script_compare(double x, std::string_view op, double n) {
    // The margin serves only the equality operators, so 0.1 + 0.2 equals 0.3 here; the ordering
    // operators compare exactly.
    const bool equal = std::fabs(x - n) < equal_margin;
    if (op == "<=") return x <= n;
    if (op == "==" || op == "=") return equal;
    if (op == "!=") return !equal;
    if (op == ">") return x > n;
    if (op == "<") return x < n;
    // Handles ">=" and also any operator not recognised above.
    return x >= n;
}

// The codes are compared with weather.shown in eval_raw, so they must keep to its numbering; -1
// marks an unknown name.
int script_weather_code(std::string_view kind) {
    if (kind == "fair") return 0;
    if (kind == "rain") return 1;
    if (kind == "fog") return 2;
    if (kind == "storm") return 3;
    return -1;
}

}  // namespace bm
