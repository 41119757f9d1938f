// Loading one pattern file into the current grid.
#include "cells_file.h"

#include "pattern_formats.h"
#include "regular_file.h"

#include <QFile>

namespace Tessarin {

void CellsFile::OpenFile(const QString& fname) {
    OpenFile(fname, LoadContext{});
}

void CellsFile::OpenFile(const QString& fname, const LoadContext& load) {
    load.checkStop();
    QFile file;
    open_regular_file(fname, file);
    // A /proc file says 0 whatever it holds.
    load.tellSize(file.size() > 0 ? file.size() : -1);
    ReadDevice(file, fname, load);
    if (file.error() != QFileDevice::NoError)
        refuse_file(fname, file.errorString());
}

}  // namespace Tessarin
