// harness: how a fuzz/<name>.cpp file offers its target, to libFuzzer or to the corpus replay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace bm::fuzz {

using HarnessFn = int (*)(const uint8_t* data, size_t size);

// Lists a harness for the corpus replay of the tests; returns true so that a static can hold it.
bool register_harness(const char* name, HarnessFn fn);

// A broken promise (a write that does not read back the same): abort, so the fuzzer reports it.
inline void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace bm::fuzz

// One use at the end of each fuzz/<name>.cpp. In the libFuzzer build (BM_FUZZ=ON) the file is
// its own program fuzz_<name>; in the tests it is listed under `name` and replays fuzz/corpus/<name>/.
#ifdef BM_FUZZ_LIBFUZZER
#define BM_FUZZ_HARNESS(name, fn)                                                       \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {           \
        return fn(data, size);                                                          \
    }
#else
#define BM_FUZZ_HARNESS(name, fn) \
    [[maybe_unused]] static const bool bm_fuzz_listed_##name = ::bm::fuzz::register_harness(#name, fn);
#endif
