// Tests of the round trips the campaign fuzz harnesses check.
#include "campaign/campaign_round_trip.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

// The rows pair a campaign text with the outcome round_trip_campaign must report. The long text
// sends several optional parts, a mission written as an array and awkward numbers through in one
// go, while the short rows isolate one reason to accept or refuse.
TEST(CampaignRoundTrip, CampaignTextsReadWriteAndRepeat) {
    struct Case {
        const char* text;
        RoundTrip want;
    };
    // The format name alone is enough, so a missing version is no fault, but version 3 is refused.
    // 1e39 is above the largest float, about 3.4e38, and is refused; 1e-45 rounds to the smallest
    // subnormal float and must hold steady, as must -0.0. A null coordinate passes, a seed of -1
    // does not.
    const Case cases[] = {
        {R"({"format":"bryndlemarch.campaign"})", RoundTrip::Stable},
        // Only this game's campaign objects of this version or an older one are read as files.
        {"{}", RoundTrip::Refused},
        {R"(["bryndlemarch.campaign",2,"y"])", RoundTrip::Refused},
        {R"({"format":"bryndlemarch.campaign","version":3})", RoundTrip::Refused},
        {R"j({"format":"bryndlemarch.campaign","name":"T","missions":[{"key":"m01","goals":["Loot(5)"],"next":"m02",
            "branches":[{"id":"b","priority":3}],
            "zones":[{"name":"g","shape":"rect","from":[1,2],"to":[5.5,6],"tiles":[[-1,2]]}],
            "script":{"language":"lua","source":"x"},
            "scripts":{"start":[{"b":"Message","text":"hi"}],
                       "triggers":[{"name":"t","kind":{"t":"ZoneEnter","zone":"g","side":0,"kind":""}}]},
            "gen":{},"pos":[40,1e-45]},
           ["m02","Two","",[64,64],7,100.5],
           {"key":"m03","map":["Fixed","{}"],"gold":null,"first_wave":-0.0}]})j",
         RoundTrip::Stable},
        {R"({"format":"bryndlemarch.campaign","missions":[{"gold":1e39}]})", RoundTrip::Refused},
        {R"({"format":"bryndlemarch.campaign","missions":[{"pos":[null,2]}]})", RoundTrip::Stable},
        {R"({"format":"bryndlemarch.campaign","missions":[{"seed":-1}]})", RoundTrip::Refused},
        {"", RoundTrip::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(round_trip_campaign(c.text), c.want);
    }
}

// Both readers get the same text, because the two stored forms must not be taken for one another:
// {} suits co-op progress alone, and [[true],[null]] the built-in form alone.
TEST(CampaignRoundTrip, ProgressTextsReadWriteAndRepeat) {
    struct Case {
        const char* text;
        RoundTrip builtin;
        RoundTrip coop;
    };
    // The built-in form lists carry records or nulls directly, the co-op form pairs a number with
    // a record. A gold or talent xp of 1e39 overflows float and is refused by both.
    const Case cases[] = {
        {R"({"done":[false,true],"carry":[null,{"creatures":[["Worker",2,1.5]],"gold":246,
            "rune_free":1,"talents":{"xp":null,"lv":[1,0,2,0]}}]})",
         RoundTrip::Stable, RoundTrip::Refused},
        {R"({"a":{"done":[true],"completed_choice":["left"],"run_seed":7,"next":1,
            "carry":[[0,{"creatures":[],"gold":null}]]},"b":[[],[]]})",
         RoundTrip::Refused, RoundTrip::Stable},
        {"{}", RoundTrip::Refused, RoundTrip::Stable},
        {"[[true],[null]]", RoundTrip::Stable, RoundTrip::Refused},
        {R"({"done":[],"carry":[{"creatures":[],"gold":1e39}]})", RoundTrip::Refused,
         RoundTrip::Refused},
        {R"({"done":[],"carry":[{"creatures":[],"gold":1,"talents":{"xp":1e39,"lv":[0,0,0,0]}}]})",
         RoundTrip::Refused, RoundTrip::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(round_trip_progress(c.text), c.builtin);
        EXPECT_EQ(round_trip_coop_progress(c.text), c.coop);
    }
}

}  // namespace
}  // namespace bm
