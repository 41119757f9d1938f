// Pasted text, read by the reader its content asks for: each format, the
// usual ways text is copied, what is not a pattern, the bound and a stop.
#include "cells_file.h"
#include "glider_cells.h"
#include "grid_probe.h"
#include "life.h"
#include "stopped_midway.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <string_view>

using Tessarin::CellsFile;

namespace {



struct Pasted {
    const char* name;
    const char16_t* text;
    std::vector<Cell> cells;
};

void PrintTo(const Pasted& p, std::ostream* os) { *os << p.name; }

class PastedPattern : public testing::TestWithParam<Pasted> {};

TEST_P(PastedPattern, LoadsTheCellsItsFormatGives) {
    fill_marker_world();
    ASSERT_NO_THROW(CellsFile::OpenText(QString::fromUtf16(GetParam().text)));
    EXPECT_EQ(live_cells(), GetParam().cells);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PastedPattern,
    testing::Values(
        Pasted{"Plaintext", u"!Name: Glider\n!\n.O\n..O\nOOO\n", kGlider100},
        Pasted{"PlaintextWithoutComments", u".O\n..O\nOOO", kGlider100},
        // Rows of dots decide nothing; the first row with an "O" does.
        Pasted{"PlaintextAfterDeadRows", u"....\n.OO.\n", {{101, 101}, {101, 102}}},
        // As the plaintext reader has it: a "#" line is a row, an empty line too.
        Pasted{"PlaintextAfterHashLine", u"#N Pair\n\nOO\n", {{102, 100}, {102, 101}}},
        // An RLE header on a "#" line after the first is no header for the Life reader.
        Pasted{"PlaintextAfterHashHeader", u"#N n\n#C x = 2, y = 1\nOO", {{102, 100}, {102, 101}}},
        Pasted{"Life105", u"#Life 1.05\n#D Glider\n#P -1 -1\n.*.\n..*\n***\n",
               {{511, 512}, {512, 513}, {513, 511}, {513, 512}, {513, 513}}},
        Pasted{"Life105OriginFirst", u"#P 0 0\n.*\n..*\n***", kGlider512},
        Pasted{"Life105XlifeComment", u"#O Someone\n#P\n.*\n..*\n***", kGlider512},
        // A "#P" line asks for the Life reader, even before rows that look
        // like plaintext ("O" is no cell to it), alone or after comments.
        Pasted{"Life105OriginAlone", u"#P -1 -1\n*", {{511, 511}}},
        Pasted{"Life105OriginThenPlaintextRows", u"#P 2 2\n#C c\nO.O\n*\n", {{515, 514}}},
        Pasted{"Life105OriginAfterComment", u"#C c\n#P 2 2\nOO\n.*\n", {{515, 515}}},
        Pasted{"Life105LowerCaseOrigin", u"#p 0 -3\nO*O\n", {{509, 513}}},
        Pasted{"Life105RowsOnly", u".*\n..*\n***", kGlider512},
        // Another program's header read as a data row, then rows with spaces.
        Pasted{"Life105AfterOddRow", u"G250X-8Y-2\n  *\n", {{513, 512}}},
        Pasted{"Life106", u"#Life 1.06\n1 0\n2 1\n0 2\n1 2\n2 2\n", kGlider512},
        Pasted{"Life106WithComments", u"#Life 1.06\n#N Glider\n1 0\n2 1\n0 2\n1 2\n2 2", kGlider512},
        Pasted{"Rle", u"x = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n", kGliderRle},
        Pasted{"RleUpperCaseHeader", u"X = 3, Y = 3\nbo$2bo$3o!", kGliderRle},
        // As a web page gives it: name and comment lines first.
        Pasted{"RleAfterComments", u"#N Glider\n#O Someone\n#C A comment\nx = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n",
               kGliderRle},
        // Upper-case tags hold an "O": the header decides first.
        Pasted{"RleUpperCaseTags", u"#C c\nx = 3, y = 3\nbO$2bO$3O!", kGliderRle},
        // The Life reader takes a header on any first line, a "#" line too.
        Pasted{"RleHeaderOnHashLine", u"#x = 2, y = 1\n2o!", {{511, 511}, {511, 512}}},
        Pasted{"RleAfterEmptyLines", u"\n  \n\tx = 3, y = 3\nbo$2bo$3o!", kGliderRle},
        Pasted{"RleAfterByteOrderMark", u"\uFEFF#C c\nx = 3, y = 3\nbo$2bo$3o!", kGliderRle},
        Pasted{"CrLfPlaintext", u"!c\r\n.O\r\n..O\r\nOOO\r\n", kGlider100},
        Pasted{"CrPlaintext", u"!c\r.O\r..O\rOOO", kGlider100},
        Pasted{"CrLfLife105", u"#Life 1.05\r\n.*\r\n..*\r\n***\r\n", kGlider512},
        Pasted{"CrLife105", u"#Life 1.05\r.*\r..*\r***", kGlider512},
        Pasted{"CrLfRleAfterComments", u"#N Glider\r\n#C c\r\nx = 3, y = 3\r\nbo$\r\n2bo$3o!\r\n", kGliderRle},
        Pasted{"CrRleAfterComments", u"#N Glider\r#C c\rx = 3, y = 3\rbo$2bo$3o!\r", kGliderRle},
        Pasted{"CrLife106", u"#Life 1.06\r1 0\r2 1\r0 2\r1 2\r2 2\r", kGlider512},
        // One letter O is a one-cell plaintext pattern.
        Pasted{"OneLetterO", u"O", {{100, 100}}},
        // What the plaintext reader takes as dead stays a row of cells.
        Pasted{"PlaintextWithStarsAndLowerCaseO", u"*O\no.O\n", {{100, 101}, {101, 102}}},
        Pasted{"PlaintextWithTabs", u"O\tO\n", {{100, 100}, {100, 102}}},
        Pasted{"PlaintextWithTrailingSpaces", u".O  \n..O\t\nOOO \t\n", kGlider100},
        Pasted{"PlaintextWithNoBreakSpace", u"O\u00a0O", {{100, 100}, {100, 102}}},
        // Found by the fuzzer: a form feed before a line's end is white space.
        Pasted{"PlaintextWithFormFeed", u"!x\nO\f\n.O\v\n", {{100, 100}, {101, 101}}},
        // A comment may say anything.
        Pasted{"PlaintextAfterWordyComments", u"!Name: Olivia's glider\n!Oscar found it.\n.O\n..O\nOOO", kGlider100}),
    [](const auto& info) { return std::string(info.param.name); });

struct NotAPattern {
    const char* name;
    std::u16string_view text;
    const char* message;
};

void PrintTo(const NotAPattern& p, std::ostream* os) { *os << p.name; }

class PastedNonPattern : public testing::TestWithParam<NotAPattern> {};

// The message says why; the world is the caller's to restore.
TEST_P(PastedNonPattern, IsRefusedWithItsReason) {
    try {
        const std::u16string_view text = GetParam().text;
        CellsFile::OpenText(QString::fromUtf16(text.data(), qsizetype(text.size())));
        ADD_FAILURE() << "no exception";
    } catch (const Tessarin::LoadAbandoned&) {
        ADD_FAILURE() << "abandoned";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

using namespace std::string_view_literals;
const char kNoCell[] = "The pasted text is not a pattern: no live cell is set.";
const char kControls[] = "The pasted text is not a pattern: it holds control characters.";
const char16_t kLetter[] =
    u"Dear Olivia,\n\nOn Monday Our Office in Oslo will be closed. Oscar says OK.\nPlease tell Otto.\n\nYours,\nOO\n";
const char kLetterRefused[] = "The pasted text is not a pattern: the line \"Dear Olivia,\" is not a row of cells.";
const char kOkRefused[] = "The pasted text is not a pattern: the line \"OK\" is not a row of cells.";
const char kHelloRefused[] = "The pasted text is not a pattern: the line \"Hello world\" is not a row of cells.";
const char kNoLiveCellLineRefused[] =
    "The pasted text is not a pattern: the line \"no live cell.\" is not a row of cells.";
// Shown cut to its first 60 characters.
const char16_t kLongLine[] = u"On Monday Our Office in Oslo will be closed, and on Tuesday too, Oscar says.";
const char kLongLineRefused[] =
    "The pasted text is not a pattern: the line \"On Monday Our Office in Oslo will be closed, and on Tuesday\u2026\" "
    "is not a row of cells.";

// Cut where a space follows its 60th character: still shown as cut.
const char16_t kLineCutAtASpace[] = u"AbcdefghijAbcdefghijAbcdefghijAbcdefghijAbcdefghijAbcdefghij and on\nOO\n";
const char kLineCutAtASpaceRefused[] =
    "The pasted text is not a pattern: the line \"AbcdefghijAbcdefghijAbcdefghijAbcdefghijAbcdefghijAbcdefghij\u2026\" is not a row of cells.";

INSTANTIATE_TEST_SUITE_P(Texts, PastedNonPattern,
                         testing::Values(NotAPattern{"Empty", u"", "The pasted text is empty."},
                                         NotAPattern{"OneLetter", u"a", kNoCell},
                                         NotAPattern{"Words", u"Hello, world\n", kNoCell},
                                         NotAPattern{"WhiteSpace", u" \n\t\r\n", kNoCell},
                                         NotAPattern{"LowerCaseO", u"ooo\n", kNoCell},
                                         NotAPattern{"Life105TitleOnly", u"#Life 1.05\n", kNoCell},
                                         NotAPattern{"Life106TitleOnly", u"#Life 1.06\n", kNoCell},
                                         NotAPattern{"Life106WithoutTitle", u"1 2\n3 4\n", kNoCell},
                                         NotAPattern{"RleHeaderOnly", u"x = 3, y = 3\n", kNoCell},
                                         NotAPattern{"RleBodyOnly", u"bo$2bo$3o!", kNoCell},
                                         // Read by the Life reader, for which "O" is no cell.
                                         NotAPattern{"Life105OriginThenPlaintext", u"#P 0 0\nOO\n", kNoCell},
                                         NotAPattern{"Life105OriginAfterComment", u"#C c\n#P 1 1\nO.O\n", kNoCell},
                                         // Binary data: the "O" bytes are no plaintext cells.
                                         NotAPattern{"NulCharacters", u"OO\0\0"sv, kControls},
                                         NotAPattern{"BinaryBeforeTheRows", u"\x89PNG\r\n\x1a\nO"sv, kControls},
                                         // Prose: letters where a row of cells would be.
                                         NotAPattern{"Letter", kLetter, kLetterRefused},
                                         NotAPattern{"WordWithCapitalO", u"OK\n", kOkRefused},
                                         NotAPattern{"WordsBeforeRows", u"Hello world\nOO\n", kHelloRefused},
                                         NotAPattern{"WordsAfterComment", u"!Name: x\n  Hello world \n.O\n", kHelloRefused},
                                         NotAPattern{"LongLine", kLongLine, kLongLineRefused},
                                         NotAPattern{"LongLineCutAtASpace", kLineCutAtASpace, kLineCutAtASpaceRefused},
                                         // Found by the fuzzer: a U+FEFF opening a row is quoted too.
                                         NotAPattern{"RowOpenedByAZeroWidthSpace", u"!N\n\uFEFF !A\n",
                                                     "The pasted text is not a pattern: the line \"\uFEFF !A\" is not a row of cells."},
                                         // Found by the fuzzer: the notice quotes the line as it stands.
                                         NotAPattern{"LineThatSaysNoLiveCell", u"....\nno live cell.\n.O*..\n",
                                                     kNoLiveCellLineRefused}),
                         [](const auto& info) { return std::string(info.param.name); });

// One text of the bound and a character, made once: refused at once over the
// bound, and read up to the stop at the bound.
TEST(PastedText, OverTheBoundIsRefusedAndAtItIsRead) {
    QString text(CellsFile::kMostPatternText + 1, u'.');
    text[0] = u'O';
    text[1] = u'\n';
    for (qsizetype i = 81; i < text.size(); i += 80)
        text[i] = u'\n';
    try {
        CellsFile::OpenText(text);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "The pasted text is too long to be a pattern: over 64 MiB.");
    }
    text.chop(1);
    expect_stopped_midway([&](const std::atomic<bool>& stop, Tessarin::LoadProgress& progress) {
        CellsFile::OpenText(text, {.stop = &stop, .progress = &progress});
    }, CellsFile::kMostPatternText);
}

// The odd character lies pieces past the line's start; the notice shows
// only the line's start.
TEST(PastedText, ProseFoundFarIntoALongLine) {
    const QString text = QString(100000, u'.') + QStringLiteral("Ox\nOO\n");
    try {
        CellsFile::OpenText(text);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("The pasted text is not a pattern: the line \"") +
                                                   QString(60, u'.') + QStringLiteral("\u2026\" is not a row of cells."));
    }
}

TEST(PastedText, FlagRaisedBeforehandLeavesTheWorld) {
    fill_marker_world();
    const life_data2 before = *data1;
    const std::atomic<bool> stop{true};
    EXPECT_THROW(CellsFile::OpenText(QStringLiteral("OOO"), {.stop = &stop}), Tessarin::LoadAbandoned);
    EXPECT_TRUE(same_world(&before, data1));
}

TEST(PastedText, TellsTheBytesRead) {
    Tessarin::LoadProgress progress;
    CellsFile::OpenText(QStringLiteral("!\u00e9\nOOO\n"), {.progress = &progress});
    EXPECT_EQ(progress.total_size.load(), 8);  // the text as UTF-8
    EXPECT_EQ(progress.bytes_read.load(), 8);
}

}  // namespace
