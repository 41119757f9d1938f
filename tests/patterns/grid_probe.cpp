/*
 * Turns the global grid data1 into values that tests can compare: a sorted cell list, or a
 * byte-for-byte match of two grids. The refusal check chains these helpers: it fills the world,
 * copies it, attempts the load, then compares, so a load that clears the grid before failing is
 * caught.
 */
#include "grid_probe.h"

#include "cells_file.h"
#include "life.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

std::vector<Cell> live_cells(const life_data2& grid) {
    std::vector<Cell> cells;
    for (int row = 0; row < 1024; ++row)
        for (int col = 0; col < 1024; ++col)
            if (grid.get(row, col) != 0)
                cells.push_back({row, col});
    return cells;
}

std::vector<Cell> live_cells() {
    return live_cells(*data1);
}

void fill_marker_world() {
    std::srand(12345);
    data1->set_random();
}

bool same_world(const void* grid_a, const void* grid_b) {
    return std::memcmp(grid_a, grid_b, sizeof(life_data2)) == 0;
}

void write_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

void expect_refused(const QString& path, const char* reason) {
    fill_marker_world();
    const life_data2 before = *data1;
    try {
        Tessarin::CellsFile::OpenFile(path);
        // ADD_FAILURE records the failure without throwing, so the world is still compared below
        // when OpenFile wrongly returns.
        ADD_FAILURE() << "no exception for " << path.toStdString();
    } catch (const std::exception& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(path.toStdString() + ": "), std::string::npos) << message;
        EXPECT_NE(message.find(reason), std::string::npos) << message;
    }
    EXPECT_TRUE(same_world(&before, data1)) << path.toStdString();
}
