#pragma once
// The Life reader (".life", ".lif"): Life 1.05 around (512, 512), and the
// two formats that its first lines may name instead: RLE
// (rendall_reader.h) and Life 1.06 (life106.h). Its lines are LifeLine
// (pattern_lines.h).

namespace Tessarin {

class PatternStream;
struct LinePiece;

// Life 1.05; RLE when the first non-empty line is an RLE header, or is a
// "#" line and the first later line that is neither empty nor a "#" line is
// one; Life 1.06 when the first non-empty line is "#Life 1.06".
void ReadLifeFile(PatternStream& sr);
// Skips the lines that are empty once trimmed; `line` becomes the first
// piece of the next line from its first non-space character. False when
// the text ends first.
bool FirstNotEmptyLine(PatternStream& sr, LinePiece& line);

}  // namespace Tessarin
