// thread_state: the per-thread values: the current map size, the acting side, the season cache,
// the side and daylight the 3D view's chunk meshes were built for, and the view's axis.
#pragma once

#include <cstdint>

namespace bm {

// Width and height of the map installed on this thread. Every index function reads the size
// from here rather than from the Map; whoever installs a Map must set it.
struct MapSize {
    uint64_t w = 64;
    uint64_t h = 64;
    bool set = false;
};

namespace detail {
inline thread_local MapSize current_map_size{};
inline thread_local uint8_t current_acting_side = 0;
inline thread_local uint8_t cached_season = 255;
inline thread_local uint8_t current_view_side = 0;
inline thread_local uint32_t current_ambient_key = 16;
// The unit vector from the 3D view's target towards its eye; unset until a frame stores it.
struct ViewAxis {
    float x = 0.0f;
    float y = 1.0f;
    float z = 0.0f;
    bool set = false;
};
inline thread_local ViewAxis current_view_axis{};
}  // namespace detail

// The current map size; a thread that never set one gets 64 x 64, which is then recorded as set.
inline MapSize map_size() {
    MapSize& s = detail::current_map_size;
    if (!s.set) s = MapSize{64, 64, true};
    return s;
}

// Installs the size of a new map on this thread.
inline void set_map_size(uint64_t w, uint64_t h) { detail::current_map_size = MapSize{w, h, true}; }

// Forgets the size, as on a thread that never installed a map (tests use it).
inline void reset_map_size() { detail::current_map_size = MapSize{}; }

// Sets the map size for a scope and puts the previous value back at its end.
class ScopedMapSize {
public:
    ScopedMapSize(uint64_t w, uint64_t h) : saved_(detail::current_map_size) { set_map_size(w, h); }
    ~ScopedMapSize() { detail::current_map_size = saved_; }
    ScopedMapSize(const ScopedMapSize&) = delete;
    ScopedMapSize& operator=(const ScopedMapSize&) = delete;

private:
    MapSize saved_;
};

// Mirror of the Game's acting side for code without a Game at hand; 0 until a master is loaded.
inline uint8_t current_side() { return detail::current_acting_side; }
inline void set_current_side(uint8_t side) { detail::current_acting_side = side; }

// Sets the acting side for a scope and puts the previous value back at its end.
class ScopedCurrentSide {
public:
    explicit ScopedCurrentSide(uint8_t side) : saved_(detail::current_acting_side) { set_current_side(side); }
    ~ScopedCurrentSide() { set_current_side(saved_); }
    ScopedCurrentSide(const ScopedCurrentSide&) = delete;
    ScopedCurrentSide& operator=(const ScopedCurrentSide&) = delete;

private:
    uint8_t saved_;
};

// The season cache: 255 until this thread has read the calendar, then the season 0, 1 or 2.
// The view reads the date once per thread; a program left running keeps its starting season.
inline constexpr uint8_t season_unread = 255;
inline uint8_t cached_season() { return detail::cached_season; }
inline void set_cached_season(uint8_t season) { detail::cached_season = season; }

// Pins the season for a scope (tests and screenshots must not depend on today's date), or with
// season_unread makes the next read take the clock; puts the previous value back at its end.
class ScopedSeason {
public:
    explicit ScopedSeason(uint8_t season) : saved_(detail::cached_season) { set_cached_season(season); }
    ~ScopedSeason() { set_cached_season(saved_); }
    ScopedSeason(const ScopedSeason&) = delete;
    ScopedSeason& operator=(const ScopedSeason&) = delete;

private:
    uint8_t saved_;
};

// The side whose view the chunk meshes show (7: a side with no tile owner code), and the
// quantised daylight they were lit under. The chunk cache keeps both; the mesh builder reads them.
inline uint8_t view_side() { return detail::current_view_side; }
inline void set_view_side(uint8_t side) { detail::current_view_side = side; }
inline uint32_t ambient_key() { return detail::current_ambient_key; }
inline void set_ambient_key(uint32_t key) { detail::current_ambient_key = key; }

// Sets the viewing side for a scope and puts the previous value back at its end.
class ScopedViewSide {
public:
    explicit ScopedViewSide(uint8_t side) : saved_(detail::current_view_side) { set_view_side(side); }
    ~ScopedViewSide() { set_view_side(saved_); }
    ScopedViewSide(const ScopedViewSide&) = delete;
    ScopedViewSide& operator=(const ScopedViewSide&) = delete;

private:
    uint8_t saved_;
};

// The 3D view's axis (target towards eye). A thread that never stored one reads (0, 1, 0),
// which is then recorded as set.
using ViewAxis = detail::ViewAxis;
inline ViewAxis view_axis() {
    ViewAxis& a = detail::current_view_axis;
    if (!a.set) a = ViewAxis{0.0f, 1.0f, 0.0f, true};
    return a;
}
inline void set_view_axis(float x, float y, float z) { detail::current_view_axis = ViewAxis{x, y, z, true}; }

// Sets the view axis for a scope and puts the previous value back at its end.
class ScopedViewAxis {
public:
    ScopedViewAxis(float x, float y, float z) : saved_(detail::current_view_axis) { set_view_axis(x, y, z); }
    ~ScopedViewAxis() { detail::current_view_axis = saved_; }
    ScopedViewAxis(const ScopedViewAxis&) = delete;
    ScopedViewAxis& operator=(const ScopedViewAxis&) = delete;

private:
    ViewAxis saved_;
};

// The pop-in scale of the room furniture: while on, boxes and lines are drawn scaled by `s`
// about the centre (kx, ky, kz), so a bed being made grows out of the floor. Off by default.
struct PopinScale {
    bool on = false;
    float kx = 0.0f;
    float ky = 0.0f;
    float kz = 0.0f;
    float s = 1.0f;
};

namespace detail {
inline thread_local PopinScale current_popin_scale{};
}  // namespace detail

inline PopinScale popin_scale() { return detail::current_popin_scale; }

// Turns the pop-in scale on for a scope and puts the previous value back at its end.
class ScopedPopinScale {
public:
    ScopedPopinScale(float kx, float ky, float kz, float s) : saved_(detail::current_popin_scale) {
        detail::current_popin_scale = PopinScale{true, kx, ky, kz, s};
    }
    ~ScopedPopinScale() { detail::current_popin_scale = saved_; }
    ScopedPopinScale(const ScopedPopinScale&) = delete;
    ScopedPopinScale& operator=(const ScopedPopinScale&) = delete;

private:
    PopinScale saved_;
};

}  // namespace bm
