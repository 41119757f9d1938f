#pragma once
// A load stopped midway: a watcher raises the stop flag as soon as the load
// reports its first bytes read, the load must give way, and it must have
// ended before reading all `size` bytes.
#include "cells_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

template <class Load>
void expect_stopped_midway(Load load, qint64 size) {
    std::atomic<bool> stop{false};
    Tessarin::LoadProgress progress;
    std::thread watcher([&] {
        while (progress.bytes_read.load() == 0)
            std::this_thread::yield();
        stop = true;
    });
    EXPECT_THROW(load(stop, progress), Tessarin::LoadAbandoned);
    watcher.join();
    EXPECT_EQ(progress.total_size.load(), size);
    EXPECT_LT(progress.bytes_read.load(), size);
}
