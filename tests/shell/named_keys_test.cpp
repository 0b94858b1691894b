// Every text key the game's code names is in every built-in language file. The sources are read
// as they are: each string literal shaped like a key is one the code shows, and each literal a key
// is built from (a stem followed by a name or a number) is matched with the names the game has
// for it, so a key the code names and no language holds is found before a player sees it raw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/assets.h"
#include "base/dialog_failures.h"
#include "base/lang.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "base/system_reason.h"
#include "base/unicode_text.h"
#include "campaign/builtin_missions.h"
#include "campaign/campaign_doc.h"
#include "campaign/coop_league.h"
#include "editor/block_palette.h"
#include "editor/block_value_editor.h"
#include "editor/goals_tab.h"
#include "editor/map_paint_ops.h"
#include "editor/map_placements.h"
#include "editor/map_tab.h"
#include "editor/map_zones.h"
#include "editor/scripts_tab.h"
#include "menu/bestiary.h"
#include "menu/lobby_screen.h"
#include "model/map.h"
#include "model/thread_state.h"
#include "profile/achievements.h"
#include "profile/profile_json.h"
#include "profile/profile_store.h"
#include "rules/hero_powers.h"
#include "rules/research.h"
#include "rules/traps.h"
#include "script/expressions.h"
#include "tests/support/dungeon_player.h"
#include "ui/hover_info.h"
#include "ui/key_bindings.h"
#include "ui/message_feed.h"
#include "ui/tools.h"

namespace bm {
namespace {

namespace fs = std::filesystem;

// A string literal of the sources that looks like a text key.
struct NamedKey {
    std::string key;    // without a leading "@" (a message argument translated when shown)
    std::string where;  // file:line
    bool stem = false;  // a name or a number is put after it to make the key
    bool unknown_group = false;  // shaped like a key of a group no language has, and not looked up
};

bool key_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

// "group.name", "group.name.part", or a stem ending in "." ("blk.").
bool key_shaped(std::string_view t) {
    if (t.empty() || t.front() < 'a' || t.front() > 'z' || t.find('.') == std::string_view::npos) return false;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '.') {
            if (i + 1 < t.size() && t[i + 1] == '.') return false;
        } else if (!key_char(t[i])) {
            return false;
        }
    }
    return true;
}

// Any spelling a key handed to a text function may have: a word with a dot in it, capitals and
// hyphens too ("help.S5" is no key of any language, and shows raw).
bool loosely_key_shaped(std::string_view t) {
    if (t.empty() || !std::isalpha(static_cast<unsigned char>(t.front())) || t.find('.') == std::string_view::npos)
        return false;
    return std::all_of(t.begin(), t.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    });
}

std::string_view before(std::string_view src, size_t at) {
    size_t end = at;
    while (end > 0 && std::isspace(static_cast<unsigned char>(src[end - 1]))) --end;
    return src.substr(0, end);
}

size_t skip_space(std::string_view src, size_t at) {
    while (at < src.size() && std::isspace(static_cast<unsigned char>(src[at]))) ++at;
    return at;
}

// The string literals of one source file (comments, character and raw literals skipped) that are
// shaped like keys of the given groups or handed to a text lookup directly.
std::vector<NamedKey> named_keys(std::string_view src, const std::string& file,
                                 const std::set<std::string>& groups) {
    std::vector<NamedKey> out;
    size_t line = 1;
    for (size_t i = 0; i < src.size(); ++i) {
        const char c = src[i];
        if (c == '\n') ++line;
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            while (i < src.size() && src[i] != '\n') ++i;
            ++line;
            continue;
        }
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            const size_t end = src.find("*/", i + 2);
            const size_t stop = end == std::string_view::npos ? src.size() : end + 2;
            line += static_cast<size_t>(std::count(src.begin() + static_cast<std::ptrdiff_t>(i),
                                                   src.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
            i = stop - 1;
            continue;
        }
        // A quote after a letter or digit separates digits (0x9e37'79b1); else it opens a character.
        if (c == '\'' && !(i > 0 && std::isalnum(static_cast<unsigned char>(src[i - 1])))) {
            for (++i; i < src.size() && src[i] != '\''; ++i)
                if (src[i] == '\\') ++i;
            continue;
        }
        if (c == 'R' && i + 1 < src.size() && src[i + 1] == '"' &&
            (i == 0 || !(std::isalnum(static_cast<unsigned char>(src[i - 1])) || src[i - 1] == '_') ||
             src[i - 1] == '8' || src[i - 1] == 'L' || src[i - 1] == 'u' || src[i - 1] == 'U')) {
            const size_t open = src.find('(', i + 2);
            const std::string close = ")" + std::string(src.substr(i + 2, open - i - 2)) + "\"";
            const size_t end = src.find(close, open);
            const size_t stop = end == std::string_view::npos ? src.size() : end + close.size();
            line += static_cast<size_t>(std::count(src.begin() + static_cast<std::ptrdiff_t>(i),
                                                   src.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
            i = stop - 1;
            continue;
        }
        if (c != '"') continue;
        const size_t start = i;
        std::string text;
        for (++i; i < src.size() && src[i] != '"'; ++i) {
            if (src[i] == '\\' && i + 1 < src.size()) {
                text += src[i];
                ++i;
            }
            text += src[i];
        }
        std::string_view t = text;
        if (t.starts_with('@')) t.remove_prefix(1);
        const std::string_view head = before(src, start);
        const bool looked_up =
            head.ends_with("tr(") || head.ends_with("tr_args(") || head.ends_with("post_message(game,");
        if (!(key_shaped(t) || (looked_up && loosely_key_shaped(t)))) continue;
        if (!looked_up && !groups.contains(std::string(t.substr(0, t.find('.'))))) {
            out.push_back({std::string(t), file + ":" + std::to_string(line), false, true});
            continue;
        }
        // "blk." + kind, std::string("blk.") + kind, and a message argument's head and tail; but
        // tr("net.side") + n looks the literal up as it stands.
        const size_t next = skip_space(src, i + 1);
        const bool made_string = head.ends_with("std::string(") && next < src.size() && src[next] == ')';
        const size_t after = made_string ? skip_space(src, next + 1) : next;
        const bool joined = after < src.size() && src[after] == '+';
        const bool argument = head.ends_with("MessageArg{") || head.ends_with("MessageArg(");
        const bool stem = t.ends_with('.') || joined || argument;
        out.push_back({std::string(t), file + ":" + std::to_string(line), stem});
    }
    return out;
}

std::vector<NamedKey> keys_named_in_sources(const std::set<std::string>& groups) {
    std::vector<NamedKey> out;
    const fs::path root = BM_SOURCE_TREE;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& p = entry.path();
        if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
        std::ifstream in(p, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::vector<NamedKey> found = named_keys(text.str(), fs::relative(p, root).string(), groups);
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

// The keys of every built-in language file, as the game embeds them.
std::map<std::string, std::set<std::string>> language_keys() {
    std::map<std::string, std::set<std::string>> out;
    for (const auto& [code, name] : language_list()) {
        const std::optional<std::string_view> text = find_asset("lang/" + code + ".txt");
        if (!text) {
            ADD_FAILURE() << "no language file for " << code;
            continue;
        }
        for (const auto& [key, value] : parse_language_text(*text)) out[code].insert(key);
    }
    return out;
}

// Runs `f` with the texts of one language as the only ones the game knows, so that a key that
// language lacks reads as the key itself and not as the English text.
std::vector<std::string> shown_in(const std::string& code, const std::function<std::vector<std::string>()>& f) {
    LanguageCatalogue& catalogue = thread_catalogue();
    const LanguageCatalogue kept = catalogue;
    for (const Language& language : kept.languages)
        if (language.code == code) catalogue.languages[0].texts = language.texts;
    catalogue.current = 0;
    std::vector<std::string> texts = f();
    catalogue = kept;
    return texts;
}

// Whether a text shows a key made from the stem: the stem, not inside a word, and a key's
// character after it ("rank.3"; a sentence ending in "rank." is no key).
bool holds_key(std::string_view text, std::string_view stem) {
    for (size_t at = text.find(stem); at != std::string_view::npos; at = text.find(stem, at + 1)) {
        const bool inside_word = at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) ||
                                            static_cast<unsigned char>(text[at - 1]) >= 0x80);
        const size_t end = at + stem.size();
        if (!inside_word && end < text.size() && key_char(text[end])) return true;
    }
    return false;
}

std::vector<std::string> with_stem(std::string_view stem, const auto& names, std::string_view suffix = "") {
    std::vector<std::string> out;
    for (const auto& name : names) out.push_back(std::string(stem) + std::string(name) + std::string(suffix));
    return out;
}

std::vector<std::string> lower_case(const auto& names) {
    std::vector<std::string> out;
    for (const auto& name : names) out.push_back(unicode_lower(name));
    return out;
}

template <size_t... I>
std::vector<std::string> block_kind_names(std::index_sequence<I...>) {
    using Variant = decltype(Block{}.b);
    return {std::string(block_kind_name(Block{Variant{std::in_place_index<I>}}))...};
}
std::vector<std::string> block_kind_names() {
    return block_kind_names(std::make_index_sequence<std::variant_size_v<decltype(Block{}.b)>>{});
}

// What the bestiary shows of every entry at every level, and the keys of its pages' bodies.
struct BestiaryPages {
    std::vector<std::string> texts;
    std::vector<std::string> body_keys;
};
BestiaryPages bestiary_pages() {
    BestiaryPages pages;
    for (uint64_t tab = 0; tab < 4; ++tab)
        for (const BestiaryEntry& entry : bestiary_tab_entries(tab)) {
            pages.texts.push_back(bestiary_entry_title(entry));
            for (uint32_t level = 1; level <= bestiary_max_level(entry); ++level) {
                for (const BestiaryLine& l : bestiary_lines(entry, level)) pages.texts.push_back(l.text);
                pages.body_keys.push_back(bestiary_body_key(entry, level));
            }
        }
    return pages;
}

// The difficulties the map tab steps through, from the lowest up to where it stops.
std::vector<std::string> difficulties() {
    MissionDoc m;
    m.gen.difficulty = 0;
    std::vector<std::string> out{"0"};
    for (;;) {
        const uint8_t was = m.gen.difficulty;
        step_map_row(m, 7, 1);
        if (m.gen.difficulty == was) return out;
        out.push_back(std::to_string(m.gen.difficulty));
    }
}

// The side numbers a master can have: the ones that own ground, heroes apart.
std::vector<std::string> master_sides() {
    std::vector<std::string> out;
    for (SideIndex s = 0; s <= neutral_side; ++s)
        if (owner_of_side(s) != Side::None && s != hero_side) out.push_back(std::to_string(s));
    return out;
}

std::string arg_text(const MessageArg& arg) {
    std::string text = std::string(arg.head) + std::string(arg.tail) + std::string(arg.own.data(), arg.own_size);
    return text.starts_with('@') ? text.substr(1) : text;
}

// A stem of the code and what it makes: the keys built from it with the names the game has for
// them, or the texts of the code that builds them, shown in each language in turn (a missing key
// shows as itself, so as the stem). A stem the code only tests a key against builds nothing.
struct Stem {
    std::vector<std::string> stems;
    std::function<std::vector<std::string>()> keys;
    std::function<std::vector<std::string>()> texts;
};

const std::vector<Stem>& stems() {
    static const std::vector<Stem> table = {
        {{"ability.", "best.", "best.badge.", "rank."}, nullptr, [] { return bestiary_pages().texts; }},
        {{"best.b.", "best.gear."}, [] { return bestiary_pages().body_keys; }, nullptr},
        {{"ach."},
         nullptr,
         [] {
             std::vector<std::string> out;
             for (const CatalogueEntry& e : achievement_catalogue()) {
                 const auto [name, desc] = achievement_text(e.id);
                 out.push_back(name);
                 out.push_back(desc);
             }
             return out;
         }},
        {{"blk.", "blk.help."},
         [] {
             std::vector<std::string> out = with_stem("blk.", block_kind_names());
             for (const std::string& k : with_stem("blk.help.", block_kind_names())) out.push_back(k);
             return out;
         },
         nullptr},
        {{"blk.cat."}, [] { return with_stem("blk.cat.", block_categories); }, nullptr},
        {{"blk.v."},
         [] {
             std::vector<std::string> out = with_stem("blk.v.", numeric_value_kinds);
             for (const std::string& k : with_stem("blk.v.", boolean_value_kinds)) out.push_back(k);
             return out;
         },
         nullptr},
        {{"boss."},
         [] {
             std::set<std::string> names;
             for (int b = 1; b < 256; ++b) names.insert(std::string(boss_key(static_cast<uint8_t>(b))));
             return with_stem("boss.", names);
         },
         nullptr},
        {{"camp."},
         [] {
             std::vector<std::string> out;
             for (const BuiltinMission& m : builtin_missions())
                 for (const char* part : {".title", ".story"}) out.push_back("camp." + m.key + part);
             return out;
         },
         nullptr},
        {{"coop.m"},
         nullptr,
         [] {
             CampaignDoc doc;
             for (uint32_t n = 1; n <= league_mission_count; ++n) doc.missions.push_back(league_mission(n));
             return std::vector<std::string>{campaign_to_json(doc)};
         }},
        {{"diff."}, [] { return with_stem("diff.", difficulties()); }, nullptr},
        {{"ed.goal."}, [] { return with_stem("ed.goal.", lower_case(goal_choices)); }, nullptr},
        {{"ed.place."}, [] { return with_stem("ed.place.", PLACE_NAMES); }, nullptr},
        {{"ed.shape."}, [] { return with_stem("ed.shape.", ZONE_SHAPES); }, nullptr},
        {{"ed.terrain."}, [] { return with_stem("ed.terrain.", TERRAIN_NAMES); }, nullptr},
        {{"ed.tower."}, [] { return with_stem("ed.tower.", TOWER_NAMES); }, nullptr},
        {{"ed.trap."}, [] { return with_stem("ed.trap.", TRAP_NAMES); }, nullptr},
        {{"ed.trig."}, [] { return with_stem("ed.trig.", TRIGGER_KIND_NAMES); }, nullptr},
        // What a Value trigger compares, as its panel lists it.
        {{"ed.value."},
         [] {
             return with_stem("ed.value.", std::vector<std::string>{"gold", "mana", "creatures", "heroes", "var"});
         },
         nullptr},
        // The file dialog's failures, carried from its thread as keys and worded where shown.
        {{"file."},
         nullptr,
         [] {
             return std::vector<std::string>{reason_text(no_start_hook_failure()), reason_text(own_file_unknown_failure()),
                                             reason_text(guard_signal_failure(9)), reason_text(guard_status_failure(3)),
                                             reason_text(guard_said_failure("ld.so: cannot load")),
                                             reason_text(program_failure("zenity", ENOENT))};
         }},
        // A unit's gear grade, 1 to 3.
        {{"gear."}, [] { return with_stem("gear.", std::vector<std::string>{"1", "2", "3"}); }, nullptr},
        // Only a test of which messages are spoken.
        {{"hint."}, nullptr, nullptr},
        {{"key."},
         [] {
             std::vector<std::string> out;
             for (const KeyAction& a : bindable_actions())
                 if (a.tag != 0) out.push_back("key." + key_action_name(a));
             return out;
         },
         nullptr},
        {{"names."},
         nullptr,
         [] {
             std::vector<std::string> out;
             for (uint32_t kind = 0; kind < 31; ++kind) out.push_back(creature_name(kind, 7, 5));
             return out;
         }},
        {{"net.side"}, [] { return with_stem("net.side", master_sides()); }, nullptr},
        {{"room.", "tool."},
         [] {
             std::vector<std::string> out;
             for (size_t slot = 0; slot < tool_slot_count; ++slot) out.push_back(arg_text(tool_name_ref(slot)));
             return out;
         },
         [] {
             std::vector<std::string> out;
             for (size_t slot = 0; slot < tool_slot_count; ++slot) {
                 const ToolInfo info = tool_info(tool_at_slot(slot));
                 for (const std::string& t : {info.label, info.desc, info.name}) out.push_back(t);
             }
             return out;
         }},
        {{"trap."},
         [] {
             std::set<std::string> keys;
             for (int k = 0; k < 256; ++k) keys.insert(std::string(trap_name_key(static_cast<TrapKind>(k))));
             return std::vector<std::string>(keys.begin(), keys.end());
         },
         nullptr},
        {{"unit."}, [] { return with_stem("unit.", lower_case(script_unit_kinds)); }, nullptr},
        {{"weather."}, [] { return with_stem("weather.", weather_names); }, nullptr},
    };
    return table;
}

struct Named {
    std::map<std::string, std::set<std::string>> languages;
    std::vector<NamedKey> keys;
};

const Named& named() {
    static const Named n = [] {
        Named out;
        out.languages = language_keys();
        std::set<std::string> groups;
        for (const auto& [code, keys] : out.languages)
            for (const std::string& k : keys) groups.insert(k.substr(0, k.find('.')));
        out.keys = keys_named_in_sources(groups);
        return out;
    }();
    return n;
}

TEST(NamedKeys, TheSourcesAreReadWhole) {
    const Named& n = named();
    EXPECT_EQ(n.languages.size(), 18u);
    size_t keys = 0;
    size_t built = 0;
    for (const NamedKey& k : n.keys)
        if (!k.unknown_group) (k.stem ? built : keys) += 1;
    // Far more than any one part of the game names: a scan that misses files shows here.
    EXPECT_GT(keys, 1000u);
    EXPECT_GT(built, 60u);
}

// Every key the code names as it stands is in every language file.
TEST(NamedKeys, EveryKeyTheCodeNamesIsInEveryLanguage) {
    const Named& n = named();
    for (const NamedKey& k : n.keys) {
        if (k.stem || k.unknown_group) continue;
        for (const auto& [code, keys] : n.languages)
            EXPECT_TRUE(keys.contains(k.key)) << code << " has no " << k.key << ", named at " << k.where;
    }
}

// Every key the code builds from a stem is in every language file: each stem the sources build
// from is one this test knows the names of, and each name it puts after the stem makes a key that
// every language holds, or a text with no key left in it.
TEST(NamedKeys, EveryKeyTheCodeBuildsIsInEveryLanguage) {
    const Named& n = named();
    std::map<std::string, std::string> in_code;
    for (const NamedKey& k : n.keys)
        if (k.stem && !k.unknown_group) in_code.emplace(k.key, k.where);
    std::set<std::string> known;
    for (const Stem& s : stems())
        for (const std::string& stem : s.stems) known.insert(stem);
    for (const auto& [stem, where] : in_code)
        EXPECT_TRUE(known.contains(stem)) << where << " builds keys from \"" << stem
                                          << "\": say in this test which names follow it";
    for (const std::string& stem : known)
        EXPECT_TRUE(in_code.contains(stem)) << "no code builds keys from \"" << stem << "\" any more";

    for (const Stem& s : stems()) {
        SCOPED_TRACE(s.stems.front());
        if (s.keys) {
            const std::vector<std::string> keys = s.keys();
            EXPECT_FALSE(keys.empty());
            for (const std::string& key : keys)
                for (const auto& [code, held] : n.languages)
                    EXPECT_TRUE(held.contains(key)) << code << " has no " << key;
        }
        if (!s.texts) continue;
        for (const auto& [code, held] : n.languages) {
            for (const std::string& text : shown_in(code, s.texts))
                for (const std::string& stem : s.stems)
                    EXPECT_FALSE(holds_key(text, stem)) << code << " shows a key: " << text;
        }
    }
}

// Literals of the sources shaped like keys of groups no language has that are no text keys: the
// store's record keys, the campaign file's format tag, the file system's attribute names and two
// rows of a drawn sprite. Anything else of that shape is a key a table holds in a group no language
// has (a misspelt group, say), which a player would see raw.
const std::set<std::string> not_key_groups = {"bm", "bryndlemarch", "system", "user"};
const std::set<std::string> not_key_literals = {"s.kkkkkk.s", "www.kk.www"};

TEST(NamedKeys, EveryLiteralShapedLikeAKeyIsOneOrNamedAsNone) {
    const Named& n = named();
    for (const NamedKey& k : n.keys) {
        if (!k.unknown_group) continue;
        EXPECT_TRUE(not_key_groups.contains(k.key.substr(0, k.key.find('.'))) || not_key_literals.contains(k.key))
            << "\"" << k.key << "\" at " << k.where << " is shaped like a text key, but no language has its group";
    }
}

// The scan itself: a key handed to a text function in any spelling, and a key of a misspelt group
// in a table, are both found.
TEST(NamedKeys, TheScanFindsKeysInAnySpellingAndGroup) {
    const std::set<std::string> groups = {"help", "hint"};
    const std::vector<NamedKey> found = named_keys(
        "std::string a = tr(\"help.S5\");\nconstexpr const char* refusals[] = {\"hnt.no_farm\", \"hint.no_farm\"};\n",
        "scan.cpp", groups);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].key, "help.S5");
    EXPECT_FALSE(found[0].unknown_group);
    EXPECT_EQ(found[1].key, "hnt.no_farm");
    EXPECT_TRUE(found[1].unknown_group);
    EXPECT_EQ(found[2].key, "hint.no_farm");
    EXPECT_FALSE(found[2].unknown_group);
}


// ---- words of the match in the player's language ---------------------------------------------

// A string literal of a source file with the code just before and after it.
struct Literal {
    std::string text;
    std::string where;
    std::string_view before;
    std::string_view after;
};

// The string literals of a source, comments, character literals and raw strings skipped.
std::vector<Literal> string_literals(std::string_view src, const std::string& file) {
    std::vector<Literal> out;
    size_t line = 1;
    for (size_t i = 0; i < src.size(); ++i) {
        const char c = src[i];
        if (c == '\n') ++line;
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            while (i + 1 < src.size() && src[i + 1] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            const size_t end = src.find("*/", i + 2);
            const size_t stop = end == std::string_view::npos ? src.size() : end + 2;
            line += static_cast<size_t>(std::count(src.begin() + static_cast<std::ptrdiff_t>(i),
                                                   src.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
            i = stop - 1;
            continue;
        }
        if (c == '\'' && !(i > 0 && std::isalnum(static_cast<unsigned char>(src[i - 1])))) {
            for (++i; i < src.size() && src[i] != '\''; ++i)
                if (src[i] == '\\') ++i;
            continue;
        }
        if (c == 'R' && i + 1 < src.size() && src[i + 1] == '"' &&
            (i == 0 || !(std::isalnum(static_cast<unsigned char>(src[i - 1])) || src[i - 1] == '_'))) {
            const size_t open = src.find('(', i + 2);
            const std::string close = ")" + std::string(src.substr(i + 2, open - i - 2)) + "\"";
            const size_t end = src.find(close, open);
            const size_t stop = end == std::string_view::npos ? src.size() : end + close.size();
            line += static_cast<size_t>(std::count(src.begin() + static_cast<std::ptrdiff_t>(i),
                                                   src.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
            i = stop - 1;
            continue;
        }
        if (c != '"') continue;
        const size_t start = i;
        std::string text;
        for (++i; i < src.size() && src[i] != '"'; ++i) {
            if (src[i] == '\\' && i + 1 < src.size()) {
                text += src[i];
                ++i;
            }
            text += src[i];
        }
        out.push_back({text, file + ":" + std::to_string(line), before(src, start),
                       src.substr(skip_space(src, std::min(i + 1, src.size())))});
    }
    return out;
}

// Every .cpp and .h of the sources with its path.
std::vector<std::pair<std::string, std::string>> source_files() {
    std::vector<std::pair<std::string, std::string>> out;
    const fs::path root = BM_SOURCE_TREE;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& p = entry.path();
        if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
        std::ifstream in(p, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        out.emplace_back(fs::relative(p, root).string(), text.str());
    }
    return out;
}

// A unit of time as the code would glue it onto a figure: "min", "s", "sec" with a space beside
// it, or bare with a "+" joining it to a text, or a format that writes one after a number ("%d s").
// A bare word that no "+" joins is a name (a key's, a field's).
bool glued_unit(std::string_view literal, std::string_view before = {}, std::string_view after = {}) {
    size_t a = 0, b = literal.size();
    while (a < b && literal[a] == ' ') ++a;
    while (b > a && literal[b - 1] == ' ') --b;
    const std::string_view word = literal.substr(a, b - a);
    const bool spaced = a > 0 || b < literal.size();
    const bool joined = before.ends_with('+') || after.starts_with('+');
    for (std::string_view unit : {"min", "min.", "mins", "s", "sec", "secs", "sec."})
        if (word == unit && (spaced || joined)) return true;
    for (size_t at = literal.find('%'); at != std::string_view::npos; at = literal.find('%', at + 1)) {
        size_t k = at + 1;
        while (k < literal.size() && (std::isdigit(static_cast<unsigned char>(literal[k])) || literal[k] == '.' ||
                                      literal[k] == '-' || literal[k] == 'l'))
            ++k;
        if (k >= literal.size() || std::string_view("dufi").find(literal[k]) == std::string_view::npos) continue;
        std::string_view rest = literal.substr(k + 1);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        for (std::string_view unit : {"min", "s", "sec"})
            if (rest.starts_with(unit) && (rest.size() == unit.size() || !std::isalpha(static_cast<unsigned char>(rest[unit.size()]))))
                return true;
    }
    return false;
}

// Units of time are words of the language: the sources glue none onto a figure ("1 min" in every
// language), they fill "val.minutes" and "val.seconds".
TEST(NamedKeys, NoUnitOfTimeIsGluedOntoAFigure) {
    size_t literals = 0;
    for (const auto& [file, text] : source_files()) {
        for (const Literal& l : string_literals(text, file)) {
            ++literals;
            EXPECT_FALSE(glued_unit(l.text, l.before, l.after)) << l.where << " glues \"" << l.text << "\" onto a figure";
        }
    }
    EXPECT_GT(literals, 5000u);
}

TEST(NamedKeys, TheUnitScanFindsGluedUnits) {
    for (std::string_view glued : {" min", " s", "s ", " sec", "%d s", "%.1f min", "%5lds"}) EXPECT_TRUE(glued_unit(glued)) << glued;
    EXPECT_TRUE(glued_unit("min", "std::to_string(n) +", ";"));
    EXPECT_TRUE(glued_unit("s", "(", "+ text"));
    for (std::string_view fine : {"s.kkkkkk.s", "%.1f ms", "minutes", " | ", "%s", "%d", "msg.sold", "S", "secs", "min"})
        EXPECT_FALSE(glued_unit(fine, "{", ",")) << fine;
}

// The calls that put a message into the match's log or feed.
constexpr std::array<std::string_view, 6> message_posts = {"post_message", "append_log", "notify_viewer",
                                                           "post_message_to_side", "post_message_for_side",
                                                           "raise_alarm"};
// The calls whose result is a text in the language current at the time.
constexpr std::array<std::string_view, 6> translating = {"tr", "tr_args", "tr_in", "achievement_text",
                                                         "creature_name", "decimal_text"};

bool identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The text between the parentheses of a call starting at `open`, string literals blanked.
std::string call_arguments(std::string_view src, size_t open) {
    std::string out;
    int depth = 0;
    for (size_t i = open; i < src.size(); ++i) {
        const char c = src[i];
        if (c == '"') {
            for (++i; i < src.size() && src[i] != '"'; ++i)
                if (src[i] == '\\') ++i;
            out += "\"\"";
            continue;
        }
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) return out;
        out += c;
    }
    return out;
}

// The translating calls named in a message's arguments, at each post of the source.
std::vector<std::string> translated_arguments(std::string_view src, const std::string& file) {
    std::vector<std::string> found;
    for (std::string_view post : message_posts) {
        for (size_t at = src.find(post); at != std::string_view::npos; at = src.find(post, at + 1)) {
            if (at > 0 && identifier_char(src[at - 1])) continue;
            const size_t open = skip_space(src, at + post.size());
            if (open >= src.size() || src[open] != '(') continue;
            const std::string args = call_arguments(src, open);
            for (std::string_view call : translating) {
                for (size_t k = args.find(call); k != std::string::npos; k = args.find(call, k + 1)) {
                    if (k > 0 && (identifier_char(args[k - 1]) || args[k - 1] == '.')) continue;
                    const size_t paren = skip_space(args, k + call.size());
                    if (paren < args.size() && args[paren] == '(') {
                        const size_t line = 1 + static_cast<size_t>(std::count(src.begin(), src.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
                        found.push_back(file + ":" + std::to_string(line) + " " + std::string(post) + " with " + std::string(call) + "()");
                    }
                }
            }
        }
    }
    return found;
}

// A message keeps its key and arguments and is translated when it is shown; an argument made into
// words when it was posted would stay in that language after a change of language, half a line in
// one language and half in another ("Logro desbloqueado: ¡Night Owl I!"). Names go as references.
TEST(NamedKeys, NoMessageIsPostedWithWordsAlreadyTranslated) {
    for (const auto& [file, text] : source_files())
        for (const std::string& fault : translated_arguments(text, file)) ADD_FAILURE() << fault;
    const std::vector<std::string> caught = translated_arguments(
        "append_log(game, \"msg.achievement\", {achievement_text(id).first});\n"
        "post_message(game, \"msg.sold\", {tr(\"tool.sell.name\")});\n"
        "post_message(game, \"msg.payday\", {whole_text(total), std::to_string(n)});\n",
        "scan.cpp");
    EXPECT_EQ(caught, (std::vector<std::string>{"scan.cpp:2 post_message with tr()", "scan.cpp:1 append_log with achievement_text()"}));
}

bool drawn_anywhere(const std::vector<LobbyElement>& elements, std::string_view word) {
    return std::any_of(elements.begin(), elements.end(),
                       [&](const LobbyElement& e) { return e.text.find(word) != std::string::npos; });
}

// The lobby shows a player without a login by the language's word for a guest.
TEST(NamedKeys, TheLobbyNamesAGuestInTheLanguageShown) {
    const LobbyClient lobby;
    const std::string english = tr_in("en", "net.guest");
    for (const auto& [code, own] : language_list()) {
        SCOPED_TRACE(code);
        select_language(code);
        MenuState menu;
        menu.lobby_view = lobby_view_of(lobby);
        const std::vector<LobbyElement> elements = lobby_elements(menu, 1.0f, 1280.0f, 800.0f);
        EXPECT_TRUE(drawn_anywhere(elements, tr("net.guest"))) << tr("net.guest");
        if (tr("net.guest") != english) {
            EXPECT_FALSE(drawn_anywhere(elements, english));
        }
    }
    select_language("en");
}

// A figure with a decimal point written as the language writes it: a point between two digits.
bool point_between_digits(std::string_view text) {
    for (size_t i = 1; i + 1 < text.size(); ++i)
        if (text[i] == '.' && std::isdigit(static_cast<unsigned char>(text[i - 1])) &&
            std::isdigit(static_cast<unsigned char>(text[i + 1])))
            return true;
    return false;
}

// The bestiary's figures and a tower's range in the hover use the language's decimal mark ("2,6
// Felder/s" in German, "0,9 s" in Italian); English keeps its point.
TEST(NamedKeys, DecimalFiguresUseTheLanguagesMark) {
    ScopedMapSize size(8, 8);
    Game game;
    game.map.w = game.map.h = 8;
    game.map.t.assign(64, Tile{});
    game.map.t[18].k = TileKind::Tower;
    Tower tower;
    tower.kind = TowerKind::Arrow;
    tower.tile = 18;
    tower.level = 2;
    tower.hp = 300;
    game.towers = {tower};
    for (const auto& [code, own] : language_list()) {
        SCOPED_TRACE(code);
        select_language(code);
        const std::string mark = tr("lang.decimal");
        EXPECT_EQ(mark, code == "en" ? "." : ",");
        std::vector<std::string> texts = bestiary_pages().texts;
        for (const HoverLine& l : draw_info_panel(game, std::nullopt, std::pair{2, 2})) texts.push_back(l.text);
        size_t decimals = 0;
        for (const std::string& t : texts) {
            if (mark != ".") {
                EXPECT_FALSE(point_between_digits(t)) << t;
            }
            for (size_t i = 1; i + 1 < t.size(); ++i)
                if (t.compare(i, mark.size(), mark) == 0 && std::isdigit(static_cast<unsigned char>(t[i - 1])) &&
                    i + mark.size() < t.size() && std::isdigit(static_cast<unsigned char>(t[i + mark.size()])))
                    ++decimals;
        }
        EXPECT_GT(decimals, 10u) << "the pages show hardly any figure with decimals: the check reads nothing";
    }
    select_language("en");
}

// An achievement unlocked in one language and read in the feed after the player chose another is
// one sentence of the new language: the frame and the achievement's name alike.
TEST(NamedKeys, AFeedLineFollowsAChangeOfLanguageWhole) {
    select_language("en");
    test::ScopedDataDir data;
    // A player's profile a breath short of an hour of play: the next minutes of a match unlock the
    // first night owl.
    Profile profile;
    profile.totals["minutes"] = 59.99;
    store_set(process_store(), profile_key, write_profile(profile));
    wait_for_writes(process_writer());
    test::DungeonPlayer p(test::DataFolder::Given);
    p.state.new_game_seed = 4321;
    p.click(MenuItemTag::NewGame);
    p.click(MenuItemTag::StartNewGame);
    if (p.state.hud.help_shown) p.key(key_escape);
    ASSERT_FALSE(p.state.menu.screen.has_value());
    const auto announced = [&] {
        return std::any_of(p.state.hud.feed.begin(), p.state.hud.feed.end(),
                           [](const FeedEntry& e) { return e.msg_key == "msg.achievement"; });
    };
    ASSERT_TRUE(p.wait_until(announced, 400)) << "no achievement was announced";
    const std::string english_line = tr_args("msg.achievement", {tr_args("ach.minutes.name", {"I"})});
    std::vector<FeedLine> lines = shown_feed_lines(p.state.hud, p.state.view_clock.time, false);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const FeedLine& l) { return l.text == english_line; }))
        << english_line;
    const std::string english_name = tr("ach.minutes.name").substr(0, tr("ach.minutes.name").find(" {0}"));
    for (const auto& [code, own] : language_list()) {
        if (code == "en") continue;
        SCOPED_TRACE(code);
        p.state.settings.language = code;
        p.state.settings_changed = true;
        p.step();
        ASSERT_EQ(current_language(), code);
        const std::string line = tr_args("msg.achievement", {tr_args("ach.minutes.name", {"I"})});
        lines = shown_feed_lines(p.state.hud, p.state.view_clock.time, false);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const FeedLine& l) { return l.text == line; }))
            << "no line reads " << line;
        for (const FeedLine& l : lines) EXPECT_EQ(l.text.find(english_name), std::string::npos) << l.text;
    }
    select_language("en");
}

}  // namespace
}  // namespace bm
