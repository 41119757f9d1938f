#pragma once
// RLE: the header (RendallHeader) and the body (RendallScanner) as the Life
// reader hands them over, and the two expressions that say what both match.

#include <QRegularExpression>
#include <QString>

namespace Tessarin {

class PatternStream;
class RendallHeader;

// The RLE header and the RLE token. The readers scan for the same text by
// hand, in constant space on lines of any length; the tests hold them to
// these expressions.
extern const QRegularExpression rx_rendall_fhead;
extern const QRegularExpression rx_rendall_data;

// The rest of `sr` after the header line: the body, centred by the header's sizes.
void ReadRendallBranch(PatternStream& sr, const RendallHeader& header);
// RLE body `content` with its top-left cell at row px, column py.
void ReadRendallFile(int px, int py, const QString& content);

}  // namespace Tessarin
