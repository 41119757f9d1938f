// A file dropped on the window: read as loading it reads it when its
// extension selects a reader, by its content otherwise; only regular files.
#include "cells_file.h"
#include "glider_cells.h"
#include "grid_probe.h"
#include "life.h"
#include "stopped_midway.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cctype>
#include <string>

using Tessarin::CellsFile;

namespace {


const QByteArray kPlaintext = "!Name: Glider\n.O\n..O\nOOO\n";
const QByteArray kLife105 = "#Life 1.05\n#P 0 0\n.*\n..*\n***\n";
const QByteArray kLife106 = "#Life 1.06\n1 0\n2 1\n0 2\n1 2\n2 2\n";
// CRLF line ends and two # lines before the header, so a case using this text also depends on both
// being accepted. The body reads as one dead and one live cell, two dead and one live, then three
// live.
const QByteArray kRle = "#N Glider\r\n#C A comment\r\nx = 3, y = 3, rule = B3/S23\r\nbo$2bo$3o!\r\n";

// Writes the byte-order mark, then each char as its low byte followed by a zero, so "x" becomes 78
// 00. That is right only for ASCII input, and it ends at the first NUL.
QByteArray utf16le_with_mark(const char* text) {
    QByteArray bytes("\xFF\xFE", 2);
    for (const char* c = text; *c; ++c)
        bytes.append(*c).append('\0');
    return bytes;
}

// The cells must be listed by row, then column: live_cells() returns them sorted and the vectors
// are compared in order. An empty list means the load must leave a cleared world.
struct Dropped {
    const char* name;
    QByteArray content;
    std::vector<Cell> cells;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failures instead of
// the struct's raw bytes.
void PrintTo(const Dropped& d, std::ostream* os) { *os << d.name; }

class DroppedFile : public testing::TestWithParam<Dropped> {};

TEST_P(DroppedFile, LoadsAsItsExtensionOrElseItsContentSays) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromUtf8(GetParam().name));
    write_file(path, GetParam().content);
    // Without live cells beforehand, the cases that expect an empty world would pass even if the
    // load did nothing.
    fill_marker_world();
    ASSERT_NO_THROW(CellsFile::OpenDroppedFile(path));
    EXPECT_EQ(live_cells(), GetParam().cells);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DroppedFile,
    testing::Values(Dropped{"glider.cells", kPlaintext, kGlider100}, Dropped{"glider.lif", kLife105, kGlider512},
                    Dropped{"glider.life", kRle, kGliderRle}, Dropped{"glider.LIF", kLife106, kGlider512},
                    Dropped{"glider.rle", kRle, kGliderRle}, Dropped{"glider.txt", kPlaintext, kGlider100},
                    Dropped{"glider", kLife106, kGlider512}, Dropped{"glider.RLE", kLife105, kGlider512},
                    // The content tells, not a misleading name.
                    Dropped{"glider.rle.txt", kPlaintext, kGlider100},
                    Dropped{"glider-utf16.rle", utf16le_with_mark("x = 3, y = 3\nbo$2bo$3o!\n"), kGliderRle},
                    // A reader's extension reads as loading the file does: "*" is
                    // dead in plaintext, and an empty Life file loads cleared.
                    Dropped{"stars.cells", ".*\n..*\n***\n", {}}, Dropped{"empty.lif", "", {}}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in a parameter's name, and each
        // must be unique in the suite: "glider.rle.txt" becomes glider_rle_txt. A new file name
        // must still differ from the others after this replacement.
        std::string name;
        for (const char* c = info.param.name; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// The reason is the whole message after the path and ": ", not a fragment of it.
struct Refused {
    const char* name;   // made by make() in the test's folder
    void (*make)(const QString& path);
    const char* reason;
    bool untouched;  // the world as it was; otherwise the caller restores it
};

void PrintTo(const Refused& r, std::ostream* os) { *os << r.name; }

void nothing(const QString&) {}
// A failed ASSERT here returns from this helper only; the test that called it goes on.
void fifo(const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }
void directory(const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }
void empty(const QString& path) { write_file(path, ""); }
void words(const QString& path) { write_file(path, "Hello, world\nno pattern here\n"); }
// The length is given because the bytes hold zeros: taken as a C string, the array would end after
// 8 of its 16 bytes.
void png(const QString& path) { write_file(path, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)); }
// Holes: a file over the bound that takes no room on the disk.
void over_bound(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("O\n") == 2);
    // One byte over is the smallest size refused; AtTheBoundIsReadUntilStopped takes the bound
    // itself.
    ASSERT_TRUE(file.resize(CellsFile::kMostPatternText + 1));
}

class RefusedDrop : public testing::TestWithParam<Refused> {};

TEST_P(RefusedDrop, SaysWhyNamingTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromUtf8(GetParam().name));
    GetParam().make(path);
    fill_marker_world();
    // Copied after the fill and before the load, since the load works on data1 itself.
    const life_data2 before = *data1;
    try {
        CellsFile::OpenDroppedFile(path);
        ADD_FAILURE() << "no exception";
    } catch (const Tessarin::LoadAbandoned&) {
        // No stop flag was passed, so an abandoned load is reported apart from a refusal with the
        // wrong text.
        ADD_FAILURE() << "abandoned";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), path.toStdString() + ": " + GetParam().reason);
    }
    // For the cases marked false nothing is checked about the world, only the message.
    if (GetParam().untouched) {
        EXPECT_TRUE(same_world(&before, data1));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedDrop,
    testing::Values(Refused{"missing.rle", nothing, "No such file or directory", true},
                    Refused{"missing.lif", nothing, "No such file or directory", true},
                    // A FIFO is never opened for reading: no writer, no hang.
                    Refused{"pipe.rle", fifo, "not a regular file (a named pipe)", true},
                    Refused{"pipe", fifo, "not a regular file (a named pipe)", true},
                    Refused{"pipe.cells", fifo, "not a regular file (a named pipe)", true},
                    Refused{"folder.rle", directory, "not a regular file (a directory)", true},
                    Refused{"folder.lif", directory, "not a regular file (a directory)", true},
                    Refused{"empty.rle", empty, "not a pattern: the file is empty", false},
                    Refused{"words.txt", words, "not a pattern: no live cell is set", false},
                    Refused{"picture.png", png, "not a pattern: binary data, not text", true},
                    Refused{"huge.rle", over_bound, "too large to be read as a pattern (over 64 MiB)", true}),
    [](const auto& info) {
        std::string name;
        for (const char* c = info.param.name; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// A file of the bound is read, and a stop raised during the reading ends it.
TEST(DroppedFile, AtTheBoundIsReadUntilStopped) {
    QTemporaryDir dir;
    const QString path = dir.filePath("long.txt");
    {
        // The inner block closes the file, so that its full length is on disk before the load
        // opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("O\n") == 2);
        ASSERT_TRUE(file.resize(CellsFile::kMostPatternText));
    }
    // The lambda only hands the flag and the progress on to the load; it sees the flag as const
    // and cannot raise it.
    expect_stopped_midway([&](const std::atomic<bool>& stop, Tessarin::LoadProgress& progress) {
        CellsFile::OpenDroppedFile(path, {.stop = &stop, .progress = &progress});
    }, CellsFile::kMostPatternText);
}

TEST(DroppedFile, FlagRaisedBeforehandLeavesTheWorld) {
    QTemporaryDir dir;
    // One name for each route: ".rle" is read by content, ".cells" by the reader its extension
    // selects.
    for (const char* name : {"a.rle", "a.cells"}) {
        const QString path = dir.filePath(name);
        write_file(path, "OOO\n");
        // Filled anew for each name, so one round's outcome cannot hide the other's.
        fill_marker_world();
        const life_data2 before = *data1;
        const std::atomic<bool> stop{true};
        EXPECT_THROW(CellsFile::OpenDroppedFile(path, {.stop = &stop}), Tessarin::LoadAbandoned) << name;
        EXPECT_TRUE(same_world(&before, data1)) << name;
    }
}

}  // namespace
