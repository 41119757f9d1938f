/*
 * Sets the cells of an RLE body through a RendallScanner, from a stream or from a whole string.
 */
#include "rendall_reader.h"

#include "pattern_stream.h"
#include "rendall_header.h"
#include "rendall_scanner.h"

namespace Tessarin {

const QRegularExpression rx_rendall_fhead(QStringLiteral(R"(x\s*\=\s*(?<xsize>\d+)\s*\,\s*y\s*\=\s*(?<ysize>\d+))"));
const QRegularExpression rx_rendall_data(QStringLiteral(R"((?<time>\d*)(?<type>[\$boBO]))"));

// A header of x = 36, y = 9 puts the top-left cell at row 507, column 494.
void ReadRendallBranch(PatternStream& sr, const RendallHeader& header) {
    // Sizes are non-negative, so 1024 - size cannot overflow.
    RendallScanner scanner((1024 - header.ysize()) >> 1, (1024 - header.xsize()) >> 1);
    // One scanner takes all pieces, as a count may be split between two.
    for (QStringView piece = sr.readPiece(); !piece.isEmpty(); piece = sr.readPiece())
        scanner.feed(piece);
}

void ReadRendallFile(int px, int py, const QString& content) {
    RendallScanner(px, py).feed(content);
}

}  // namespace Tessarin
