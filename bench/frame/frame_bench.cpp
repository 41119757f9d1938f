#include "life.h"
#include "surface.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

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

void BM_CopyOntoSurface(benchmark::State& state) {
    QImage bmp = random_world_image();
    data1->draw(bmp.bits());
    Tessarin::Surface surface(FULL_CLIENT, Qt::gray);
    for (auto _ : state) surface.copy_image(bmp, WORLD_ORIGIN);
}
BENCHMARK(BM_CopyOntoSurface)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole frame; on every eighth frame the worker adds the label.
void BM_WholeFrame(benchmark::State& state) {
    QImage bmp = random_world_image();
    Tessarin::Surface surface(FULL_CLIENT, Qt::gray);
    const QFont font = QGuiApplication::font();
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

}  // namespace

int main(int argc, char** argv) {
    // Text needs a GUI application; no display is needed to paint images.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int no_arguments = 1;
    QGuiApplication app(no_arguments, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
