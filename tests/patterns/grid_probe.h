#pragma once
// What the tests look at: the live cells and population of a grid, and
// files written for one test.

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

#include "grid_cells.h"

// Live cells of `grid` (the current one unless named), sorted by row, then column.
std::vector<Cell> live_cells(const life_data2& grid);
std::vector<Cell> live_cells();
// Fills data1 with a fixed random world, so a test sees whether a load
// cleared it or left it alone.
void fill_marker_world();
bool same_world(const void* grid_a, const void* grid_b);

void write_file(const QString& path, const QByteArray& bytes);
// OpenFile(path) throws a message naming the path and holding `reason`, and
// leaves the world as it was.
void expect_refused(const QString& path, const char* reason);
