// Loads the pattern file named by its argument and prints a checksum of the
// grid and its own peak resident size (VmHWM, in kB). The memory test runs
// it as a child process, so that the figure is this one load's alone.
#include "cells_file.h"
#include "life.h"

#include <QFile>

#include <cstdint>
#include <cstdio>
#include <exception>

namespace {

long peak_resident_kb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

uint64_t grid_checksum() {
    uint64_t h = 14695981039346656037ull;  // FNV-1a over the words
    for (uint32_t w : data1->data)
        h = (h ^ w) * 1099511628211ull;
    return h;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s pattern-file\n", argv[0]);
        return 2;
    }
    try {
        Tessarin::CellsFile::OpenFile(QFile::decodeName(argv[1]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("%llu %ld\n", static_cast<unsigned long long>(grid_checksum()), peak_resident_kb());
    return 0;
}
