// The catalogue: the "cells" directory as a tree of groups and pattern files.
// Directories are listed with the system's own calls, which give names as
// bytes: a name that is not valid UTF-8 is listed too, shown with its stray
// bytes replaced and tagged with its exact bytes (file_names.h).
//
// Links may lead to one directory by many paths (a loop, a lattice of links
// that doubles at every level) or into a tree without end for our purpose
// (/sys). So each directory is scanned once, at the first path the scan
// reaches it by, and the scan stops after so many entries or so much time,
// keeping what it has; a note at the end of the tree says what was left out.
#include "cells_file.h"

#include "file_names.h"
#include "pattern_formats.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>

namespace Tessarin {

namespace {

// The window waits for the scan: bounds that keep it well within a second
// and far above any pattern library.
constexpr size_t kMaxEntries = 100000;
constexpr std::chrono::milliseconds kMaxTime{500};

// A directory's device and inode: the same directory by any path.
using DirectoryId = std::pair<uint64_t, uint64_t>;

struct Entry {
    QByteArray path;  // the full path, as bytes
    QString name;     // the file name, decoded losslessly
    bool is_dir;      // what it resolves to, links followed
    bool is_file;
    DirectoryId id;
};

}  // namespace

struct CatalogueScan {
    std::set<DirectoryId> scanned;  // by any path
    size_t entries = 0;             // read so far
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + kMaxTime;
    std::vector<DirectoryId> reached_again;  // passed over, as scanned already
    std::set<DirectoryId> with_patterns;     // scanned, and gave nodes
    bool out_of_entries = false, out_of_time = false;

    bool stopped() const { return out_of_entries || out_of_time; }
    // Counts one more entry; false once the scan is over its bounds.
    bool take_entry() {
        out_of_entries = out_of_entries || ++entries > kMaxEntries;
        out_of_time = out_of_time || std::chrono::steady_clock::now() > deadline;
        return !stopped();
    }
};

namespace {

bool resolve(const QByteArray& path, struct stat& st) { return ::stat(path.constData(), &st) == 0; }

DirectoryId id_of(const struct stat& st) {
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// The entries of `dir` but "." and "..", hidden ones included, in the order
// of a file manager: by name ignoring case, ties by exact name, so the order
// never depends on how the file system lists them. A directory that cannot
// be listed lists as empty; one that the scan's bounds cut lists what was
// read of it.
std::vector<Entry> sorted_entries(const QByteArray& dir, CatalogueScan& scan) {
    std::vector<Entry> entries;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(dir.constData()), ::closedir);
    if (!listing)
        return entries;
    while (const dirent* d = ::readdir(listing.get())) {
        const QByteArray name(d->d_name);
        if (name == "." || name == "..")
            continue;
        if (!scan.take_entry())
            break;
        Entry e{dir + '/' + name, decode_file_name(name), false, false, {}};
        struct stat st {};
        if (resolve(e.path, st)) {
            e.is_dir = S_ISDIR(st.st_mode);
            e.is_file = S_ISREG(st.st_mode);
            e.id = id_of(st);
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
    return file.is_file && format_for_file(file.name);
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

// Leaves, without a tag, at the end of the tree, saying what the scan left
// out. A directory without patterns reached again leaves nothing out.
void append_left_out(const CatalogueScan& scan, std::vector<PatternNode>& colec) {
    const auto note = [&](const QString& text) { colec.push_back(PatternNode{text, std::nullopt, {}}); };
    const auto again = std::count_if(scan.reached_again.begin(), scan.reached_again.end(),
                                     [&](const DirectoryId& id) { return scan.with_patterns.count(id) != 0; });
    if (again == 1)
        note(QStringLiteral("(left out: 1 folder reached again through a link)"));
    else if (again > 1)
        note(QStringLiteral("(left out: %1 folders reached again through links)").arg(again));
    if (scan.out_of_entries)
        note(QStringLiteral("(left out: everything past the first %1 entries)").arg(kMaxEntries));
    else if (scan.out_of_time)
        note(QStringLiteral("(left out: everything not read within %1 s)").arg(kMaxTime.count() / 1000.0));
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
    CatalogueScan scan;
    scan.scanned.insert(id_of(st));
    const size_t before = colec.size();
    RegisterFiles(cells, colec, scan);
    if (colec.size() > before)
        scan.with_patterns.insert(id_of(st));
    append_left_out(scan, colec);
}

void CellsFile::RegisterFiles(const QByteArray& dir, std::vector<PatternNode>& colec, CatalogueScan& scan) {
    const std::vector<Entry> entries = sorted_entries(dir, scan);
    for (const Entry& sub : entries) {
        if (!sub.is_dir || scan.stopped())
            continue;
        if (!scan.scanned.insert(sub.id).second) {
            scan.reached_again.push_back(sub.id);
            continue;
        }
        PatternNode group{QStringLiteral(":: ") + shown_file_name(sub.name) + QStringLiteral(" ::"),
                          std::nullopt, {}};
        RegisterFiles(sub.path, group.children, scan);
        if (!group.children.empty()) {
            scan.with_patterns.insert(sub.id);
            colec.push_back(std::move(group));
        }
    }
    for (const Entry& file : entries)
        if (is_pattern_file(file))
            colec.push_back(PatternNode{shown_file_name(file.name), decode_file_name(file.path), {}});
}

}  // namespace Tessarin
