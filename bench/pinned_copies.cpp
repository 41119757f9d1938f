/*
 * Measures the step in several one-thread processes at once, with one function for the parent and
 * one for the child. The parent picks an interval on the steady clock slightly in the future,
 * starts this same executable once per processor through taskset, and passes the interval as the
 * only argument. Each child waits for the start, steps the soup until the end and prints its rate
 * to stdout, which is a pipe the parent reads and sums.
 */
#include "pinned_copies.h"

#include "bench_worlds.h"
#include "life.h"
#include "step_control.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr std::string_view kFlag = "--pinned_copy=";  // start,end on the steady clock, in ns
constexpr int kBatch = 13;

using Clock = std::chrono::steady_clock;

long long now_ns() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

// The steady clock is the system's monotonic clock: every process reads
// the same one, so the copies can share one interval.
void sleep_until_ns(long long t) {
    while (now_ns() < t) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

}  // namespace

bool run_as_pinned_copy(int argc, char** argv) {
    if (argc != 2 || std::string_view(argv[1]).substr(0, kFlag.size()) != kFlag) return false;
    long long start = 0, end = 0;
    // A malformed interval still counts as a copy's run: nothing is printed, so the parent reads a
    // rate of 0 and leaves the copy out.
    if (std::sscanf(argv[1] + kFlag.size(), "%lld,%lld", &start, &end) != 2) return true;
    set_step_threads(1);
    // Taken before the wait, so that building the world stays outside the timed interval.
    const life_data2 soup = bench_world(BenchWorld::soup);
    sleep_until_ns(start);
    long long generations = 0;
    const long long began = now_ns();
    // Windows as the team's rows time them: the soup reloaded every window.
    while (now_ns() < end) {
        *data1 = soup;
        for (int done = 0; done < kWindowGenerations; done += kBatch) step(kBatch);
        // Whole batches overshoot the window: with 1000 and 13 the loop makes 77 calls, so 1001
        // generations are counted.
        generations += (kWindowGenerations + kBatch - 1) / kBatch * kBatch;
    }
    // The reload is in the time here, as it costs a few microseconds a window.
    std::printf("%.1f\n", double(generations) / (double(now_ns() - began) * 1e-9));
    return true;
}

PinnedRun run_pinned_copies(int copies, double seconds) {
    const long long start = now_ns() + 400'000'000LL;  // time for every copy to be ready
    const long long end = start + static_cast<long long>(seconds * 1e9);
    char self[4096];
    const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0) return {};
    self[len] = 0;
    const std::string interval = std::string(kFlag) + std::to_string(start) + "," + std::to_string(end);
    struct Copy {
        pid_t pid;
        int out;
    };
    std::vector<Copy> running;
    for (int i = 0; i < copies; ++i) {
        int fds[2];
        if (pipe(fds) != 0) break;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string cpu = std::to_string(i);
        char* args[] = {const_cast<char*>("taskset"), const_cast<char*>("-c"), const_cast<char*>(cpu.c_str()), self,
                        const_cast<char*>(interval.c_str()), nullptr};
        pid_t pid = 0;
        const int failed = posix_spawnp(&pid, "taskset", &actions, nullptr, args, environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its write end, or the read loop below would never see end of file.
        close(fds[1]);
        if (failed) {
            close(fds[0]);
            break;
        }
        running.push_back({pid, fds[0]});
    }
    PinnedRun run;
    run.seconds = seconds;
    // Reading one copy after another costs no parallelism, as all are already running and each
    // one's single line fits in its pipe.
    for (const Copy& c : running) {
        char text[64] = {};
        ssize_t got = 0, n = 0;
        while (got < ssize_t(sizeof text) - 1 && (n = read(c.out, text + got, sizeof text - 1 - got)) > 0) got += n;
        close(c.out);
        int status = 0;
        waitpid(c.pid, &status, 0);
        const double rate = std::atof(text);
        // A failed taskset or an empty output adds neither rate nor count, so copies can be lower
        // than asked.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && rate > 0) {
            run.rate += rate;
            ++run.copies;
        }
    }
    return run;
}
