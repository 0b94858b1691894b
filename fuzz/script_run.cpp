// script_run: fuzzes the interpreter: a read interpreter state runs 200 steps in a small free game
// (fewer once its units pass the trial's limit); the state it leaves must write, read and write
// back the same bytes.
#include "fuzz/harness.h"

#include "campaign/script_trial.h"

#include <cstdlib>
#include <string_view>

namespace {

int run(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bm::play_script_trial(bytes, 200) == bm::ScriptTrial::Unstable) abort();
    return 0;
}

}  // namespace

BM_FUZZ_HARNESS(script_run, run)
