// Replays every seed corpus under fuzz/corpus/<name>/ through its harness, so the tests catch a
// fault that fuzzing once found without running the fuzzer.
#include "fuzz/harness.h"

#include "model/tower_deaths.h"
#include "rules/step.h"
#include "save/save_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace bm::fuzz {

namespace {

std::map<std::string, HarnessFn>& harnesses() {
    static std::map<std::string, HarnessFn> list;
    return list;
}

std::vector<uint8_t> file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

bool register_harness(const char* name, HarnessFn fn) {
    harnesses()[name] = fn;
    return true;
}

namespace {

namespace fs = std::filesystem;

const fs::path corpus_root = BM_FUZZ_CORPUS_DIR;

TEST(FuzzCorpus, EveryHarnessHasASeedCorpusAndEveryCorpusAHarness) {
    ASSERT_FALSE(harnesses().empty());
    for (const auto& [name, fn] : harnesses()) EXPECT_TRUE(fs::is_directory(corpus_root / name)) << name;
    for (const fs::directory_entry& d : fs::directory_iterator(corpus_root))
        EXPECT_TRUE(harnesses().count(d.path().filename().string())) << d.path();
}

TEST(FuzzCorpus, EverySeedRunsThroughItsHarness) {
    for (const auto& [name, fn] : harnesses()) {
        if (!fs::is_directory(corpus_root / name)) continue;
        std::vector<fs::path> seeds;
        for (const fs::directory_entry& f : fs::directory_iterator(corpus_root / name))
            if (f.is_regular_file()) seeds.push_back(f.path());
        std::sort(seeds.begin(), seeds.end());
        for (const fs::path& seed : seeds) {
            SCOPED_TRACE(seed.string());
            const std::vector<uint8_t> bytes = file_bytes(seed);
            EXPECT_EQ(fn(bytes.data(), bytes.size()), 0);
        }
    }
}

// The saved game of a tower's kill brings the memory into play: read back, the player's side
// remembers a tower that stands, and in the steps after the load no worker of the player's is
// sent into that tower's reach.
TEST(FuzzCorpus, TheSavedTowerKillKeepsTheWorkersOutOfTheTowersReach) {
    const std::vector<uint8_t> bytes = file_bytes(corpus_root / "save_file" / "tower_kill.bmsave");
    SaveRead read = read_save(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(read.save) << read.detail;
    Game& game = read.save->game;
    const auto towers_kill = [&](const TowerDeath& d) {
        return d.side == player_side && d.reach == 0.0f && tower_stands(game, d.tower);
    };
    ASSERT_TRUE(std::any_of(game.tower_deaths.begin(), game.tower_deaths.end(), towers_kill));
    uint32_t sent = 0;
    for (int i = 0; i < 1500; ++i) {
        step_simulation(game, {}, 1);
        for (const Ent& e : game.ents) {
            if (!e.alive || e.hero || e.kind != UnitKind::Worker || e.side != player_side || e.path.empty()) continue;
            if (deadly_for_workers(game, player_side, e.path.back())) ++sent;
        }
    }
    EXPECT_EQ(sent, 0u);
    EXPECT_TRUE(std::any_of(game.tower_deaths.begin(), game.tower_deaths.end(), towers_kill));
}

}  // namespace
}  // namespace bm::fuzz
