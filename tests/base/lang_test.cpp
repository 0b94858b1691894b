// Tests of the language catalogue: file format, fallbacks, argument filling and creature names.
#include "base/lang.h"

#include "base/assets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bm {
namespace {

// Puts English back after a test that changes the current language of this thread.
struct EnglishAfter {
    // Being a destructor, this also runs when a failed ASSERT leaves the test early. Later tests
    // on the thread count on it: one expects current_language() to be "en" at its start, others
    // expect texts such as "English" and "Kobold".
    ~EnglishAfter() { select_language("en"); }
};

TEST(LanguageFile, LineRules) {
    const auto texts = parse_language_text(
        "# header = not a key\r\n"
        "a = b = c\r\n"
        "   # x = y\n"
        "no equals sign here\n"
        "\n"
        "\xC2\xA0 spaced \xE2\x80\x83=\t  value with \\n and {0} | kept \xE3\x80\x80\n"
        " = empty key\n"
        "blank =\n"
        "a = d");
    // Nine lines leave four keys. The two # lines, the line without an equals sign and the blank
    // line add nothing, and "a" counts once because its last line replaces "b = c".
    EXPECT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts.at("a"), "d");
    // Trimming also takes off the no-break space (C2 A0), the em space (E2 80 83) and the
    // ideographic space (E3 80 80), while the backslash and n inside the text stay two characters.
    EXPECT_EQ(texts.at("spaced"), "value with \\n and {0} | kept");
    EXPECT_EQ(texts.at(""), "empty key");
    EXPECT_EQ(texts.at("blank"), "");
    EXPECT_FALSE(texts.contains("# x"));
    EXPECT_FALSE(texts.contains("# header"));
}

TEST(LanguageFile, EqualsInsideTextBelongsToIt) {
    // LineRules overwrites "a" with "d", so the split at the first equals sign has to be checked
    // on its own here.
    const auto texts = parse_language_text("a = b = c");
    EXPECT_EQ(texts.at("a"), "b = c");
}

TEST(LanguageCatalogue, FallsBackToEnglishThenToTheKey) {
    LanguageCatalogue c;
    c.languages.push_back({.code = "en", .texts = {{"hud.gold", "Gold"}, {"only.en", "English"}}});
    c.languages.push_back({.code = "de", .texts = {{"hud.gold", "Gold (de)"}, {"empty", ""}}});
    c.current = 1;
    EXPECT_EQ(lookup_text(c, "hud.gold"), "Gold (de)");
    EXPECT_EQ(lookup_text(c, "only.en"), "English");
    EXPECT_EQ(lookup_text(c, "no.such.key"), "no.such.key");
    EXPECT_EQ(lookup_text(c, "empty"), "");  // an empty text is a text, not a missing one
}

TEST(Lang, UnknownKeysComeBackAsThemselves) {
    EXPECT_EQ(tr("no.such.key"), "no.such.key");
    // An unknown code gives the key back, not the English text, so tr_in has no English fallback
    // here as tr does.
    EXPECT_EQ(tr_in("xx", "langsel.title"), "langsel.title");
    EXPECT_EQ(tr_in("de", "no.such.key"), "no.such.key");
    EXPECT_EQ(tr_in("en", "lang.name"), "English");
}

// The language menus ask each language for a few texts before any is parsed; what they get must
// be what the parsed file says, the last of a repeated key included.
TEST(Lang, TextsAskedOfALanguageBeforeItIsParsedAreItsFilesTexts) {
    EnglishAfter english;
    for (const auto& [code, name] : language_list()) {
        SCOPED_TRACE(code);
        const TextMap file = parse_language_text(*find_asset("lang/" + code + ".txt"));
        EXPECT_EQ(name, file.at("lang.name"));
        // The hint is asked for before select_language and again through tr after it, so both ways
        // of reading a text are held against the same file. Each file must contain lang.name and
        // langsel.hint, because at() throws on a missing key; only hud.gold may be absent, and
        // then English is expected.
        EXPECT_EQ(tr_in(code, "langsel.hint"), file.at("langsel.hint"));
        select_language(code);
        EXPECT_EQ(tr("langsel.hint"), file.at("langsel.hint"));
        EXPECT_EQ(tr("hud.gold"), file.contains("hud.gold") ? file.at("hud.gold") : tr_in("en", "hud.gold"));
    }
}

TEST(Lang, TrInIgnoresTheCurrentLanguage) {
    EnglishAfter restore;
    // Taken while English is current and compared again under "fi", so a tr_in that followed the
    // current language would show up as a changed text.
    const std::string german = tr_in("de", "langsel.title");
    select_language("fi");
    EXPECT_EQ(tr_in("de", "langsel.title"), german);
    EXPECT_EQ(tr_in("en", "lang.name"), "English");
}

TEST(Lang, SelectingAnUnknownCodeKeepsTheCurrentLanguage) {
    EnglishAfter restore;
    EXPECT_EQ(current_language(), "en");
    select_language("fi");
    EXPECT_EQ(current_language(), "fi");
    select_language("xx");
    EXPECT_EQ(current_language(), "fi");
    select_language("FI");
    EXPECT_EQ(current_language(), "fi");
    select_language("de");
    EXPECT_EQ(current_language(), "de");
}

TEST(Lang, MissingTranslationFallsBackToEnglish) {
    EnglishAfter restore;
    select_language("de");
    for (const char* key : {"hud.gold", "lang.name", "unit.kobold"}) {
        SCOPED_TRACE(key);
        const std::string german = tr_in("de", key);
        // tr_in returns the key itself when "de" lacks it, which is how a missing translation is
        // recognised. The expectation therefore holds whether or not the German file has the key.
        EXPECT_EQ(tr(key), german == key ? tr_in("en", key) : german);
    }
    EXPECT_EQ(tr("no.such.key"), "no.such.key");
}

TEST(Lang, ListAndRanks) {
    const std::vector<std::string> order = {"de", "en", "es", "pt", "nl", "da", "no", "sv", "fi",
                                            "ru", "hr", "hu", "sr", "ro", "sk", "cs", "it", "el"};
    const auto list = language_list();
    ASSERT_EQ(list.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_EQ(list[i].first, order[i]);
        EXPECT_EQ(language_rank(order[i]), static_cast<int>(i));
        const std::string own = tr_in(order[i], "lang.name");
        // A language whose file has no lang.name is listed under its code.
        EXPECT_EQ(list[i].second, own == "lang.name" ? order[i] : own);
    }
    EXPECT_EQ(list[1].second, "English");
    // Codes outside the list, which are matched by exact case, rank 18: one past "el" at 17, so
    // they sort last. Adding a language changes this number as well as the order above.
    for (const char* other : {"english", "", "e", "EN", "xx"}) EXPECT_EQ(language_rank(other), 18) << other;
}

TEST(Lang, ArgumentsFillPlaceholdersInIndexOrder) {
    struct Case {
        const char* text;
        std::vector<std::string> args;
        const char* out;
    };
    // A leading @ looks the rest up as a key, and a leading % reads kind, seed and level separated
    // by dots. Fewer than three usable numbers leave the argument as text without its mark:
    // "%1.-7.3" yields only 1 and 3, so "1.-7.3" comes out. Placeholders without an argument, or
    // written like {01}, stay as they are.
    const Case cases[] = {
        {"{1} and {0}", {"x", "y"}, "y and x"},
        {"{0}, {0}!", {"hey"}, "hey, hey!"},
        // Arguments (a player's name, a campaign's title) are inserted as they stand.
        {"{0}", {"{1}", "x"}, "{1}"},
        {"{0}{1}", {"{1}{1}", "{0}"}, "{1}{1}{0}"},
        {"{{0}}", {"x"}, "{x}"},
        {"a { {0", {"x"}, "a { {0"},
        {"{01} {1}", {"x", "y"}, "{01} y"},
        {"just {0}", {"a", "b", "c"}, "just a"},
        {"{0} of {1}", {"one"}, "one of {1}"},
        {"{name} stays", {"x"}, "{name} stays"},
        {"[{0}]", {""}, "[]"},
        {"[{0}]", {"@no.such.key"}, "[no.such.key]"},
        {"[{0}]", {"@lang.name"}, "[English]"},
        {"[{0}]", {"%1.7"}, "[1.7]"},
        {"[{0}]", {"%abc"}, "[abc]"},
        {"[{0}]", {"%"}, "[]"},
        {"[{0}]", {"%1.0.3"}, "[Kobold]"},  // seed 0 has no name: the kind's name
        {"[{0}]", {"%1.-7.3"}, "[1.-7.3]"},
        {"[{0}]", {"%1.99999999999.7"}, "[1.99999999999.7]"},  // too large: skipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fill_args(c.text, c.args), c.out);
    }
    EXPECT_EQ(tr_args("lang.name", {}), tr("lang.name"));
}

TEST(Lang, PercentArgumentsNameCreatures) {
    const std::string kobold = creature_name(1, 7, 3);
    // An empty name would make fill_args put in the kind's name instead, and the comparisons below
    // would no longer test the seed and level.
    ASSERT_FALSE(kobold.empty());
    EXPECT_EQ(fill_args("{0}", {"%1.7.3"}), kobold);
    EXPECT_EQ(fill_args("{0}", {"%+1.+7.3"}), kobold);
    EXPECT_EQ(fill_args("{0}", {"%1.x.7.3"}), kobold);
    EXPECT_EQ(fill_args("{0}", {"%1..7.3."}), kobold);
    // 4294967296 is one more than 32 bits can hold, so it is skipped like the "x" above and the
    // next piece, 7, becomes the seed.
    EXPECT_EQ(fill_args("{0}", {"%1.4294967296.7.3"}), kobold);
    EXPECT_EQ(fill_args("{0}", {"%99.7.3"}), kobold);  // kinds past the table read as Kobold
}

TEST(CreatureNames, EpithetsFollowTheLevelBands) {
    const uint32_t seed = 300;
    const auto name = pick_list_name("names.kobold", seed);
    // The name uses the whole seed and the epithet the seed without its low seven bits: 300 >> 7
    // is 2. A seed below 128 would always give epithet index 0.
    const auto mid = pick_list_name("epithets.mid", seed >> 7);
    const auto high = pick_list_name("epithets.high", seed >> 7);
    ASSERT_TRUE(name && mid && high);
    EXPECT_EQ(creature_name(1, seed, 1), *name);
    EXPECT_EQ(creature_name(1, seed, 4), *name);
    // Levels 5 to 7 take a mid epithet and 8 upwards a high one; both sides of each border are
    // checked.
    EXPECT_EQ(creature_name(1, seed, 5), tr_args("name.epithet", {*name, *mid}));
    EXPECT_EQ(creature_name(1, seed, 7), tr_args("name.epithet", {*name, *mid}));
    EXPECT_EQ(creature_name(1, seed, 8), tr_args("name.epithet", {*name, *high}));
    EXPECT_NE(creature_name(1, seed, 5), *name);
    EXPECT_EQ(creature_name(1, 0, 9), "");
    // Kind 31 gets an empty name here, while fill_args reads kinds past the table as Kobold. Kind
    // 30 still has a name.
    EXPECT_EQ(creature_name(31, seed, 1), "");
}

TEST(CreatureNames, KindsDrawFromTheirGroup) {
    // A Ranger (29), a Knight (5) and a Trader (26) are human; seed 1 picks the second entry.
    const auto human = pick_list_name("names.human", 1);
    ASSERT_TRUE(human);
    for (uint32_t kind : {5u, 26u, 29u, 30u}) EXPECT_EQ(creature_name(kind, 1, 1), *human) << kind;
    EXPECT_EQ(creature_name(1, 1, 1), *pick_list_name("names.kobold", 1));
}

TEST(CreatureNames, ListsDropEmptyPiecesAndWrap) {
    EXPECT_EQ(list_entries(" Ann , Bo,, Cy "), (std::vector<std::string>{"Ann", "Bo", "Cy"}));
    EXPECT_EQ(list_entries(" , ,"), std::vector<std::string>{});
    // tr would answer a missing list with its own key, so nullopt is needed to keep "no.such.list"
    // from being used as a name.
    EXPECT_EQ(pick_list_name("no.such.list", 3), std::nullopt);
    const std::vector<std::string> kobolds = list_entries(tr("names.kobold"));
    ASSERT_FALSE(kobolds.empty());
    for (uint32_t n : {0u, 1u, 300u, 4294967295u})
        EXPECT_EQ(pick_list_name("names.kobold", n), kobolds[n % kobolds.size()]) << n;
}

TEST(Lang, LineBreakMarksStayAsWritten) {
    EXPECT_NE(tr("tut.story").find("\\n"), std::string::npos);
}

}  // namespace
}  // namespace bm
