// lang: the language catalogue and every text lookup of the game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bm {

// The text of `key` in the current language, else English, else the key itself.
std::string tr(std::string_view key);

// tr(key) with {0}..{4} filled in order. "@key" arguments are translated, "%kind.seed.level"
// arguments become a creature's generated name, anything else is inserted as it is.
std::string tr_args(std::string_view key, const std::vector<std::string>& args);

// The text of `key` in the language `code`, without fallback; the key when missing.
std::string tr_in(std::string_view code, std::string_view key);

std::string current_language();
std::vector<std::pair<std::string, std::string>> language_list();
int language_rank(std::string_view code);
void select_language(std::string_view code);

// One entry of a translated comma-separated list, chosen by number modulo the list's length.
std::optional<std::string> pick_list_name(std::string_view key, uint32_t number);

// A creature's generated name from its kind number (0-30), name seed and level; empty when none.
std::string creature_name(uint32_t kind, uint32_t seed, uint32_t level);

}  // namespace bm
