// What a load tells a watcher while it runs: the file's size where the file
// says it, and the bytes read so far.
#include "cells_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using Tessarin::CellsFile;
using Tessarin::LoadAbandoned;
using Tessarin::LoadProgress;

namespace {

struct Told {
    const char* name;
    QByteArray content;
    bool via_proc;       // a link to a /proc file instead of `content`
    int64_t total_size;  // -1: unknown
    int64_t bytes_read;  // -1: some
};

class LoadProgressTable : public testing::TestWithParam<Told> {};

TEST_P(LoadProgressTable, TellsTheSizeAndTheBytesRead) {
    const Told& told = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("pattern.cells");
    if (told.via_proc) {
        ASSERT_TRUE(QFile::link("/proc/self/status", path));
    } else {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(told.content), told.content.size());
    }
    LoadProgress progress;
    CellsFile::OpenFile(path, {.progress = &progress});
    EXPECT_EQ(progress.total_size.load(), told.total_size);
    if (told.bytes_read >= 0)
        EXPECT_EQ(progress.bytes_read.load(), told.bytes_read);
    else
        EXPECT_GT(progress.bytes_read.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadProgressTable,
                         testing::Values(Told{"OneRow", "OOO\n", false, 4, 4},
                                         Told{"ManyChunks", QByteArray("O.O.O.O.\n").repeated(100'000), false,
                                              900'000, 900'000},
                                         // Nothing to tell of an empty file's size: it is read at once.
                                         Told{"Empty", "", false, -1, 0},
                                         // A /proc file says 0 but holds text.
                                         Told{"ProcFile", "", true, -1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A terabyte of holes: the count grows while the load runs, and a watcher
// that has seen enough stops it.
TEST(LoadProgress, GrowsDuringALoad) {
    QTemporaryDir dir;
    const QString path = dir.filePath("endless.lif");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(int64_t(1) << 40));
    }
    std::atomic<bool> stop{false};
    LoadProgress progress;
    std::thread watcher([&] {
        int64_t seen = 0;
        while (seen < (int64_t(8) << 20)) {
            const int64_t now = progress.bytes_read.load();
            EXPECT_GE(now, seen);
            seen = now;
            std::this_thread::yield();
        }
        stop = true;
    });
    EXPECT_THROW(CellsFile::OpenFile(path, {.stop = &stop, .progress = &progress}), LoadAbandoned);
    watcher.join();
    EXPECT_EQ(progress.total_size.load(), int64_t(1) << 40);
    EXPECT_GE(progress.bytes_read.load(), int64_t(8) << 20);
}

}  // namespace
