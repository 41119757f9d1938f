#include "pattern_note.h"

#include "pattern_formats.h"
#include "regular_file.h"

#include <QFile>
#include <QStringConverter>
#include <QStringList>

#include <span>
#include <stdexcept>

namespace Tessarin {

namespace {

// What `line` says by the first of `lines` that it begins with; nothing
// when it begins with none, or says nothing after it.
void take_line(std::span<const CommentLine> lines, QStringView line, PatternNote& note, QStringList& description) {
    for (const CommentLine& kind : lines) {
        if (!line.startsWith(QStringView(kind.start))) continue;
        const QString said = line.mid(qsizetype(kind.start.size())).trimmed().toString();
        if (said.isEmpty()) return;
        switch (kind.says) {
        case CommentLine::Says::Name:
            if (note.name.isEmpty()) note.name = said;
            break;
        case CommentLine::Says::Author:
            if (note.discoverer.isEmpty()) note.discoverer = said;
            break;
        case CommentLine::Says::Description:
            description << said;
            break;
        }
        return;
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
    PatternNote note;
    const PatternFormat* format = format_for_file(fname);
    if (!format) return note;
    // Read wherever they stand in the head: files that put them after
    // the cells (RLE, past its "!") are common.
    QStringList description;
    for (QStringView line : lines) take_line(format->comment_lines, line, note, description);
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
