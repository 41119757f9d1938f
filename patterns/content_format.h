#pragma once
// Which reader a pattern's text asks for, when no file extension tells: a
// paste, or a file of another extension. Only the lines up to the first one
// that decides are read, which for any real pattern is its first few.

#include <QString>

namespace Tessarin {

class PatternStream;

enum class ContentReader {
    Plaintext,  // CellsFile::ReadCellsFile
    Life,       // CellsFile::ReadLifeFile, which finds RLE and Life 1.06 itself
    Binary,     // control characters: no text, so no pattern
    Prose,      // text whose rows are no rows of cells, such as a letter
};

struct ContentReading {
    ContentReader reader;
    QString prose;  // for Prose: the line that is no row of cells, trimmed, cut short
};

// Reads `sr` up to the line that decides, trimming every line:
// - a first non-empty line that is an RLE header or "#Life 1.06" (in any
//   case), as the Life reader takes it, asks for that reader;
// - a "#P" or "#Life 1.05" line does too; other "#" lines decide nothing;
// - so does an RLE header on the first other line after them, where the
//   Life reader still looks for one;
// - the first row (a line that is neither empty, "#" nor "!") that holds
//   an "O" asks for plaintext, else one that holds a "*" for the Life
//   reader; rows of neither decide nothing; after "!" lines, the first row
//   asks for plaintext whatever it holds;
// - but plaintext only for rows of a plaintext row's characters: ".", "O",
//   and what the reader takes as dead ("o", "*", white space). Prose when
//   the row that asks for plaintext holds anything else, or a row before
//   it did: a letter is no pattern, though its capital O's would set cells.
// Binary instead when a control character other than white space came
// before the line that decides: no pattern text holds one, and a plaintext
// reading of a binary file would set a cell for every "O" byte in it.
// Plaintext when nothing decides: neither reader sets a cell then.
ContentReading reader_for_content(PatternStream& sr);

}  // namespace Tessarin
