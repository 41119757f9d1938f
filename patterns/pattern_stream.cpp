#include "pattern_stream.h"

namespace Tessarin {

namespace {
// Characters decoded per read: large enough to amortise the calls, small
// enough that a big file is never held whole.
constexpr qint64 kChunk = 1 << 16;
}  // namespace

PatternStream::PatternStream(QIODevice* device) : stream_(device) {}

bool PatternStream::fill() {
    QString more = stream_.read(kChunk);
    if (more.isEmpty())
        return false;
    if (pos_ > 0) {
        buf_.remove(0, pos_);
        pos_ = 0;
    }
    buf_ += more;
    return true;
}

bool PatternStream::atEnd() {
    return pos_ >= buf_.size() && !fill();
}

QString PatternStream::readLine() {
    qsizetype scanned = pos_;
    for (;;) {
        for (qsizetype i = scanned; i < buf_.size(); ++i) {
            const QChar c = buf_.at(i);
            if (c != u'\n' && c != u'\r')
                continue;
            QString line = buf_.mid(pos_, i - pos_);
            pos_ = i + 1;
            // A CR may be the first half of a CRLF split across two chunks.
            if (c == u'\r' && (pos_ < buf_.size() || fill()) && buf_.at(pos_) == u'\n')
                ++pos_;
            return line;
        }
        scanned = buf_.size() - pos_;
        const qsizetype start = pos_;
        if (!fill()) {
            QString line = buf_.mid(start);
            pos_ = buf_.size();
            return line;
        }
        scanned += pos_;  // fill() may have moved the unread text to the front
    }
}

QString PatternStream::readPiece() {
    if (pos_ < buf_.size()) {
        QString piece = buf_.mid(pos_);
        buf_.clear();
        pos_ = 0;
        return piece;
    }
    return stream_.read(kChunk);
}

}  // namespace Tessarin
