// What reading a paste by its content costs beside reading the same text as
// a file: the first pass over its first lines, and the text encoded to
// UTF-8 for the reading pass. About 24 MB of text each, in MB/s of it.
#include "cells_file.h"
#include "pattern_formats.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>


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

}  // namespace

BENCHMARK_MAIN();
