#pragma once
// One glider as each reader places it: plaintext rows from (100, 100),
// Life 1.05 and 1.06 around (512, 512), and a 3 x 3 RLE ("bo$2bo$3o!")
// centred.
#include "grid_cells.h"

#include <vector>

inline const std::vector<Cell> kGlider100 = {{100, 101}, {101, 102}, {102, 100}, {102, 101}, {102, 102}};
inline const std::vector<Cell> kGlider512 = {{512, 513}, {513, 514}, {514, 512}, {514, 513}, {514, 514}};
inline const std::vector<Cell> kGliderRle = {{510, 511}, {511, 512}, {512, 510}, {512, 511}, {512, 512}};
