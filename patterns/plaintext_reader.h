#pragma once
// The plaintext reader (".cells"): rows from (100, 100), only "O" alive,
// "!" lines skipped. Its lines are PlaintextLine (pattern_lines.h).

namespace Tessarin {

class PatternStream;

void ReadCellsFile(PatternStream& sr);

}  // namespace Tessarin
