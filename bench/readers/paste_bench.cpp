// What reading a paste by its content costs beside reading the same text as
// a file: the first pass over its first lines, and the text encoded to
// UTF-8 for the reading pass. About 24 MB of text each, in MB/s of it.
// Then the window under twenty quick pastes of 63 MiB: how soon it answers
// a click after them, and the most memory it held.
#include "cells_file.h"
#include "host_share.h"
#include "mirvane.h"
#include "pattern_formats.h"
#include "widgets_main.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Tessarin::CellsFile;

constexpr qsizetype kTextSize = 24 * 1000 * 1000;

QByteArray repeated_rows(const QByteArray& head, const QByteArray& row) {
    return head + row.repeated((kTextSize - head.size()) / row.size());
}

struct Text {
    const char* extension;  // the file that holds it
    QByteArray bytes;
};

const Text& text(int which) {
    static const Text texts[] = {
        {".cells", repeated_rows("!Name: big\n", QByteArray(200, '.') + "OO.O" + QByteArray(300, '.') + "\n")},
        {".lif", repeated_rows("#N big\n#C comment\nx = 1000, y = 1000\n", "3bo2b12o5bobo3b2o$\n")},
        {".lif", repeated_rows("#Life 1.05\n#P -100 -100\n", "..*.*...**" + QByteArray(190, '.') + "\n")},
    };
    return texts[which];
}

void AsFile(benchmark::State& state) {
    const Text& t = text(int(state.range(0)));
    QByteArray bytes = t.bytes;
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        Tessarin::ReadDevice(buffer, QString::fromLatin1(t.extension));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The yardstick again in a second form: a real file, through OpenFile.
void AsSavedFile(benchmark::State& state) {
    const Text& t = text(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big") + QString::fromLatin1(t.extension));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(t.bytes) != t.bytes.size())
        state.SkipWithError("cannot write the file");
    file.close();
    for (auto _ : state)
        CellsFile::OpenFile(path);
    state.SetBytesProcessed(state.iterations() * t.bytes.size());
}

void AsPaste(benchmark::State& state) {
    const Text& t = text(int(state.range(0)));
    const QString pasted = QString::fromUtf8(t.bytes);
    for (auto _ : state)
        CellsFile::OpenText(pasted);
    state.SetBytesProcessed(state.iterations() * t.bytes.size());
}

// 0: plaintext, 1: RLE after comment lines, 2: Life 1.05.
BENCHMARK(AsFile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(AsSavedFile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(AsPaste)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The clipboard as another program holds it under X11: every read is a
// fresh transfer of the text's UTF-8 bytes, which Qt then decodes. The text
// is made anew for each read, so that, as under X11, this process holds no
// copy of it between reads.
class TransferredClipboard : public QMimeData {
public:
    TransferredClipboard(QByteArray head, QByteArray row, qsizetype rows)
        : head_(std::move(head)), row_(std::move(row)), rows_(rows) {}
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override {
        if (format != u"text/plain")
            return {};
        return head_ + row_.repeated(rows_);
    }

private:
    QByteArray head_, row_;
    qsizetype rows_;
};

class PastedWindow : public Tessarin::Mirvane {
public:
    using Mirvane::button1;
    bool busy() const { return worker_state->command_pending() || worker_state->load_watch().current(); }
};

// The process's peak resident memory since the last reset, in MB.
double peak_mb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::stod(line.substr(6)) / 1024;
    return 0;
}
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Twenty Ctrl+V of a 63 MiB plaintext, 12 ms apart (as xdotool types them),
// arriving from another thread as keys do, whether or not the window is
// busy reading the clipboard, then a click on Start. Timed: from the click
// sent to the click answered. "peak_MB": the most memory resident from the
// first paste until the worker has loaded the last.
void TwentyQuickPastes(benchmark::State& state) {
    const StealMeter steal;
    const QByteArray row = QByteArray(200, '.') + "OO.O" + QByteArray(300, '.') + "\n";
    QGuiApplication::clipboard()->setMimeData(new TransferredClipboard("!Name: big\n", row, 63 * 1024 * 1024 / row.size()));
    std::vector<double> peaks;
    for (auto _ : state) {
        PastedWindow window;
        window.show();
        QTest::qWait(100);
        QAction* paste = window.findChild<QAction*>("paste");
        reset_peak();
        std::atomic<bool> answered{false};
        QElapsedTimer since_click;
        std::thread keys([&] {
            for (int i = 0; i < 20; ++i) {
                QMetaObject::invokeMethod(paste, &QAction::trigger, Qt::QueuedConnection);
                std::this_thread::sleep_for(std::chrono::milliseconds(12));
            }
            since_click.start();
            QMetaObject::invokeMethod(window.button1, [&] {
                window.button1->click();
                state.SetIterationTime(double(since_click.nsecsElapsed()) * 1e-9);
                answered = true;
            }, Qt::QueuedConnection);
        });
        while (!answered || window.busy())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        keys.join();
        peaks.push_back(peak_mb());
    }
    state.counters["peak_MB"] = *std::max_element(peaks.begin(), peaks.end());
    steal.report(state);
}
BENCHMARK(TwentyQuickPastes)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return run_benchmarks_with_widgets(argc, argv); }
