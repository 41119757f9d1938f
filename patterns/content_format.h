#pragma once
// Which reader a pattern's text asks for, when no file extension tells: a
// paste, or a file of another extension. Only the lines up to the first one
// that decides are read, which for any real pattern is its first few.

#include <QString>

namespace Tessarin {

class PatternStream;
struct PatternFormat;

struct ContentChoice {
    // The row of the table (pattern_formats.h) whose reader reads the text;
    // null when it is no pattern text at all.
    const PatternFormat* format = nullptr;
    // Why not. Binary: a control character other than white space came
    // before the line that decides; no pattern text holds one, and a
    // plaintext reading of a binary file would set a cell for every "O"
    // byte in it. Prose: a rule refused the text.
    enum class Refusal { None, Binary, Prose } refusal = Refusal::None;
    // For Prose: the first row that is no row of cells, trimmed, cut short.
    QString prose{};
};

// Reads `sr` up to the line that decides, trimming every line and asking
// each row's content rule (content_rules.h) in the table's order; the first
// that picks its reader, or refuses the text (Prose), decides. When nothing
// decides, kUndecidedFormat.
ContentChoice reader_for_content(PatternStream& sr);

}  // namespace Tessarin
