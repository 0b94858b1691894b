// lang: parses the built-in language files and answers every text lookup.
#include "base/lang.h"

#include "base/assets.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <optional>

namespace bm {
namespace {

// Built-in order: the catalogue's index. English first, as it is every lookup's fallback.
constexpr std::array<std::string_view, 18> builtin_codes = {
    "en", "de", "es", "ru", "it", "pt", "nl", "da", "no",
    "sv", "fi", "hr", "hu", "sr", "ro", "sk", "cs", "el",
};

// The order the menus show the languages in.
constexpr std::array<std::string_view, 18> display_order = {
    "de", "en", "es", "pt", "nl", "da", "no", "sv", "fi",
    "ru", "hr", "hu", "sr", "ro", "sk", "cs", "it", "el",
};

// Name key of each unit kind, by kind number.
constexpr std::array<std::string_view, 31> kind_keys = {
    "unit.worker",   "unit.kobold",     "unit.spider",       "unit.mage",    "unit.ogre",
    "unit.knight",   "unit.archer",     "unit.priest",       "unit.dwarf",   "unit.paladin",
    "unit.jailer",   "unit.priestess",  "unit.chainbreaker", "unit.bat",     "unit.gargoyle",
    "unit.owl",      "unit.wyrm",       "unit.cogling",      "unit.revenant", "unit.giant",
    "unit.fairy",    "unit.battlemage", "unit.ram",          "unit.catapult", "unit.cavebear",
    "unit.beetle",   "unit.trader",     "unit.thief",        "unit.monk",    "unit.ranger",
    "unit.inquisitor",
};

// Name list each unit kind draws from, by kind number: humans and beasts share one list each.
constexpr std::array<std::string_view, 31> name_groups = {
    "imp",    "kobold",   "spider",       "mage",   "ogre",     "human",    "human",  "human",
    "human",  "human",    "jailer",       "priestess", "chainbreaker", "bat", "gargoyle", "owl",
    "wyrm",   "cogling",  "revenant",     "human",  "human",    "human",    "human",  "human",
    "beast",  "beast",    "human",        "human",  "human",    "human",    "human",
};

constexpr bool all_filled(const std::array<std::string_view, 31>& table) {
    for (std::string_view entry : table)
        if (entry.empty()) return false;
    return true;
}
static_assert(all_filled(kind_keys) && all_filled(name_groups), "one entry per unit kind");

// Length in bytes of the Unicode white space character at the start of `s`, 0 when none.
size_t leading_space(std::string_view s) {
    if (s.empty()) return 0;
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    if (s.size() >= 2 && c == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;
    if (s.size() < 3) return 0;
    if (c == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;  // U+1680
    if (c == 0xE2 && b(1) == 0x80 && (b(2) <= 0x8A || b(2) == 0xA8 || b(2) == 0xA9 || b(2) == 0xAF))
        return 3;                                               // U+2000-200A, 2028, 2029, 202F
    if (c == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;  // U+205F
    if (c == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;  // U+3000
    return 0;
}

// Length in bytes of the Unicode white space character at the end of `s`, 0 when none.
size_t trailing_space(std::string_view s) {
    for (size_t len = 1; len <= 3 && len <= s.size(); ++len)
        if (leading_space(s.substr(s.size() - len)) == len) return len;
    return 0;
}

std::string_view trim(std::string_view s) {
    while (size_t n = leading_space(s)) s.remove_prefix(n);
    while (size_t n = trailing_space(s)) s.remove_suffix(n);
    return s;
}

// Calls `entry(key, text)` for each `key = text` line of a language file, in order.
template <typename Entry>
void for_each_entry(std::string_view text, Entry&& entry) {
    while (!text.empty()) {
        const size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = trim(line);
        if (line.empty() || line.front() == '#') continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        entry(trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
    }
}

std::optional<std::string_view> language_file(std::string_view code) {
    return find_asset("lang/" + std::string(code) + ".txt");
}

// The built-in languages, none parsed yet: a player reads one language and English, and all
// eighteen parsed take about 4 MB.
LanguageCatalogue build_catalogue() {
    LanguageCatalogue catalogue;
    for (std::string_view code : builtin_codes)
        catalogue.languages.push_back(Language{.code = std::string(code), .texts = {}, .parsed = false});
    return catalogue;
}

// The language's texts, its file parsed first if it is not yet.
const TextMap& texts_of(Language& language) {
    if (!language.parsed) {
        language.parsed = true;
        if (auto text = language_file(language.code)) language.texts = parse_language_text(*text);
    }
    return language.texts;
}

// Set while a lookup runs, so that a lookup re-entering select_language is caught.
thread_local int lookups_running = 0;

LanguageCatalogue& catalogue() {
    thread_local LanguageCatalogue instance = build_catalogue();
    return instance;
}

// A decimal number of at most 32 bits, with an optional leading plus sign.
std::optional<uint32_t> parse_u32(std::string_view piece) {
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    if (piece.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : piece) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > UINT32_MAX) return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

// "%kind.seed.level" without its percent sign: the creature's name, or the text itself when the
// pieces do not hold exactly three numbers.
std::string creature_arg(std::string_view rest) {
    std::vector<uint32_t> numbers;
    size_t start = 0;
    while (true) {
        const size_t dot = rest.find('.', start);
        const std::string_view piece =
            rest.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (auto n = parse_u32(piece)) numbers.push_back(*n);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (numbers.size() != 3) return std::string(rest);
    const uint32_t kind = numbers[0] <= 30 ? numbers[0] : 1;
    std::string name = creature_name(kind, numbers[1], numbers[2]);
    if (!name.empty()) return name;
    return tr(kind_keys[kind]);
}

std::string arg_value(const std::string& arg) {
    if (arg.empty()) return {};
    if (arg.front() == '@') {
        // "@key" alone, or a reference with arguments of its own, filled when it is shown.
        const std::string_view rest = std::string_view(arg).substr(1);
        const size_t mark = rest.find(text_ref_separator);
        if (mark == std::string_view::npos) return tr(rest);
        std::vector<std::string> inner;
        for (size_t start = mark + 1;;) {
            const size_t next = rest.find(text_ref_separator, start);
            inner.emplace_back(rest.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start));
            if (next == std::string_view::npos) break;
            start = next + 1;
        }
        return fill_args(tr(rest.substr(0, mark)), inner);
    }
    if (arg.front() == '%') return creature_arg(std::string_view(arg).substr(1));
    return arg;
}

const std::string* find_text(Language& language, std::string_view key) {
    const TextMap& texts = texts_of(language);
    auto it = texts.find(key);
    return it == texts.end() ? nullptr : &it->second;
}

}  // namespace

TextMap parse_language_text(std::string_view text) {
    TextMap texts;
    for_each_entry(text, [&](std::string_view key, std::string_view value) {
        texts[std::string(key)] = std::string(value);
    });
    return texts;
}

std::string lookup_text(LanguageCatalogue& catalogue, std::string_view key) {
    if (catalogue.current < catalogue.languages.size())
        if (const std::string* t = find_text(catalogue.languages[catalogue.current], key)) return *t;
    if (!catalogue.languages.empty())
        if (const std::string* t = find_text(catalogue.languages[0], key)) return *t;
    return std::string(key);
}

std::string fill_args(std::string text, const std::vector<std::string>& args) {
    // One pass over the text: an argument is inserted as it stands and never looked at again,
    // so a player's or a file's text holding "{1}" stays as written.
    std::vector<std::string> values;
    values.reserve(args.size());
    for (const std::string& a : args) values.push_back(arg_value(a));
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find('{', pos);
        if (open == std::string::npos) break;
        out.append(text, pos, open - pos);
        const size_t close = text.find('}', open + 1);
        std::optional<size_t> index;
        if (close != std::string::npos) {
            const std::string_view digits(text.data() + open + 1, close - open - 1);
            for (size_t i = 0; i < values.size() && !index; ++i)
                if (digits == std::to_string(i)) index = i;
        }
        if (index) {
            out += values[*index];
            pos = close + 1;
        } else {
            out += '{';
            pos = open + 1;
        }
    }
    out.append(text, std::min(pos, text.size()), std::string::npos);
    return out;
}

std::string text_ref(std::string_view key, std::initializer_list<std::string_view> args) {
    std::string out = "@" + std::string(key);
    for (std::string_view a : args) {
        out += text_ref_separator;
        out += a;
    }
    return out;
}

std::string decimal_text(double value, int decimals) {
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 9), std::isfinite(value) ? value : 0.0);
    std::string text(buf, n > 0 ? std::min(static_cast<size_t>(n), sizeof buf - 1) : 0);
    const size_t point = text.find('.');
    if (point == std::string::npos) return text;
    const std::string mark = tr("lang.decimal");
    return text.substr(0, point) + mark + text.substr(point + 1);
}

std::string tr(std::string_view key) {
    ++lookups_running;
    std::string text = lookup_text(catalogue(), key);
    --lookups_running;
    return text;
}

std::string tr_args(std::string_view key, const std::vector<std::string>& args) {
    return fill_args(tr(key), args);
}

std::string tr_in(std::string_view code, std::string_view key) {
    for (Language& language : catalogue().languages) {
        if (language.code != code) continue;
        if (language.parsed) {
            if (const std::string* t = find_text(language, key)) return *t;
            return std::string(key);
        }
        // The language menus ask every language for its name and hint: those few texts are
        // found in the file and kept, and the file is not parsed for them.
        if (auto it = language.texts.find(key); it != language.texts.end()) return it->second;
        std::optional<std::string> found;
        if (auto text = language_file(language.code))
            for_each_entry(*text, [&](std::string_view k, std::string_view value) {
                if (k == key) found = std::string(value);
            });
        if (!found) return std::string(key);
        return language.texts.emplace(std::string(key), std::move(*found)).first->second;
    }
    return std::string(key);
}

LanguageCatalogue& thread_catalogue() {
    LanguageCatalogue& c = catalogue();
    for (Language& language : c.languages) texts_of(language);
    return c;
}

std::string current_language() {
    const LanguageCatalogue& c = catalogue();
    return c.languages[c.current].code;
}

std::vector<std::pair<std::string, std::string>> language_list() {
    std::vector<std::pair<std::string, std::string>> list;
    for (std::string_view code : display_order) {
        std::string name = tr_in(code, "lang.name");
        if (name == "lang.name") name = std::string(code);
        list.emplace_back(std::string(code), std::move(name));
    }
    return list;
}

int language_rank(std::string_view code) {
    for (size_t i = 0; i < display_order.size(); ++i)
        if (display_order[i] == code) return static_cast<int>(i);
    return 18;
}

void select_language(std::string_view code) {
    assert(lookups_running == 0 && "select_language called from inside a lookup");
    LanguageCatalogue& c = catalogue();
    for (size_t i = 0; i < c.languages.size(); ++i) {
        if (c.languages[i].code != code) continue;
        c.current = i;
        return;
    }
}

std::vector<std::string> list_entries(std::string_view text) {
    std::vector<std::string> entries;
    while (true) {
        const size_t comma = text.find(',');
        const std::string_view piece = trim(text.substr(0, comma));
        if (!piece.empty()) entries.emplace_back(piece);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return entries;
}

std::optional<std::string> pick_list_name(std::string_view key, uint32_t number) {
    const std::string text = tr(key);
    if (text == key) return std::nullopt;
    std::vector<std::string> entries = list_entries(text);
    if (entries.empty()) return std::nullopt;
    return std::move(entries[number % entries.size()]);
}

std::string creature_name(uint32_t kind, uint32_t seed, uint32_t level) {
    if (seed == 0 || kind >= name_groups.size()) return {};
    auto name = pick_list_name("names." + std::string(name_groups[kind]), seed);
    if (!name) return {};
    auto epithet = pick_list_name(level >= 8 ? "epithets.high" : "epithets.mid", seed >> 7);
    if (!epithet || level < 5) return *name;
    return tr_args("name.epithet", {*name, *epithet});
}

}  // namespace bm
