#include "pattern_stream.h"

#include "cells_file.h"
#include "load_progress.h"

#include <QIODevice>

namespace Tessarin {

namespace {
// Bytes decoded per read: large enough to amortise the calls, small enough
// that a big file is never held whole and a stop request is seen within
// milliseconds. QTextStream reads as much; text decoded 64 KiB at a time
// was scanned about 10 % slower, its lines no longer in the nearest cache.
constexpr qint64 kChunk = 1 << 14;

// How many bytes at the end of `bytes` begin a UTF-8 character that they do
// not finish.
qsizetype unfinished_utf8(QByteArrayView bytes) {
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((b & 0xC0) == 0x80)
            continue;  // a continuation byte
        const qsizetype length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

}  // namespace

PatternStream::PatternStream(QIODevice* device, const std::atomic<bool>& abandon, LoadProgress* progress)
    : device_(device), abandon_(abandon), progress_(progress) {}

bool PatternStream::fill() {
    pos_ = 0;
    buf_.clear();
    // A chunk that ends inside a character may decode to nothing yet.
    while (buf_.isEmpty()) {
        if (abandon_.load(std::memory_order_relaxed))
            throw LoadAbandoned();
        const QByteArray bytes = device_->read(kChunk);
        if (progress_)
            progress_->bytes_read.store(device_->pos(), std::memory_order_relaxed);
        if (bytes.isEmpty()) {
            if (ended_)
                return false;
            ended_ = true;
            buf_ = finish();
            return !buf_.isEmpty();
        }
        if (!started_) {
            // As QTextStream chooses: by the mark, UTF-8 without one.
            started_ = true;
            if (const auto marked = QStringConverter::encodingForData(bytes))
                encoding_ = *marked;
            decoder_ = QStringDecoder(encoding_);
        }
        bytes_ += bytes.size();
        // The decoder is handed whole UTF-8 characters only: one that it
        // held between chunks would come out differently where it is broken
        // (an unfinished one loses the byte after it), and not at all at the end.
        const QByteArray text = held_.isEmpty() ? bytes : held_ + bytes;
        const qsizetype unfinished = encoding_ == QStringConverter::Utf8 ? unfinished_utf8(text) : 0;
        held_ = text.right(unfinished);
        buf_ = decoder_(QByteArrayView(text).chopped(unfinished));
    }
    return true;
}

QString PatternStream::finish() {
    if (encoding_ == QStringConverter::Utf8) {
        // Mid-file, the byte after an unfinished UTF-8 character makes each
        // of its bytes U+FFFD; here a line end is that byte, and is not kept.
        if (held_.isEmpty())
            return {};
        QString tail = decoder_(held_ + '\n');
        tail.chop(1);
        return tail;
    }
    // UTF-16 and UTF-32, whose marks are one unit long: bytes short of a unit.
    const bool utf16 = encoding_ == QStringConverter::Utf16 || encoding_ == QStringConverter::Utf16LE ||
                       encoding_ == QStringConverter::Utf16BE;
    const qint64 unit = utf16 ? 2 : 4;
    return bytes_ % unit != 0 ? QString(QChar::ReplacementCharacter) : QString();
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
