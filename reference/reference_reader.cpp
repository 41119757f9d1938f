#include "reference_reader.h"

#include "rendall_reader.h"
#include "life.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextStream>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

struct Lines {
    std::vector<QString> text;
    std::vector<qsizetype> next;  // offset just past each line's end
};

Lines split_lines(const QString& text) {
    Lines out;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        out.text.push_back(text.mid(start, end - start));
        qsizetype after = end;
        if (after < text.size())
            after += text[after] == u'\r' && after + 1 < text.size() && text[after + 1] == u'\n' ? 2 : 1;
        out.next.push_back(after);
        start = after;
    }
    return out;
}

// The signed 32-bit value of `s`, or `otherwise`.
int to_int(const QString& s, int otherwise) {
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? v : otherwise;
}

void put(life_data2& g, int64_t row, int64_t col) {
    g.set_s(static_cast<int>(row & 1023), static_cast<int>(col & 1023), true);
}

void read_plaintext(life_data2& g, const Lines& lines) {
    int64_t row = 100;
    for (const QString& raw : lines.text) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'!'))
            continue;
        for (qsizetype i = 0; i < line.size(); ++i)
            g.set_s(static_cast<int>(row & 1023), static_cast<int>((100 + i) & 1023), line[i] == u'O');
        ++row;
    }
}

void read_rle_body(life_data2& g, int64_t px, int64_t py, const QString& body) {
    const QString tags = QStringLiteral("$bBoO");
    int64_t dx = 0, dy = 0;
    for (qsizetype i = 0; i < body.size();) {
        qsizetype j = i;
        while (j < body.size() && body[j] >= u'0' && body[j] <= u'9')
            ++j;
        if (j == body.size())
            break;
        const QChar tag = body[j];
        const int64_t n = to_int(body.mid(i, j - i), 1);
        i = j + 1;
        if (!tags.contains(tag))
            continue;  // digits not directly followed by a tag are no count
        if (tag == u'$') {
            dy += n;
            dx = 0;
        } else if (tag == u'b' || tag == u'B') {
            dx += n;
        } else {
            for (int64_t k = 0; k < std::min<int64_t>(n, 1024); ++k)
                put(g, px + dy, py + dx + k);
            dx += n;
        }
    }
}

// PCRE2 refuses text holding a lone surrogate; no header can contain one.
QString without_lone_surrogates(QString s) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (i + 1 < s.size() && s[i].isHighSurrogate() && s[i + 1].isLowSurrogate())
            ++i;
        else if (s[i].isSurrogate())
            s[i] = QChar::ReplacementCharacter;
    }
    return s;
}

// The value of an optional sign and ASCII digits, modulo 1024, digit by digit.
std::optional<int64_t> integer_mod_1024(const QString& field) {
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(field).hasMatch())
        return std::nullopt;
    int64_t v = 0;
    for (const QChar c : field)
        if (c.isDigit())
            v = (v * 10 + (c.unicode() - u'0')) % 1024;
    return field.startsWith(u'-') ? (1024 - v) % 1024 : v;
}

void read_life106(life_data2& g, const Lines& lines, size_t title) {
    for (size_t k = title + 1; k < lines.text.size(); ++k) {
        const QString line = lines.text[k].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.simplified().split(u' ');
        if (fields.size() < 2)
            continue;
        const auto x = integer_mod_1024(fields[0]), y = integer_mod_1024(fields[1]);
        if (x && y)
            put(g, 512 + *y, 512 + *x);
    }
}

QRegularExpressionMatch header_match(const QString& line) {
    return Tessarin::rx_rendall_fhead.match(without_lone_surrogates(line.trimmed().toLower()));
}

// The RLE header `header` on line k: the rest of the text is the body.
void read_rle_after(life_data2& g, const QString& text, const Lines& lines, size_t k,
                    const QRegularExpressionMatch& header) {
    const int xsize = to_int(header.captured(u"xsize"), 0), ysize = to_int(header.captured(u"ysize"), 0);
    read_rle_body(g, (1024 - ysize) >> 1, (1024 - xsize) >> 1, text.mid(lines.next[k]));
}

void read_life(life_data2& g, const QString& text, const Lines& lines, ReferenceRules rules) {
    size_t first = 0;
    while (first < lines.text.size() && lines.text[first].trimmed().isEmpty())
        ++first;
    if (first == lines.text.size())
        return;
    if (const QRegularExpressionMatch header = header_match(lines.text[first]); header.hasMatch()) {
        read_rle_after(g, text, lines, first, header);
        return;
    }
    const QString first_line = lines.text[first].trimmed().toLower();
    if (rules == ReferenceRules::Mended && first_line == u"#life 1.06") {
        read_life106(g, lines, first);
        return;
    }
    if (rules == ReferenceRules::Mended && first_line.startsWith(u'#')) {
        size_t k = first + 1;
        while (k < lines.text.size() &&
               (lines.text[k].trimmed().isEmpty() || lines.text[k].trimmed().startsWith(u'#')))
            ++k;
        if (k < lines.text.size()) {
            if (const QRegularExpressionMatch header = header_match(lines.text[k]); header.hasMatch()) {
                read_rle_after(g, text, lines, k, header);
                return;
            }
        }
    }
    int64_t row0 = 512, col0 = 512, dy = 0;
    for (size_t k = first; k < lines.text.size(); ++k) {
        const QString line = lines.text[k].trimmed().toLower();
        if (!line.startsWith(u'#')) {
            for (qsizetype i = 0; i < line.size(); ++i)
                if (line[i] == u'*')
                    put(g, row0 + dy, col0 + i);
            ++dy;
            continue;
        }
        const QStringList fields = line.mid(2).trimmed().split(u' ');
        bool ok_x = false, ok_y = false;
        if (line.startsWith(u"#p") && fields.size() >= 2) {
            const int x = fields[0].toInt(&ok_x), y = fields[1].toInt(&ok_y);
            if (ok_x && ok_y) {
                row0 = int64_t{y} + 512;
                col0 = int64_t{x} + 512;
                dy = 0;
            }
        }
    }
}

// The whole text. QTextStream decodes it a chunk at a time and drops a
// character that the bytes end inside; mended, the text is decoded at once
// and that character reads as it does mid-file: in UTF-8, as the bytes
// followed by a line end read, less that line end; in UTF-16 and UTF-32,
// bytes short of a unit are U+FFFD.
QString decoded(QByteArray bytes, ReferenceRules rules) {
    if (rules == ReferenceRules::Original) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        return QTextStream(&buffer).readAll();
    }
    const auto encoding = QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8);
    QStringDecoder decoder(encoding);
    if (encoding == QStringConverter::Utf8) {
        QString text = decoder(bytes + '\n');
        text.chop(1);
        return text;
    }
    const bool utf16 = encoding == QStringConverter::Utf16LE || encoding == QStringConverter::Utf16BE ||
                       encoding == QStringConverter::Utf16;
    QString text = decoder(bytes);
    if (bytes.size() % (utf16 ? 2 : 4) != 0)
        text += QChar::ReplacementCharacter;
    return text;
}

}  // namespace

void reference_reading(const QByteArray& bytes, const QString& extension, life_data2& grid,
                       ReferenceRules rules) {
    grid.set_clear();
    const QString text = decoded(bytes, rules);
    const Lines lines = split_lines(text);
    if (extension == u".cells")
        read_plaintext(grid, lines);
    else if (extension == u".lif" || extension == u".life")
        read_life(grid, text, lines, rules);
}
