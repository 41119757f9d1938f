// The catalogue: the "cells" directory as a tree of groups and pattern files.
// Directories are listed with the system's own calls, which give names as
// bytes: a name that is not valid UTF-8 is listed too, shown with its stray
// bytes replaced and tagged with its exact bytes (file_names.h).
#include "cells_file.h"

#include "file_names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace Tessarin {

namespace {

struct Entry {
    QByteArray path;  // the full path, as bytes
    QString name;     // the file name, decoded losslessly
    bool is_dir;      // what it resolves to, links followed
    bool is_file;
};

bool resolve(const QByteArray& path, struct stat& st) { return ::stat(path.constData(), &st) == 0; }

// The entries of `dir` but "." and "..", hidden ones included, in the order
// of a file manager: by name ignoring case, ties by exact name, so the order
// never depends on how the file system lists them. A directory that cannot
// be listed lists as empty.
std::vector<Entry> sorted_entries(const QByteArray& dir) {
    std::vector<Entry> entries;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(dir.constData()), ::closedir);
    if (!listing)
        return entries;
    while (const dirent* d = ::readdir(listing.get())) {
        const QByteArray name(d->d_name);
        if (name == "." || name == "..")
            continue;
        Entry e{dir + '/' + name, decode_file_name(name), false, false};
        struct stat st {};
        if (resolve(e.path, st)) {
            e.is_dir = S_ISDIR(st.st_mode);
            e.is_file = S_ISREG(st.st_mode);
        }
        entries.push_back(std::move(e));
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const int folded = QString::compare(a.name, b.name, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.name < b.name;
    });
    return entries;
}

// Only what OpenFile can read: a regular file, or a link that resolves to
// one (not a FIFO, device, directory or broken link), with a reader's
// extension.
bool is_pattern_file(const Entry& file) {
    const QString ext = CellsFile::LowerExtension(file.name);
    return file.is_file && (ext == u".cells" || ext == u".life" || ext == u".lif");
}

// The working directory as bytes; empty when it cannot be had.
QByteArray working_directory() {
    for (size_t size = 4096; size <= (size_t{1} << 20); size *= 4) {
        QByteArray buffer(static_cast<qsizetype>(size), '\0');
        if (::getcwd(buffer.data(), size) != nullptr)
            return QByteArray(buffer.constData());
        if (errno != ERANGE)
            break;
    }
    return {};
}

}  // namespace

void CellsFile::RegisterFiles(std::vector<PatternNode>& colec) {
    const QByteArray cwd = working_directory();
    if (cwd.isEmpty())
        return;
    const QByteArray cells = cwd + (cwd.endsWith('/') ? "cells" : "/cells");
    struct stat st {};
    if (!resolve(cells, st) || !S_ISDIR(st.st_mode))
        return;
    std::vector<DirectoryId> open_dirs;
    RegisterFiles(cells, colec, open_dirs);
}

void CellsFile::RegisterFiles(const QByteArray& dir, std::vector<PatternNode>& colec,
                              std::vector<DirectoryId>& open_dirs) {
    struct stat st {};
    if (!resolve(dir, st))
        return;
    const DirectoryId id{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    if (std::find(open_dirs.begin(), open_dirs.end(), id) != open_dirs.end())
        return;
    open_dirs.push_back(id);
    const std::vector<Entry> entries = sorted_entries(dir);
    for (const Entry& sub : entries) {
        if (!sub.is_dir)
            continue;
        PatternNode group{QStringLiteral(":: ") + shown_file_name(sub.name) + QStringLiteral(" ::"),
                          std::nullopt, {}};
        RegisterFiles(sub.path, group.children, open_dirs);
        if (!group.children.empty())
            colec.push_back(std::move(group));
    }
    for (const Entry& file : entries)
        if (is_pattern_file(file))
            colec.push_back(PatternNode{shown_file_name(file.name), decode_file_name(file.path), {}});
    open_dirs.pop_back();
}

}  // namespace Tessarin
