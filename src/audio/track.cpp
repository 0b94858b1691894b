// track: a fresh track for a module and the search for a playable song position.
#include "audio/track.h"

#include <utility>

namespace bm {

namespace {

// Sets up a track from its module and moves its song position onto an order that names an existing
// pattern. Running past the last order wraps to the restart position, or to 0 if that is out of
// range, and counts as a loop.
bool names_pattern(const Module& m, uint64_t order) {
    return order < m.orders.size() && m.orders[order] < m.patterns.size();
}

}  // namespace

bool has_playable_order(const Module& module) {
    for (uint64_t i = 0; i < module.orders.size(); ++i)
        if (names_pattern(module, i)) return true;
    return false;
}

void skip_empty_orders(Track& track) {
    const Module& m = *track.module;
    // The step limit ends the search when no order is playable.
    for (int steps = 0; steps < 300 && !names_pattern(m, track.order); ++steps) {
        ++track.order;
        if (track.order >= m.orders.size()) {
            track.order = m.restart < m.orders.size() ? m.restart : 0;
            ++track.loop_count;
        }
    }
}

Track make_track(std::shared_ptr<const Module> module, float rate) {
    Track t;
    const Module& m = *module;
    t.channels.resize(m.channels);
    // Channels without a pan entry get 128.
    for (uint32_t c = 0; c < m.channels; ++c)
        t.channels[c].pan = c < m.channel_pans.size() ? m.channel_pans[c] : 128;
    t.speed = m.speed;
    t.bpm = m.bpm;
    t.rate = rate;
    // The module must be in place before the skip below, which reads it through the track.
    t.module = std::move(module);
    skip_empty_orders(t);
    return t;
}

}  // namespace bm
