// tile_watch: notes which tiles of one map had their kind, owner, gold, dig mark, reservation,
// bed owner or reinforcement written, so that the lists kept over the map (rooms, farms, claims,
// treasuries) follow the tiles that changed instead of walking the whole map every step, and
// counts those writes, so that what was read of the map can be known unchanged without reading it
// again.
//
// The watched fields are of type `Watched<T>`: reading one is reading a T; writing a different
// value into a tile of the watched map records that tile's index. A write into any other Tile (a
// copy, another game's map) records nothing. One map is watched per thread, as the game runs on
// one thread; whoever keeps lists over a map checks that its map is still the one watched, and
// since when, before trusting them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace bm {

struct TileWatch {
    const std::byte* base = nullptr;   // the watched map's first tile; null when none is watched
    size_t bytes = 0;                  // its tiles' size in bytes
    size_t tile_bytes = 1;
    uint64_t epoch = 0;                // counts the times the watch was pointed at a map
    bool overflow = false;             // more tiles changed than `changed` keeps: look at them all
    std::vector<uint64_t> changed;     // tile indices written since the last `take`; may repeat
    size_t keep = 0;                   // at most this many before `overflow`
    uint64_t writes = 0;               // every write into the watched map, ever: equal counts mean no write between
};

namespace detail {
inline thread_local TileWatch tile_watch{};
}  // namespace detail

inline TileWatch& tile_watch() { return detail::tile_watch; }

// Records that the field at `field` was written, when it lies in the watched map.
inline void note_tile_write(const void* field) {
    TileWatch& w = detail::tile_watch;
    const std::byte* at = static_cast<const std::byte*>(field);
    if (w.base == nullptr || at < w.base || at >= w.base + w.bytes) return;
    const size_t offset = static_cast<size_t>(at - w.base);
    ++w.writes;
    if (w.changed.size() >= w.keep) {
        w.overflow = true;
        return;
    }
    w.changed.push_back(offset / w.tile_bytes);
}

// A tile field whose writes are watched. It converts to and from T, so that code reads and writes
// it as the plain value it holds.
template <class T>
struct Watched {
    T v{};

    constexpr Watched() = default;
    constexpr Watched(T value) : v(value) {}
    constexpr Watched(const Watched&) = default;
    constexpr operator T() const { return v; }
    // static_cast from the field to another type casts the value it holds.
    template <class U>
        requires(!std::is_same_v<U, T>)
    explicit constexpr operator U() const {
        return static_cast<U>(v);
    }

    Watched& operator=(T value) {
        if (value != v) {
            v = value;
            note_tile_write(this);
        }
        return *this;
    }
    Watched& operator=(const Watched& other) { return *this = other.v; }
    Watched& operator+=(T d) { return *this = static_cast<T>(v + d); }
    Watched& operator-=(T d) { return *this = static_cast<T>(v - d); }
    Watched& operator++() { return *this = static_cast<T>(v + 1); }
    Watched& operator--() { return *this = static_cast<T>(v - 1); }
    T operator++(int) {
        T old = v;
        *this = static_cast<T>(v + 1);
        return old;
    }
    T operator--(int) {
        T old = v;
        *this = static_cast<T>(v - 1);
        return old;
    }
};

}  // namespace bm
