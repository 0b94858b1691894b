// Fuzzes base64: any text decodes or is refused; what decodes encodes to the canonical text,
// which decodes to the same bytes; and the input's own bytes survive encoding and decoding.
#include "fuzz/harness.h"

#include "base/base64.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace bm;

int run(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (std::optional<std::vector<uint8_t>> bytes = base64_decode(text)) {
        const std::string canonical = base64_encode(*bytes);
        fuzz::require(base64_decode(canonical) == bytes);
    }
    const std::vector<uint8_t> raw(data, data + size);
    const std::string encoded = base64_encode(raw);
    fuzz::require(encoded.size() == (size + 2) / 3 * 4);
    fuzz::require(base64_decode(encoded) == raw);
    return 0;
}

}  // namespace

BM_FUZZ_HARNESS(base64, run)
