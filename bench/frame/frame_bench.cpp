#include "host_share.h"
#include "life.h"
#include "mirvane.h"
#include "step_control.h"
#include "surface.h"
#include "widgets_main.h"

#include <QApplication>
#include <QTest>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A surface large enough to show the whole world beside the panel.
constexpr QSize FULL_CLIENT{205 + 1024, 20 + 1024};
constexpr QPoint WORLD_ORIGIN{205, 20};

QImage random_world_image() {
    std::srand(1);
    data1->set_random();
    return QImage(1024, 1024, QImage::Format_BGR888);
}

void BM_Render(benchmark::State& state) {
    QImage bmp = random_world_image();
    for (auto _ : state) {
        data1->draw(bmp.bits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Render)->Unit(benchmark::kMillisecond)->UseRealTime();

// At a device-pixel ratio of range(0) / 2: each cell k x k device pixels,
// k the ratio rounded down, on a surface that shows the whole world.
void BM_CopyOntoSurface(benchmark::State& state) {
    QImage bmp = random_world_image();
    data1->draw(bmp.bits());
    const qreal ratio = state.range(0) / 2.0;
    const int k = std::max(1, int(ratio));
    const QSize logical(int(205 + 1024 * k / ratio) + 1, int(20 + 1024 * k / ratio) + 1);
    Tessarin::Surface surface(logical, Qt::gray, ratio);
    for (auto _ : state) surface.copy_image(bmp, WORLD_ORIGIN);
}
BENCHMARK(BM_CopyOntoSurface)->ArgName("ratio_x2")->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole frame; on every eighth frame the worker adds the label.
void BM_WholeFrame(benchmark::State& state) {
    QImage bmp = random_world_image();
    Tessarin::Surface surface(FULL_CLIENT, Qt::gray);
    const QFont font = QApplication::font();
    const bool with_label = state.range(0) != 0;
    for (auto _ : state) {
        data1->draw(bmp.bits());
        surface.copy_image(bmp, WORLD_ORIGIN);
        if (with_label) {
            surface.fill_rect(QRect(205, 5, 200, 12), Qt::black);
            surface.draw_text(QPoint(210, 5), "generation 123456789", font, QColor(0, 255, 0));
        }
    }
}
BENCHMARK(BM_WholeFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window's repaint: the surface converted onto a screen-format image,
// as the paint handler does on the GUI thread.
void BM_WindowRepaint(benchmark::State& state) {
    QImage bmp = random_world_image();
    data1->draw(bmp.bits());
    Tessarin::Surface surface(FULL_CLIENT, Qt::gray);
    surface.copy_image(bmp, WORLD_ORIGIN);
    QImage screen(FULL_CLIENT, QImage::Format_RGB32);
    QPainter painter(&screen);
    for (auto _ : state) painter.drawImage(QPoint(0, 0), surface.image());
}
BENCHMARK(BM_WindowRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// The worlds the program is held to: a fresh soup, and that soup once it
// has settled (all still lifes and period 2), as every soup soon is.
enum class FrameWorld { soup, settled };

void load_frame_world(FrameWorld world) {
    static const life_data2 settled = [] {
        std::srand(1);
        data1->set_random();
        step(30000);
        return *data1;
    }();
    std::srand(1);
    data1->set_random();
    if (world == FrameWorld::settled) *data1 = settled;
}

// step(13) alone, on one thread and with the default team: what the
// animating program is held against, measured in the same run. Arguments:
// the world, and the threads (0: the default team).
void BM_Step13Alone(benchmark::State& state) {
    const StealMeter steal;
    set_step_threads(static_cast<int>(state.range(1)));
    load_frame_world(static_cast<FrameWorld>(state.range(0)));
    for (auto _ : state) step(13);
    set_step_threads(0);
    state.counters["gen/s"] = benchmark::Counter(13.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    steal.report(state);
}
BENCHMARK(BM_Step13Alone)->ArgNames({"settled", "threads"})->ArgsProduct({{0, 1}, {1, 0}})->MinTime(2.0)->UseRealTime();

// Processor seconds this process has used so far, all its threads.
double process_busy_seconds() {
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return 0;
    char text[1024] = {};
    const size_t got = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    text[got] = 0;
    // The fields after the name, which may hold spaces, begin past its ')'.
    const char* rest = std::strrchr(text, ')');
    unsigned long long utime = 0, stime = 0;
    if (!rest || std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2)
        return 0;
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// The program itself animating: generations per second the worker reaches
// with its painting, pacing and repaints, to hold against step(13) alone.
class MeasuredWindow : public Tessarin::Mirvane {
public:
    int64_t generations() const { return worker_state->generations(); }
    void set_animating(bool on) { worker_state->set_animating(on); }
    void set_pace(int pace) { worker_state->set_pace(pace); }
};

void BM_AnimatingWindow(benchmark::State& state) {
    MeasuredWindow window;
    // The worker starts when the window is shown; until then the grids are ours.
    load_frame_world(static_cast<FrameWorld>(state.range(0)));
    window.show();
    QTest::qWait(300);
    const StealMeter steal;
    for (auto _ : state) {
        window.set_animating(true);
        const int64_t before = window.generations();
        const double busy_before = process_busy_seconds();
        const auto start = std::chrono::steady_clock::now();
        QTest::qWait(3000);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double rate = double(window.generations() - before) / seconds;
        // Every thread of the process: the worker, the step's helpers and
        // the window's own painting.
        const double cores = (process_busy_seconds() - busy_before) / seconds;
        state.counters["gen/s"] = rate;
        state.counters["busy_cores"] = cores;
        state.counters["gen/s/core"] = cores > 0 ? rate / cores : 0;
        window.set_animating(false);
    }
    steal.report(state);
}
BENCHMARK(BM_AnimatingWindow)->ArgName("settled")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A chosen pace on the fresh soup, which stays one at these paces: what
// the window costs, all its threads, and that it keeps the pace.
// Argument: generations a second.
void BM_WindowAtPace(benchmark::State& state) {
    MeasuredWindow window;
    load_frame_world(FrameWorld::soup);
    window.set_pace(static_cast<int>(state.range(0)));
    window.show();
    QTest::qWait(300);
    const StealMeter steal;
    for (auto _ : state) {
        window.set_animating(true);
        QTest::qWait(500);
        const int64_t before = window.generations();
        const double busy_before = process_busy_seconds();
        const auto start = std::chrono::steady_clock::now();
        QTest::qWait(5000);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["gen/s"] = double(window.generations() - before) / seconds;
        state.counters["busy_cores"] = (process_busy_seconds() - busy_before) / seconds;
        window.set_animating(false);
    }
    steal.report(state);
}
BENCHMARK(BM_WindowAtPace)->ArgName("pace")->Arg(10)->Arg(30)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

double median_of(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// Generations per second of step(13) alone on the settled world for about
// `seconds`, with `threads` (0: the default team).
double step_alone_rate(int threads, double seconds) {
    set_step_threads(threads);
    load_frame_world(FrameWorld::settled);
    for (int i = 0; i < 4; ++i) step(13);
    long calls = 0;
    const auto start = std::chrono::steady_clock::now();
    double elapsed = 0;
    for (; elapsed < seconds; elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count())
        for (int i = 0; i < 1000; ++i, ++calls) step(13);
    set_step_threads(0);
    return 13.0 * double(calls) / elapsed;
}

// The window animating the settled world and step(13) alone on it (one
// thread, then the team) taking turns, round after round, so that drift
// in the machine's speed moves all three alike. Each round builds a new
// window, as the worker owns the grids while one is open. Reports the
// medians and the two ratios the program is held to: the window against
// the best of step(13) alone, and its rate per busy core against one
// thread's.
void BM_AnimatingInTurns(benchmark::State& state) {
    const StealMeter steal;
    std::vector<double> window_rate, cores, per_core, alone_one, alone_team;
    for (auto _ : state)
        for (int round = 0; round < 5; ++round) {
            {
                MeasuredWindow window;
                load_frame_world(FrameWorld::settled);
                window.show();
                QTest::qWait(300);
                window.set_animating(true);
                QTest::qWait(200);  // past the first calls, which see the load as a write
                const int64_t before = window.generations();
                const double busy_before = process_busy_seconds();
                const auto start = std::chrono::steady_clock::now();
                QTest::qWait(2000);
                const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                window_rate.push_back(double(window.generations() - before) / seconds);
                cores.push_back((process_busy_seconds() - busy_before) / seconds);
                per_core.push_back(window_rate.back() / cores.back());
                window.set_animating(false);
            }
            alone_one.push_back(step_alone_rate(1, 1.0));
            alone_team.push_back(step_alone_rate(0, 1.0));
        }
    const double best = std::max(median_of(alone_one), median_of(alone_team));
    state.counters["window_gen/s"] = median_of(window_rate);
    state.counters["busy_cores"] = median_of(cores);
    state.counters["alone_1_gen/s"] = median_of(alone_one);
    state.counters["alone_team_gen/s"] = median_of(alone_team);
    state.counters["window/best"] = median_of(window_rate) / best;
    state.counters["per_core/one"] = median_of(per_core) / median_of(alone_one);
    steal.report(state);
}
BENCHMARK(BM_AnimatingInTurns)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return run_benchmarks_with_widgets(argc, argv); }
