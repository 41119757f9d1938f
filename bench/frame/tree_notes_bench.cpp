// The tree's notes over a large library: how long after the window opens
// every file's tooltip is there, and the longest the window's event loop
// waited meanwhile, in turns with the same tree over files without comment
// lines (read alike, nothing handed back), the yardstick of the waits.
#include "host_share.h"
#include "mirvane.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kFolders = 100;

// A "cells" folder of `files` patterns in kFolders groups, each with a note or none.
QTemporaryDir* make_library(int files, bool with_notes) {
    auto* dir = new QTemporaryDir;
    const QByteArray text = with_notes ? "!Name: Block\n!Author: Someone\n!Four cells that never change.\nOO\nOO\n"
                                       : "OO\nOO\n";
    for (int i = 0; i < files; ++i) {
        const QString group = dir->filePath(QStringLiteral("cells/g%1").arg(i % kFolders));
        if (i < kFolders) QDir().mkpath(group);
        QFile file(group + QStringLiteral("/p%1.cells").arg(i));
        if (file.open(QIODevice::WriteOnly)) file.write(text);
    }
    return dir;
}

struct Round {
    double ms = 0;       // until the last file's tooltip came, or as long as `wait_ms`
    double gap_ms = 0;   // the event loop's longest wait, less its 1 ms timer
};

// Opens the window in `library` and runs its event loop until the last
// file has its tooltip (with notes) or for `wait_ms`.
Round open_and_wait(const QString& library, double wait_ms) {
    const QString saved = QDir::currentPath();
    QDir::setCurrent(library);
    Round round;
    {
        Tessarin::Mirvane window;
        auto* tree = window.findChild<QTreeWidget*>("treeView1");
        QTreeWidgetItem* last = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) last = *it;
        QElapsedTimer since, gap;
        window.show();
        since.start();
        gap.start();
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { round.gap_ms = std::max(round.gap_ms, gap.restart() - 1.0); });
        tick.start(1);
        while (wait_ms > 0 ? since.elapsed() < wait_ms : last->toolTip(0).isEmpty() && since.elapsed() < 60000)
            QTest::qWait(1);
        round.ms = double(since.elapsed());
    }
    QDir::setCurrent(saved);
    return round;
}

double median_of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_TreeNotesInTurns(benchmark::State& state) {
    const int files = int(state.range(0));
    const std::unique_ptr<QTemporaryDir> noted(make_library(files, true)), bare(make_library(files, false));
    std::vector<double> ms, gap, bare_gap;
    const StealMeter steal;
    for (auto _ : state)
        for (int i = 0; i < 5; ++i) {
            const Round with_notes = open_and_wait(noted->path(), 0);
            ms.push_back(with_notes.ms);
            gap.push_back(with_notes.gap_ms);
            bare_gap.push_back(open_and_wait(bare->path(), with_notes.ms).gap_ms);
        }
    state.counters["all_notes_ms"] = median_of(ms);
    state.counters["gap_ms"] = median_of(gap);
    state.counters["bare_gap_ms"] = median_of(bare_gap);
    steal.report(state);
}
BENCHMARK(BM_TreeNotesInTurns)->ArgName("files")->Arg(2000)->Arg(20000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
