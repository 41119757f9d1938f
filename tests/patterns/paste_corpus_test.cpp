// The text of every real file, pasted, gives the world that loading the file
// gives: the real files of the shared corpus and the shipped library. A file
// whose extension selects no reader (an RLE file) is loaded under a .lif
// name, as a user would rename it to load it today. Two kinds of file are
// exempt, each listed below with its reason. The paste is held to the
// independent content rules and reading too.
#include "cells_file.h"
#include "corpus_files.h"
#include "grid_probe.h"
#include "life.h"
#include "pattern_formats.h"
#include "reference_reader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

using Tessarin::CellsFile;

namespace {

// The text as loading the file decodes it: UTF-8 unless a byte-order mark
// names another encoding.
QString decoded_text(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QTextStream stream(&file);
    return stream.readAll();
}

struct Outcome {
    std::vector<Cell> cells;
    std::string error;
};

Outcome pasted(const QString& text) {
    fill_marker_world();
    try {
        CellsFile::OpenText(text);
    } catch (const std::exception& e) {
        return {{}, e.what()};
    }
    return {live_cells(), {}};
}

// A file whose reader sets no cell but whose text asks for the other
// reader: "*" rows saved as plaintext. Pasted, it gives that reader's world.
const char* const kReadByTheOtherReader[] = {"cells/atanson322-3enginecordershipeater-stars.cells"};

// The one place where a paste differs from Set: text whose rows are no rows
// of cells is prose, not a pattern, when its format is told by its content,
// though the plaintext reader sets a cell for each "O" in it. This file is
// another program's format saved as .cells: its first row is
// "cell_block_dim: 8", and Set reads the O's of its X/O grid as cells.
const char* const kProseWhenPasted[] = {"other/olls-glider-not-plaintext.cells"};

template <size_t N>
bool listed(const char* const (&files)[N], const QString& path) {
    return std::any_of(std::begin(files), std::end(files),
                       [&](const char* file) { return path.endsWith(QLatin1String(file)); });
}

bool read_by_the_other_reader(const QString& path) { return listed(kReadByTheOtherReader, path); }

bool is_prose_refusal(const std::string& error) {
    return error.starts_with("The pasted text is not a pattern: the line \"") &&
           error.ends_with("\" is not a row of cells.");
}

std::vector<Cell> loaded_as(const QString& path, const QString& ext, QTemporaryDir& dir) {
    QString loaded_path = path;
    if (Tessarin::LowerExtension(path) != ext) {
        loaded_path = dir.filePath(QStringLiteral("renamed") + ext);
        QFile::remove(loaded_path);
        EXPECT_TRUE(QFile::copy(path, loaded_path));
    }
    fill_marker_world();
    EXPECT_NO_THROW(CellsFile::OpenFile(loaded_path)) << path.toStdString();
    return live_cells();
}

// Loaded with cells: pasted, the same cells. Loaded empty: refused, as a
// text that sets no cell, is empty or is binary data.
void expect_pasted_as_loaded(const QString& path, QTemporaryDir& dir) {
    const QString ext = Tessarin::LowerExtension(path);
    const std::vector<Cell> loaded = loaded_as(path, Tessarin::format_for_file(path) ? ext : QStringLiteral(".lif"), dir);
    const QString text = decoded_text(path);
    const Outcome outcome = pasted(text);
    if (listed(kProseWhenPasted, path)) {
        EXPECT_FALSE(loaded.empty()) << path.toStdString();
        EXPECT_TRUE(is_prose_refusal(outcome.error)) << path.toStdString() << ": " << outcome.error;
        return;
    }
    if (read_by_the_other_reader(path)) {
        ASSERT_TRUE(loaded.empty()) << path.toStdString();
        EXPECT_EQ(outcome.cells, loaded_as(path, ext == u".cells" ? QStringLiteral(".lif") : QStringLiteral(".cells"), dir));
        EXPECT_FALSE(outcome.cells.empty()) << path.toStdString();
        return;
    }
    EXPECT_EQ(outcome.cells, loaded) << path.toStdString();
    if (!loaded.empty()) {
        EXPECT_EQ(outcome.error, "") << path.toStdString();
        return;
    }
    const std::string refusals[] = {"The pasted text is empty.",
                                    "The pasted text is not a pattern: no live cell is set.",
                                    "The pasted text is not a pattern: it holds control characters."};
    const bool refused =
        std::find(std::begin(refusals), std::end(refusals), outcome.error) != std::end(refusals) ||
        is_prose_refusal(outcome.error);
    EXPECT_TRUE(refused)
        << path.toStdString() << ": " << outcome.error;
}

// The paste read by the reader the independent content rules name, or
// refused for the reason they give.
void expect_pasted_as_reference_reads(const QString& path) {
    static life_data2 reference;
    const QString text = decoded_text(path);
    const std::optional<std::string> refusal = reference_paste(text, reference);
    const Outcome outcome = pasted(text);
    EXPECT_EQ(outcome.error, refusal.value_or("")) << path.toStdString();
    EXPECT_EQ(outcome.cells, live_cells(reference)) << path.toStdString();
}

void expect_all_pasted_as_loaded(const QStringList& files) {
    QTemporaryDir dir;
    for (const QString& path : files) {
        expect_pasted_as_loaded(path, dir);
        expect_pasted_as_reference_reads(path);
    }
}

TEST(PastedFiles, CorpusGivesTheWorldsOfItsFiles) {
    const QStringList files = corpus_files();
    if (files.isEmpty())
        GTEST_SKIP() << kNoCorpus;
    expect_all_pasted_as_loaded(files);
}

TEST(PastedFiles, LibraryGivesTheWorldsOfItsFiles) {
    const QStringList files = pattern_files_under(QStringLiteral(TESSARIN_CELLS_DIR));
    ASSERT_GE(files.size(), 40);
    expect_all_pasted_as_loaded(files);
}

}  // namespace
