#include "reference_reader.h"

#include "life.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextStream>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

namespace {

// The two vectors run in parallel: next[k] belongs to text[k] and lets the RLE reader resume in
// the undivided text.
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
        // CR LF counts as one line end, so "a\r\nb" gives offset 3 for its first line. A last line
        // without an end gets the text's size.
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
    // Conversion fails on an empty string and on overflow alike, so a missing run count and
    // 99999999999 both give `otherwise`.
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
        // Comment lines take no row, while blank lines do.
        if (line.startsWith(u'!'))
            continue;
        for (qsizetype i = 0; i < line.size(); ++i)
            g.set_s(static_cast<int>(row & 1023), static_cast<int>((100 + i) & 1023), line[i] == u'O');
        ++row;
    }
}

// The value of an optional sign and ASCII digits, modulo 1024, digit by digit.
std::optional<int64_t> integer_mod_1024(const QString& field) {
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(field).hasMatch())
        return std::nullopt;
    // Reducing at each digit keeps v below 1024, so no length of number overflows: "1025" goes 1,
    // 10, 102, 1. A minus sign then gives the complement, -1 becoming 1023.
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
        // The first field is the column and the second the row: "3 -2" sets row 510, column 515. A
        // line where either is no integer is skipped.
        const auto x = integer_mod_1024(fields[0]), y = integer_mod_1024(fields[1]);
        if (x && y)
            put(g, 512 + *y, 512 + *x);
    }
}

// The RLE header `header` on line k: the rest of the text is the body.
void read_rle_after(life_data2& g, const QString& text, const Lines& lines, size_t k, const ReferenceHeader& header) {
    reference_rle_body(g, (1024 - header.ysize) >> 1, (1024 - header.xsize) >> 1, text.mid(lines.next[k]));
}

std::optional<ReferenceHeader> header_of(const QString& line) {
    return reference_rle_header(line.trimmed().toLower());
}

void read_life(life_data2& g, const QString& text, const Lines& lines, ReferenceRules rules) {
    size_t first = 0;
    while (first < lines.text.size() && lines.text[first].trimmed().isEmpty())
        ++first;
    if (first == lines.text.size())
        return;
    if (const std::optional<ReferenceHeader> header = header_of(lines.text[first])) {
        read_rle_after(g, text, lines, first, *header);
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
            if (const std::optional<ReferenceHeader> header = header_of(lines.text[k])) {
                read_rle_after(g, text, lines, k, *header);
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
    // The encoding comes from the leading bytes, with UTF-8 when they settle nothing.
    const auto encoding = QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8);
    QStringDecoder decoder(encoding);
    if (encoding == QStringConverter::Utf8) {
        // The added line end makes the decoder resolve an unfinished sequence instead of holding
        // it back.
        QString text = decoder(bytes + '\n');
        text.chop(1);
        return text;
    }
    const bool utf16 = encoding == QStringConverter::Utf16LE || encoding == QStringConverter::Utf16BE ||
                       encoding == QStringConverter::Utf16;
    QString text = decoder(bytes);
    // Five bytes of UTF-16 leave one over, which adds one replacement character.
    if (bytes.size() % (utf16 ? 2 : 4) != 0)
        text += QChar::ReplacementCharacter;
    return text;
}

bool is_digit(QChar c) { return c >= u'0' && c <= u'9'; }

// White space as the format's header allows it: space, tab, line feed,
// vertical tab, form feed, carriage return; no other character.
bool is_header_space(QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The header read from `from`, an "x": the sizes, or nothing when what
// follows is not "= digits , y = digits" with optional white space between.
std::optional<ReferenceHeader> header_from(const QString& line, qsizetype from) {
    qsizetype i = from + 1;
    const auto skip_space = [&] {
        while (i < line.size() && is_header_space(line[i]))
            ++i;
    };
    const auto take = [&](QChar c) {
        skip_space();
        if (i == line.size() || line[i] != c)
            return false;
        ++i;
        return true;
    };
    const auto digits = [&]() -> std::optional<int> {
        skip_space();
        const qsizetype start = i;
        while (i < line.size() && is_digit(line[i]))
            ++i;
        if (i == start)
            return std::nullopt;
        return to_int(line.mid(start, i - start), 0);
    };
    if (!take(u'='))
        return std::nullopt;
    const std::optional<int> xsize = digits();
    if (!xsize || !take(u',') || !take(u'y') || !take(u'='))
        return std::nullopt;
    const std::optional<int> ysize = digits();
    if (!ysize)
        return std::nullopt;
    return ReferenceHeader{*xsize, *ysize};
}

// A control character that no pattern text holds: below the space, other
// than tab, line feed, vertical tab, form feed and carriage return.
bool has_control(const QString& line) {
    return std::any_of(line.begin(), line.end(), [](QChar c) { return c < u' ' && (c < u'\t' || c > u'\r'); });
}

// What the lines before a line were, as the content rules ask.
struct LinesBefore {
    bool none = true;       // no non-empty line
    bool hash_only = true;  // "#" lines alone
    bool bang = false;      // a "!" line among them
    QString odd_row;        // the first row that was no row of cells, if any
};

bool is_row(const QString& line) { return !line.startsWith(u'#') && !line.startsWith(u'!'); }

bool row_of_cells(const QString& line) {
    return std::all_of(line.begin(), line.end(), [](QChar c) {
        return c == u'.' || c == u'O' || c == u'o' || c == u'*' || c.isSpace();
    });
}

// What the trimmed, non-empty `line` asks for, if it decides.
std::optional<ReferenceContent> content_rule(const QString& line, const LinesBefore& before) {
    const bool row = is_row(line);
    if (!before.bang) {
        const QString lower = line.toLower();
        if ((before.none || (before.hash_only && row)) && reference_rle_header(lower))
            return ReferenceContent::Life;
        if (before.none && lower == u"#life 1.06")
            return ReferenceContent::Life;
        if (line.startsWith(u'#'))
            return lower.startsWith(u"#p") || lower.startsWith(u"#life 1.05") ? std::optional(ReferenceContent::Life)
                                                                               : std::nullopt;
        if (row && line.contains(u'*') && !line.contains(u'O'))
            return ReferenceContent::Life;
    }
    if (row && (before.bang || line.contains(u'O')))
        return row_of_cells(line) && before.odd_row.isEmpty() ? ReferenceContent::Plaintext : ReferenceContent::Prose;
    return std::nullopt;
}

// The row a notice quotes: whole up to 60 characters, else its first 60
// and an ellipsis.
QString shown_row(const QString& row) {
    return row.size() <= 60 ? row : row.left(60).trimmed() + QChar(0x2026);
}

}  // namespace

std::optional<ReferenceHeader> reference_rle_header(const QString& line) {
    for (qsizetype i = 0; i < line.size(); ++i)
        if (line[i] == u'x')
            if (const std::optional<ReferenceHeader> header = header_from(line, i))
                return header;
    return std::nullopt;
}

void reference_rle_body(life_data2& g, int64_t px, int64_t py, const QString& body) {
    int64_t dx = 0, dy = 0;
    for (qsizetype i = 0; i < body.size();) {
        qsizetype j = i;
        while (j < body.size() && is_digit(body[j]))
            ++j;
        if (j == body.size())
            break;
        const QChar tag = body[j];
        const int64_t n = to_int(body.mid(i, j - i), 1);
        i = j + 1;
        if (tag == u'$') {
            dy += n;
            dx = 0;
        } else if (tag == u'b' || tag == u'B') {
            dx += n;
        } else if (tag == u'o' || tag == u'O') {
            for (int64_t k = 0; k < std::min<int64_t>(n, 1024); ++k)
                put(g, px + dy, py + dx + k);
            dx += n;
        }
        // Anything else is no token, and digits before it are no count.
    }
}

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

ReferenceChoice reference_content_reader(const QByteArray& bytes) {
    LinesBefore before;
    for (const QString& raw : split_lines(decoded(bytes, ReferenceRules::Mended)).text) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (has_control(line))
            return {ReferenceContent::Binary, {}};
        if (before.odd_row.isEmpty() && is_row(line) && !row_of_cells(line))
            before.odd_row = line;
        if (const std::optional<ReferenceContent> reader = content_rule(line, before))
            return {*reader, *reader == ReferenceContent::Prose ? before.odd_row : QString()};
        before.none = false;
        before.hash_only = before.hash_only && line.startsWith(u'#');
        before.bang = before.bang || line.startsWith(u'!');
    }
    return {ReferenceContent::Plaintext, {}};
}

std::optional<std::string> reference_paste(const QString& text, life_data2& grid) {
    grid.set_clear();
    if (text.isEmpty())
        return "The pasted text is empty.";
    const QByteArray utf8 = text.toUtf8();  // what a paste is read as
    const ReferenceChoice choice = reference_content_reader(utf8);
    switch (choice.content) {
    case ReferenceContent::Binary:
        return "The pasted text is not a pattern: it holds control characters.";
    case ReferenceContent::Prose:
        return ("The pasted text is not a pattern: the line \"" + shown_row(choice.prose_row) +
                "\" is not a row of cells.").toStdString();
    case ReferenceContent::Life:
        reference_reading(utf8, QStringLiteral(".lif"), grid);
        break;
    case ReferenceContent::Plaintext:
        reference_reading(utf8, QStringLiteral(".cells"), grid);
        break;
    }
    const bool alive = std::any_of(std::begin(grid.data), std::end(grid.data), [](uint32_t w) { return w != 0; });
    if (alive)
        return std::nullopt;
    return "The pasted text is not a pattern: no live cell is set.";
}
