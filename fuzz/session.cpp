// Fuzzes the stored login reader: whatever the file holds, a session it gives has a name and a
// token, and reading never fails loudly.
#include "fuzz/harness.h"

#include "menu/cloud_client.h"

#include <string>

namespace {

using namespace bm;

int run(const uint8_t* data, size_t size) {
    const std::optional<Session> s = read_session(std::string(reinterpret_cast<const char*>(data), size));
    if (s) fuzz::require(!s->name.empty() && !s->token.empty());
    return 0;
}

}  // namespace

BM_FUZZ_HARNESS(session, run)
