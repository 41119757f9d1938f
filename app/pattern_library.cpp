#include "pattern_library.h"

#include "cells_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace Tessarin {

QStringList installed_library_folders() {
    // The build names the library's place relative to the program's
    // folder, so it holds for any prefix the install is moved to.
    QStringList folders{QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' +
                                        QStringLiteral(TESSARIN_LIBRARY_FROM_PROGRAM))};
    QString data_dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (data_dirs.isEmpty())
        data_dirs = QStringLiteral("/usr/local/share:/usr/share");
    // Relative entries are invalid there and are passed over.
    for (const QString& dir : data_dirs.split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            folders << QDir::cleanPath(dir + QStringLiteral("/tessarin/cells"));
    return folders;
}

void register_pattern_library(std::vector<PatternNode>& colec) {
    if (CellsFile::RegisterFolder("cells", colec))
        return;
    for (const QString& folder : installed_library_folders())
        if (CellsFile::RegisterFolder(QFile::encodeName(folder), colec))
            return;
}

}  // namespace Tessarin
