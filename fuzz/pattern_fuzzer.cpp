// Arbitrary bytes read as a pattern file by one reader, chosen by the first
// byte, and compared cell for cell with the independent whole-text reading;
// or pasted, to be read by the reader that the independent content rules
// name, or refused for the reason they give.
// Built twice: pattern_fuzzer reads the input as it is, pattern_fuzzer_long
// (TESSARIN_FUZZ_LONG) stretches every input, repeating a short segment of
// it past 65,536 characters, four or more of the stream's chunks, so that long
// lines, long counts and a line end at a chunk's edge are read too while the
// inputs themselves stay short and quick to mutate. The long ones take a
// thousand times as long to run, so they have a target of their own.
#include "cells_file.h"
#include "life.h"
#include "pattern_formats.h"
#include "reference_reader.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

struct Reader {
    const char* name;  // its extension selects the reader; none for a paste
    const char* head;  // put before the input
};

const Reader kReaders[] = {
    {"f.cells", ""},
    {"f.lif", ""},
    {"f.lif", "x = 5, y = 7\n"},  // straight into the RLE body
    {"f.lif", "#Life 1.06\n"},    // straight into the Life 1.06 lines
    {"f.lif", "#C comment\n"},    // comments: the next other line may be an RLE header
    {nullptr, ""},                // pasted text, read by the reader its content asks for
};
constexpr int kReaderCount = sizeof kReaders / sizeof kReaders[0];

#ifndef TESSARIN_FUZZ_LONG
#define TESSARIN_FUZZ_LONG 0
#endif

// After the reader byte: [shape][position][extra][segment][rest]. The segment
// (1 to 4 bytes, from the shape's low bits) is repeated to about 65,536 bytes
// or twice that (the shape's high bit), give or take the extra byte, and put
// into the rest at the position.
QByteArray stretched(const QByteArray& input) {
    if (input.size() < 4)
        return input;
    const auto shape = static_cast<uint8_t>(input[0]);
    const auto position = static_cast<uint8_t>(input[1]);
    const auto extra = static_cast<uint8_t>(input[2]);
    const qsizetype segment_size = 1 + (shape & 3);
    const QByteArray segment = input.mid(3, segment_size);
    const QByteArray rest = input.mid(3 + segment_size);
    const qsizetype run = (qsizetype{1} << 16) * (1 + (shape >> 7)) - 128 + extra;
    const qsizetype at = std::min<qsizetype>(position, rest.size());
    return rest.left(at) + segment.repeated(run / segment.size() + 1) + rest.mid(at);
}

life_data2 expected;

// Read by the reader its content rule names, or refused for the reason
// that rule and that reader's world give.
void paste(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    const std::optional<std::string> refusal = reference_paste(text, expected);
    try {
        Tessarin::CellsFile::OpenText(text);
    } catch (const Tessarin::LoadAbandoned&) {
        std::abort();
    } catch (const std::runtime_error& e) {
        if (!refusal || e.what() != *refusal)
            std::abort();
        return;
    }
    if (refusal || std::memcmp(&expected, data1, sizeof expected) != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const Reader& reader = kReaders[data[0] % kReaderCount];
    const QByteArray input(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    QByteArray bytes = QByteArray(reader.head) + (TESSARIN_FUZZ_LONG ? stretched(input) : input);

    if (!reader.name) {
        paste(bytes);
        return 0;
    }
    const QString name = QString::fromLatin1(reader.name);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Tessarin::ReadDevice(buffer, name);
    reference_reading(bytes, Tessarin::LowerExtension(name), expected);
    if (std::memcmp(&expected, data1, sizeof expected) != 0)
        std::abort();
    return 0;
}
