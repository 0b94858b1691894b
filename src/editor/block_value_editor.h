// block_value_editor: one expression of a block drawn inline in its head row and edited in
// place: a kind button, the fields of its kind, nested values drawn by calling itself.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "editor/block_editor_state.h"
#include "editor/editor_state.h"
#include "gfx/bitmap_font.h"
#include "gfx/gfx.h"
#include "gfx/text_widgets.h"
#include "model/script_records.h"

namespace bm {

// The kind names of the two slot sorts, in menu order.
constexpr std::array<std::string_view, 9> numeric_value_kinds = {
    "num", "var", "gold", "mana", "time", "creatures", "inzone", "random", "math"};
constexpr std::array<std::string_view, 7> boolean_value_kinds = {
    "cmp", "and", "or", "not", "bool", "eventkind", "weatheris"};

constexpr std::array<std::string_view, 4> arithmetic_operators = {"+", "-", "*", "/"};

// The value a slot gets when its kind is picked; none for a name that is no kind.
std::optional<Val> default_val(std::string_view name);

// Widget offsets of a value slot: kind button, number field, yes/no-variable-weather choice,
// operator choice.
enum class ValueWidget : uint64_t { Number = 7919, Kind = 7920, Choice = 7921, Operator = 7922 };

// (path_hash XOR (31 x slot + offset)) x the FNV prime.
uint64_t value_widget_id(const BlockPath& path, uint64_t slot, ValueWidget widget);
// Slot number of part `part` (2, 3 or 4) of the value in `slot`.
constexpr uint64_t nested_slot(uint64_t slot, uint64_t part) { return 31 * slot + part; }

// A number as its field shows it: whole numbers without a point, every other value the shortest
// decimal text that reads back to it, never with an exponent.
std::string format_block_number(double n);
// The number a field's text gives, every "," read as "."; none while it does not parse or when
// it gives no finite number.
std::optional<double> parse_block_number(std::string_view text);

// Places an item `width` wide in a block head's flow, first starting a new row when it would pass
// the right edge (never at a row's start); returns its 24 x s high rectangle.
Rect place_in_flow(FlowCursor& flow, float width, float s);

// Draws `value` into the block head's flow and edits it in place: its kind button (the kinds of a
// condition slot when `boolean`, else of a number slot) and the fields of its kind, nested values
// by calling itself. Ids come from the block's `path` and the `slot`. A picked kind is taken back
// when `fits` then says the block holding the value no longer reads back.
void draw_value_editor(Gfx& gfx, BlockEditorState& state, EditorState& editor, const BitmapFont& font, Val& value,
                       bool boolean, const BlockPath& path, uint64_t slot, FlowCursor& flow,
                       const BlockContext& context, const std::function<bool()>& fits);

// The operator list offered for `op`: arithmetic for a single "+", "-", "*" or "/", else the
// comparisons.
bool is_arithmetic_operator(std::string_view op);

// The entries of a value's kind menu, in the order of its kinds: the yes-or-no kinds, or the
// number kinds. No two read alike.
std::vector<std::string> value_kind_menu(bool boolean);

}  // namespace bm
