// Arbitrary bytes read as a pattern file under every extension, and the RLE
// body scanner checked against the literal reading by the token expression.
#include "cells_file.h"
#include "life.h"
#include "rendall_reference.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kNames[] = {"f.cells", "f.lif", "f.LIFE", "f.rle"};

life_data2 expected_grid;

void check_scanner_against_expression(const QByteArray& bytes) {
    // The literal reading costs a regular-expression search per token.
    if (bytes.size() > 4096)
        return;
    const QString body = QString::fromUtf8(bytes);
    data1->set_clear();
    read_rendall_by_expression(-5, 1030, body);
    expected_grid = *data1;
    data1->set_clear();
    Tessarin::CellsFile::ReadRendallFile(-5, 1030, body);
    if (std::memcmp(&expected_grid, data1, sizeof expected_grid) != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const char* name : kNames) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        Tessarin::CellsFile::ReadDevice(buffer, QString::fromLatin1(name));
    }
    check_scanner_against_expression(bytes);
    return 0;
}
