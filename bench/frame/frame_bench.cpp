#include "life.h"
#include "mirvane.h"
#include "surface.h"

#include <QApplication>
#include <QTest>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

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

// step(13) alone with the default team: what the animating program is held
// against, measured in the same run. Argument: the world.
void BM_Step13Alone(benchmark::State& state) {
    load_frame_world(static_cast<FrameWorld>(state.range(0)));
    for (auto _ : state) step(13);
    state.counters["gen/s"] = benchmark::Counter(13.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Step13Alone)->ArgName("settled")->Arg(0)->Arg(1)->MinTime(2.0)->UseRealTime();

// The program itself animating: generations per second the worker reaches
// with its painting, pacing and repaints, to hold against step(13) alone.
class MeasuredWindow : public Tessarin::Mirvane {
public:
    int64_t generations() const { return steps.load(); }
    void set_animating(bool on) { animating = on; }
};

void BM_AnimatingWindow(benchmark::State& state) {
    MeasuredWindow window;
    // The worker starts when the window is shown; until then the grids are ours.
    load_frame_world(static_cast<FrameWorld>(state.range(0)));
    window.show();
    QTest::qWait(300);
    for (auto _ : state) {
        window.set_animating(true);
        const int64_t before = window.generations();
        const auto start = std::chrono::steady_clock::now();
        QTest::qWait(3000);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["gen/s"] = double(window.generations() - before) / seconds;
        window.set_animating(false);
    }
}
BENCHMARK(BM_AnimatingWindow)->ArgName("settled")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Text and the window need an application; offscreen unless asked otherwise.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int no_arguments = 1;
    QApplication app(no_arguments, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
