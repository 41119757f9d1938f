// How fast each reader loads a large pattern file, in MB/s of file bytes.
// Every file is about 24 MB; the plaintext reader is the yardstick the
// others are compared with, in the same run: on sparse rows (a few live
// cells a line) and on dense ones (half the cells alive, the same cells in
// every format). The grid is the current one (data1), cleared by every load.
#include "cells_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr qsizetype kFileSize = 24 * 1000 * 1000;

// `head`, then rows from `row(i)` for i = 0, 1, ... until the text is kFileSize long.
template <typename Row>
QByteArray filled(const QByteArray& head, Row row) {
    QByteArray text = head;
    text.reserve(kFileSize + 4096);
    for (uint32_t i = 0; text.size() < kFileSize; ++i)
        text += row(i);
    return text;
}

// A fixed pseudo-random sequence, so every run reads the same files.
uint32_t mixed(uint32_t i) {
    uint32_t x = i * 2654435761u + 0x9E3779B9u;
    x ^= x >> 15;
    x *= 0x85EBCA6Bu;
    return x ^ (x >> 13);
}

QByteArray plaintext() {
    const QByteArray row = QByteArray(200, '.') + "OO.O" + QByteArray(300, '.') + "\n";
    return filled("!Name: big\n", [&](uint32_t) { return row; });
}

QByteArray rle_short_runs() {
    return filled("x = 1000, y = 1000\n", [](uint32_t) { return QByteArray("3bo2b12o5bobo3b2o$\n"); });
}

// Runs of 100 to 999 cells, dead and alive in turn, a few rows to a line.
QByteArray rle_long_runs() {
    return filled("x = 1000, y = 1000\n", [](uint32_t i) {
        QByteArray line;
        for (uint32_t k = 0; k < 8; ++k)
            line += QByteArray::number(100 + mixed(i * 8 + k) % 900) + (k % 2 ? "b" : "o");
        return line + (i % 2 ? "$\n" : "$");
    });
}

QByteArray life105() {
    const QByteArray row = "..*.*...**" + QByteArray(190, '.') + "\n";
    return filled("#Life 1.05\n#P -100 -100\n", [&](uint32_t) { return row; });
}

// Row i of the dense patterns: 1000 cells, each alive with probability one
// half, as a bit per cell. 64 rows repeat.
bool dense_alive(uint32_t i, uint32_t col) { return (mixed((i % 64) * 1000 + col) >> 7) & 1; }

QByteArray dense_row(uint32_t i, char alive, char dead) {
    QByteArray row(1000, dead);
    for (uint32_t col = 0; col < 1000; ++col)
        if (dense_alive(i, col))
            row[col] = alive;
    return row + '\n';
}

QByteArray plaintext_dense() {
    return filled("!Name: dense\n", [](uint32_t i) { return dense_row(i, 'O', '.'); });
}

QByteArray life105_dense() {
    return filled("#Life 1.05\n#P -500 -500\n", [](uint32_t i) { return dense_row(i, '*', '.'); });
}

// The dense rows as RLE: runs of one to a few cells, a row to a line.
QByteArray rle_dense() {
    return filled("x = 1000, y = 1000\n", [](uint32_t i) {
        QByteArray line;
        for (uint32_t col = 0; col < 1000;) {
            const bool alive = dense_alive(i, col);
            uint32_t n = 1;
            while (col + n < 1000 && dense_alive(i, col + n) == alive)
                ++n;
            if (n > 1)
                line += QByteArray::number(n);
            line += alive ? 'o' : 'b';
            col += n;
        }
        return line + "$\n";
    });
}

// One live cell a line, coordinates -600 to 599.
QByteArray life106() {
    return filled("#Life 1.06\n", [](uint32_t i) {
        const uint32_t r = mixed(i);
        return QByteArray::number(static_cast<int>(r % 1200) - 600) + ' ' +
               QByteArray::number(static_cast<int>((r >> 12) % 1200) - 600) + '\n';
    });
}

void load(benchmark::State& state, const char* name, const QByteArray& bytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        state.SkipWithError("cannot write the file");
        return;
    }
    f.close();
    for (auto _ : state)
        Tessarin::CellsFile::OpenFile(path);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_LoadPlaintext24MB(benchmark::State& state) { load(state, "big.cells", plaintext()); }
void BM_LoadRleShortRuns24MB(benchmark::State& state) { load(state, "big.lif", rle_short_runs()); }
void BM_LoadRleLongRuns24MB(benchmark::State& state) { load(state, "big.lif", rle_long_runs()); }
void BM_LoadLife105_24MB(benchmark::State& state) { load(state, "big.lif", life105()); }
void BM_LoadLife106_24MB(benchmark::State& state) { load(state, "big.lif", life106()); }
void BM_LoadPlaintextDense24MB(benchmark::State& state) { load(state, "dense.cells", plaintext_dense()); }
void BM_LoadRleDense24MB(benchmark::State& state) { load(state, "dense.lif", rle_dense()); }
void BM_LoadLife105Dense24MB(benchmark::State& state) { load(state, "dense.lif", life105_dense()); }

// The yardstick first and last, so a drift of the machine during the run shows.
BENCHMARK(BM_LoadPlaintext24MB)->Unit(benchmark::kMillisecond)->Name("BM_LoadPlaintext24MB/first");
BENCHMARK(BM_LoadRleShortRuns24MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRleLongRuns24MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLife105_24MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLife106_24MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPlaintext24MB)->Unit(benchmark::kMillisecond)->Name("BM_LoadPlaintext24MB/last");
BENCHMARK(BM_LoadPlaintextDense24MB)->Unit(benchmark::kMillisecond)->Name("BM_LoadPlaintextDense24MB/first");
BENCHMARK(BM_LoadRleDense24MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLife105Dense24MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPlaintextDense24MB)->Unit(benchmark::kMillisecond)->Name("BM_LoadPlaintextDense24MB/last");

}  // namespace

BENCHMARK_MAIN();
