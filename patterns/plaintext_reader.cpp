/*
 * Streams a pattern into PlaintextLine objects, one per text line, however many pieces the line
 * comes in.
 */
#include "plaintext_reader.h"

#include "pattern_lines.h"
#include "pattern_stream.h"

#include <cstdint>

namespace Tessarin {

void ReadCellsFile(PatternStream& sr) {
    uint32_t row = 100;
    PlaintextLine line(row);
    LinePiece piece;
    while (sr.readLinePiece(piece)) {
        line.feed(piece.text);
        if (!piece.last)
            continue;
        // A comment line takes up no row, so the next line reuses its number.
        if (!line.isComment())
            ++row;
        line = PlaintextLine(row);
    }
}

}  // namespace Tessarin
