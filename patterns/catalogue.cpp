// The catalogue: the "cells" directory as a tree of groups and pattern files.
#include "cells_file.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace Tessarin {

namespace {

// The order of a file manager: by name ignoring case, ties by exact name so
// the order never depends on how the file system lists them.
QFileInfoList sorted_entries(const QDir& dir, QDir::Filters filters) {
    QFileInfoList entries = dir.entryInfoList(filters | QDir::Hidden | QDir::NoDotAndDotDot,
                                              QDir::Unsorted);
    std::sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const int folded = QString::compare(a.fileName(), b.fileName(), Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.fileName() < b.fileName();
    });
    return entries;
}

// Only what OpenFile can read: a regular file, or a link that resolves to
// one (not a FIFO, device, directory or broken link), with a reader's
// extension.
bool is_pattern_file(const QFileInfo& file) {
    const QString ext = CellsFile::LowerExtension(file.fileName());
    return file.isFile() && (ext == u".cells" || ext == u".life" || ext == u".lif");
}

}  // namespace

void CellsFile::RegisterFiles(std::vector<PatternNode>& colec) {
    const QFileInfo cells(QDir::current(), QStringLiteral("cells"));
    if (!cells.isDir())
        return;
    QStringList open_dirs;
    RegisterFiles(cells, colec, open_dirs);
}

void CellsFile::RegisterFiles(const QFileInfo& info, std::vector<PatternNode>& colec,
                              QStringList& open_dirs) {
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || open_dirs.contains(canonical))
        return;
    open_dirs.append(canonical);
    // A directory that cannot be listed lists as empty and so leaves no trace.
    const QDir dir(info.absoluteFilePath());
    for (const QFileInfo& sub : sorted_entries(dir, QDir::Dirs)) {
        // The Dirs filter also passes links to FIFOs and devices.
        if (!sub.isDir())
            continue;
        PatternNode group{QStringLiteral(":: ") + sub.fileName() + QStringLiteral(" ::"),
                          std::nullopt, {}};
        RegisterFiles(sub, group.children, open_dirs);
        if (!group.children.empty())
            colec.push_back(std::move(group));
    }
    for (const QFileInfo& file : sorted_entries(dir, QDir::Files))
        if (is_pattern_file(file))
            colec.push_back(PatternNode{file.fileName(), file.absoluteFilePath(), {}});
    open_dirs.removeLast();
}

}  // namespace Tessarin
