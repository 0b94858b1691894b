// Every document the game writes reads back with null in place of any float: the writers put
// null where a float was not finite, and the next start must not lose the whole record for it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/lang.h"
#include "campaign/campaign_doc.h"
#include "campaign/demo_campaign.h"
#include "campaign/headless_match.h"
#include "campaign/progress.h"
#include "campaign/tutorial_campaign.h"
#include "menu/settings.h"
#include "model/thread_state.h"
#include "profile/profile_json.h"
#include "save/save_file.h"
#include "model/master_swap.h"

namespace bm {
namespace {

// A number token of the text, outside strings, and the key it stands under (empty inside arrays
// of arrays).
struct FloatToken {
    size_t at = 0;
    size_t length = 0;
    std::string key;
};

// The floats of a written document: every number the writer gave a point or an exponent.
std::vector<FloatToken> float_tokens(const std::string& text) {
    // Walks the text once without parsing it. At a colon the last string becomes the key, which
    // then holds for later numbers up to the next colon, so the numbers of an array share the
    // array's key. In {"gold":1500.5} the token starts at 8, is 6 long and has the key gold.
    std::vector<FloatToken> out;
    std::string last_string;
    std::string key;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            // The inner loop passes over a backslash and the character after it together, so an
            // escaped quote does not end the string, and digits inside strings are not taken for
            // numbers.
            size_t j = i + 1;
            while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
            last_string = text.substr(i + 1, j - i - 1);
            i = j + 1;
            continue;
        }
        if (c == ':') key = last_string;
        if (c == '-' || (c >= '0' && c <= '9')) {
            size_t j = i;
            bool is_float = false;
            while (j < text.size() && std::string_view("+-0123456789.eE").find(text[j]) != std::string_view::npos) {
                is_float = is_float || text[j] == '.' || text[j] == 'e' || text[j] == 'E';
                ++j;
            }
            // Integers pass by without a token, since it is the floats that the writers may turn
            // into null.
            if (is_float) out.push_back(FloatToken{i, j - i, key});
            i = j;
            continue;
        }
        ++i;
    }
    return out;
}

// The offsets belong to the unchanged text, so the result is built beside it. The tokens must be
// in ascending order and not overlap, as float_tokens gives them; t.at - from would wrap round
// otherwise.
std::string with_nulls(const std::string& text, const std::vector<FloatToken>& tokens) {
    std::string out;
    size_t from = 0;
    for (const FloatToken& t : tokens) {
        out.append(text, from, t.at - from);
        out += "null";
        from = t.at + t.length;
    }
    out.append(text, from);
    return out;
}

// A match with something in every record that holds floats: rivals, a waiting master, a trader,
// world events, and a script with threads, an event position, variables and a log.
Game full_match() {
    HeadlessMatchSetup setup;
    setup.campaign = tutorial_campaign();
    setup.mission = 0;
    setup.steps = 50 * 40;
    HeadlessMatch m = start_headless_match(setup);
    Game& g = m.game;
    MasterState waiting = save_master(g);
    waiting.side = 2;
    waiting.gold = 250.5f;
    g.masters.push_back(waiting);
    Rival r;
    r.side = 3;
    r.hp = 1500.5f;
    r.alive = true;
    g.rivals.push_back(r);
    g.trading.t = 12.5f;
    g.trading.here = TraderVisit{g.ents.front().id, 2, 30.5f};
    g.happenings = Events{200.5f};
    // ASSERT_TRUE would need a function that returns nothing, so a missing script is recorded here
    // and the block below is skipped.
    EXPECT_TRUE(g.script.has_value());
    if (g.script) {
        ScriptState& s = *g.script;
        s.vars["raids"] = 2.5;
        // NullTakesTheFieldsDefault looks for the written forms of this log entry, the wake time
        // and the event position, and reads them through back(), so they must stay as they are and
        // be the last of their lists.
        s.log.push_back(ScriptLogEntry{3.5f, "a line"});
        Thread t;
        t.wake = 4.5f;
        t.ev.pos = MapPoint{5.5f, 6.5f};
        t.frames.push_back(Frame{});
        s.threads.push_back(t);
        s.alive.push_back(Seen{g.ents.front().id, g.ents.front().kind, 0, 1.5f, 2.5f});
    }
    return g;
}

// reads tells whether the document as a whole was accepted, not what values the nulls became.
struct Document {
    const char* name;
    std::function<std::string()> write;
    std::function<bool(const std::string&)> reads;
};

TEST(NullFloats, EveryDocumentTheGameWritesReadsNullBack) {
    select_language("en");
    Progress progress;
    progress.done = {true, false};
    progress.carry = {Carry{{{UnitKind::Ogre, 3, 40}}, 120.5f}, std::nullopt};
    CampaignProgress run = new_coop_progress(3, 1000.25);
    run.carry = {{2, Carry{{}, 55.5f}}};
    Profile profile;
    profile.totals = {{"gold", 1500.5}, {"kills", 3.0}};
    profile.hall.push_back(Fallen{UnitKind::Kobold, 3, 2, 1, 3, 90.5f});

    const Document documents[] = {
        {"saved game", [] { return write_save(full_match()); },
         [](const std::string& t) { return read_save(t).save.has_value(); }},
        {"tutorial campaign", [] { return campaign_to_json(tutorial_campaign()); },
         [](const std::string& t) { return load_campaign_file(t).doc.has_value(); }},
        {"demo campaign", [] { return campaign_to_json(demo_campaign()); },
         [](const std::string& t) { return load_campaign_file(t).doc.has_value(); }},
        {"progress", [&] { return progress_text(progress); },
         [](const std::string& t) { return read_progress_text(t).has_value(); }},
        {"co-op progress", [&] { return coop_progress_text({{"League", run}}); },
         [](const std::string& t) { return read_coop_progress_text(t).has_value(); }},
        {"settings", [] { return settings_text(Settings{}); },
         [](const std::string& t) { return static_cast<bool>(read_settings(t)); }},
        {"profile", [&] { return write_profile(profile); },
         [](const std::string& t) { return static_cast<bool>(read_profile(t)); }},
    };
    for (const Document& d : documents) {
        SCOPED_TRACE(d.name);
        const std::string text = d.write();
        ASSERT_TRUE(d.reads(text));
        const std::vector<FloatToken> tokens = float_tokens(text);
        // A document without floats would pass the rest of the loop without testing anything.
        ASSERT_FALSE(tokens.empty());
        EXPECT_TRUE(d.reads(with_nulls(text, tokens))) << "every float null";
        // Each field alone: the first float under each key.
        std::set<std::string> tried;
        for (const FloatToken& t : tokens) {
            // A key seen before is skipped, so one that occurs in several records, or stands over
            // an array, is tried alone at its first float; the later ones are covered by the text
            // with all floats null.
            if (!tried.insert(t.key).second) continue;
            EXPECT_TRUE(d.reads(with_nulls(text, {t}))) << "null under \"" << t.key << "\"";
        }
    }
}

// Null reads back as the field's default, wherever the float stands.
TEST(NullFloats, NullTakesTheFieldsDefault) {
    Game g = full_match();
    g.time = 123.25f;
    std::string text = write_save(g);
    for (const std::string_view value : {"\"time\":123.25", "\"wake\":4.5"}) {
        const size_t at = text.find(value);
        ASSERT_NE(at, std::string::npos) << value;
        // The part after the colon is replaced, and the search starts anew for the next value,
        // because null has another length than the number and shifts what follows.
        const size_t colon = value.find(':') + 1;
        text.replace(at + colon, value.size() - colon, "null");
    }
    const size_t log = text.find("[3.5,\"a line\"]");
    ASSERT_NE(log, std::string::npos);
    // log + 1 steps over the bracket and 3 is the length of 3.5, so the text beside it stays.
    text.replace(log + 1, 3, "null");
    const size_t pos = text.find("[5.5,6.5]");
    ASSERT_NE(pos, std::string::npos);
    text.replace(pos, 9, "[5.5,null]");
    const SaveRead read = read_save(text);
    ASSERT_TRUE(read.save.has_value()) << read.detail;
    const Game& back = read.save->game;
    EXPECT_EQ(back.time, 0.0f);
    ASSERT_TRUE(back.script.has_value());
    EXPECT_EQ(back.script->threads.back().wake, 0.0f);
    EXPECT_EQ(back.script->log.back().time, 0.0f);
    EXPECT_EQ(back.script->log.back().text, "a line");
    // The null takes the place of one coordinate, and the other keeps its 5.5: the default is
    // applied to the single float, not to the whole point.
    EXPECT_EQ(back.script->threads.back().ev.pos, (MapPoint{5.5f, 0.0f}));
}

}  // namespace
}  // namespace bm
