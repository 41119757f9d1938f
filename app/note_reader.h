#pragma once
// Reads the notes of pattern files (pattern_note.h) on a thread of its own
// and hands each to the window's thread: a slow file, or a great many,
// never holds up the window.

#include "background_thread.h"
#include "pattern_note.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QObject;

namespace Tessarin {

class NoteReader {
public:
    // Called on the thread of the reader's context with the position of a
    // file in the list and its note; never for a file without one.
    using Deliver = std::function<void(qsizetype index, const PatternNote& note)>;

    // Starts reading the notes of `paths`, in order, for `context`, which
    // must outlive the reader.
    NoteReader(QObject* context, QStringList paths, Deliver deliver);
    NoteReader(const NoteReader&) = delete;
    NoteReader& operator=(const NoteReader&) = delete;
    // Delivers nothing more, and stops at the next file; the thread is
    // let go if it does not end within a moment.
    ~NoteReader();

private:
    struct Shared {
        std::mutex mutex;
        QObject* context;  // null once the reader is gone
        std::atomic<bool> stop{false};
    };

    std::shared_ptr<Shared> shared_;
    std::unique_ptr<BackgroundThread> thread_;
};

}  // namespace Tessarin
