#pragma once
// An independent reading of pattern files, for the tests and the fuzzer: the
// whole text decoded at once, cut into whole lines, and every rule applied
// the plain way with Qt's string functions (trimmed, toLower, split, toInt).
// None of the readers' own scanning or expressions is used; the live cells
// go into `grid` through set_s.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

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

// The RLE header searched in a trimmed, lowercased line, at each "x" from
// the left: "x = <digits> , y = <digits>", any run of space, tab, line feed,
// vertical tab, form feed or carriage return around each of "=", "," and
// "y", the digits ASCII and all of them taken. A size whose digits do not
// fit a signed 32-bit integer is 0.
struct ReferenceHeader {
    int xsize, ysize;
};
std::optional<ReferenceHeader> reference_rle_header(const QString& line);

// An RLE body with its top-left cell at row px, column py: each token is
// decimal digits, perhaps none, then one of "$", "b", "B", "o", "O"; its
// count is the digits as a signed 32-bit integer, 1 when there are none or
// they do not fit. "$" moves down that many rows to the first column, "b"
// right, "o" sets that many cells (1024 at most, the width) and moves on.
// Every other character is skipped, and digits before one are no count.
void reference_rle_body(life_data2& grid, int64_t px, int64_t py, const QString& body);

// The reader a text asks for when no extension tells (a paste), `bytes`
// decoded as reference_reading decodes them and cut into trimmed lines,
// empty ones passed over, up to the first line that decides:
// - after a "!" line only plaintext's rule below is asked;
// - on the first line, an RLE header or the title "#life 1.06" (lowercased)
//   asks for the Life reader; so does an RLE header on the first line after
//   "#" lines alone that is neither a "#" nor a "!" line;
// - a "#" line asks for the Life reader when it starts "#p" or "#life 1.05"
//   (lowercased), and decides nothing otherwise;
// - a row holding a "*" and no "O" asks for the Life reader;
// - a row holding an "O", or any row after a "!" line, asks for plaintext
//   when it is a row of cells (".", "O", "o", "*" and white space alone) and no row before it held anything else; otherwise the
//   text is prose, named by the first row that held something else;
// - any other line decides nothing.
// Binary when a line up to the one that decides (all of them, if none
// does) holds a control character other than white space; plaintext when no
// line decides.
enum class ReferenceContent { Plaintext, Life, Binary, Prose };
struct ReferenceChoice {
    ReferenceContent content;
    QString prose_row;  // for Prose: the row that names it, trimmed
};
ReferenceChoice reference_content_reader(const QByteArray& bytes);

// A paste of `text`, as the content rules and the reference reading of the
// reader they name have it: the message it is refused with (empty, binary
// data, prose, no live cell), or none and its cells in `grid`.
std::optional<std::string> reference_paste(const QString& text, life_data2& grid);
