#include "note_reader.h"

#include <QMetaObject>
#include <QObject>

#include <chrono>

namespace Tessarin {

namespace {

// A note is at most a few kilobytes of one file: reading it takes far less.
constexpr std::chrono::milliseconds kStopGrace{100};

}  // namespace

NoteReader::NoteReader(QObject* context, QStringList paths, Deliver deliver) : shared_(std::make_shared<Shared>()) {
    shared_->context = context;
    // The thread holds the shared state itself, so a thread let go at the
    // end touches nothing that was freed.
    thread_ = std::make_unique<BackgroundThread>(
        [shared = shared_, paths = std::move(paths), deliver = std::move(deliver)] {
            for (qsizetype i = 0; i < paths.size() && !shared->stop.load(); ++i) {
                std::optional<PatternNote> note = read_pattern_note(paths[i]);
                if (!note) continue;
                // Under the lock, so that the context cannot go in between.
                std::lock_guard lock(shared->mutex);
                if (!shared->context) return;
                QMetaObject::invokeMethod(
                    shared->context, [deliver, i, note = std::move(*note)] { deliver(i, note); },
                    Qt::QueuedConnection);
            }
        });
}

NoteReader::~NoteReader() {
    shared_->stop = true;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->context = nullptr;
    }
    thread_->finish(kStopGrace);
}

}  // namespace Tessarin
