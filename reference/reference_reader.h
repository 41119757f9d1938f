#pragma once
// An independent reading of pattern files, for the tests and the fuzzer: the
// whole text decoded at once, cut into whole lines, and every rule applied
// the plain way with Qt's string functions (trimmed, toLower, split, toInt)
// and the header expression. None of the readers' own scanning is used; the
// live cells go into `grid` through set_s.

#include <QByteArray>
#include <QString>

struct life_data2;

// Which rules: today's, or those before Life 1.06 files were read, an RLE
// header could follow comment lines and a character that a file ends inside
// read as U+FFFD (kept so that the tests can show that every file loading
// with cells then loads the same).
enum class ReferenceRules { Mended, Original };

// Clears `grid` and reads `bytes` as the file of that extension would be
// read (`extension` lower case with its period, e.g. ".lif").
void reference_reading(const QByteArray& bytes, const QString& extension, life_data2& grid,
                       ReferenceRules rules = ReferenceRules::Mended);
