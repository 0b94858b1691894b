// Words of the campaign editor in every language: two controls of one toolbar never share a word,
// and a name a notice carries stands apart from the sentence around it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/assets.h"
#include "base/lang.h"
#include "base/unicode_text.h"
#include "base/utf8.h"

namespace bm {
namespace {

// Every language file's texts by key, by language code.
std::map<std::string, std::map<std::string, std::string>> language_texts() {
    std::map<std::string, std::map<std::string, std::string>> out;
    for (const EmbeddedAsset& asset : embedded_assets()) {
        if (!asset.path.starts_with("lang/") || !asset.path.ends_with(".txt")) continue;
        std::map<std::string, std::string>& texts = out[std::string(asset.path.substr(5, asset.path.size() - 9))];
        for (const auto& [key, text] : parse_language_text(asset.data)) texts[key] = text;
    }
    return out;
}

// The words of a text, lower-cased: its runs of letters.
std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (size_t pos = 0; pos <= text.size();) {
        const size_t start = pos;
        const uint32_t c = pos < text.size() ? next_code_point(text, pos) : (++pos, uint32_t{' '});
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c < 0x2000 && c != 0xD7 && c != 0xF7);
        if (letter) {
            word += unicode_lower(text.substr(start, pos - start));
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

// The controls the map painter's panel shows at once: Done and Back, the tool categories, Undo and
// Redo; and the block editor's toolbar.
const std::vector<std::vector<std::string>> toolbars = {
    {"ed.map_done", "ed.back", "ed.undo", "ed.redo", "ed.cat.terrain", "ed.cat.rooms", "ed.cat.places",
     "ed.cat.units", "ed.cat.towers", "ed.cat.traps", "ed.cat.forts", "ed.cat.zones", "ed.cat.erase"},
    {"ed.back", "ed.search", "ed.undo", "ed.redo", "ed.copy", "ed.paste", "ed.delete"},
};

// Back, which leaves and drops the work, beside Undo, which takes one step back: with one word for
// both ("< Zpět" beside "Zpět") only the arrow tells them apart.
TEST(EditorWords, NoTwoControlsOfOneToolbarShareAWord) {
    const auto languages = language_texts();
    ASSERT_EQ(languages.size(), 18u);
    for (const auto& [language, texts] : languages) {
        SCOPED_TRACE(language);
        for (const std::vector<std::string>& toolbar : toolbars) {
            std::map<std::string, std::string> owner;  // word -> the key that has it
            for (const std::string& key : toolbar) {
                ASSERT_TRUE(texts.contains(key)) << key;
                for (const std::string& word : words_of(texts.at(key))) {
                    const auto [at, fresh] = owner.emplace(word, key);
                    EXPECT_TRUE(fresh || at->second == key)
                        << key << " \"" << texts.at(key) << "\" and " << at->second << " \"" << texts.at(at->second)
                        << "\" share \"" << word << "\"";
                }
            }
        }
    }
}

// A campaign or zone keeps its default name ("Campaign", "Kampaň", "zone1") until the maker gives
// it one: run into the sentence, it reads as a word of it ("Kampaň Kampaň je zpět").
TEST(EditorWords, ANameANoticeCarriesStandsApart) {
    const std::string_view opening[] = {"“", "„", "«", "»", "”", "(", "\""};
    const std::string_view closing[] = {"”", "“", "»", "«", ")", "\""};
    const auto languages = language_texts();
    ASSERT_EQ(languages.size(), 18u);
    for (const auto& [language, texts] : languages) {
        SCOPED_TRACE(language);
        for (const char* key : {"ed.kept_back", "ed.drop_unsaved", "ed.confirm_zone", "ed.confirm_zone_used"}) {
            const std::string& text = texts.at(key);
            const size_t at = text.find("{0}");
            ASSERT_NE(at, std::string::npos) << key;
            const std::string_view before = std::string_view(text).substr(0, at);
            const std::string_view after = std::string_view(text).substr(at + 3);
            bool opened = false, closed = false;
            for (std::string_view mark : opening) opened = opened || before.ends_with(mark);
            for (std::string_view mark : closing) closed = closed || after.starts_with(mark);
            EXPECT_TRUE(opened && closed) << key << ": " << text;
        }
    }
}

}  // namespace
}  // namespace bm
