// One small file per reading rule: what it must load as.
#include "cells_file.h"
#include "grid_probe.h"
#include "life.h"
#include "reference_reader.h"

#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using Tessarin::CellsFile;

namespace {

struct Case {
    const char* name;
    const char* file;   // file name, which selects the reader
    QByteArray bytes;
    std::vector<Cell> expected;
};

QByteArray encoded(QStringConverter::Encoding encoding, const QString& text) {
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder(text);
}

// UTF-16LE with its byte-order mark, code unit by code unit, so that it can
// hold what no encoder writes (a lone surrogate).
QByteArray utf16le_units(const std::u16string& units) {
    QByteArray bytes("\xFF\xFE", 2);
    for (char16_t u : units)
        bytes += QByteArray(1, static_cast<char>(u & 0xFF)) + QByteArray(1, static_cast<char>(u >> 8));
    return bytes;
}

std::vector<Cell> row_of(int row, int from, int count) {
    std::vector<Cell> cells;
    for (int i = 0; i < count; ++i)
        cells.emplace_back(row, (from + i) & 1023);
    std::sort(cells.begin(), cells.end());
    return cells;
}

const std::vector<Cell> kRleGlider = {{510, 511}, {511, 512}, {512, 510}, {512, 511}, {512, 512}};

std::vector<Case> cases() {
    return {
        // Plaintext
        {"CellsCommentThenRow", "a.cells", "!Name: Blinker\nOOO\n", {{100, 100}, {100, 101}, {100, 102}}},
        {"CellsEmptyLineIsARow", "a.cells", ".O\n\nO.\n", {{100, 101}, {102, 100}}},
        {"CellsOnlyUpperCaseOIsAlive", "a.cells", "ooo\n*0Q\n", {}},
        {"CellsLinesAreTrimmed", "a.cells", "  \t.O  \n", {{100, 101}}},
        {"CellsCrOnlyLineEnds", "a.cells", "!c\rO\rO\r.O", {{100, 100}, {101, 100}, {102, 101}}},
        {"CellsMixedLineEnds", "a.cells", "!c\rO\r\n\n.O\r", {{100, 100}, {102, 101}}},
        {"CellsUtf8BomWithCrlf", "a.cells", "\xEF\xBB\xBF!Name: x\r\nOO\r\n", {{100, 100}, {100, 101}}},
        {"CellsUtf16LeBom", "a.cells", encoded(QStringConverter::Utf16LE, "!x\r\n.O\r\n"), {{100, 101}}},
        {"CellsUtf16BeBom", "a.cells", encoded(QStringConverter::Utf16BE, "!x\nO\n"), {{100, 100}}},
        {"CellsUtf32LeBom", "a.cells", encoded(QStringConverter::Utf32LE, "!x\nO\n"), {{100, 100}}},
        {"CellsEmptyFile", "a.cells", "", {}},
        {"CellsWideRowWraps", "a.cells", QByteArray(923, '.') + "OO", {{100, 1023}, {100, 0}}},
        // A wrapped row's later dead cells overwrite its earlier live ones,
        // white space inside the line included; trailing white space writes nothing.
        {"CellsWrappedDeadWritesOverwrite", "a.cells", "OOO" + QByteArray(1021, '.') + ".\t O", {{100, 103}}},
        {"CellsTrailingSpaceWritesNothing", "a.cells", "O" + QByteArray(1023, '.') + " \t ", {{100, 100}}},
        {"CellsCommentAfterLeadingSpace", "a.cells", "  !x\nO\n \t!OOO\n.O", {{100, 100}, {101, 101}}},
        {"CellsUpperCaseExtension", "A.CELLS", "O", {{100, 100}}},
        // Life 1.05
        {"LifeGliderAtOrigin", "g.lif", "#Life 1.05\n#P -1 -1\n.*.\n..*\n***\n",
         {{511, 512}, {512, 513}, {513, 511}, {513, 512}, {513, 513}}},
        {"LifeWithoutPStartsAt512", "g.lif", "*.*\n", {{512, 512}, {512, 514}}},
        {"LifeEmptyLinesBeforeFirstDoNotCount", "g.lif", "\n\n  \n*\n\n*\n", {{512, 512}, {514, 512}}},
        {"LifeBadPLinesChangeNothing", "g.life", "#P 5 5\n*\n#P 3\n*\n#P a b\n*\n#P 1  2\n*\n#P 2147483648 0\n*\n",
         {{517, 517}, {518, 517}, {519, 517}, {520, 517}, {521, 517}}},
        {"LifeExtraPFieldsIgnored", "g.lif", "#P 1 2 junk\n*\n", {{514, 513}}},
        {"LifeTwoPBlocksRestartRows", "g.lif", "#P 0 0\n*\n*\n#P 10 -3\n.*\n", {{509, 523}, {512, 512}, {513, 512}}},
        {"LifeUpperCaseP", "g.lif", "#p 2 0\n*\n", {{512, 514}}},
        {"LifeUpperCasePAfterEmptyLines", "g.lif", "\n  \n#P 2 0\n*\n", {{512, 514}}},
        // The fields are what QString::toInt reads: white space around them
        // (a tab, not a no-break space), and nothing after a NUL.
        {"LifePFieldsWithTabs", "g.lif", "#P \t1\t 2\t\n*\n", {{514, 513}}},
        {"LifePTrailingNoBreakSpaceTrimmed", "g.lif", "#P 1 2\xC2\xA0\n*\n", {{514, 513}}},
        {"LifePNoBreakSpaceInsideField", "g.lif", "#P 1 2\xC2\xA0 9\n*\n", {{512, 512}}},
        {"LifePNoBreakSpaceStartsSecondField", "g.lif", "#P 1 \xC2\xA0" "2\n*\n", {{512, 512}}},
        {"LifePFieldEndsAtNul", "g.lif", QByteArray("#P 1\0junk 2\n*\n", 15), {{514, 513}}},
        {"LifePLeadingZerosAndSigns", "g.lif", "#P +0001 -000000000000000000003\n*\n", {{509, 513}}},
        {"LifeOriginWrapsWithoutOverflow", "g.lif", "#P 2147483647 -2147483648\n**\n",
         {{512, 511}, {512, 512}}},
        {"LifeOnlyStarIsAlive", "g.lif", "#N x\nO.o.1*\n", {{512, 517}}},
        {"LifeUpperCaseExtension", "G.LIF", "*\n", {{512, 512}}},
        {"LifeEmptyFile", "g.lif", "", {}},
        {"LifeOnlyEmptyLines", "g.lif", "\n\r\n  \n", {}},
        {"Life106LoadsEmpty", "g.lif", "#Life 1.06\n0 0\n1 1\n-1 2\n", {}},
        {"LifeUtf16LeBom", "g.lif", encoded(QStringConverter::Utf16LE, "#Life 1.05\r\n**\r\n"), {{512, 512}, {512, 513}}},
        // RLE inside .lif / .life
        {"RleGlider", "g.lif", "x = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n", kRleGlider},
        {"RleUpperCaseHeader", "g.life", "X = 3, Y = 3\nbo$2bo$3o!", kRleGlider},
        {"RleHeaderAfterEmptyLines", "g.lif", "\n\n x=3,y=3\nbo$2bo$3o!", kRleGlider},
        {"RleUpperCaseHeaderAfterEmptyLines", "g.lif", "\r\n \n\tX = 3, Y = 3\nbo$2bo$3o!", kRleGlider},
        {"RleHeaderInsideACommentLine", "g.lif", "#C glider x = 3, y = 3 rule\nbo$2bo$3o!", kRleGlider},
        {"RleHeaderAfterAFailedStart", "g.lif", "x = 1, y = x = 3,y=3\nbo$2bo$3o!", kRleGlider},
        {"RleHeaderDigitsThenSpaceThenDigit", "g.lif", "x = 1 2, y = 3\nbo$2bo$3o!", {}},
        {"RleHeaderLongSizesWithLeadingZeros", "g.lif", "x = 0000000000000000003, y = 00000000000003\nbo$2bo$3o!",
         kRleGlider},
        {"RleHeaderOddSizesShiftDown", "g.lif", "x = 2001, y = 1025\no!", {{1023, 535}}},
        {"RleBodyOverSeveralLines", "g.lif", "x = 3, y = 3\r\nb\r\no$2b\ro$3o\n!", kRleGlider},
        {"RleUtf8BomHeader", "g.lif", "\xEF\xBB\xBFx = 3, y = 3\nbo$2bo$3o!", kRleGlider},
        {"RleHeaderWithLoneSurrogate", "g.lif", utf16le_units(u"x = 1, y = 1 \xDC00\n\xD800o!"), {{511, 511}}},
        {"RleReadsOnPastBang", "g.lif", "x = 1, y = 1\no!o", {{511, 511}, {511, 512}}},
        {"RleCountZeroAndRowSkip", "g.lif", "x = 3, y = 3\n0o2$o!", {{512, 510}}},
        {"RleUpperCaseTags", "g.lif", "x = 3, y = 3\nBO$2BO$3O!", kRleGlider},
        {"RleTallWrapsOrigin", "g.lif", "x = 1, y = 2000\no!", {{536, 511}}},
        {"RleHugeSizeIsZero", "g.lif", "x = 99999999999, y = 2\no!", {{511, 512}}},
        {"RleUnparsableCountIsOne", "g.lif", "x = 0, y = 0\n3000000000o!", {{512, 512}}},
        {"RleBillionRunFillsTheRow", "g.lif", "x = 0, y = 0\n2000000000o!", row_of(512, 0, 1024)},
        {"RleLongRunsWrapWithoutOverflow", "g.lif",
         "x = 0, y = 0\n2147483647b2o$2147483647$2147483647$o!",
         {{511, 512}, {512, 511}, {512, 512}}},
        {"RleCountNotFollowedByTagIsSkipped", "g.lif", "x = 0, y = 0\n5 o 7x$o!", {{512, 512}, {513, 512}}},
        {"RleHeaderAfterCommentLoadsEmpty", "g.lif", "#C a glider\nx = 3, y = 3\nbo$2bo$3o!\n", {}},
        {"RleInRleFileNotRead", "g.rle", "x = 3, y = 3\nbo$2bo$3o!\n", {}},
        {"TxtFileNotRead", "g.txt", "OOO\n***\n", {}},
        {"NoExtensionNotRead", "cells", "OOO\n", {}},
    };
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ReaderRules : public ::testing::TestWithParam<Case> {};

TEST_P(ReaderRules, LoadsTheExpectedCells) {
    const Case& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QString::fromUtf8(c.file));
    write_file(path, c.bytes);
    fill_marker_world();
    CellsFile::OpenFile(path);
    std::vector<Cell> expected = c.expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(live_cells(), expected);
    // The reference reading, which the corpus test and the fuzzer trust,
    // agrees with the cells worked out by hand.
    static life_data2 reference;
    reference_reading(c.bytes, CellsFile::LowerExtension(path), reference);
    EXPECT_EQ(live_cells(reference), expected) << "reference reading";
}

INSTANTIATE_TEST_SUITE_P(Files, ReaderRules, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
