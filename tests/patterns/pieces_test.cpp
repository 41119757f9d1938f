// Reading in pieces: lines far longer than the stream's 16,384-byte chunks
// (65,536 bytes are four of them) read as they would whole, a line end or a count cut at any point
// reads the same, and a raised stop flag ends a load within a piece or two.
#include "cells_file.h"
#include "grid_probe.h"
#include "life.h"
#include "pattern_formats.h"
#include "reference_reader.h"
#include "rendall_reader.h"
#include "rendall_scanner.h"

#include <QBuffer>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

using Tessarin::CellsFile;

namespace {

constexpr qsizetype kPiece = 65536;  // where one of the stream's chunks ends

QByteArray run(qsizetype n, char c) { return QByteArray(n, c); }

struct LongCase {
    const char* name;
    const char* file;
    QByteArray bytes;
    std::optional<std::vector<Cell>> expected;  // when worked out by hand
};

std::vector<LongCase> long_cases() {
    const QByteArray nbsp = "\xC2\xA0";
    QByteArray wide_row;  // live and dead cells, white space inside, wrapping many times
    for (int i = 0; i < 3000; ++i)
        wide_row += (i % 7 == 0 ? "O.O \t" : i % 3 == 0 ? "..O\t" : "OO.") + run(i % 61, '.');
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray utf16_row = utf16(QString(70000, u'O') + QString(1000, u'.') + QStringLiteral("\r\n.O"));
    return {
        {"CellsWideRowAgainstReference", "w.cells", "!c\n" + wide_row + "  \t\n" + wide_row.left(70001), {}},
        {"CellsLongLeadingSpaceThenComment", "w.cells", run(100000, ' ') + "!x" + run(70000, 'O') + "\nO", {{{100, 100}}}},
        {"CellsLongSpaceAroundACell", "w.cells", run(100000, ' ') + "O" + run(200000, ' ') + "\n.O",
         {{{100, 100}, {101, 101}}}},
        {"CellsUtf16LongRow", "w.cells", utf16_row, {}},
        {"LifeStarBeyondAPiece", "w.lif", "#Life 1.05\n" + run(70000, '.') + "*", {{{512, (512 + 70000) & 1023}}}},
        {"LifeLongEmptyLinesBeforeHeader", "w.lif",
         "\n" + run(100000, ' ') + "\n" + run(70000, '\t') + "X = 3, Y = 3\nbo$2bo$3o!",
         {{{510, 511}, {511, 512}, {512, 510}, {512, 511}, {512, 512}}}},
        {"LifeLongOriginFields", "w.lif", "#P" + run(100000, ' ') + "1 " + run(100000, '0') + "2" + run(70000, '\t') + "\n*",
         {{{514, 513}}}},
        {"LifeLongTrailingNoBreakSpace", "w.lif", "#P 1 2" + nbsp.repeated(70000) + "\n*", {{{514, 513}}}},
        {"LifeLongNoBreakSpaceInsideField", "w.lif", "#P 1 2" + nbsp.repeated(70000) + " 9\n*", {{{512, 512}}}},
        {"LifeLongCommentThenRows", "w.lif", "#N " + run(200000, '*') + "\n.*\n*", {{{512, 513}, {513, 512}}}},
        {"RleHeaderWithLongZeros", "w.lif", "x = " + run(100000, '0') + "3, y = 3" + run(70000, ' ') + "!\nbo$2bo$3o!",
         {{{510, 511}, {511, 512}, {512, 510}, {512, 511}, {512, 512}}}},
        {"RleHeaderFarIntoTheLine", "w.lif", run(100000, 'q') + "x=1,y=1" + run(70000, 'o') + "\no!", {{{511, 511}}}},
        {"RleHeaderDigitsAcrossAPiece", "w.lif", run(kPiece - 5, 'q') + "x=1,y=00000000001\r\no!", {{{511, 511}}}},
        {"RleCountWithLongZeros", "w.lif", "x = 0, y = 0\n" + run(100000, '0') + "5o!", {{{512, 512}, {512, 513},
         {512, 514}, {512, 515}, {512, 516}}}},
        {"RleLongBodyOnOneLine", "w.lif", "x = 0, y = 0\r\n" + QByteArray("3o2b$").repeated(40000) + "!", {}},
    };
}

void PrintTo(const LongCase& c, std::ostream* os) { *os << c.name; }

class LongLines : public ::testing::TestWithParam<LongCase> {};

TEST_P(LongLines, ReadAsTheWholeTextReads) {
    const LongCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(c.file));
    write_file(path, c.bytes);
    CellsFile::OpenFile(path);
    static life_data2 reference;
    reference_reading(c.bytes, Tessarin::LowerExtension(path), reference);
    EXPECT_EQ(live_cells(), live_cells(reference));
    if (c.expected) {
        EXPECT_EQ(live_cells(), *c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LongLines, ::testing::ValuesIn(long_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Pieces, CrlfSplitAcrossPiecesIsOneLineEnd) {
    // Put the CR of a CRLF last in every position around a piece's end.
    QTemporaryDir dir;
    for (qsizetype comment_length = kPiece - 6; comment_length <= kPiece + 4; ++comment_length) {
        const QString path = dir.filePath("wide.cells");
        write_file(path, "!" + run(comment_length - 1, 'x') + "\r\nO\r\n.O");
        CellsFile::OpenFile(path);
        const std::vector<Cell> expected = {{100, 100}, {101, 101}};
        EXPECT_EQ(live_cells(), expected) << comment_length;
    }
}

TEST(Pieces, Utf8CharacterBrokenByAPieceReadsAsWhole) {
    // The column of the last cell counts the characters before it: one for a
    // whole character, one U+FFFD for each byte of an unfinished one, also
    // of unfinished ones in a row.
    QTemporaryDir dir;
    const QString path = dir.filePath("wide.cells");
    static life_data2 reference;
    for (const char* character : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF0\x9F", "\xE2\x82",
                                  "\xDA\xDA\xDA\xDA\xDA", "\xE2\x82\xF0\x9F\x98\xDA"}) {
        for (qsizetype before = kPiece - 3; before < kPiece; ++before) {
            const QByteArray bytes = run(before, '.') + character + "O\n";
            write_file(path, bytes);
            CellsFile::OpenFile(path);
            reference_reading(bytes, QStringLiteral(".cells"), reference);
            EXPECT_EQ(live_cells(), live_cells(reference)) << before << " " << character;
            EXPECT_EQ(live_cells().size(), 1u);
        }
    }
}

TEST(Pieces, LargeRleBodyReadsLikeItsRows) {
    // A body far larger than one piece: 300 rows, each "<n>b<n>o$" with
    // counts whose digits straddle piece boundaries somewhere.
    QByteArray body;
    std::vector<Cell> expected;
    for (int row = 0; row < 300; ++row) {
        const int gap = row % 7, count = 1 + row % 5;
        body += run(1000 + row, ' ') + QByteArray::number(gap) + "b" + run(row % 3, '0') + QByteArray::number(count) + "o$";
        for (int k = 0; k < count; ++k)
            expected.emplace_back((362 + row) & 1023, 12 + gap + k);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("big.lif");
    write_file(path, "x = 1000, y = 300\n" + body + "!");
    CellsFile::OpenFile(path);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(live_cells(), expected);
}

// The scanner reads the tokens that the reference reading finds.
TEST(RendallPieces, ScannerReadsTheReferenceTokens) {
    const char alphabet[] = "0123456789$bBoOx!\n ";
    std::srand(7);
    for (int round = 0; round < 300; ++round) {
        QString body;
        const int length = 1 + std::rand() % 60;
        for (int i = 0; i < length; ++i)
            body += QChar(alphabet[std::rand() % (sizeof alphabet - 1)]);
        data1->set_clear();
        static life_data2 expected;
        expected.set_clear();
        reference_rle_body(expected, -7, 1000, body);
        Tessarin::ReadRendallFile(-7, 1000, body);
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
        Tessarin::ReadRendallFile(100, 200, body);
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

// Serves `head` once, then `body` again and again, up to `limit` bytes, and
// raises `flag` once `raise_at` bytes have been served.
class EndlessDevice : public QIODevice {
public:
    EndlessDevice(QByteArray head, QByteArray body, std::atomic<bool>& flag)
        : head_(std::move(head)), body_(std::move(body)), flag_(flag) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 served() const { return served_; }

    static constexpr qint64 raise_at = 1 << 20;
    static constexpr qint64 limit = 64 << 20;

protected:
    qint64 readData(char* data, qint64 max) override {
        qint64 n = 0;
        for (; n < max && served_ < limit; ++n, ++served_) {
            const qint64 at = served_ - head_.size();
            data[n] = at < 0 ? head_[served_] : body_[at % body_.size()];
        }
        if (served_ >= raise_at)
            flag_ = true;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray head_, body_;
    std::atomic<bool>& flag_;
    qint64 served_ = 0;
};

struct EndlessCase {
    const char* file;
    QByteArray head, body;
};

// Every kind of line a reader can be inside when the flag goes up.
TEST(Abandon, RaisedFlagEndsTheLoadWithinAPieceOrTwo) {
    const EndlessCase cases[] = {
        {"e.cells", "!c\n", "O. \t"},        // one endless row
        {"e.cells", "", "O\r\n"},            // endless rows
        {"e.cells", "", " "},                // endless leading white space
        {"e.cells", "!", "x"},               // an endless comment
        {"e.lif", "", "\n \n"},              // endless empty lines before the first
        {"e.lif", "#Life 1.05\n", ".*"},     // one endless data row
        {"e.lif", "#P 1 ", "0"},             // an endless origin field
        {"e.lif", "x = 3, y = ", "0"},       // an endless header
        {"e.lif", "x = 3, y = 3\n", "2o$"},  // an endless body
        {"e.lif", "x = 3, y = 3\n", "9"},    // an endless count
    };
    for (const EndlessCase& c : cases) {
        std::atomic<bool> flag{false};
        EndlessDevice device(c.head, c.body, flag);
        EXPECT_THROW(Tessarin::ReadDevice(device, QString::fromLatin1(c.file), {.stop = &flag}), Tessarin::LoadAbandoned)
            << c.file << " " << c.head.toStdString();
        // QTextStream reads ahead 16 KiB at a time to fill a piece.
        EXPECT_LE(device.served(), EndlessDevice::raise_at + 2 * kPiece) << c.file << " " << c.head.toStdString();
    }
}

}  // namespace
