// render_thread: the thread that alone calls GL, and the hand-over of work to it.
#include "platform/render_thread.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <pthread.h>

namespace bm {

RenderThread::RenderThread(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}

Result<std::unique_ptr<RenderThread>> RenderThread::start(SDL_Window* window, SDL_GLContext context) {
    std::unique_ptr<RenderThread> render(new RenderThread(window, context));
    RenderThread* raw = render.get();
    // The thread keeps the plain pointer, which stays right when the unique_ptr is moved out to
    // the caller.
    render->thread_ = std::thread([raw] { raw->main_loop(); });
    std::unique_lock lock(render->mutex_);
    render->done_.wait(lock, [raw] { return raw->started_ || !raw->start_error_.empty(); });
    if (render->started_) return render;
    const std::string error = render->start_error_;
    lock.unlock();
    // Once joined, the thread is no longer joinable, so finish() in the destructor has nothing
    // left to stop.
    render->thread_.join();
    return Error{error};
}

RenderThread::~RenderThread() { finish(); }

RenderCounts RenderThread::finish() {
    // A second call, such as the destructor's after an explicit finish, skips to the counts; they
    // are read without the lock because the thread has ended.
    if (thread_.joinable()) {
        {
            std::unique_lock lock(mutex_);
            wait_idle(lock);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    return counts_;
}

void RenderThread::wait_idle(std::unique_lock<std::mutex>& lock) {
    done_.wait(lock, [this] { return !has_work_ && call_ == nullptr; });
}

GlWork RenderThread::send(GlWork work) {
    std::unique_lock lock(mutex_);
    wait_idle(lock);
    // The thread is idle, so work_ is free to swap. Sending A first gives back an empty GlWork;
    // sending B then waits for A and gives A back.
    std::swap(work_, work);
    has_work_ = true;
    lock.unlock();
    wake_.notify_one();
    return work;
}

void RenderThread::run(const std::function<void(GlDevice&)>& call) {
    std::unique_lock lock(mutex_);
    wait_idle(lock);
    // Only the address is kept: the caller's function stays alive because this waits until call_
    // is null again. Called from inside work on the render thread, it would wait for itself for
    // ever.
    call_ = &call;
    wake_.notify_one();
    done_.wait(lock, [this] { return call_ == nullptr; });
}

void RenderThread::main_loop() {
    // Named, so that a profiler tells its work from the frame's.
    pthread_setname_np(pthread_self(), "bm-render");
    if (SDL_GL_MakeCurrent(window_, context_) != 0) {
        const char* error = SDL_GetError();
        std::lock_guard lock(mutex_);
        // The text must not be empty, since start() waits for started_ or a non-empty error.
        start_error_ = error != nullptr && *error != '\0' ? error : "the GL context cannot be made current";
        done_.notify_all();
        return;
    }
    SDL_GL_SetSwapInterval(1);
    std::optional<GlDevice> device;
    device.emplace();
    std::unique_lock lock(mutex_);
    started_ = true;
    done_.notify_all();
    while (true) {
        wake_.wait(lock, [this] { return has_work_ || call_ != nullptr || stop_; });
        if (has_work_) {
            // Nothing else touches the work until it is marked run.
            lock.unlock();
            for (const GlCall& call : work_.calls) call(*device, work_.lists);
            if (work_.show) {
                int width = 0, height = 0;
                SDL_GL_GetDrawableSize(window_, &width, &height);
                // Clamped before the cast, as a negative size would turn into a huge size_t; 1280
                // by 720 gives 921600 pixels.
                device->end_frame(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)));
                SDL_GL_SwapWindow(window_);
            }
            lock.lock();
            counts_.frames_shown += work_.show ? 1 : 0;
            has_work_ = false;
            done_.notify_all();
        } else if (call_ != nullptr) {
            const std::function<void(GlDevice&)>* call = call_;
            lock.unlock();
            (*call)(*device);
            lock.lock();
            // Cleared only after the call has returned, so that wait_idle holds back other work
            // meanwhile.
            call_ = nullptr;
            done_.notify_all();
        } else {
            // Reached only with no work and no call left, so a stop never drops what was handed
            // over.
            break;
        }
    }
    counts_.sent_draws = device->sent_draws();
    lock.unlock();
    // The device goes while its context is still current, and after its draws were read.
    device.reset();
    SDL_GL_MakeCurrent(window_, nullptr);
}

}  // namespace bm
