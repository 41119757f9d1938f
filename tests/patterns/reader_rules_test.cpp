// One small file per reading rule: what it must load as.
#include "cells_file.h"
#include "grid_probe.h"
#include "life.h"
#include "pattern_formats.h"
#include "reference_reader.h"

#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using Tessarin::CellsFile;

namespace {

// A file given as bytes and the cells it must leave in the world. The bytes are written to disk
// under the given name, so a case covers the choice of reader and the decoding as well as the
// parsing.
struct Case {
    // Also the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    const char* file;   // file name, which selects the reader
    // A QByteArray rather than a C string, because UTF-16 text and the NUL case contain zero
    // bytes; such literals need an explicit size or an encoder.
    QByteArray bytes;
    // Pairs of row and column, each already wrapped into 0 to 1023. They may stand in any order,
    // since the test sorts them, and an empty list means that no cell may be alive after the load.
    std::vector<Cell> expected;
    // Loaded with cells before Life 1.06 files and RLE headers after
    // comment lines were read, and loads otherwise now (made up on purpose).
    bool changed_by_mend = false;
};

// Gives the text in the encoding with its byte-order mark in front, by which the reader can tell
// UTF-16 and UTF-32 from UTF-8. Appending one more byte to a UTF-16 result, as
// Life106Utf16ByteShortAtEnd does, leaves half a code unit at the end of the file.
QByteArray encoded(QStringConverter::Encoding encoding, const QString& text) {
    // The encoder keeps state and writes the mark only at the start of its output, so each call
    // makes a new one.
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder(text);
}

// UTF-16LE with its byte-order mark, code unit by code unit, so that it can
// hold what no encoder writes (a lone surrogate).
QByteArray utf16le_units(const std::u16string& units) {
    QByteArray bytes("\xFF\xFE", 2);
    // The low byte goes first, to match the mark above: 'x' becomes 78 00, and the lone surrogate
    // 0xDC00 becomes 00 DC.
    for (char16_t u : units)
        bytes += QByteArray(1, static_cast<char>(u & 0xFF)) + QByteArray(1, static_cast<char>(u >> 8));
    return bytes;
}

// The live cells of one run in a row, wrapping at column 1024. row_of(100, 102, 1022) covers
// columns 102 to 1023 and then 0 to 99, which is the whole row but for 100 and 101. That is what
// 1024 live cells from column 100 leave once the two U+FFFD of an unfinished character have
// overwritten the first two. A count above 1024 would list cells twice.
std::vector<Cell> row_of(int row, int from, int count) {
    std::vector<Cell> cells;
    for (int i = 0; i < count; ++i)
        cells.emplace_back(row, (from + i) & 1023);
    // A run that wraps ends with its lowest columns, so it is not in order as built.
    std::sort(cells.begin(), cells.end());
    return cells;
}

// What "bo$2bo$3o!" gives under a 3 by 3 header. The corner is at 512 - 2 = 510 both ways: "bo"
// skips column 510 and sets 511, "2bo" in row 511 skips two columns and sets 512, and "3o" in row
// 512 sets 510 to 512. Cases that share it differ only in how the header or the body is written.
const std::vector<Cell> kRleGlider = {{510, 511}, {511, 512}, {512, 510}, {512, 511}, {512, 512}};

// Plaintext starts at row 100, column 100 and writes dead cells as well as live ones, so a line
// that wraps past its own start overwrites it. In CellsWrappedDeadWritesOverwrite the first three
// O stand at columns 100 to 102 and the 1021 dots fill 103 round to 99. The next dot, tab and
// space then clear 100 to 102, and the last O lands on 103, the one cell expected.
std::vector<Case> cases() {
    // Life 1.05 starts at 512, 512, and "#P x y" moves it to row 512 + y, column 512 + x, so "#P 1
    // 2" gives 514, 513. An RLE header moves the corner up by half of y and left by half of x,
    // rounded up: x = 2001, y = 1025 gives row 512 - 513 = -1, which wraps to 1023, and column 512
    // - 1001 = -489, which wraps to 535. A size too large for an int counts as 0, a repeat count
    // too large as 1.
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
        // RLE after comment lines: the first line that is neither empty nor
        // a "#" line is tested for the header too.
        {"RleHeaderAfterComment", "g.lif", "#C a glider\nx = 3, y = 3\nbo$2bo$3o!\n", kRleGlider},
        {"RleHeaderAfterEachKindOfComment", "g.life",
         "#N glider\n#O someone\n#C text\n#D more\n#r B3/S23\n#CXRLE Pos=1,2\n#\nx = 3, y = 3\nbo$2bo$3o!", kRleGlider},
        {"RleHeaderAfterCommentsCrlf", "g.lif", "#N g\r\n#C x\r\nx = 3, y = 3, rule = B3/S23\r\nbo$2bo$\r\n3o!\r\n",
         kRleGlider},
        {"RleHeaderAfterCommentsCrOnly", "g.lif", "#N g\r#C x\rx = 3, y = 3\rbo$2bo$3o!", kRleGlider},
        {"RleHeaderAfterCommentsUtf8Bom", "g.lif", "\xEF\xBB\xBF#C g\nx = 3, y = 3\nbo$2bo$3o!", kRleGlider},
        {"RleHeaderAfterCommentsUtf16Le", "g.lif", encoded(QStringConverter::Utf16LE, "#N g\r\n#C x\r\nx = 3, y = 3\r\nbo$2bo$3o!"),
         kRleGlider},
        {"RleHeaderAfterCommentsUtf16Be", "g.lif", encoded(QStringConverter::Utf16BE, "#N g\nX = 3, Y = 3\nbo$2bo$3o!"),
         kRleGlider},
        {"RleHeaderAfterCommentsAndBlankLines", "g.lif", "\n#N g\n\n  \t\n#C x\n\r\n  x=3,y=3\nbo$2bo$3o!", kRleGlider},
        {"RleHeaderAfterPAndRLines", "g.lif", "#P 10 -10\n#r B3/S23\nx = 3, y = 3\nbo$2bo$3o!", kRleGlider},
        {"RleHeaderAfterLife105Title", "g.lif", "#Life 1.05\nx = 1, y = 1\no!", {{511, 511}}},
        // A first line that holds the header starts the RLE branch, "#" or not.
        {"RleHeaderInFirstCommentLineWins", "g.lif", "#C x = 9, y = 9\nx = 3, y = 3\nbo$2bo$3o!",
         {{507, 508}, {508, 509}, {509, 507}, {509, 508}, {509, 509}}},
        {"RleCommentsAfterTheHeaderAreBody", "g.lif", "#N g\nx = 3, y = 3\n#C 5o\nbo$2bo$3o!",
         {{510, 510}, {510, 511}, {510, 512}, {510, 513}, {510, 514}, {510, 516}, {511, 512}, {512, 510}, {512, 511},
          {512, 512}}},
        {"RleHeaderAfterCommentsWithoutBody", "g.lif", "#C g\nx = 3, y = 3", {}},
        // Otherwise such a file is read as Life 1.05, as before.
        {"LifeHeaderInsideDLine", "g.lif", "#Life 1.05\n#D x = 1, y = 2\n.*\n", {{512, 513}}},
        {"LifeHeaderInsideFirstDLineIsRle", "g.lif", "#D x = 1, y = 2\n.*\n", {}},
        {"LifeHeaderAfterARowIsARow", "g.lif", "#C c\n*\nx = 3, y = 3\n*", {{512, 512}, {514, 512}}},
        {"LifeHeaderAfterFirstRowIsARow", "g.lif", "*\n#C c\nx = 1, y = 1\no!*", {{512, 512}, {514, 514}}},
        {"LifeCommentThenNonHeaderRow", "g.lif", "#P 2 2\n\nabc\n.*\n", {{516, 515}}},
        {"LifeOnlyCommentLines", "g.lif", "#N a\n#C x = 3\n#P 1 1\n", {}},
        // Life 1.06: (512 + y, 512 + x) for every "x y" line.
        {"Life106Glider", "g.lif", "#Life 1.06\n1 0\n2 1\n0 2\n1 2\n2 2\n",
         {{512, 513}, {513, 514}, {514, 512}, {514, 513}, {514, 514}}},
        {"Life106NegativeCoordinatesWrap", "g.life", "#Life 1.06\n-512 -512\n-1 0\n-1025 +1023\n",
         {{0, 0}, {512, 511}, {511, 511}}},
        {"Life106HugeCoordinates", "g.lif",
         "#Life 1.06\n123456789012345678901234567890 -99999999999999999999999\n9223372036854775804 -0\n"
         "-000000000000000000000000000001 00000000000000000000000000000000000002\n",
         {{513, 210}, {512, 508}, {514, 511}}},
        {"Life106Signs", "g.lif", "#Life 1.06\n+3 +4\n+-3 4\n- 3 4\n3- 4\n3 4+\n-0 +0\n", {{516, 515}, {512, 512}}},
        {"Life106TabsAndSpaces", "g.lif", "#Life 1.06\n\t3\t 4\t\n  5   6  \n1\xC2\xA0" "2\n", {{516, 515}, {518, 517}, {514, 513}}},
        {"Life106Crlf", "g.lif", "#Life 1.06\r\n1 2\r\n3 4\r\n", {{514, 513}, {516, 515}}},
        {"Life106CrOnly", "g.lif", "#Life 1.06\r1 2\r3 4", {{514, 513}, {516, 515}}},
        {"Life106Comments", "g.lif", "#Life 1.06\n#N glider\n#D 5 5\n  #C 6 6\n2 2\n#P 7 7\n", {{514, 514}}},
        {"Life106OneThreeOrBadFields", "g.lif",
         "#Life 1.06\n5\n1 2 3\n4 5 junk 6\na b\n1 b\n1.5 2\n0x10 2\n1,2\n7 8\n",
         {{514, 513}, {517, 516}, {520, 519}}},
        {"Life106EmptyLinesAndStars", "g.lif", "#Life 1.06\n\n*\n  \n**\n1 1\n", {{513, 513}}, true},
        {"Life106NoCells", "g.lif", "#Life 1.06", {}},
        {"Life106TitleTrimmedAndLowered", "g.lif", "\n  #LIFE 1.06 \t\n1 1\n", {{513, 513}}},
        {"Life106TitleUtf8Bom", "g.lif", "\xEF\xBB\xBF#Life 1.06\r\n1 1\r\n", {{513, 513}}},
        {"Life106TitleUtf16Le", "g.lif", encoded(QStringConverter::Utf16LE, "#Life 1.06\r\n1 2\r\n"), {{514, 513}}},
        {"Life106TitleWithMoreIsLife105", "g.lif", "#Life 1.06 beta\n1 1\n*\n", {{513, 512}}},
        {"Life106TitleMisspeltIsLife105", "g.lif", "#Life  1.06\n*\n", {{512, 512}}},
        {"Life106TitleNotFirstIsAComment", "g.lif", "#N x\n#Life 1.06\n1 1\n*\n", {{513, 512}}},
        {"Life106HeaderLineIsSkipped", "g.lif", "#Life 1.06\nx = 3, y = 3\nbo$2bo$3o!\n1 1", {{513, 513}}},
        {"RleInRleFileNotRead", "g.rle", "x = 3, y = 3\nbo$2bo$3o!\n", {}},
        {"TxtFileNotRead", "g.txt", "OOO\n***\n", {}},
        {"NoExtensionNotRead", "cells", "OOO\n", {}},
        // A character that the file ends inside reads as it does mid-file:
        // as U+FFFD, one for each of its UTF-8 bytes.
        {"Life106UnfinishedCharAtEnd", "a.lif", QByteArray("#Life 1.06\n1 1\n1 2\xF0\x9F"), {{513, 513}}, true},
        {"Life106UnfinishedCharMidFile", "a.lif", QByteArray("#Life 1.06\n1 2\xF0\x9F\n1 1\n"), {{513, 513}}},
        {"Life106Utf16ByteShortAtEnd", "a.lif", encoded(QStringConverter::Utf16LE, "#Life 1.06\n1 1\n1 2") + "x",
         {{513, 513}}, true},
        {"CellsUnfinishedCharAtEnd", "a.cells", QByteArray(1024, 'O') + "\xE2\x82", row_of(100, 102, 1022), true},
        {"CellsUnfinishedCharMidFile", "a.cells", QByteArray(1024, 'O') + "\xE2\x82\n", row_of(100, 102, 1022)},
        {"LifeUnfinishedCharAtEnd", "a.lif", QByteArray("#Life 1.05\n*.*\xE2\x82"), {{512, 512}, {512, 514}}},
        {"RleUnfinishedCharAtEnd", "a.lif", QByteArray("x = 3, y = 1\n3o\xF0\x9F"), {{511, 510}, {511, 511}, {511, 512}}},
    };
}

// GoogleTest finds this overload by the argument's namespace and uses it to show the parameter.
// Without it a failure would print the bytes of the struct instead of the case's name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ReaderRules : public ::testing::TestWithParam<Case> {};

// Checks three readings of the same bytes against one list: the program's own reader, the
// reference reading under its default rules, and the reference reading under the Original rules
// where that one applies. If only the first differs, look at the reader; if both the first and the
// second do, suspect the expected cells or a rule changed in both.
TEST_P(ReaderRules, LoadsTheExpectedCells) {
    const Case& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The name keeps its case, so "A.CELLS" and "G.LIF" test that the extension is matched without
    // regard to it.
    const QString path = dir.filePath(QString::fromUtf8(c.file));
    write_file(path, c.bytes);
    // Must come before the load. It gives each case the same world to start from instead of the
    // cells that the preceding case loaded, and since the whole world is compared below, nothing
    // from before the load may survive it.
    fill_marker_world();
    // The result goes to the shared world, not to a return value; live_cells() without an argument
    // reads it from there.
    CellsFile::OpenFile(path);
    // A copy, because the parameter is const. Vectors compare element by element, so a list that
    // wraps, such as columns 1023 and 0 in CellsWideRowWraps, must be sorted by row and column
    // before it can match.
    std::vector<Cell> expected = c.expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(live_cells(), expected);
    // The reference reading, which the corpus test and the fuzzer trust,
    // agrees with the cells worked out by hand.
    static life_data2 reference;
    // The static world still holds the preceding case's cells at this point, so the comparison
    // relies on reference_reading replacing all of them. The extension is passed in lower case
    // because this function gets bytes and no path.
    reference_reading(c.bytes, Tessarin::LowerExtension(path), reference);
    EXPECT_EQ(live_cells(reference), expected) << "reference reading";
    // A file that loaded with cells before the mends loads as it did.
    static life_data2 original;
    // A separate world, so that this reading can't disturb the one just compared.
    reference_reading(c.bytes, Tessarin::LowerExtension(path), original, ReferenceRules::Original);
    // Files that give no cells under the Original rules are left out, since the present rules may
    // well find some in them. Life106EmptyLinesAndStars does give cells there, because its star
    // lines count as Life 1.05 rows, so it has to set changed_by_mend. A new case that fails only
    // here either needs that flag or shows an unintended change in how existing files load.
    if (!live_cells(original).empty() && !c.changed_by_mend) {
        EXPECT_EQ(live_cells(original), expected) << "reading before the mends";
    }
}

// Uses the case's name in place of GoogleTest's running number, so a single rule can be picked
// with a filter and keeps its name when cases are added above it. Unlike a free description, the
// name is passed on unchanged.
INSTANTIATE_TEST_SUITE_P(Files, ReaderRules, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
