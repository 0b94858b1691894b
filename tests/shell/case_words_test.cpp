// The words the game says of a case, in English, Spanish and Finnish, read off the real frame where
// the player meets the case: a refused download says the game is offline, Summon on a wall or on
// the Core is refused with its reason, a lair's hover says why no creature comes before a portal
// is the player's, and the goal of a mission against one rival counts it in the singular.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/lang.h"
#include "scene/chunk_mesh.h"
#include "tests/support/campaign_entry.h"
#include "tests/support/data_dir.h"
#include "tests/support/dungeon_player.h"
#include "tests/ui/drawn_text.h"

namespace bm {
namespace {

using test::DungeonPlayer;

// Everything the last frame wrote, line by line.
std::string drawn(const DungeonPlayer& p) {
    std::string out;
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(p.gfx.calls, p.state.font)) out += t.text + "\n";
    return out;
}

// What the feed says, newest last.
std::string fed(const DungeonPlayer& p) {
    std::string out;
    for (const FeedEntry& f : p.state.hud.feed) out += tr_args(f.msg_key, f.msg_args) + "\n";
    return out;
}

void speak(DungeonPlayer& p, const char* code) {
    p.state.settings.language = code;
    p.state.settings_changed = true;
    p.step();
    ASSERT_EQ(current_language(), code);
}

// A free game on a seed of its own, so that what stands where is the same at every run.
void start_free_game(DungeonPlayer& p) {
    p.state.new_game_seed = 4321;
    p.click(MenuItemTag::NewGame);
    p.click(MenuItemTag::StartNewGame);
    if (p.state.hud.help_shown) p.key(key_escape);
}

// An earth tile beside the player's floor: a wall of the dungeon.
std::optional<TilePoint> wall_beside_floor(const Game& game) {
    const int32_t w = static_cast<int32_t>(game.map.w), h = static_cast<int32_t>(game.map.h);
    for (int32_t y = 1; y + 1 < h; ++y)
        for (int32_t x = 1; x + 1 < w; ++x) {
            const Tile& t = game.map.t[static_cast<size_t>(y * w + x)];
            const Tile& below = game.map.t[static_cast<size_t>((y + 1) * w + x)];
            if (t.k == TileKind::Earth && below.k == TileKind::Floor && below.o == Side::Player) return TilePoint{x, y};
        }
    return std::nullopt;
}

// A unit within a tile of (x, y): the pointer there would show the unit, not the tile.
bool unit_near(const Game& game, int32_t x, int32_t y) {
    return std::any_of(game.ents.begin(), game.ents.end(), [&](const Ent& e) {
        return e.alive && std::abs(e.x - (static_cast<float>(x) + 0.5f)) < 1.5f &&
               std::abs(e.y - (static_cast<float>(y) + 0.5f)) < 1.5f;
    });
}

// The campaign's fifth mission, against one rival master alone, with Summon known; the missions
// before it are stored as won before the game starts.
constexpr size_t one_rival_mission = 4;

void start_one_rival_mission(DungeonPlayer& p) { test::start_campaign_mission_from_screen(p, one_rival_mission); }

size_t imps_of(const Game& game) {
    return static_cast<size_t>(std::count_if(game.ents.begin(), game.ents.end(), [&](const Ent& e) {
        return e.alive && !e.hero && e.side == game.viewer_side && e.kind == UnitKind::Worker;
    }));
}

// Summon pressed twice on a tile, at a height over its floor, a moment apart: each press is
// refused with words, and no imp comes. What the feed then says.
std::string summon_twice(DungeonPlayer& p, TilePoint at, float height) {
    const size_t imps = imps_of(p.state.game);
    auto refusals = [&] {
        return std::count_if(p.state.hud.feed.begin(), p.state.hud.feed.end(),
                             [](const FeedEntry& f) { return f.msg_key == "hint.summon_where"; });
    };
    const auto before = refusals();
    for (int press = 1; press <= 2; ++press) {
        p.click_tile(at.x, at.y, height);
        p.step();
        EXPECT_EQ(refusals(), before + press) << "press " << press << " was refused without a word";
    }
    return fed(p) + (imps_of(p.state.game) == imps ? "" : "an imp came");
}

struct Words {
    const char* en;
    const char* es;
    const char* fi;
    const char* of(std::string_view code) const { return code == "es" ? es : code == "fi" ? fi : en; }
};

struct Case {
    const char* name;
    // Plays to the case and returns what the player reads there.
    std::function<std::string(DungeonPlayer&)> read;
    Words words;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"the download, which the game cannot make",
         [](DungeonPlayer& p) {
             p.click(MenuItemTag::Standalone);
             p.step();
             return p.state.toasts.text.value_or("") + "\n" + drawn(p);
         },
         {"the game is offline", "el juego está sin conexión", "pelillä ei ole yhteyttä verkkoon"}},
        {"Summon on a wall",
         [](DungeonPlayer& p) {
             start_one_rival_mission(p);
             p.choose(test::summon_slot);
             const std::optional<TilePoint> wall = wall_beside_floor(p.state.game);
             if (!wall) return std::string("no wall");
             return summon_twice(p, *wall, wall_height);
         },
         {"Summon imps onto your own claimed floor.", "Invoca a los diablillos sobre tu propio suelo reclamado.",
          "Kutsu pirut omalle vallatulle lattiallesi."}},
        {"Summon on the Core",
         [](DungeonPlayer& p) {
             start_one_rival_mission(p);
             p.choose(test::summon_slot);
             const TilePoint core = p.state.game.map.core;
             return summon_twice(p, TilePoint{core.x + 1, core.y + 1}, 0.5f);
         },
         {"Summon imps onto your own claimed floor.", "Invoca a los diablillos sobre tu propio suelo reclamado.",
          "Kutsu pirut omalle vallatulle lattiallesi."}},
        {"a lair's hover before a portal is the player's",
         [](DungeonPlayer& p) {
             start_free_game(p);
             if (!p.build_room(test::lair_slot, 2, 2)) return std::string("no lair built");
             for (int32_t y = 0; y < static_cast<int32_t>(p.state.game.map.h); ++y)
                 for (int32_t x = 0; x < static_cast<int32_t>(p.state.game.map.w); ++x)
                     if (p.state.game.map.t[static_cast<size_t>(y) * p.state.game.map.w + static_cast<size_t>(x)].k ==
                             TileKind::Lair &&
                         !unit_near(p.state.game, x, y)) {
                         p.input.mouse = p.tile_window(x, y, 0.0f);
                         p.steps(2);
                         return drawn(p);
                     }
             return std::string("no lair");
         },
         {"no creature comes No portal is yours yet", "no llega ninguna criatura Aún no tienes ningún portal",
          "yksikään olento ei saavu Sinulla ei vielä ole portaalia"}},
        {"the goal of a mission against one rival",
         [](DungeonPlayer& p) {
             start_one_rival_mission(p);
             p.step();
             return drawn(p);
         },
         {"1 left", "queda 1", "1 jäljellä"}},
    };
    return table;
}

TEST(CaseWords, EachCaseIsToldInWordsTrueOfItInThreeLanguages) {
    for (const Case& c : cases())
        for (const char* code : {"en", "es", "fi"}) {
            SCOPED_TRACE(std::string(c.name) + " in " + code);
            test::ScopedDataDir data;
            test::store_missions_won_before(one_rival_mission);
            DungeonPlayer p(test::DataFolder::Given);
            speak(p, code);
            if (HasFatalFailure()) return;
            const std::string read = c.read(p);
            // A wrapped line reads on from the line above.
            std::string joined = read;
            std::replace(joined.begin(), joined.end(), '\n', ' ');
            EXPECT_NE(joined.find(c.words.of(code)), std::string::npos) << "the player reads:\n" << read;
            EXPECT_EQ(read.find("an imp came"), std::string::npos);
        }
    select_language("en");
}

}  // namespace
}  // namespace bm
