// Tests of unit references in messages and the text of a cause of death.
#include "model/names.h"

#include "base/lang.h"
#include "model/feedback.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

// The text a reference becomes once posted.
std::string posted(const MessageArg& arg) {
    Game game;
    append_log(game, "msg.x", {arg});
    // A message that was not logged gives an empty string, so the caller's comparison fails
    // instead of reading from an empty list.
    return game.log.empty() ? std::string() : game.log.back().args.at(0);
}

TEST(UnitRef, NamedUnitsByKindSeedAndLevelOthersByKindKey) {
    Ent kobold;
    kobold.kind = UnitKind::Kobold;
    kobold.name = 81;
    kobold.level = 3;
    EXPECT_EQ(posted(unit_ref(kobold)), "%1.81.3");
    Ent knight;
    knight.kind = UnitKind::Knight;
    knight.hero = true;
    EXPECT_EQ(posted(unit_ref(knight)), "@unit.knight");
    EXPECT_EQ(posted(kind_ref(UnitKind::Chainbreaker)), "@unit.chainbreaker");
    Ent inquisitor;
    inquisitor.kind = UnitKind::Inquisitor;
    inquisitor.name = 5;
    inquisitor.level = 10;
    EXPECT_EQ(posted(unit_ref(inquisitor)), "%30.5.10");
    // This is the largest 32-bit value: seed and level must be printed as unsigned numbers, since
    // a signed conversion would give -1.
    inquisitor.name = 4294967295u;
    inquisitor.level = 4294967295u;
    EXPECT_EQ(posted(unit_ref(inquisitor)), "%30.4294967295.4294967295");
}

// Banes 250 to 253 have texts of their own. A killer's kind is stored one above its number: 31 is
// the Inquisitor, whose reference above starts with %30. The values 0, 32 and 254 fall back to the
// text for a fall.
TEST(DeathCause, ByBane) {
    select_language("en");
    EXPECT_EQ(death_cause_text(0), tr("cause.fell"));
    EXPECT_EQ(death_cause_text(254), tr("cause.fell"));
    EXPECT_EQ(death_cause_text(32), tr("cause.fell"));
    EXPECT_EQ(death_cause_text(250), tr("cause.snare"));
    EXPECT_EQ(death_cause_text(251), tr("cause.lightning"));
    EXPECT_EQ(death_cause_text(252), tr("cause.lava"));
    EXPECT_EQ(death_cause_text(253), tr("cause.water"));
    EXPECT_EQ(death_cause_text(6), tr_args("cause.slain", {tr("unit.knight")}));
    EXPECT_EQ(death_cause_text(31), tr_args("cause.slain", {tr("unit.inquisitor")}));
    // The comparisons with tr_args would still pass if the sentence dropped its argument; this one
    // needs the killer to appear in the text.
    EXPECT_NE(death_cause_text(6), death_cause_text(7));
}

}  // namespace
}  // namespace bm
