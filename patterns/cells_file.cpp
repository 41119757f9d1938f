// Loading one pattern file into the current grid.
#include "cells_file.h"

#include "life.h"
#include "pattern_stream.h"
#include "rendall_scanner.h"

#include <QFile>

#include <cstdint>
#include <stdexcept>

namespace Tessarin {

const QRegularExpression CellsFile::rx_rendall_fhead(
    QStringLiteral(R"(x\s*\=\s*(?<xsize>\d+)\s*\,\s*y\s*\=\s*(?<ysize>\d+))"));
const QRegularExpression CellsFile::rx_rendall_data(
    QStringLiteral(R"((?<time>\d*)(?<type>[\$boBO]))"));

namespace {

[[noreturn]] void throw_file_error(const QString& fname, const QFile& file) {
    throw std::runtime_error((fname + QStringLiteral(": ") + file.errorString()).toStdString());
}

// Origins and row counters are 32-bit values that may run past the signed
// range: add them as unsigned, which wraps as two's complement does, and let
// set_s keep the low 10 bits.
void set_alive(uint32_t row, uint32_t col) {
    data1->set_s(static_cast<int>(row), static_cast<int>(col), true);
}

// "#P x y": the new origin, or nothing when the fields do not parse.
std::optional<std::pair<int, int>> parse_origin(const QString& line) {
    const QStringList fields = line.mid(2).trimmed().split(u' ');
    if (fields.size() < 2)
        return std::nullopt;
    bool ok_x = false, ok_y = false;
    const int x = fields[0].toInt(&ok_x);
    const int y = fields[1].toInt(&ok_y);
    if (!ok_x || !ok_y)
        return std::nullopt;
    return std::pair{x, y};
}

// PCRE2 finds nothing at all in text with a lone surrogate (a UTF-16 file
// may hold one); as no such code unit can be part of a header, replace it.
QString without_lone_surrogates(QString line) {
    for (qsizetype i = 0; i < line.size(); ++i) {
        const bool pair = i + 1 < line.size() && line[i].isHighSurrogate() && line[i + 1].isLowSurrogate();
        if (pair)
            ++i;
        else if (line[i].isSurrogate())
            line[i] = QChar::ReplacementCharacter;
    }
    return line;
}

}  // namespace

QString CellsFile::LowerExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : fileName.mid(dot).toLower();
}

void CellsFile::OpenFile(const QString& fname) {
    QFile file(fname);
    if (!file.open(QIODevice::ReadOnly))
        throw_file_error(fname, file);
    ReadDevice(file, fname);
    if (file.error() != QFileDevice::NoError)
        throw_file_error(fname, file);
}

void CellsFile::OpenFile(const QString& fname, const std::atomic<bool>& abandon) {
    // Not yet checked between pieces: the flag is only honoured before opening.
    if (abandon.load())
        throw LoadAbandoned();
    OpenFile(fname);
}

void CellsFile::ReadDevice(QIODevice& device, const QString& fname) {
    data1->set_clear();
    const qsizetype slash = fname.lastIndexOf(u'/');
    const QString ext = LowerExtension(fname.mid(slash + 1));
    PatternStream sr(&device);
    if (ext == u".cells")
        ReadCellsFile(sr);
    else if (ext == u".life" || ext == u".lif")
        ReadLifeFile(sr);
}

void CellsFile::ReadCellsFile(PatternStream& sr) {
    if (sr.atEnd())
        return;
    uint32_t row = 100;
    while (!sr.atEnd()) {
        const QString line = sr.readLine().trimmed();
        if (line.startsWith(u'!'))
            continue;
        for (qsizetype i = 0; i < line.size(); ++i)
            data1->set_s(static_cast<int>(row), static_cast<int>(100u + static_cast<uint32_t>(i)),
                         line[i] == u'O');
        ++row;
    }
}

void CellsFile::ReadLifeFile(PatternStream& sr) {
    if (sr.atEnd())
        return;
    uint32_t rowOrigin = 512, colOrigin = 512, dy = 0;
    bool first = true;
    while (!sr.atEnd()) {
        std::optional<QString> line = sr.readLine().trimmed().toLower();
        if (first) {
            first = false;
            FirstNotEmptyLine(sr, line);
            if (!line)
                return;
            const QRegularExpressionMatch header = rx_rendall_fhead.match(without_lone_surrogates(*line));
            if (header.hasMatch()) {
                ReadRendallBranch(sr, header);
                return;
            }
        }
        if (line->startsWith(u'#')) {
            if (!line->startsWith(u"#p"))
                continue;
            if (const auto origin = parse_origin(*line)) {
                rowOrigin = static_cast<uint32_t>(origin->second) + 512u;
                colOrigin = static_cast<uint32_t>(origin->first) + 512u;
                dy = 0;
            }
            continue;
        }
        for (qsizetype i = 0; i < line->size(); ++i)
            if (line->at(i) == u'*')
                set_alive(rowOrigin + dy, colOrigin + static_cast<uint32_t>(i));
        ++dy;
    }
}

void CellsFile::FirstNotEmptyLine(PatternStream& sr, std::optional<QString>& line) {
    if (line && !line->isEmpty())
        return;
    while (!sr.atEnd()) {
        const QString next = sr.readLine().trimmed();
        if (!next.isEmpty()) {
            line = next.toLower();
            return;
        }
    }
    line.reset();
}

void CellsFile::ReadRendallBranch(PatternStream& sr, const QRegularExpressionMatch& header) {
    bool ok = false;
    int xsize = header.capturedView(u"xsize").toInt(&ok);
    if (!ok)
        xsize = 0;
    int ysize = header.capturedView(u"ysize").toInt(&ok);
    if (!ok)
        ysize = 0;
    // Sizes are non-negative, so 1024 - size cannot overflow.
    RendallScanner scanner((1024 - ysize) >> 1, (1024 - xsize) >> 1);
    for (QString piece = sr.readPiece(); !piece.isEmpty(); piece = sr.readPiece())
        scanner.feed(piece);
}

void CellsFile::ReadRendallFile(int px, int py, const QString& content) {
    RendallScanner(px, py).feed(content);
}

}  // namespace Tessarin
