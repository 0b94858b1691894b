// first_touch: writes memory a list has made room for once, so that the system backs it now.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

namespace bm {

// Writes the whole room `list` has reserved past its elements and leaves the list as it was. The
// system backs a new block only page by page as it is first written, and on a virtual machine each
// of those faults can cost more than the write itself: done while a match is made, the step that
// first fills the room finds it ready.
template <typename T>
void touch_room(std::vector<T>& list) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    const size_t size = list.size();
    list.resize(list.capacity());
    list.resize(size);
}

}  // namespace bm
