// Files that cannot be read, and reading that must not depend on where the
// text is cut into chunks.
#include "cells_file.h"
#include "grid_probe.h"
#include "life.h"
#include "rendall_reference.h"
#include "rendall_scanner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using Tessarin::CellsFile;

namespace {

void expect_failure_leaves_world(const QString& path, const char* reason) {
    fill_marker_world();
    const life_data2 before = *data1;
    try {
        CellsFile::OpenFile(path);
        FAIL() << "no exception for " << path.toStdString();
    } catch (const std::exception& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(path.toStdString()), std::string::npos) << message;
        EXPECT_NE(message.find(reason), std::string::npos) << message;
    }
    EXPECT_TRUE(same_world(&before, data1));
}

TEST(OpenFile, MissingFileThrowsNamingItAndLeavesTheWorld) {
    QTemporaryDir dir;
    expect_failure_leaves_world(dir.filePath("gone.cells"), "No such file");
}

TEST(OpenFile, DirectoryThrowsAndLeavesTheWorld) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.lif"));
    expect_failure_leaves_world(dir.filePath("folder.lif"), "directory");
}

// Files that once broke a reader, or were made to: each must load under
// every extension without failing.
TEST(OpenFile, HostileFixturesLoadUnderEveryExtension) {
    const QDir fixtures(QStringLiteral(TESSARIN_FIXTURES_DIR));
    const QStringList names = fixtures.entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    QTemporaryDir dir;
    for (const QString& name : names) {
        for (const char* ext : {".cells", ".lif", ".LIFE"}) {
            const QString copy = dir.filePath(name + ext);
            ASSERT_TRUE(QFile::copy(fixtures.filePath(name), copy));
            EXPECT_NO_THROW(CellsFile::OpenFile(copy)) << copy.toStdString();
        }
    }
}

TEST(OpenFile, CrlfSplitAcrossChunksIsOneLineEnd) {
    // The reader decodes 65536 characters at a time; put the CR of a CRLF
    // last in every position around that boundary.
    QTemporaryDir dir;
    for (int comment_length = 65530; comment_length <= 65540; ++comment_length) {
        const QString path = dir.filePath("wide.cells");
        write_file(path, "!" + QByteArray(comment_length - 1, 'x') + "\r\nO\r\n.O");
        CellsFile::OpenFile(path);
        const std::vector<Cell> expected = {{100, 100}, {101, 101}};
        EXPECT_EQ(live_cells(), expected) << comment_length;
    }
}

TEST(OpenFile, LargeRleBodyReadsLikeItsRows) {
    // A body far larger than one chunk: 300 rows, each "<n>b<n>o$" with
    // counts whose digits straddle chunk boundaries somewhere.
    QByteArray body;
    std::vector<Cell> expected;
    for (int row = 0; row < 300; ++row) {
        const int gap = row % 7, run = 1 + row % 5;
        body += QByteArray(1000 + row, ' ') + QByteArray::number(gap) + "b" +
                QByteArray(row % 3, '0') + QByteArray::number(run) + "o$";
        for (int k = 0; k < run; ++k)
            expected.emplace_back((362 + row) & 1023, 12 + gap + k);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("big.lif");
    write_file(path, "x = 1000, y = 300\n" + body + "!");
    CellsFile::OpenFile(path);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(live_cells(), expected);
}

// The scanner reads the tokens that the token expression finds.
TEST(RendallPieces, ScannerMatchesTheTokenExpression) {
    const char alphabet[] = "0123456789$bBoOx!\n ";
    std::srand(7);
    for (int round = 0; round < 300; ++round) {
        QString body;
        const int length = 1 + std::rand() % 60;
        for (int i = 0; i < length; ++i)
            body += QChar(alphabet[std::rand() % (sizeof alphabet - 1)]);
        data1->set_clear();
        read_rendall_by_expression(-7, 1000, body);
        const life_data2 expected = *data1;
        data1->set_clear();
        CellsFile::ReadRendallFile(-7, 1000, body);
        ASSERT_TRUE(same_world(&expected, data1)) << body.toStdString();
    }
}

// The RLE body read in pieces, cut at every position, gives the cells of
// reading it whole.
TEST(RendallPieces, EveryCutGivesTheWholeReading) {
    const QString bodies[] = {
        "12bo$2b3o$00000000000000000000000003o!o",
        "2147483647b2o$0$1b99999999999999999999o$007o",
        "bo$2bo$3o!x9 9b 7$o12",
    };
    for (const QString& body : bodies) {
        data1->set_clear();
        CellsFile::ReadRendallFile(100, 200, body);
        const life_data2 whole = *data1;
        for (qsizetype cut = 0; cut <= body.size(); ++cut) {
            for (qsizetype cut2 = cut; cut2 <= body.size(); ++cut2) {
                data1->set_clear();
                Tessarin::RendallScanner scanner(100, 200);
                scanner.feed(QStringView(body).left(cut));
                scanner.feed(QStringView(body).mid(cut, cut2 - cut));
                scanner.feed(QStringView(body).mid(cut2));
                ASSERT_TRUE(same_world(&whole, data1)) << body.toStdString() << " cut at " << cut << ", " << cut2;
            }
        }
    }
}

}  // namespace
