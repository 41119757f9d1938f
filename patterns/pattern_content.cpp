// Reading a pattern whose format its content tells: a paste, or a dropped
// file whose extension selects no reader.
#include "cells_file.h"

#include "content_format.h"
#include "life.h"
#include "pattern_formats.h"
#include "pattern_stream.h"
#include "regular_file.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace Tessarin {

namespace {

const QString kOverBound = QStringLiteral("over 64 MiB");
static_assert(CellsFile::kMostPatternText == 64 * 1024 * 1024, "kOverBound names the bound");

bool has_live_cell(const life_data2& grid) {
    return std::any_of(std::begin(grid.data), std::end(grid.data), [](uint32_t w) { return w != 0; });
}

// Two passes over `device` from its start: one that reads the lines that
// tell the reader, then the reading itself from a cleared grid. Only the
// second is told to the context's progress. Binary data and prose are not
// read: the grid is left untouched.
ContentChoice read_by_content(QIODevice& device, const LoadContext& load) {
    ContentChoice choice;
    {
        PatternStream sniffed(&device, LoadContext{.stop = load.stop});
        choice = reader_for_content(sniffed);
    }
    if (!choice.format)
        return choice;
    if (!device.seek(0))
        throw std::runtime_error(device.errorString().toStdString());
    data1->set_clear();
    PatternStream sr(&device, load);
    choice.format->read(sr);
    return choice;
}

QString no_row_of_cells(const QString& line) {
    return QStringLiteral("not a pattern: the line \"") + line + QStringLiteral("\" is not a row of cells");
}

}  // namespace

void CellsFile::OpenText(const QString& text, const LoadContext& load, TextOrigin origin) {
    load.checkStop();
    const QString what = origin == TextOrigin::Pasted ? QStringLiteral("The pasted text") : QStringLiteral("The dropped text");
    const auto refuse = [&](const QString& reason) { throw std::runtime_error((what + reason).toStdString()); };
    if (text.isEmpty())
        refuse(QStringLiteral(" is empty."));
    if (text.size() > kMostPatternText)
        refuse(QStringLiteral(" is too long to be a pattern: ") + kOverBound + u'.');
    // Read as a file of this text is read, so that the two give one world.
    QByteArray bytes = text.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    load.tellSize(bytes.size());
    const ContentChoice choice = read_by_content(buffer, load);
    if (choice.refusal == ContentChoice::Refusal::Binary)
        refuse(QStringLiteral(" is not a pattern: it holds control characters."));
    if (choice.refusal == ContentChoice::Refusal::Prose)
        refuse(QStringLiteral(" is ") + no_row_of_cells(choice.prose) + u'.');
    if (!has_live_cell(*data1))
        refuse(QStringLiteral(" is not a pattern: no live cell is set."));
}

void CellsFile::OpenDroppedFile(const QString& fname, const LoadContext& load) {
    if (format_for_file(fname)) {
        OpenFile(fname, load);
        return;
    }
    load.checkStop();
    QFile file;
    open_regular_file(fname, file);
    if (file.size() > kMostPatternText)
        refuse_file(fname, QStringLiteral("too large to be read as a pattern (") + kOverBound + u')');
    load.tellSize(file.size() > 0 ? file.size() : -1);
    const ContentChoice choice = read_by_content(file, load);
    if (file.error() != QFileDevice::NoError)
        refuse_file(fname, file.errorString());
    if (choice.refusal == ContentChoice::Refusal::Binary)
        refuse_file(fname, QStringLiteral("not a pattern: binary data, not text"));
    if (choice.refusal == ContentChoice::Refusal::Prose)
        refuse_file(fname, no_row_of_cells(choice.prose));
    if (!has_live_cell(*data1))
        refuse_file(fname, file.pos() == 0 ? QStringLiteral("not a pattern: the file is empty")
                                             : QStringLiteral("not a pattern: no live cell is set"));
}

}  // namespace Tessarin
