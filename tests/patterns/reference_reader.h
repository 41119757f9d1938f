#pragma once
// An independent reading of pattern files for the corpus test: plain C++ on
// the file's bytes (ASCII content, an optional UTF-8 byte-order mark), no
// Qt and none of the reader's code. Gives the set of live cells the file
// must load as.

#include <string>
#include <vector>

// 1024 * 1024 flags, index row * 1024 + col.
using ReferenceGrid = std::vector<char>;

// `extension` lower case with its period, e.g. ".lif".
ReferenceGrid reference_reading(const std::string& bytes, const std::string& extension);
