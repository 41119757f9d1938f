// How long loading a large pattern file takes, for each reader.
#include "cells_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// About 32 MB of the given row, repeated.
QByteArray repeated(const QByteArray& head, const QByteArray& row) {
    // Only whole rows are added, so the text can run past 32 MiB by less than one row.
    QByteArray text = head;
    while (text.size() < 32 * 1024 * 1024)
        text += row;
    return text;
}

// `name` matters for its extension, which selects the reader being measured.
void load(benchmark::State& state, const char* name, const QByteArray& bytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        state.SkipWithError("cannot write the file");
        return;
    }
    // Closing flushes what QFile still buffers; otherwise the timed loads could miss the end of
    // the file.
    f.close();
    for (auto _ : state)
        Tessarin::CellsFile::OpenFile(path);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The body has no "!", which would end an RLE pattern, so the repeated rows run on to the end of
// the file.
void BM_LoadRle32MB(benchmark::State& state) {
    load(state, "big.lif", repeated("x = 1000, y = 1000\n", "3bo2b12o5bobo3b2o$\n"));
}
// Each row is 505 bytes with its newline, giving about 66,000 rows, far more than the grid's 1024.
void BM_LoadPlaintext32MB(benchmark::State& state) {
    load(state, "big.cells", repeated("!Name: big\n", QByteArray(200, '.') + "OO.O" + QByteArray(300, '.') + "\n"));
}
void BM_LoadLife105_32MB(benchmark::State& state) {
    load(state, "big.lif", repeated("#Life 1.05\n#P -100 -100\n", "..*.*...**" + QByteArray(190, '.') + "\n"));
}

BENCHMARK(BM_LoadRle32MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPlaintext32MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLife105_32MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
