#pragma once
// A thread the process never waits for: its owner gives it a bounded time to
// end and otherwise lets it go, and the program's end does not wait for a
// thread that was let go (see left_running).

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace Tessarin {

class BackgroundThread {
public:
    // Starts `body` on a new thread. Whatever the body captures is released
    // on that thread when it returns, so captured shared state lives exactly
    // as long as the thread needs it.
    explicit BackgroundThread(std::function<void()> body);
    BackgroundThread(const BackgroundThread&) = delete;
    BackgroundThread& operator=(const BackgroundThread&) = delete;
    ~BackgroundThread();  // finish(0) if finish was not called

    // Waits up to `grace` for the body to return and joins the thread if it
    // did; otherwise detaches it. True when it ended in time.
    bool finish(std::chrono::milliseconds grace);

    // Threads let go by finish that have not ended yet. While one is left,
    // the program must end without running static destructors (std::_Exit):
    // the thread may still be inside code those destructors tear down.
    static int left_running();

private:
    struct Ending {
        std::mutex mutex;
        std::condition_variable ended_cv;
        bool ended = false;
        bool let_go = false;
    };
    std::shared_ptr<Ending> ending_;
    std::thread thread_;
};

}  // namespace Tessarin
