#pragma once
// A pattern file as text: decoded as QTextStream decodes it (UTF-8 unless a
// byte-order mark at the start names UTF-16 or UTF-32), a chunk of 16,384
// bytes at a time, and cut into lines at CR, LF or CRLF. A line is handed
// out in pieces, never more than one chunk, so a file that is one endless
// line is never held whole. QTextStream's own readLine would hold it, and
// keeps a lone CR inside the line, which would glue the rows of an old Mac
// file together. A character that the file ends inside reads as it would
// mid-file, where QTextStream drops it (see finish()).
// Before every chunk the load's stop flag is looked at: a raised flag ends
// the reading with LoadAbandoned, and the bytes taken from the device so far
// are told to the load's progress.

#include "load_context.h"

#include <QString>
#include <QStringView>
#include <QStringDecoder>

class QIODevice;

namespace Tessarin {

struct LinePiece {
    QStringView text;  // valid until the next read from the stream
    bool last;         // the line ends after this piece
};

class PatternStream {
public:
    PatternStream(QIODevice* device, const LoadContext& load);

    // The next piece of the current line, or of the next line when the
    // current one has ended. Every line, an empty one too, ends with a piece
    // marked last. False once the text holds no further line.
    bool readLinePiece(LinePiece& piece);
    // The rest of the text after the current line end, one piece per call;
    // empty once it is all read.
    QStringView readPiece();

private:
    // Replaces the buffer by the next decoded chunk; false at the end.
    bool fill();
    // The next chunk of bytes, empty at the end, after a look at the stop
    // flag; the bytes read so far are told to the progress.
    QByteArray readChunk();
    // The device has ended: the buffer gets, once, what the bytes of a
    // character left unfinished read as; false when that is nothing.
    bool fillFromEnd();
    // A chunk's text, in the encoding its first chunk chose.
    QString decode(const QByteArray& bytes);
    // What the bytes of a character left unfinished at the end read as.
    QString finish();
    // UTF-8 `text`, which ends at a character boundary.
    QString decodeUtf8(QByteArrayView text);
    // Steps over the LF of a CRLF whose CR ended the previous line.
    void skipPendingLf();

    QIODevice* device_;
    QStringConverter::Encoding encoding_ = QStringConverter::Utf8;
    QStringDecoder decoder_{QStringConverter::Utf8};
    bool started_ = false;  // the first chunk, which may hold a byte-order mark, was read
    bool ended_ = false;
    qint64 bytes_ = 0;  // taken from the device
    QByteArray held_;   // the start of a UTF-8 character that the last chunk ended inside
    const LoadContext load_;
    QString buf_;
    qsizetype pos_ = 0;
    bool in_line_ = false;  // pieces of an unfinished line were handed out
    bool after_cr_ = false;  // the last line ended at a CR
};

}  // namespace Tessarin
