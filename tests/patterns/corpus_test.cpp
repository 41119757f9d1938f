// Real pattern files nobody here wrote: each loads without error and gives
// the cells that an independent reading of it gives. RLE files, which load
// cleared under their own extension, are also read under a .lif name.
#include "cells_file.h"
#include "corpus_files.h"
#include "glider_cells.h"
#include "grid_probe.h"
#include "life.h"
#include "pattern_formats.h"
#include "reference_reader.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <string>

#include <gtest/gtest.h>

using Tessarin::CellsFile;

namespace {

const QString kCorpus = QStringLiteral(TESSARIN_CORPUS_DIR);

QByteArray read_bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

life_data2 reference_grid;

void expect_reference_load(const QString& path, const QByteArray& bytes) {
    fill_marker_world();
    ASSERT_NO_THROW(CellsFile::OpenFile(path)) << path.toStdString();
    reference_reading(bytes, Tessarin::LowerExtension(path), reference_grid);
    EXPECT_EQ(live_cells(), live_cells(reference_grid)) << path.toStdString();
}

TEST(Corpus, EveryFileLoadsAsTheIndependentReadingSays) {
    const QStringList files = corpus_files();
    if (files.isEmpty())
        GTEST_SKIP() << kNoCorpus;
    QTemporaryDir dir;
    for (const QString& path : files) {
        const QByteArray bytes = read_bytes(path);
        expect_reference_load(path, bytes);
        if (path.endsWith(QStringLiteral(".rle"))) {
            const QString as_lif = dir.filePath(QFileInfo(path).completeBaseName() + ".lif");
            ASSERT_TRUE(QFile::copy(path, as_lif));
            expect_reference_load(as_lif, bytes);
        }
    }
}

// The hostile fixtures, made for the purpose, under each reader's extension.
TEST(Fixtures, LoadAsTheIndependentReadingSays) {
    QDirIterator it(QStringLiteral(TESSARIN_FIXTURES_DIR), QDir::Files);
    QTemporaryDir dir;
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray bytes = read_bytes(path);
        for (const char* ext : {".cells", ".lif"}) {
            const QString copy = dir.filePath(QFileInfo(path).fileName() + ext);
            write_file(copy, bytes);
            expect_reference_load(copy, bytes);
        }
    }
}

// Life 1.06 files and RLE headers after comment lines are read now; every
// real file that loaded with cells before loads exactly as it did, and the
// mends change only files that loaded empty. The shipped library and the
// fixtures are held to the same.
TEST(Corpus, MendsChangeOnlyFilesThatLoadedEmpty) {
    const QStringList files = corpus_files();
    if (files.isEmpty())
        GTEST_SKIP() << kNoCorpus;
    QStringList all = files;
    for (const char* dir : {TESSARIN_CELLS_DIR, TESSARIN_FIXTURES_DIR})
        all << pattern_files_under(QString::fromUtf8(dir));
    static life_data2 before, now;
    int changed = 0;
    for (const QString& path : all) {
        const QByteArray bytes = read_bytes(path);
        // RLE and other files are read under the Life extension too.
        for (const QString& ext : {Tessarin::LowerExtension(path), QStringLiteral(".lif")}) {
            reference_reading(bytes, ext, before, ReferenceRules::Original);
            reference_reading(bytes, ext, now);
            const std::vector<Cell> cells_before = live_cells(before);
            if (!cells_before.empty()) {
                EXPECT_EQ(live_cells(now), cells_before) << path.toStdString() << " as " << ext.toStdString();
            } else if (live_cells(now) != cells_before) {
                ++changed;
            }
        }
    }
    // The six Life 1.06 files and the RLE files whose header follows comments.
    EXPECT_GE(changed, 6 + 13);
}

// A few files worked out by hand, so the independent reading is checked too.
struct KnownFile {
    const char* path;     // under the corpus
    bool as_lif;          // read under a .lif name
    std::vector<Cell> cells;
};


TEST(Corpus, HandCheckedFiles) {
    if (corpus_files().isEmpty())
        GTEST_SKIP() << kNoCorpus;
    const KnownFile known[] = {
        {"cells/irenicaa-glider.cells", false, kGlider100},
        {"cells/iaveresov-glider_r-cr-only.cells", false, kGlider100},
        {"cells/wITTus-block.cells", false, {{101, 101}, {101, 102}, {102, 101}, {102, 102}}},
        {"cells/ldyeax-glider-lowercase-o.cells", false, {}},
        {"life105/golly-acorn.lif", false,
         {{512, 513}, {513, 515}, {514, 512}, {514, 513}, {514, 516}, {514, 517}, {514, 518}}},
        {"life105/stoyaneft-glider.lif", false, {{511, 512}, {512, 513}, {513, 511}, {513, 512}, {513, 513}}},
        {"life106/juong-jko-glider.lif", false, {{512, 513}, {513, 514}, {514, 512}, {514, 513}, {514, 514}}},
        {"life106/nickwongdev-glideratedge.life", false,
         {{508, 510}, {509, 508}, {509, 510}, {510, 509}, {510, 510}}},
        {"rle/rokicki-g.rle", false, {}},
        {"rle/rokicki-g.rle", true, {{510, 511}, {511, 512}, {512, 510}, {512, 511}, {512, 512}}},
        {"rle/lzmartinico-glider-30x30.rle", true, {{517, 498}, {518, 499}, {519, 497}, {519, 498}, {519, 499}}},
        {"rle/xehartnort-blinker.rle", true, {{511, 510}, {511, 511}, {511, 512}}},
        {"rle/masaki-wk-rpentomino.rle", true, {{510, 511}, {510, 512}, {511, 510}, {511, 511}, {512, 511}}},
    };
    QTemporaryDir dir;
    for (const KnownFile& k : known) {
        QString path = kCorpus + "/" + k.path;
        if (k.as_lif) {
            const QString copy = dir.filePath(QFileInfo(path).completeBaseName() + ".lif");
            QFile::remove(copy);
            ASSERT_TRUE(QFile::copy(path, copy));
            path = copy;
        }
        CellsFile::OpenFile(path);
        EXPECT_EQ(live_cells(), k.cells) << k.path;
    }
}

}  // namespace
