// checker: finds the statements of a mission's script that name something the mission lacks,
// hold an empty text or an impossible variable name, or mix numbers and conditions.
#pragma once

#include "model/script_records.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bm {

// Where a statement stands: its index in the checked list, then for each compound statement on
// the way the nested list (If: 0 then, 1 els; loops: 0 body) and the index in it.
using BlockPath = std::vector<uint64_t>;

// One problem: the statement's path and a message key "blk.err_*" (no language file holds them).
struct BlockProblem {
    BlockPath path;
    std::string key;
    bool operator==(const BlockProblem&) const = default;
};

// The names a mission offers, each matched byte for byte.
struct CheckContext {
    std::vector<std::string> zones;
    std::vector<std::string> triggers;
    std::vector<std::string> vars;  // the variables some SetVar or AddVar of the mission sets
};

enum class ValueType : uint8_t { Condition, Number };

// Appends the problems of `list` in statement order; `path` is a working path, extended and
// restored, empty at the outermost call.
void check_blocks(const std::vector<Block>& list, const CheckContext& context, BlockPath& path,
                  std::vector<BlockProblem>& problems);

// Appends the problems of one value wanted as `wanted` and of the values inside it, all at `path`.
void validate_script_value(const Val& value, ValueType wanted, const CheckContext& context,
                           const BlockPath& path, std::vector<BlockProblem>& problems);

// 1 to 24 ASCII letters, digits or underscores, not starting with a digit.
bool is_identifier(std::string_view text);

// Appends, depth first in statement order, each identifier a SetVar or AddVar sets that `names`
// does not hold yet.
void collect_set_vars(const std::vector<Block>& list, std::vector<std::string>& names);

// The value type of an expression: Bool, Cmp, And, Or, Not, EventKind and WeatherIs are
// conditions, the rest numbers.
ValueType value_type(const Val& value);

}  // namespace bm
