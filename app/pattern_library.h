#pragma once
// Where the tree's patterns come from: the working directory's "cells", as
// the catalogue lists it; where there is none, the library installed with
// the program in its place, so that the program started from a terminal in
// any folder still offers the patterns that come with it.

#include <QStringList>

#include <vector>

namespace Tessarin {

struct PatternNode;

// The places an installed library may be, in the order they are tried: the
// share folder of the program's own install, then each folder of
// $XDG_DATA_DIRS (by default /usr/local/share and /usr/share).
QStringList installed_library_folders();

// Appends the catalogue of the working directory's "cells"; when there is
// no such directory, that of the first installed library that exists.
void register_pattern_library(std::vector<PatternNode>& colec);

}  // namespace Tessarin
