// A pattern file's note: its name, discoverer and description, from the
// comment lines of the format its extension and first lines select, within
// its first kilobytes.
#include "pattern_formats.h"
#include "pattern_note.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using Tessarin::note_from_text;
using Tessarin::PatternNote;
using Tessarin::read_pattern_note;

namespace {

// One row of the table for note_from_text. The text goes to the function directly, so no file
// named fname is written and the name matters for its extension.
struct NoteCase {
    const char* what;
    const char* fname;
    const char* text;
    // True when the text stands for the start of a longer file: a last line without its line end
    // may be incomplete, so it must give nothing.
    bool cut;
    // Description lines are joined by one space, and a part for which no line is found stays
    // empty.
    PatternNote note;
};

const NoteCase kCases[] = {
    {"plaintext", "a.cells", "!Name: Block\n!Author: John Conway\n!A still life,\n! the commonest.\nOO\n", false,
     {"Block", "John Conway", "A still life, the commonest."}},
    {"plaintext: a row is no comment", "a.cells", "OO\n!Name: Late\n", false, {"Late", "", ""}},
    {"Life 1.05: #N sets the rules, it names nothing", "a.lif", "#Life 1.05\n#N\n#D Name: Boat\n#D Five cells.\n", false,
     {"Boat", "", "Five cells."}},
    {"Life 1.05 without its title", "a.life", "#D Name: Boat\n#P -1 -1\n**\n", false, {"Boat", "", ""}},
    {"Life 1.06", "a.lif", "#Life 1.06\n#D Name: Blinker\n0 0\n1 0\n2 0\n", false, {"Blinker", "", ""}},
    {"RLE", "a.lif", "x = 3, y = 3\nbo$2bo$3o!\n#N Glider\n#O Richard K. Guy\n#C A spaceship.\n#c Period 4.\n", false,
     {"Glider", "Richard K. Guy", "A spaceship. Period 4."}},
    {"RLE after comment lines, CRLF", "a.life", "#N Glider\r\n#C A spaceship.\r\n\r\nx = 3, y = 3\r\nbo$2bo$3o!\r\n",
     false, {"Glider", "", "A spaceship."}},
    {"a line that says nothing", "a.lif", "#N\n#C\n#D Name:\n#O Someone\n", false, {"", "Someone", ""}},
    {"the first of two names", "a.cells", "!Name: One\n!Name: Two\n", false, {"One", "", ""}},
    {"an unfinished last line is left out", "a.cells", "!Name: Block\n!Author: John Con", true, {"Block", "", ""}},
    {"no reader's extension", "a.rle", "#N Glider\nx = 3, y = 3\nbo$2bo$3o!\n", false, {}},
};

class Notes : public ::testing::TestWithParam<NoteCase> {};

TEST_P(Notes, FromText) {
    const NoteCase& c = GetParam();
    EXPECT_EQ(note_from_text(c.fname, QString::fromUtf8(c.text), c.cut), c.note);
}

INSTANTIATE_TEST_SUITE_P(Formats, Notes, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    // GoogleTest accepts only letters, digits and underscores in a parameter name, so "Life 1.06"
    // becomes "Life_1_06". The cast is needed because std::isalnum is undefined for a negative
    // char.
    for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

class NoteFiles : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(dir_.filePath(name));
        // Not ASSERT_TRUE, which can't be used in a function that returns a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The file is closed, and its buffer flushed, when it goes out of scope, so the bytes are
        // on disk before the caller reads them by the returned path.
        return file.fileName();
    }
    QTemporaryDir dir_;
};

TEST_F(NoteFiles, AByteOrderMarkChoosesTheEncoding) {
    // In UTF-16 a zero byte follows each ASCII character, so "!Name:" is found only if the mark is
    // heeded.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray bytes = utf16(QStringLiteral("!Name: Bloc\u00e0\nOO\n"));
    const auto note = read_pattern_note(write("b.cells", bytes));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->name, QStringLiteral("Bloc\u00e0"));
}

TEST_F(NoteFiles, OnlyTheFirstKilobytesAreRead) {
    // The filler and its line end take kNoteHeadBytes - 11 bytes. "!Name: In" and its line end are
    // 10 more, so that line is complete one byte before the limit.
    const QByteArray filler(Tessarin::kNoteHeadBytes - 12, '.');
    EXPECT_EQ(read_pattern_note(write("in.cells", filler + "\n!Name: In\nO\n"))->name, "In");
    // Here the limit falls right after "!Name: Past". The cut line is dropped rather than giving
    // the name "Past".
    EXPECT_FALSE(read_pattern_note(write("past.cells", filler + "\n!Name: Past the end\nO\n")));
}

TEST_F(NoteFiles, NoneWithoutARegularFileOrComments) {
    EXPECT_FALSE(read_pattern_note(write("bare.cells", "OO\nOO\n")));
    EXPECT_FALSE(read_pattern_note(dir_.filePath("missing.cells")));
    // Without this check a failed mkdir would leave a missing path, which the line above tests
    // already.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("dir.cells"));
    EXPECT_FALSE(read_pattern_note(dir_.filePath("dir.cells")));
    EXPECT_FALSE(read_pattern_note("/dev/null"));
}

}  // namespace

// Each file of the shipped library says, within what the tree reads of it,
// what pattern it is and something about it.
TEST(ShippedNotes, EveryPatternHasANameAndADescription) {
    int files = 0;
    for (QDirIterator it(TESSARIN_CELLS_DIR, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        // Files that no reader takes are passed over before they are counted.
        if (!Tessarin::format_for_file(path)) continue;
        ++files;
        const auto note = read_pattern_note(path);
        // Fatal, since the lines below dereference the note; the path tells which file failed.
        ASSERT_TRUE(note) << path.toStdString();
        EXPECT_FALSE(note->name.isEmpty()) << path.toStdString();
        EXPECT_FALSE(note->description.isEmpty()) << path.toStdString();
    }
    // An empty or wrong directory would otherwise pass without checking anything.
    EXPECT_GT(files, 0);
}
