// Placeholder until the readers land: opens the file and clears the grid.
#include "cells_file.h"

#include "life.h"

#include <QFile>

#include <stdexcept>

namespace Tessarin {

void CellsFile::OpenFile(const QString& fname) {
    QFile file(fname);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error((fname + ": " + file.errorString()).toStdString());
    data1->set_clear();
}

void CellsFile::RegisterFiles(std::vector<PatternNode>&) {}

}  // namespace Tessarin
