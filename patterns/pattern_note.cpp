#include "pattern_note.h"

#include "cells_file.h"
#include "regular_file.h"

#include <QFile>
#include <QStringConverter>
#include <QStringList>

#include <stdexcept>

namespace Tessarin {

namespace {

// Where one format keeps its note: the comment lines' marker, and the
// prefixes, inside them or as markers of their own, of the name and the
// discoverer. Every other comment line is description.
struct NoteLines {
    QStringView comment;     // a description line's marker
    QStringView name;        // a line that starts so gives the name
    QStringView discoverer;  // and so the discoverer
};

constexpr NoteLines kPlaintext{u"!", u"!Name:", u"!Author:"};
constexpr NoteLines kLife105{u"#D", u"#D Name:", u"#D Author:"};
constexpr NoteLines kRendall{u"#C", u"#N", u"#O"};

bool is_comment(QStringView line) { return line.startsWith(u'#'); }

// The format of a .lif or .life file as the Life reader tells it: RLE when
// its first line, or after "#" lines the first other one, is an RLE header.
const NoteLines& life_format(const QList<QStringView>& lines) {
    qsizetype i = 0;
    while (i < lines.size() && lines[i].isEmpty()) ++i;
    if (i < lines.size() && is_comment(lines[i]) && !lines[i].startsWith(u"#Life 1.06", Qt::CaseInsensitive))
        while (i < lines.size() && (lines[i].isEmpty() || is_comment(lines[i]))) ++i;
    const bool rendall = i < lines.size() && CellsFile::rx_rendall_fhead.match(lines[i]).hasMatch();
    return rendall ? kRendall : kLife105;
}

// `line` after `prefix`, trimmed, when it starts so.
std::optional<QString> after(QStringView line, QStringView prefix) {
    if (!line.startsWith(prefix, Qt::CaseInsensitive)) return std::nullopt;
    return line.mid(prefix.size()).trimmed().toString();
}

void take_line(const NoteLines& format, QStringView line, PatternNote& note, QStringList& description) {
    if (auto name = after(line, format.name)) {
        if (note.name.isEmpty()) note.name = *name;
    } else if (auto discoverer = after(line, format.discoverer)) {
        if (note.discoverer.isEmpty()) note.discoverer = *discoverer;
    } else if (auto text = after(line, format.comment); text && !text->isEmpty()) {
        description << *text;
    }
}

}  // namespace

PatternNote note_from_text(const QString& fname, QStringView text, bool cut) {
    // Lines end at LF, CRLF or a lone CR.
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\n' && text[i] != u'\r') continue;
        lines << text.mid(start, i - start).trimmed();
        if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (cut && !lines.isEmpty()) lines.removeLast();
    const QString ext = CellsFile::LowerExtension(fname);
    const NoteLines* format = ext == u".cells" ? &kPlaintext : nullptr;
    if (ext == u".lif" || ext == u".life") format = &life_format(lines);
    PatternNote note;
    if (!format) return note;
    QStringList description;
    for (QStringView line : lines) take_line(*format, line, note, description);
    note.description = description.join(u' ');
    return note;
}

std::optional<PatternNote> read_pattern_note(const QString& path) {
    QFile file;
    try {
        open_regular_file(path, file);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
    const QByteArray head = file.read(kNoteHeadBytes + 1);
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    const bool cut = head.size() > kNoteHeadBytes;
    const QByteArray start = head.left(kNoteHeadBytes);
    // A byte-order mark chooses the encoding, as for the readers; UTF-8 by default.
    QStringDecoder decode(QStringConverter::encodingForData(start).value_or(QStringConverter::Utf8),
                          QStringConverter::Flag::Stateless);
    const QString text = decode(start);
    PatternNote note = note_from_text(path, text, cut);
    if (note.empty()) return std::nullopt;
    return note;
}

}  // namespace Tessarin
