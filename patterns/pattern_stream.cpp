#include "pattern_stream.h"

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

PatternStream::PatternStream(QIODevice* device, const LoadContext& load) : device_(device), load_(load) {}

bool PatternStream::fill() {
    pos_ = 0;
    buf_.clear();
    // A chunk that ends inside a character may decode to nothing yet.
    while (buf_.isEmpty()) {
        const QByteArray bytes = readChunk();
        if (bytes.isEmpty())
            return fillFromEnd();
        buf_ = decode(bytes);
    }
    return true;
}

QByteArray PatternStream::readChunk() {
    load_.checkStop();
    QByteArray bytes = device_->read(kChunk);
    load_.tellRead(device_->pos());
    return bytes;
}

bool PatternStream::fillFromEnd() {
    if (ended_)
        return false;
    ended_ = true;
    buf_ = finish();
    return !buf_.isEmpty();
}

QString PatternStream::decode(const QByteArray& bytes) {
    if (!started_) {
        // As QTextStream chooses: by the mark, UTF-8 without one.
        started_ = true;
        if (const auto marked = QStringConverter::encodingForData(bytes))
            encoding_ = *marked;
        decoder_ = QStringDecoder(encoding_);
    }
    bytes_ += bytes.size();
    if (encoding_ != QStringConverter::Utf8)
        return decoder_(bytes);
    // The decoder must hold nothing between calls: it reads a character
    // that one call leaves unfinished wrongly in the next (losing the byte
    // after it), and not at all when the file ends. So a character that the
    // chunk breaks waits for the next one.
    const QByteArray text = held_.isEmpty() ? bytes : held_ + bytes;
    const qsizetype unfinished = unfinished_utf8(text);
    held_ = text.right(unfinished);
    return decodeUtf8(QByteArrayView(text).chopped(unfinished));
}

QString PatternStream::decodeUtf8(QByteArrayView text) {
    // A line end in the same call leaves the decoder holding nothing. Before
    // it, as before any byte that cannot continue it, an unfinished
    // character reads as U+FFFD for each of its bytes.
    QByteArray ended;
    ended.reserve(text.size() + 1);
    ended.append(text).append('\n');
    QString decoded = decoder_(ended);
    decoded.chop(1);
    return decoded;
}

QString PatternStream::finish() {
    if (encoding_ == QStringConverter::Utf8)
        return held_.isEmpty() ? QString() : decodeUtf8(held_);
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
