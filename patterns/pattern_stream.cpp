#include "pattern_stream.h"

#include "cells_file.h"
#include "load_progress.h"

#include <QIODevice>

namespace Tessarin {

namespace {
// Characters decoded per read: large enough to amortise the calls, small
// enough that a big file is never held whole and a stop request is seen
// within milliseconds.
constexpr qint64 kChunk = 1 << 16;
}  // namespace

PatternStream::PatternStream(QIODevice* device, const std::atomic<bool>& abandon, LoadProgress* progress)
    : stream_(device), abandon_(abandon), progress_(progress) {}

bool PatternStream::fill() {
    if (abandon_.load(std::memory_order_relaxed))
        throw LoadAbandoned();
    buf_ = stream_.read(kChunk);
    pos_ = 0;
    if (progress_)
        progress_->bytes_read.store(stream_.device()->pos(), std::memory_order_relaxed);
    return !buf_.isEmpty();
}

void PatternStream::skipPendingLf() {
    if (!after_cr_)
        return;
    if (pos_ < buf_.size() || fill()) {
        after_cr_ = false;
        if (buf_.at(pos_) == u'\n')
            ++pos_;
    }
}

bool PatternStream::readLinePiece(LinePiece& piece) {
    skipPendingLf();
    if (pos_ >= buf_.size() && !fill()) {
        // The text ended inside a line: close it with an empty last piece.
        piece = {QStringView(), true};
        const bool open_line = in_line_;
        in_line_ = false;
        return open_line;
    }
    const QStringView rest = QStringView(buf_).mid(pos_);
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const char16_t c = rest[i].unicode();
        if (c > u'\r' || (c != u'\n' && c != u'\r'))
            continue;
        piece = {rest.left(i), true};
        pos_ += i + 1;
        after_cr_ = c == u'\r';
        in_line_ = false;
        return true;
    }
    piece = {rest, false};
    pos_ = buf_.size();
    in_line_ = true;
    return true;
}

QStringView PatternStream::readPiece() {
    skipPendingLf();
    if (pos_ >= buf_.size() && !fill())
        return {};
    const QStringView rest = QStringView(buf_).mid(pos_);
    pos_ = buf_.size();
    return rest;
}

}  // namespace Tessarin
