// Files that cannot be read or are not files: each is refused with a message
// naming it and the reason, and the world stays as it was. A load can be
// abandoned.
#include "cells_file.h"
#include "grid_probe.h"
#include "life.h"
#include "reference_reader.h"
#include "stopped_midway.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <functional>

using Tessarin::CellsFile;

namespace {

struct Refused {
    const char* name;
    // Makes the thing to open inside `dir` and returns its path.
    std::function<QString(const QDir& dir)> make;
    const char* reason;
};

QString fifo(const QDir& dir) {
    const QString path = dir.filePath("pipe.lif");
    EXPECT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
}

QString folder(const QDir& dir) {
    EXPECT_TRUE(dir.mkdir("folder.lif"));
    return dir.filePath("folder.lif");
}

// A link named `name` to what `target` makes.
std::function<QString(const QDir&)> link_to(const char* name, std::function<QString(const QDir&)> target) {
    return [=](const QDir& dir) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(QFile::link(target(dir), path));
        return path;
    };
}

std::function<QString(const QDir&)> fixed(const char* path) {
    return [=](const QDir&) { return QString::fromLatin1(path); };
}

const Refused kRefused[] = {
    {"Missing", [](const QDir& dir) { return dir.filePath("gone.cells"); }, "No such file"},
    {"BrokenLink", link_to("broken.lif", [](const QDir& dir) { return dir.filePath("gone"); }), "No such file"},
    {"Fifo", fifo, "not a regular file (a named pipe)"},
    {"LinkToFifo", link_to("x.lif", fifo), "not a regular file (a named pipe)"},
    {"DevZero", fixed("/dev/zero"), "not a regular file (a device)"},
    {"DevNull", fixed("/dev/null"), "not a regular file (a device)"},
    {"LinkToDevZero", link_to("z.cells", fixed("/dev/zero")), "not a regular file (a device)"},
    {"LinkToDevNull", link_to("n.life", fixed("/dev/null")), "not a regular file (a device)"},
    {"Directory", folder, "not a regular file (a directory)"},
    {"LinkToDirectory", link_to("d.cells", folder), "not a regular file (a directory)"},
};

void PrintTo(const Refused& r, std::ostream* os) { *os << r.name; }

class RefusedFile : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedFile, ThrowsNamingItAndLeavesTheWorld) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = GetParam().make(QDir(dir.path()));
    expect_refused(path, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(OpenFile, RefusedFile, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// Files that once broke a reader, or were made to: each loads under every
// extension, an upper-case one too, with the cells the reference reading
// of that extension gives.
TEST(OpenFile, HostileFixturesLoadUnderEveryExtension) {
    const QDir fixtures(QStringLiteral(TESSARIN_FIXTURES_DIR));
    const QStringList names = fixtures.entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    QTemporaryDir dir;
    static life_data2 expected;
    for (const QString& name : names) {
        QFile fixture(fixtures.filePath(name));
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        const QByteArray bytes = fixture.readAll();
        for (const char* ext : {".cells", ".lif", ".LIFE"}) {
            const QString copy = dir.filePath(name + ext);
            ASSERT_TRUE(QFile::copy(fixtures.filePath(name), copy));
            EXPECT_NO_THROW(CellsFile::OpenFile(copy)) << copy.toStdString();
            reference_reading(bytes, QString::fromLatin1(ext).toLower(), expected);
            EXPECT_EQ(live_cells(), live_cells(expected)) << copy.toStdString();
        }
    }
}

TEST(OpenFile, FlagRaisedBeforehandLeavesTheWorld) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.cells");
    write_file(path, "OOO\n");
    fill_marker_world();
    const life_data2 before = *data1;
    const std::atomic<bool> abandon{true};
    EXPECT_THROW(CellsFile::OpenFile(path, {.stop = &abandon}), Tessarin::LoadAbandoned);
    EXPECT_TRUE(same_world(&before, data1));
}

TEST(OpenFile, FlagRaisedDuringALoadEndsIt) {
    // A 64 GiB file without blocks on disk: one endless line of NULs that
    // would take minutes to read to its end.
    QTemporaryDir dir;
    const QString path = dir.filePath("endless.cells");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.write("O") == 1 && file.resize(qint64{64} << 30));
    file.close();
    expect_stopped_midway([&](const std::atomic<bool>& stop, Tessarin::LoadProgress& progress) {
        CellsFile::OpenFile(path, {.stop = &stop, .progress = &progress});
    }, qint64{64} << 30);
}

}  // namespace
