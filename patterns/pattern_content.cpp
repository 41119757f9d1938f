// Reading a pattern whose format its content tells: a paste, or a dropped
// file whose extension selects no reader.
#include "cells_file.h"

#include <stdexcept>

namespace Tessarin {

void CellsFile::OpenText(const QString&, const std::atomic<bool>&, LoadProgress*) {
    throw std::runtime_error("Pasting a pattern is not built yet.");
}

void CellsFile::OpenDroppedFile(const QString& fname, const std::atomic<bool>& abandon, LoadProgress* progress) {
    if (progress)
        OpenFile(fname, abandon, *progress);
    else
        OpenFile(fname, abandon);
}

}  // namespace Tessarin
