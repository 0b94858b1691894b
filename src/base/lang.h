// lang: the language catalogue and every text lookup of the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace bm {

// Hashes keys as bytes, so that lookups by string_view need no temporary string.
struct TextKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

// Key -> text, compared byte for byte.
using TextMap = std::unordered_map<std::string, std::string, TextKeyHash, std::equal_to<>>;

// One built-in language: its two-letter code and its texts.
struct Language {
    std::string code;
    TextMap texts;
    // False for a built-in language whose file is not parsed yet: it is parsed the first time a
    // text is looked up in it as the current language or English, and until then `texts` holds
    // only the texts asked for by `tr_in`.
    bool parsed = true;
};

// The language state of one thread; English (index 0) is current until another is selected.
struct LanguageCatalogue {
    std::vector<Language> languages;
    size_t current = 0;
};

// Parses a language file: `key = text` lines, `#` comments, later keys replace earlier ones.
TextMap parse_language_text(std::string_view text);

// The text of `key` in the catalogue's current language, else English (index 0), else the key.
std::string lookup_text(LanguageCatalogue& catalogue, std::string_view key);

// Fills {0}..{n-1} of `text` from `args` in one pass; an inserted argument is never filled again.
// "@key" arguments are translated, "%kind.seed.level" become a creature's generated name.
std::string fill_args(std::string text, const std::vector<std::string>& args);

// The text of `key` in the current language, else English, else the key itself.
std::string tr(std::string_view key);

// tr(key) with {0}..{4} filled in order. "@key" arguments are translated, "%kind.seed.level"
// arguments become a creature's generated name, anything else is inserted as it is.
std::string tr_args(std::string_view key, const std::vector<std::string>& args);

// Separates a reference's key from its own arguments (see text_ref); never part of a key.
inline constexpr char text_ref_separator = '\x1f';

// A message argument naming a text with arguments of its own, "@key" followed by each argument
// after a separator: translated when it is shown, so that a line kept in a feed follows the
// language chosen since. The inner arguments are filled as any argument is.
std::string text_ref(std::string_view key, std::initializer_list<std::string_view> args);

// `value` with `decimals` figures after the current language's decimal mark ("lang.decimal").
std::string decimal_text(double value, int decimals);

// The text of `key` in the language `code`, without fallback; the key when missing.
std::string tr_in(std::string_view code, std::string_view key);

std::string current_language();
// The calling thread's catalogue with every language parsed, for a test that puts texts of its
// own in place.
LanguageCatalogue& thread_catalogue();
// (code, own name) of every built-in language in display order.
std::vector<std::pair<std::string, std::string>> language_list();
// Display rank of a code: de 0, en 1, es 2, ... el 17; anything else 18.
int language_rank(std::string_view code);
// Makes the language `code` current; an unknown code changes nothing.
void select_language(std::string_view code);

// The entries of a comma-separated list, each trimmed of white space; empty entries dropped.
std::vector<std::string> list_entries(std::string_view text);

// One entry of a translated comma-separated list, chosen by number modulo the list's length.
std::optional<std::string> pick_list_name(std::string_view key, uint32_t number);

// A creature's generated name from its kind number (0-30), name seed and level; empty when none.
std::string creature_name(uint32_t kind, uint32_t seed, uint32_t level);

}  // namespace bm
