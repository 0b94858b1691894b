// checker: finds the statements of a mission's script that name something the mission lacks,
// hold an empty text or an impossible variable name, or mix numbers and conditions.
#include "script/checker.h"

#include "script/expressions.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <variant>

namespace bm {

namespace {

// Walks a script's statements and appends a problem for each broken rule instead of stopping at
// the first. check_blocks sets up a Checker on the caller's context, path and problem list and
// sends each statement to the overload for its type. That overload tests names and texts, hands
// expressions to validate_script_value and goes back into check_blocks for nested lists. The whole
// recursion shares one path, so each push must be undone before the next statement is looked at.
// The context's variable names must be complete before checking starts, or reads of the absent
// ones are reported as unset; collect_set_vars gathers such names.
constexpr std::array<std::string_view, 7> terrain_names = {"rock",  "lava",  "gold", "floor",
                                                           "earth", "water", "grove"};
constexpr std::array<std::string_view, 4> weather_names = {"fair", "rain", "fog", "storm"};

// Works for arrays of views and vectors of strings alike, since both compare with a string_view.
// An empty list holds nothing, so in a mission without zones every zone name is a problem.
template <typename List>
bool holds(const List& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

bool is_script_kind(std::string_view kind) { return holds(script_unit_kinds, kind); }

// Unicode White_Space.
bool is_space(uint32_t c) {
    // The zero width space 0x200b lies just past the 0x2000 to 0x200a range, so a text made of it
    // is not blank.
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f ||
           c == 0x205f || c == 0x3000;
}

// Whether the text is empty once white space is trimmed from both ends, that is, whether every
// character is white space. A malformed sequence counts as a character that is not.
bool is_blank(std::string_view text) {
    size_t i = 0;
    // Each turn decodes one UTF-8 sequence. The bytes e3 80 80 give 3 from the lead byte, then
    // 0xc0, then 0x3000, which is white space, and i moves on by 3.
    while (i < text.size()) {
        // Where char is signed, a byte such as 0xe3 would be negative and pass the test for ASCII
        // below, hence the cast.
        const auto b = static_cast<unsigned char>(text[i]);
        uint32_t c = 0;
        size_t len = 0;
        if (b < 0x80) {
            c = b;
            len = 1;
        } else if ((b & 0xe0) == 0xc0) {
            c = b & 0x1f;
            len = 2;
        } else if ((b & 0xf0) == 0xe0) {
            c = b & 0x0f;
            len = 3;
        } else if ((b & 0xf8) == 0xf0) {
            c = b & 0x07;
            len = 4;
        } else {
            // A continuation byte (0x80 to 0xbf) or a byte from 0xf8 up cannot start a sequence.
            return false;
        }
        // Must come before the loop that reads text[i + k], which would run past the end on a
        // sequence cut short.
        if (i + len > text.size()) return false;
        for (size_t k = 1; k < len; ++k) {
            const auto cont = static_cast<unsigned char>(text[i + k]);
            if ((cont & 0xc0) != 0x80) return false;
            c = (c << 6) | (cont & 0x3f);
        }
        if (!is_space(c)) return false;
        i += len;
    }
    // An empty text skips the loop and counts as blank.
    return true;
}

struct Checker {
    const CheckContext& context;
    BlockPath& path;
    std::vector<BlockProblem>& problems;

    // The path is copied at this moment, so later pushes and pops leave the stored problem
    // unchanged.
    void report(std::string_view key) { problems.push_back({path, std::string(key)}); }

    void value(const Val& v, ValueType wanted) {
        validate_script_value(v, wanted, context, path, problems);
    }

    void zone(const std::string& name) {
        if (!holds(context.zones, name)) report("blk.err_zone");
    }

    // Adds the number of the nested list, and check_blocks then adds the index in it: the second
    // statement in the els list of the first block gets the path {0, 1, 1}. The pop lets an If go
    // on to its other list from the same path.
    void nested(const std::vector<Block>& list, uint64_t which) {
        path.push_back(which);
        check_blocks(list, context, path, problems);
        path.pop_back();
    }

    // The overload is chosen at compile time for each alternative, so a statement type without one
    // does not build.
    void block(const Block& b) {
        std::visit([&](const auto& s) { statement(s); }, b.b);
    }

    void text(const std::string& t) {
        if (is_blank(t)) report("blk.err_text");
    }

    void statement(const block::Message& s) { text(s.text); }
    void statement(const block::Objective& s) { text(s.text); }
    void statement(const block::Hint& s) { text(s.text); }
    void statement(const block::Spawn& s) {
        if (!is_script_kind(s.kind)) report("blk.err_kind");
        value(s.count, ValueType::Number);
        value(s.level, ValueType::Number);
        // Event and Core places name no zone, so get_if gives null and there is nothing to look
        // up.
        if (const auto* z = std::get_if<place::Zone>(&s.place.p)) zone(z->zone);
    }
    void statement(const block::Wave& s) { value(s.count, ValueType::Number); }
    void statement(const block::Gold& s) { value(s.amount, ValueType::Number); }
    void statement(const block::Mana& s) { value(s.amount, ValueType::Number); }
    void statement(const block::Wait& s) { value(s.secs, ValueType::Number); }
    void statement(const block::TalentXp& s) { value(s.amount, ValueType::Number); }
    void statement(const block::SetVar& s) {
        // The name only has to be well formed here, because this statement is what sets the
        // variable. Whether it is in context.vars matters only where a value reads it.
        if (!is_identifier(s.name)) report("blk.err_var");
        value(s.value, ValueType::Number);
    }
    void statement(const block::AddVar& s) {
        if (!is_identifier(s.name)) report("blk.err_var");
        value(s.value, ValueType::Number);
    }
    void statement(const block::If& s) {
        // Problems in the condition carry the path of the If itself and come before those of its
        // branches.
        value(s.cond, ValueType::Condition);
        nested(s.then, 0);
        nested(s.els, 1);
    }
    void statement(const block::Repeat& s) {
        value(s.times, ValueType::Number);
        nested(s.body, 0);
    }
    void statement(const block::Until& s) {
        value(s.cond, ValueType::Condition);
        nested(s.body, 0);
    }
    void statement(const block::DoUntil& s) {
        value(s.cond, ValueType::Condition);
        nested(s.body, 0);
    }
    // Nothing to check, but std::visit needs an overload for these too.
    void statement(const block::Win&) {}
    void statement(const block::Lose&) {}
    void statement(const block::Reveal& s) { zone(s.zone); }
    void statement(const block::Camera& s) { zone(s.zone); }
    void statement(const block::Kill& s) { zone(s.zone); }
    void statement(const block::Terrain& s) {
        zone(s.zone);
        if (!holds(terrain_names, s.kind)) report("blk.err_terrain");
    }
    void statement(const block::Trigger& s) {
        if (!holds(context.triggers, s.name)) report("blk.err_trigger");
    }
    void statement(const block::Weather& s) {
        if (!holds(weather_names, s.kind)) report("blk.err_weather");
        value(s.secs, ValueType::Number);
    }
};

}  // namespace

ValueType value_type(const Val& value) {
    // The numbers are positions in the variant Val::v. Reordering its alternatives would still
    // compile but change the answers, so keep both in step. Var, at position 2, falls to the
    // default and is a number.
    switch (value.v.index()) {
    case 1:   // Bool
    case 10:  // Cmp
    case 11:  // And
    case 12:  // Or
    case 13:  // Not
    case 14:  // EventKind
    case 15:  // WeatherIs
        return ValueType::Condition;
    default: return ValueType::Number;
    }
}

void check_blocks(const std::vector<Block>& list, const CheckContext& context, BlockPath& path,
                  std::vector<BlockProblem>& problems) {
    Checker checker{context, path, problems};
    for (size_t i = 0; i < list.size(); ++i) {
        path.push_back(i);
        checker.block(list[i]);
        path.pop_back();
    }
}

// Recurses through the operands, each with the type its parent demands. The path stays the same,
// so a problem deep in an expression is reported at the statement that holds it.
void validate_script_value(const Val& value, ValueType wanted, const CheckContext& context,
                           const BlockPath& path, std::vector<BlockProblem>& problems) {
    auto report = [&](std::string_view key) { problems.push_back({path, std::string(key)}); };
    auto sub = [&](const Boxed<Val>& v, ValueType t) {
        validate_script_value(*v, t, context, path, problems);
    };
    // A wrong type does not end the check. An And over two Num values where a number is wanted
    // gives three problems: one for the And and one for each operand, which should be a condition.
    if (value_type(value) != wanted) report("blk.err_type");
    std::visit(
        [&](const auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, val::Var>) {
                // An empty name gets only the malformed-name problem, not the unset one as well.
                if (e.name.empty()) {
                    report("blk.err_var");
                } else if (!holds(context.vars, e.name)) {
                    report("blk.err_var_unset");
                }
            } else if constexpr (std::is_same_v<T, val::Creatures>) {
                // An empty kind is accepted here, unlike in EventKind and Spawn, which need a
                // listed one.
                if (!e.kind.empty() && !is_script_kind(e.kind)) report("blk.err_kind");
            } else if constexpr (std::is_same_v<T, val::InZone>) {
                if (!holds(context.zones, e.zone)) report("blk.err_zone");
            } else if constexpr (std::is_same_v<T, val::Random> || std::is_same_v<T, val::Math> ||
                                 std::is_same_v<T, val::Cmp>) {
                // The operands are numbers even for Cmp, whose own result is a condition.
                sub(e.a, ValueType::Number);
                sub(e.b, ValueType::Number);
            } else if constexpr (std::is_same_v<T, val::And> || std::is_same_v<T, val::Or>) {
                sub(e.a, ValueType::Condition);
                sub(e.b, ValueType::Condition);
            } else if constexpr (std::is_same_v<T, val::Not>) {
                sub(e.a, ValueType::Condition);
            } else if constexpr (std::is_same_v<T, val::EventKind>) {
                if (!is_script_kind(e.kind)) report("blk.err_kind");
            } else if constexpr (std::is_same_v<T, val::WeatherIs>) {
                if (!holds(weather_names, e.kind)) report("blk.err_weather");
            }
        },
        value.v);
}

bool is_identifier(std::string_view text) {
    // The size is in bytes, which equals characters for names that pass the ASCII test below: 24
    // is accepted, 25 refused. The empty test also guards text[0].
    if (text.empty() || text.size() > 24) return false;
    if (text[0] >= '0' && text[0] <= '9') return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

void collect_set_vars(const std::vector<Block>& list, std::vector<std::string>& names) {
    // The output list doubles as the record of names already seen, so one vector can be passed
    // through several scripts without gaining duplicates. Malformed names are left out, so reading
    // one is reported as unset.
    auto add = [&](const std::string& name) {
        if (is_identifier(name) && !holds(names, name)) names.push_back(name);
    };
    for (const Block& b : list) {
        if (const auto* s = std::get_if<block::SetVar>(&b.b)) add(s->name);
        if (const auto* s = std::get_if<block::AddVar>(&b.b)) add(s->name);
        if (const auto* s = std::get_if<block::If>(&b.b)) {
            collect_set_vars(s->then, names);
            collect_set_vars(s->els, names);
        }
        if (const auto* s = std::get_if<block::Repeat>(&b.b)) collect_set_vars(s->body, names);
        if (const auto* s = std::get_if<block::Until>(&b.b)) collect_set_vars(s->body, names);
        if (const auto* s = std::get_if<block::DoUntil>(&b.b)) collect_set_vars(s->body, names);
    }
}

}  // namespace bm
