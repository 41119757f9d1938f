#pragma once
// A pattern file as text: decoded by QTextStream (UTF-8 unless a byte-order
// mark says otherwise) and cut into lines at CR, LF or CRLF. QTextStream's
// own readLine keeps a lone CR inside the line, which would glue the rows of
// an old Mac file together, so the splitting is done here.

#include <QString>
#include <QTextStream>

class QIODevice;

namespace Tessarin {

class PatternStream {
public:
    explicit PatternStream(QIODevice* device);

    bool atEnd();
    // The next line without its line end; empty at the end of the text.
    QString readLine();
    // The rest of the text, one piece per call; empty once it is all read.
    QString readPiece();

private:
    bool fill();  // appends the next decoded chunk; false at the end

    QTextStream stream_;
    QString buf_;
    qsizetype pos_ = 0;
};

}  // namespace Tessarin
