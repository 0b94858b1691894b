#include "base/large_pages.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace bm {
namespace {

// Asking for large pages moves what the pages hold and changes none of it, whether the block
// covers whole large pages or none, and whether the system grants them or not.
TEST(LargePages, TheBytesStayAsTheyWere) {
    for (const size_t bytes : {size_t{0}, size_t{100}, size_t{3} << 20, size_t{9} << 20}) {
        std::vector<uint8_t> block(bytes);
        for (size_t i = 0; i < bytes; ++i) block[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
        const std::vector<uint8_t> before = block;
        back_with_large_pages(block.data(), block.size());
        EXPECT_EQ(block, before) << bytes << " bytes";
    }
}

}  // namespace
}  // namespace bm
