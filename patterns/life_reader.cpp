#include "life_reader.h"

#include "life.h"
#include "life106.h"
#include "pattern_lines.h"
#include "pattern_stream.h"
#include "rendall_header.h"
#include "rendall_reader.h"
#include "row_runs.h"

#include <QString>

#include <algorithm>
#include <cstdint>

namespace Tessarin {

namespace {

// Where the next Life 1.05 data row goes. Origins and row counters are
// 32-bit values that may run past the signed range: they are added as
// unsigned, which wraps as two's complement does, and set_s keeps the low
// 10 bits.
struct LifeCursor {
    uint32_t rowOrigin = 512, colOrigin = 512, dy = 0;
    RowRuns row;

    void take(const LifeLine& line) {
        switch (line.kind()) {
        case LifeLine::Kind::Comment:
            return;
        case LifeLine::Kind::Origin:
            if (const auto origin = line.origin()) {
                rowOrigin = static_cast<uint32_t>(origin->second) + 512u;
                colOrigin = static_cast<uint32_t>(origin->first) + 512u;
                dy = 0;
            }
            return;
        case LifeLine::Kind::Row:
            for (uint32_t w = 0; w < line.stars().size(); ++w)
                row.addBits(colOrigin + 64 * w, line.stars()[w]);
            row.flush(*data1, rowOrigin + dy);
            ++dy;
            return;
        }
    }
};

bool is_ascii(QStringView text) {
    char16_t any = 0;  // a reduction without an early exit, which vectorises
    for (const QChar c : text)
        any |= c.unicode();
    return any < 0x80;
}

// `text` lowercased into `scratch`. ASCII text, the usual case, is lowered
// here without allocating a string per line.
QStringView lowercase(QStringView text, QString& scratch) {
    if (!is_ascii(text)) {
        scratch = text.toString().toLower();
        return scratch;
    }
    scratch.resize(text.size());
    std::transform(text.begin(), text.end(), scratch.begin(), [](QChar c) {
        return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c;
    });
    return scratch;
}

// Feeds the line that `piece` begins to `line` and, where they are given,
// lowercased to `header` and `title`, until the line ends. LifeLine reads
// ASCII text in either case; other text may change length when lowered, so
// it gets that text lowered, as the format wants.
void read_life_line(PatternStream& sr, LinePiece piece, QString& scratch, LifeLine& line,
                    RendallHeader* header, Life106Title* title = nullptr) {
    for (;;) {
        if (!header && !title && is_ascii(piece.text)) {
            line.feed(piece.text);
        } else {
            const QStringView lowered = lowercase(piece.text, scratch);
            line.feed(lowered);
            if (header)
                header->feed(lowered);
            if (title)
                title->feed(lowered);
        }
        if (piece.last || !sr.readLinePiece(piece))
            break;
    }
    if (header)
        header->endLine();
}

// After a first "#" line, the first line that is neither empty nor a "#"
// line may be the RLE header that comment lines put off. Reads the lines up
// to and including that one into `cursor`, or only up to it when it holds
// the header; true then, with the header in `header`. The lines before it
// set no cell, so the RLE branch still starts from a clear grid.
bool header_after_comments(PatternStream& sr, QString& scratch, LifeCursor& cursor, RendallHeader& header) {
    LinePiece piece;
    while (sr.readLinePiece(piece)) {
        LifeLine line;
        header = RendallHeader();
        read_life_line(sr, piece, scratch, line, &header);
        if (line.kind() == LifeLine::Kind::Row && !line.isBlank() && header.found())
            return true;
        cursor.take(line);
        if (line.kind() == LifeLine::Kind::Row && !line.isBlank())
            return false;
    }
    return false;
}

}  // namespace

void ReadLifeFile(PatternStream& sr) {
    LinePiece piece;
    if (!FirstNotEmptyLine(sr, piece))
        return;
    // The first non-empty line is an RLE header, the Life 1.06 title or the
    // first Life 1.05 line.
    QString scratch;
    RendallHeader header;
    Life106Title title;
    LifeLine first;
    read_life_line(sr, piece, scratch, first, &header, &title);
    if (header.found()) {
        ReadRendallBranch(sr, header);
        return;
    }
    if (title.matched()) {
        ReadLife106File(sr);
        return;
    }
    LifeCursor cursor;
    cursor.take(first);
    if (first.kind() != LifeLine::Kind::Row && header_after_comments(sr, scratch, cursor, header)) {
        ReadRendallBranch(sr, header);
        return;
    }
    while (sr.readLinePiece(piece)) {
        LifeLine line;
        read_life_line(sr, piece, scratch, line, nullptr);
        cursor.take(line);
    }
}

bool FirstNotEmptyLine(PatternStream& sr, LinePiece& line) {
    while (sr.readLinePiece(line)) {
        const QStringView text = line.text;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!text[i].isSpace()) {
                line.text = text.mid(i);
                return true;
            }
        }
    }
    return false;
}

}  // namespace Tessarin
