/*
 * Runs a body on its own thread and settles, under a mutex both sides share, whether the owner
 * joins that thread or detaches and counts it.
 */
#include "background_thread.h"

#include <atomic>

namespace Tessarin {
namespace {

std::atomic<int> threads_left_running{0};

}  // namespace

BackgroundThread::BackgroundThread(std::function<void()> body) : ending_(std::make_shared<Ending>()) {
    // The lambda keeps its own share of Ending, because a detached thread still locks it after its
    // owner is gone.
    thread_ = std::thread([ending = ending_, body = std::move(body)]() mutable {
        body();
        body = nullptr;  // its captures go before anyone is told the thread ended
        std::lock_guard lock(ending->mutex);
        ending->ended = true;
        // finish sets let_go and adds one under this same mutex, so only a thread already counted
        // is subtracted.
        if (ending->let_go) threads_left_running.fetch_sub(1);
        ending->ended_cv.notify_all();
    });
}

BackgroundThread::~BackgroundThread() {
    if (thread_.joinable()) finish(std::chrono::milliseconds(0));
}

bool BackgroundThread::finish(std::chrono::milliseconds grace) {
    bool ended;
    {
        std::unique_lock lock(ending_->mutex);
        ended = ending_->ended_cv.wait_for(lock, grace, [this] { return ending_->ended; });
        if (!ended) {
            ending_->let_go = true;
            threads_left_running.fetch_add(1);
        }
    }
    if (ended)
        thread_.join();
    else
        thread_.detach();
    return ended;
}

int BackgroundThread::left_running() { return threads_left_running.load(); }

}  // namespace Tessarin
