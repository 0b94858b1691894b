// Every reader of a text the game keeps or is handed (a saved game, a campaign, the settings, the
// profile, the campaign progress, any JSON value) treats the same bytes alike: a byte-order mark at
// the start reads as nothing, and a byte that is no part of a UTF-8 character is refused at the
// place where its sequence begins.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "base/json_value.h"
#include "base/lang.h"
#include "campaign/campaign_doc.h"
#include "campaign/progress.h"
#include "menu/settings.h"
#include "model/profile.h"
#include "profile/profile_json.h"
#include "save/save_file.h"

namespace bm {
namespace {

// What a reader made of a text: whether it read, and where it says the fault lies.
struct Outcome {
    bool read = false;
    int line = 0;
    int column = 0;
};

// The place a reader's own error text names ("... at line L column C").
Outcome refused_at(const std::string& error) {
    Outcome out;
    const size_t at = error.rfind(" at line ");
    if (at != std::string::npos) std::sscanf(error.c_str() + at, " at line %d column %d", &out.line, &out.column);
    return out;
}

template <typename T>
Outcome outcome_of(const Result<T>& read) {
    return read ? Outcome{true, 0, 0} : refused_at(read.error());
}

Game tiny_game() {
    Game g;
    g.map.w = 3;
    g.map.h = 2;
    g.map.t.assign(6, Tile{});
    g.map.core = {1, 0};
    return g;
}

struct Reader {
    const char* name;
    std::string valid;  // an object that this reader reads
    std::function<Outcome(const std::string&)> read;
};

std::vector<Reader> readers() {
    return {
        {"a saved game", write_save(tiny_game()),
         [](const std::string& text) {
             const SaveRead read = read_save_bytes(text);
             if (read.save) return Outcome{true, 0, 0};
             return read.json ? Outcome{false, read.json->line, read.json->column} : Outcome{};
         }},
        {"a campaign", campaign_to_json(new_campaign_doc()),
         [](const std::string& text) {
             JsonFault fault;
             const Result<CampaignDoc> doc = parse_campaign(text, &fault);
             return doc ? Outcome{true, 0, 0} : Outcome{false, fault.line, fault.column};
         }},
        {"the settings", settings_text(default_settings()),
         [](const std::string& text) { return outcome_of(read_settings(text)); }},
        {"the profile", write_profile(Profile{}), [](const std::string& text) { return outcome_of(read_profile(text)); }},
        {"the campaign progress", progress_text(Progress{}),
         [](const std::string& text) { return outcome_of(json_from_text<Progress>(text)); }},
        {"a JSON value", "{\"a\":1}", [](const std::string& text) { return outcome_of(json_parse_value(text)); }},
    };
}

constexpr std::string_view mark = "\xEF\xBB\xBF";

// `valid` with a member "note" put first whose text is `ab`, `bytes` and `Z`, after `head`.
std::string with_note(const std::string& valid, const std::string& head, const std::string& bytes) {
    return "{" + head + "\"note\": \"ab" + bytes + "Z\", " + valid.substr(1);
}

TEST(ReaderFaults, EveryReaderSkipsAByteOrderMarkAndNamesTheSequenceThatIsNoCharacter) {
    struct Fault {
        const char* name;
        std::function<std::string(const std::string& valid)> text;
        Outcome outcome;
    };
    // "{"note": "ab" takes twelve columns: what follows is at the thirteenth.
    const Fault faults[] = {
        {"a byte-order mark before the text", [](const std::string& v) { return std::string(mark) + v; }, {true, 0, 0}},
        {"a byte that starts no character", [](const std::string& v) { return with_note(v, "", "\xff"); },
         {false, 1, 13}},
        {"a letter of two bytes cut short", [](const std::string& v) { return with_note(v, "", "\xc3"); },
         {false, 1, 13}},
        {"a letter of three bytes cut short after two", [](const std::string& v) { return with_note(v, "", "\xe2\x82"); },
         {false, 1, 13}},
        {"the bytes of a surrogate", [](const std::string& v) { return with_note(v, "", "\xed\xa0\x80"); },
         {false, 1, 13}},
        {"a byte past a letter of two bytes", [](const std::string& v) { return with_note(v, "", "\xc3\xa9\xff"); },
         {false, 1, 14}},
        // Counted from after the mark, as a text editor shows the file.
        {"a mark, then a cut letter on the second line",
         [](const std::string& v) { return std::string(mark) + with_note(v, "\n", "\xc3"); }, {false, 2, 12}},
    };
    for (const Reader& reader : readers()) {
        ASSERT_TRUE(reader.read(reader.valid).read) << reader.name << " does not read its own text";
        for (const Fault& fault : faults) {
            SCOPED_TRACE(std::string(reader.name) + ", " + fault.name);
            const Outcome got = reader.read(fault.text(reader.valid));
            EXPECT_EQ(got.read, fault.outcome.read);
            EXPECT_EQ(got.line, fault.outcome.line);
            EXPECT_EQ(got.column, fault.outcome.column);
        }
    }
}

// The player reads where a saved game's bad byte lies, in the words a campaign's fault is told in.
TEST(ReaderFaults, ASavedGameWithAByteThatIsNoCharacterIsToldWithItsLineAndColumn) {
    select_language("en");
    const SaveRead read = read_save_bytes("{\"format\":\"bryndlemarch-save\",\n \"note\":\"\xc3\xa9\xff\"}");
    ASSERT_FALSE(read.save);
    EXPECT_EQ(save_fault_text(read),
              tr("save.err_invalid") + " " + tr_args("file.not_json", {"2", "11"}));
}

}  // namespace
}  // namespace bm
