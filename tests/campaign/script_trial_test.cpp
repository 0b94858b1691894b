/*
 * Runs play_script_trial over each file of a corpus folder and over two broken inputs, judging it
 * by the verdict it returns.
 */
#include "campaign/script_trial.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace bm {
namespace {

// Binary mode, so the trial gets the bytes as stored; a file that fails to open reads as empty
// text.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The interpreter fuzz corpus: each saved state plays 200 steps and leaves a state that writes back.
TEST(ScriptTrial, CorpusPlaysAndLeavesAStableState) {
    const std::filesystem::path dir = std::filesystem::path(BM_FUZZ_CORPUS_DIR) / "script_run";
    size_t played = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        const ScriptTrial result = play_script_trial(slurp(entry.path()), 200);
        EXPECT_NE(result, ScriptTrial::Unstable);
        played += result == ScriptTrial::Played;
    }
    // A refused file passes the check in the loop, so this floor fails a corpus that is refused
    // throughout.
    EXPECT_GE(played, 3u);
}

TEST(ScriptTrial, BrokenBytesAreRefused) {
    EXPECT_EQ(play_script_trial("{\"scripts\":", 200), ScriptTrial::Refused);
    EXPECT_EQ(play_script_trial("", 200), ScriptTrial::Refused);
}

}  // namespace
}  // namespace bm
