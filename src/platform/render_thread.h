// render_thread: the thread that alone calls GL. It holds the window's GL context and the
// GlDevice, runs the calls the drawing layer hands it, in order, and shows finished frames, while
// the main thread goes on with the next frame. At most one piece of work is in flight.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "base/result.h"
#include "gfx/mesh.h"
#include "platform/gl_device.h"

namespace bm {

// A call for the device. `lists` are the streamed lists of the work it belongs to.
using GlCall = std::function<void(GlDevice& device, const std::vector<MeshData>& lists)>;

// Calls handed over together: a frame, or the part of one drawn before a picture is read back.
struct GlWork {
    std::vector<GlCall> calls;
    std::vector<MeshData> lists;  // the streamed draws' lists, taken from the batch, by index
    bool show = false;            // the window shows the picture once the calls have run
};

// What the render thread did, counted: for the window checks.
struct RenderCounts {
    uint64_t frames_shown = 0;  // pictures the window was given to show
    uint64_t sent_draws = 0;    // the device's draws and clears, taken as the thread ends
};

class RenderThread {
public:
    // Starts the thread, which makes the context current and makes the device; on failure the
    // thread has ended and the context is current nowhere. The context must not be current on
    // any other thread.
    static Result<std::unique_ptr<RenderThread>> start(SDL_Window* window, SDL_GLContext context);
    // Runs what was handed over, ends the device and releases the context, then joins.
    ~RenderThread();
    RenderThread(const RenderThread&) = delete;
    RenderThread& operator=(const RenderThread&) = delete;

    // Hands work over and returns without waiting for it, once the work handed over before has
    // run: that work comes back, for its lists and room to be used again.
    GlWork send(GlWork work);
    // Runs `call` once everything handed over has run, and waits for it.
    void run(const std::function<void(GlDevice&)>& call);
    // Runs what was handed over, ends the device and releases the context, then joins: what the
    // thread did in all. Nothing can be handed over afterwards.
    RenderCounts finish();

private:
    RenderThread(SDL_Window* window, SDL_GLContext context);
    void main_loop();
    // Waits until nothing handed over is left to run; the lock is held.
    void wait_idle(std::unique_lock<std::mutex>& lock);

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::mutex mutex_;
    std::condition_variable wake_;  // the render thread waits on it for work
    std::condition_variable done_;  // the main thread waits on it for work to have run
    // Guarded by mutex_: the work handed over (the last one run, once `has_work_` is false), a
    // call to run, the start-up's outcome, and the stop.
    GlWork work_;
    bool has_work_ = false;
    const std::function<void(GlDevice&)>* call_ = nullptr;
    bool started_ = false;
    std::string start_error_;
    bool stop_ = false;
    RenderCounts counts_;
    std::thread thread_;
};

}  // namespace bm
