// Tests of the built-in language files against the key inventory: keys, placeholders, conventions,
// and the characters the font can draw.
#include "base/assets.h"
#include "base/lang.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "lang_inventory.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bm {
namespace {

struct BuiltinLanguage {
    std::string_view code;
    std::string_view name;  // the file's own lang.name
};

constexpr std::array<BuiltinLanguage, 18> builtin_languages = {{
    {"en", "English"},   {"de", "Deutsch"},    {"es", "Español"},   {"ru", "Русский"},
    {"it", "Italiano"},  {"pt", "Português"},  {"nl", "Nederlands"}, {"da", "Dansk"},
    {"no", "Norsk"},     {"sv", "Svenska"},    {"fi", "Suomi"},     {"hr", "Hrvatski"},
    {"hu", "Magyar"},    {"sr", "Српски"},     {"ro", "Română"},    {"sk", "Slovenčina"},
    {"cs", "Čeština"},   {"el", "Ελληνικά"},
}};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim_ascii(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// Splits at commas (or semicolons) that are not inside braces.
std::vector<std::string_view> split_top(std::string_view s, char separator) {
    std::vector<std::string_view> parts;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i < s.size() && s[i] == '{') ++depth;
        if (i < s.size() && s[i] == '}') --depth;
        if (i == s.size() || (s[i] == separator && depth == 0)) {
            if (auto part = trim_ascii(s.substr(start, i - start)); !part.empty()) parts.push_back(part);
            start = i + 1;
        }
    }
    return parts;
}

// "{a, b}.{c, d}" -> a.c, a.d, b.c, b.d; text without braces stands for itself.
std::vector<std::string> expand(std::string_view item) {
    const size_t open = item.find('{');
    if (open == std::string_view::npos) return {std::string(item)};
    const size_t close = item.find('}', open);
    std::vector<std::string> result;
    for (std::string_view choice : split_top(item.substr(open + 1, close - open - 1), ','))
        for (const std::string& rest : expand(item.substr(close + 1)))
            result.push_back(std::string(item.substr(0, open)) + std::string(choice) + rest);
    return result;
}

struct Inventory {
    std::vector<std::string> keys;              // in inventory order
    std::map<std::string, int> placeholders;    // every key -> its number of arguments
    std::map<std::string, size_t> group_sizes;  // as stated by the inventory
};

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

Inventory read_inventory() {
    Inventory inv;
    for (std::string_view line : lines_of(test::lang_key_inventory)) {
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view head = line.substr(0, colon);
        const std::string group(head.substr(0, head.find(' ')));
        inv.group_sizes[group] = std::stoul(std::string(head.substr(head.find(' ') + 1)));
        for (std::string_view part : split_top(line.substr(colon + 1), ';'))
            for (std::string_view item : split_top(part, ','))
                for (const std::string& key : expand(item)) inv.keys.push_back(group + "." + key);
    }
    for (const std::string& key : inv.keys) inv.placeholders[key] = 0;
    for (std::string_view line : lines_of(test::lang_placeholder_inventory)) {
        const size_t eq = line.find(" = ");
        if (eq == std::string_view::npos) continue;
        const int count = line[0] - '0';
        for (std::string_view part : split_top(line.substr(eq + 3), ';')) {
            const size_t colon = part.find(':');
            const std::string group(part.substr(0, colon));
            for (std::string_view name : split_top(part.substr(colon + 1), ','))
                inv.placeholders[group + "." + std::string(name)] = count;
        }
    }
    return inv;
}

const Inventory& inventory() {
    static const Inventory inv = read_inventory();
    return inv;
}

// The placeholder indices {0}..{9} that a text uses; braces around anything else are not counted.
std::set<int> placeholders_in(std::string_view text) {
    std::set<int> found;
    for (size_t i = 0; i + 2 < text.size(); ++i)
        if (text[i] == '{' && text[i + 1] >= '0' && text[i + 1] <= '9' && text[i + 2] == '}')
            found.insert(text[i + 1] - '0');
    return found;
}

// The code points of a UTF-8 text; a malformed sequence yields 0xFFFFFFFF and stops.
std::vector<uint32_t> code_points(std::string_view s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return out.push_back(0xFFFFFFFF), out;
        uint32_t cp = len == 1 ? b : b & (0x7F >> len);
        for (size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c >> 6) != 2) return out.push_back(0xFFFFFFFF), out;
            cp = (cp << 6) | (c & 0x3F);
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

// What the game's font can draw: printable ASCII, Latin-1, Latin Extended-A/B, Greek and
// Cyrillic up to U+046F, and the general punctuation U+2010-U+2029. No combining marks.
bool font_covers(uint32_t cp) {
    return (cp >= 0x20 && cp <= 0x7E) || (cp >= 0xA0 && cp <= 0x24F) || (cp >= 0x370 && cp <= 0x46F) ||
           (cp >= 0x2010 && cp <= 0x2029);
}

// Texts that the screens split at " | " and at backslash-n.
const std::set<std::string>& paragraph_keys() {
    static const std::set<std::string> keys = [] {
        std::set<std::string> k;
        for (const std::string& key : inventory().keys) {
            const bool story = key.starts_with("camp.m") && key.ends_with(".story");
            const bool building = key.starts_with("best.b.") && key.ends_with(".text");
            if (story || building || key == "camp.epilogue") k.insert(key);
        }
        return k;
    }();
    return keys;
}

const std::set<std::string>& line_break_keys() {
    static const std::set<std::string> keys = [] {
        std::set<std::string> k = {"demo.m1.story", "tut.story"};
        for (const std::string& key : inventory().keys)
            if (key.starts_with("coop.m") && key.ends_with(".story")) k.insert(key);
        return k;
    }();
    return keys;
}

TEST(LanguageFiles, InventoryHoldsEveryKeyOnce) {
    const Inventory& inv = inventory();
    EXPECT_EQ(inv.keys.size(), 1898u);
    EXPECT_EQ(std::set<std::string>(inv.keys.begin(), inv.keys.end()).size(), inv.keys.size());
    EXPECT_EQ(inv.placeholders.size(), inv.keys.size());  // no placeholder entry outside the key set
    std::map<std::string, size_t> counted;
    for (const std::string& key : inv.keys) ++counted[key.substr(0, key.find('.'))];
    EXPECT_EQ(counted, inv.group_sizes);
    std::map<int, int> by_count;
    for (const auto& [key, n] : inv.placeholders) ++by_count[n];
    EXPECT_EQ(by_count, (std::map<int, int>{{0, 1535}, {1, 246}, {2, 83}, {3, 28}, {4, 4}, {5, 2}}));
    EXPECT_EQ(paragraph_keys().size(), 63u);
    EXPECT_EQ(line_break_keys().size(), 22u);
}

TEST(LanguageFiles, OnlyBuiltInLanguagesAreEmbedded) {
    bool english = false;
    for (const EmbeddedAsset& asset : embedded_assets()) {
        if (!asset.path.starts_with("lang/")) continue;
        bool known = false;
        for (const BuiltinLanguage& lang : builtin_languages)
            known |= asset.path == "lang/" + std::string(lang.code) + ".txt";
        EXPECT_TRUE(known) << asset.path;
        english |= asset.path == "lang/en.txt";
    }
    EXPECT_TRUE(english);
}

// Every built-in language is embedded and holds exactly the inventory.
TEST(LanguageFiles, EveryFileMatchesTheInventory) {
    const Inventory& inv = inventory();
    for (const BuiltinLanguage& lang : builtin_languages) {
        SCOPED_TRACE(lang.code);
        const auto text = find_asset("lang/" + std::string(lang.code) + ".txt");
        ASSERT_TRUE(text.has_value()) << "no embedded file";

        const std::vector<std::string_view> lines = lines_of(*text);
        ASSERT_GE(lines.size(), 3u);
        for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(lines[i].starts_with("# ")) << "opening line " << i + 1;

        std::map<std::string, std::string> texts;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string_view line = trim_ascii(lines[i]);
            if (line.empty() || line.starts_with('#')) continue;
            const auto entry = parse_language_text(line);
            if (entry.empty()) {
                ADD_FAILURE() << "line " << i + 1 << " has no '='";
                continue;
            }
            const auto& [key, value] = *entry.begin();
            EXPECT_TRUE(texts.emplace(key, value).second) << "repeated key " << key;
        }

        for (const std::string& key : inv.keys) EXPECT_TRUE(texts.contains(key)) << "missing " << key;
        for (const auto& [key, value] : texts) {
            SCOPED_TRACE(key);
            const auto wanted = inv.placeholders.find(key);
            if (wanted == inv.placeholders.end()) {
                ADD_FAILURE() << "key not in the inventory";
                continue;
            }
            std::set<int> expected;
            for (int n = 0; n < wanted->second; ++n) expected.insert(n);
            EXPECT_EQ(placeholders_in(value), expected);
            EXPECT_EQ(value.find(" | ") != std::string::npos, paragraph_keys().contains(key));
            EXPECT_EQ(value.find("\\n") != std::string::npos, line_break_keys().contains(key));
            if (key.starts_with("tool.") && key.ends_with(".label")) {
                EXPECT_LE(code_points(value).size(), 11u) << value;
            }
            EXPECT_FALSE(value.empty());
        }
        EXPECT_EQ(texts["lang.name"], lang.name);

        const std::vector<uint32_t> cps = code_points(*text);
        for (uint32_t cp : cps)
            if (cp != '\n' && !font_covers(cp)) {
                ADD_FAILURE() << "character U+" << std::hex << cp << " is not in the font";
                break;
            }
    }
}

// The letters of the word that follows a single space at the start of `text`.
size_t letters_after_space(std::string_view text) {
    if (!text.starts_with(' ')) return 0;
    size_t letters = 0;
    for (size_t pos = 1; pos < text.size();) {
        const uint32_t cp = next_code_point(text, pos);
        const bool letter = (cp < 0x80 && std::isalpha(static_cast<int>(cp))) ||
                            (cp >= 0xC0 && cp != 0xD7 && cp != 0xF7 && (cp < 0x2000 || cp > 0x2BFF));
        if (!letter) break;
        ++letters;
    }
    return letters;
}

// A count the game fills in never stands before a noun that a count of 1 would need in another
// form ("1 heroes"): the thing is named first and the count follows ("Heroes: 1"). Hungarian
// names a counted thing in the singular after any number, so its "{0} hős" reads right for 1.
// The German file speaks to the player as "Ihr" throughout, as the Master is spoken to in the
// dungeon: no text of it says "du", "dich", "dir" or "dein" or bids in the singular ("Klicke").
TEST(LanguageFiles, TheGermanFileAddressesThePlayerOneWay) {
    const std::set<std::string> singular = {"du",     "dich",   "dir",    "dein",   "deine",  "deinen", "deinem",
                                            "deiner", "deines", "Klicke", "Warte",  "Wähle",  "Ziehe",  "Drücke",
                                            "Öffne",  "Speichere"};
    for (const std::string& key : inventory().keys) {
        const std::string text = tr_in("de", key);
        std::string word;
        for (size_t i = 0; i <= text.size(); ++i) {
            const auto c = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
            // Letters: ASCII ones and every byte of a longer UTF-8 sequence (the umlauts).
            if (std::isalpha(c) != 0 || c >= 0x80) {
                word += static_cast<char>(c);
                continue;
            }
            EXPECT_FALSE(singular.contains(word)) << key << ": " << text;
            word.clear();
        }
    }
}

// The words of a Croatian or Serbian text that speak to the player as "ti": the familiar
// pronouns, verbs in the second person singular, and a bidding in the singular that opens a clause
// of a sentence ("Desni klik: spusti ...", "crtaj/postavi"). A command's own name on a button
// ("Spremi igru") is no sentence and stays as such names are written.
std::vector<std::string> familiar_words(std::string_view text) {
    static const std::set<std::string> pronouns = {
        "tvoj", "tvoja", "tvoje", "tvoju", "tvojih", "tvojim", "tvojem", "tvog", "tvojeg", "tvom", "tebe", "tebi",
        "твој", "твоја", "твоје", "твоју", "твојих", "твојим", "твом",  "твог", "тебе",   "теби"};
    static const std::set<std::string> present = {
        "držiš",    "imaš",    "možeš",    "želiš",    "moraš",    "trebaš",   "premjestiš", "premestiš",
        "vidiš",    "znaš",    "odabereš", "izabereš", "klikneš",  "pritisneš", "dodirneš",  "povučeš",
        "држиш",    "имаш",    "можеш",    "желиш",    "мораш",    "требаш",   "преместиш", "видиш",
        "знаш",     "изабереш", "кликнеш", "притиснеш", "додирнеш", "повучеш"};
    static const std::set<std::string> biddings = {
        "upotrijebi", "upotrebi", "označi",  "spusti",   "pomakni", "pomeri",   "okreni",  "nagni",
        "vrati",      "približi", "udalji",  "odaberi",  "izaberi", "pljusni",  "ošamari", "crtaj",
        "postavi",    "premjesti", "premesti", "pošalji", "klikni",  "pritisni", "dodirni", "povuci",
        "zumiraj",    "употреби", "означи",  "спусти",   "помери",  "окрени",   "нагни",   "врати",
        "приближи",   "удаљи",    "изабери", "ошамари",  "цртај",   "постави",  "премести", "пошаљи",
        "кликни",     "притисни", "додирни", "повуци",   "зумирај"};
    const bool sentence = text.find_first_of(".!?") != std::string_view::npos;
    std::vector<std::string> found;
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (std::isalpha(c) == 0 && c < 0x80) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < text.size() && (std::isalpha(static_cast<unsigned char>(text[i])) != 0 ||
                                   static_cast<unsigned char>(text[i]) >= 0x80))
            ++i;
        const std::string word = unicode_lower(text.substr(start, i - start));
        if (pronouns.contains(word) || present.contains(word)) {
            found.push_back(word);
            continue;
        }
        if (!biddings.contains(word)) continue;
        size_t b = start;
        while (b > 0 && text[b - 1] == ' ') --b;
        if ((b == 0 && sentence) || (b > 0 && std::string_view(":;/").find(text[b - 1]) != std::string_view::npos))
            found.push_back(word);
    }
    return found;
}

// The check itself: the help's and the editor's old mixed lines are caught, their polite forms and
// the words a sentence says of someone else ("kad se približi junak") are not.
TEST(LanguageFiles, TheFamiliarWordCheckFindsTheFamiliarForm) {
    const std::pair<std::string_view, size_t> cases[] = {
        {"Desni klik: spusti ono što držiš; povlačenje desnom: pomakni kartu.", 3},
        {"Preko Jezgre duše ne može se ništa postaviti; postavi jezgru drugdje da je premjestiš.", 2},
        {"Леви: цртај/постави, десни: помери поглед", 3},
        {"{0}: изабери алат.", 1},
        {"Desni klik: spustite ono što držite; povlačenje desnom: pomaknite kartu.", 0},
        {"Dodirnite gumbe pri dnu da odaberete alat.", 0},
        {"Zvoni kad se približi junak i poziva na mjesto vaša stvorenja.", 0},
        {"Spremi igru", 0},
        {"Pošalji zlato: {0}", 0},
    };
    for (const auto& [text, count] : cases) EXPECT_EQ(familiar_words(text).size(), count) << text;
}

// Croatian and Serbian speak to the player politely throughout (the file's own form: "Kliknite",
// "vaša stvorenja"), so no screen mixes "Dodirnite ... da odaberete" with "spusti ono što držiš".
TEST(LanguageFiles, TheCroatianAndSerbianFilesAddressThePlayerOneWay) {
    for (const char* code : {"hr", "sr"}) {
        size_t polite = 0;
        for (const std::string& key : inventory().keys) {
            const std::string text = tr_in(code, key);
            const std::vector<std::string> familiar = familiar_words(text);
            std::string words;
            for (const std::string& w : familiar) words += " " + w;
            EXPECT_TRUE(familiar.empty()) << code << " " << key << ": " << text << " (" << words << " )";
            for (std::string_view mark : {"vaš", "Vaš", "ваш", "Ваш", "ite ", "ите "}) polite += text.find(mark) != std::string::npos;
        }
        EXPECT_GT(polite, 100u) << code << " speaks politely";
    }
}

TEST(LanguageFiles, CountedMessagesNameTheThingBeforeItsCount) {
    struct Counted {
        std::string_view key;
        std::vector<std::string_view> counts;
    };
    const std::vector<Counted> counted = {
        {"msg.payday_partial", {"{0}", "{2}"}}, {"msg.payday", {"{0}"}},
        {"msg.wave_boss", {"{1}"}},            {"msg.wave", {"{1}"}},
        {"msg.gate_boss", {"{0}"}},            {"msg.gate_defenders", {"{0}"}},
        {"msg.payday_walk", {"{0}"}},          {"msg.rival1_attack", {"{0}"}},
        {"msg.rival2_attack", {"{0}"}},        {"msg.rival3_attack", {"{0}"}},
        {"msg.wave_on_rival1", {"{1}"}},       {"msg.wave_on_rival2", {"{1}"}},
        {"msg.wave_on_master", {"{1}"}},       {"msg.order_attack", {"{0}"}},
        {"msg.order_guard", {"{0}"}},          {"cost.rune", {"{0}"}},
        {"newgame.info", {"{0}", "{1}"}},      {"camp.progress", {"{1}"}},
        {"camp.carry", {"{0}"}},               {"goal.survive", {"{0}"}},
        {"goal.loot", {"{0}"}},
        {"goal.springs", {"{0}"}},             {"goal.freed", {"{0}"}},
        {"ov.summary", {"{0}"}},               {"ov.summary_none", {"{0}"}},
    };
    for (const BuiltinLanguage& lang : builtin_languages) {
        if (lang.code == "hu") continue;
        for (const Counted& c : counted) {
            const std::string text = tr_in(lang.code, c.key);
            for (std::string_view count : c.counts) {
                const size_t at = text.find(count);
                ASSERT_NE(at, std::string::npos) << lang.code << " " << c.key;
                const std::string_view after = std::string_view(text).substr(at + count.size());
                // A word of two letters or more after the count is the counted noun; a sign, a
                // one-letter word ("and" in several languages) or nothing is fine.
                EXPECT_LT(letters_after_space(after), 2u) << lang.code << " " << c.key << ": " << text;
            }
        }
    }
}

// Two numbers that only a comma, a point or a space keeps apart read as one ("4, 281 gold" as
// 4,281): placeholders that follow each other in a text have a word or a sign such as "/" or
// "·" between them.
TEST(LanguageFiles, NumbersOfOneTextNeverRunTogether) {
    // The texts whose arguments are all numbers.
    const std::set<std::string> numbers = {
        "msg.payday",  "msg.payday_partial", "msg.payday_soon", "msg.payday_walk", "cost.rune",
        "cost.tower",  "cost.bridge",        "cost.steel",      "cost.drawbridge", "cost.gold_wood",
        "talent.next", "ov.summary",         "newgame.info",    "ov.summary_none",
    };
    auto digit_group_mark = [](uint32_t cp) { return cp == ',' || cp == '.' || cp == ' ' || cp == 0xA0 || cp == '\''; };
    for (const BuiltinLanguage& lang : builtin_languages)
        for (const std::string& key : numbers) {
            const std::string text = tr_in(lang.code, key);
            for (size_t from = text.find('{'); from != std::string::npos;) {
                const size_t next = text.find('{', from + 1);
                if (next == std::string::npos) break;
                const std::string_view between = std::string_view(text).substr(from + 3, next - from - 3);
                bool apart = false;
                for (size_t pos = 0; pos < between.size();) apart |= !digit_group_mark(next_code_point(between, pos));
                EXPECT_TRUE(apart) << lang.code << " " << key << ": " << text;
                from = next;
            }
        }
}


// The goals tab's hint names the script block that wins a mission by the block's own name in the
// palette of that language, not by an English word.
TEST(LanguageFiles, TheGoalsHintNamesTheWinBlockAsThePaletteDoes) {
    for (const BuiltinLanguage& lang : builtin_languages) {
        const std::string block = tr_in(lang.code, "blk.win");
        const std::string hint = tr_in(lang.code, "ed.goals_hint");
        EXPECT_NE(hint.find(block), std::string::npos) << lang.code << ": " << hint << " does not name " << block;
    }
}

// Every language names its decimal mark, and a language that writes a comma has no figure with a
// decimal point in any of its texts.
TEST(LanguageFiles, FiguresWithDecimalsUseTheLanguagesMark) {
    for (const BuiltinLanguage& lang : builtin_languages) {
        const std::string mark = tr_in(lang.code, "lang.decimal");
        EXPECT_TRUE(mark == "." || mark == ",") << lang.code << ": " << mark;
        if (mark == ".") continue;
        const auto file = find_asset("lang/" + std::string(lang.code) + ".txt");
        ASSERT_TRUE(file.has_value());
        for (const auto& [key, value] : parse_language_text(*file))
            for (size_t i = 1; i + 1 < value.size(); ++i)
                if (value[i] == '.' && std::isdigit(static_cast<unsigned char>(value[i - 1])) &&
                    std::isdigit(static_cast<unsigned char>(value[i + 1])))
                    ADD_FAILURE() << lang.code << " " << key << " writes a decimal point: " << value;
    }
}

// Languages written in Cyrillic or Greek letters write their units of time in them too: no Latin
// "s" or "min" after a figure or a placeholder.
TEST(LanguageFiles, UnitsOfTimeAreWrittenInTheLanguagesLetters) {
    for (std::string_view code : {"ru", "sr", "el"}) {
        const auto file = find_asset("lang/" + std::string(code) + ".txt");
        ASSERT_TRUE(file.has_value());
        for (const auto& [key, value] : parse_language_text(*file)) {
            for (std::string_view unit : {" s", " min", " sec"}) {
                for (size_t at = value.find(unit); at != std::string::npos; at = value.find(unit, at + 1)) {
                    const size_t end = at + unit.size();
                    const bool after_figure = at > 0 && (std::isdigit(static_cast<unsigned char>(value[at - 1])) || value[at - 1] == '}');
                    const bool word_ends = end >= value.size() || !std::isalpha(static_cast<unsigned char>(value[end]));
                    EXPECT_FALSE(after_figure && word_ends) << code << " " << key << ": " << value;
                }
            }
        }
    }
}
}  // namespace
}  // namespace bm
