#pragma once
// The real pattern files the tests read: the shared corpus beside the
// repository (not part of it: a source package's build has none), the
// shipped library and the fixtures, listed one way.

#include <QDirIterator>
#include <QString>
#include <QStringList>

#include <string>

// Every file under `dir`, in its subfolders too, but the corpus's
// MANIFEST.md, sorted by path.
inline QStringList pattern_files_under(const QString& dir) {
    QStringList files;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.endsWith(QStringLiteral("/MANIFEST.md")))
            files << path;
    }
    files.sort();
    return files;
}

inline QStringList corpus_files() { return pattern_files_under(QStringLiteral(TESSARIN_CORPUS_DIR)); }

// Why a test of the corpus skips.
inline const std::string kNoCorpus = "needs the shared corpus folder (../shared/corpus beside the repository, "
                                     "or TESSARIN_CORPUS_DIR): none at " TESSARIN_CORPUS_DIR;
