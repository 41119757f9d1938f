// The table of readers, row by row: what a row claims, the code that reads
// the table does. Each extension is listed by the catalogue and read, when
// chosen or dropped, as the reference reading reads that extension (which
// knows the formats on its own); each comment line a row names is one that
// its reader passes over.
#include "cells_file.h"
#include "grid_probe.h"
#include "life.h"
#include "pattern_formats.h"
#include "reference_reader.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using Tessarin::CellsFile;
using Tessarin::kPatternFormats;
using Tessarin::PatternFormat;

namespace {

QString extension_of(std::u16string_view ext) {
    return QString::fromUtf16(ext.data(), qsizetype(ext.size()));
}

// Read differently by each reader, and by content as plaintext: a row's
// reader must be the one that reads it.
const QByteArray kMixed = "!x\nO*\n*O.O\n";

std::vector<QString> listed_tags(const std::vector<Tessarin::PatternNode>& nodes) {
    std::vector<QString> tags;
    for (const Tessarin::PatternNode& node : nodes)
        if (node.tag)
            tags.push_back(*node.tag);
    return tags;
}

TEST(PatternFormats, EveryExtensionIsListedAndReadAsItsFormat) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("cells")));
    std::vector<QString> paths;
    for (const PatternFormat& format : kPatternFormats) {
        for (const std::u16string_view ext : format.extensions) {
            for (const QString& spelt : {extension_of(ext), extension_of(ext).toUpper()}) {
                const QString path = dir.filePath(QStringLiteral("cells/mixed") + spelt);
                write_file(path, kMixed);
                paths.push_back(path);
                life_data2 expected;
                reference_reading(kMixed, extension_of(ext), expected);
                SCOPED_TRACE(path.toStdString());
                fill_marker_world();
                ASSERT_NO_THROW(CellsFile::OpenFile(path));
                EXPECT_EQ(live_cells(), live_cells(expected));
                fill_marker_world();
                ASSERT_NO_THROW(CellsFile::OpenDroppedFile(path));
                EXPECT_EQ(live_cells(), live_cells(expected));
            }
        }
    }
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    std::vector<Tessarin::PatternNode> nodes;
    CellsFile::RegisterFiles(nodes);
    QDir::setCurrent(saved);
    std::vector<QString> tags = listed_tags(nodes);
    std::sort(tags.begin(), tags.end());
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(tags, paths);
}

TEST(PatternFormats, CommentLinesAreOnesTheirReaderPassesOver) {
    for (const PatternFormat& format : kPatternFormats) {
        for (const Tessarin::CommentLine& comment : format.comment_lines) {
            // What a live row of either reader holds, after the start.
            QByteArray bytes = QString::fromUtf16(comment.start.data(), qsizetype(comment.start.size())).toUtf8();
            bytes += " OOO ***\n";
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            fill_marker_world();
            Tessarin::ReadDevice(buffer, QStringLiteral("f") + extension_of(format.extensions.front()));
            EXPECT_EQ(live_cells(), std::vector<Cell>{}) << format.name << ": " << bytes.toStdString();
        }
    }
}

}  // namespace
