#pragma once
// Life 1.06: the first line "#Life 1.06", then one "x y" pair per live cell.
// Both pieces here read text in pieces of any size, in constant space.

#include <QStringView>

#include <cstdint>
#include <string_view>

namespace Tessarin {

// Whether a first line, fed trimmed at its start and lowercased, is the
// title "#life 1.06" once its trailing white space is trimmed too.
class Life106Title {
public:
    void feed(QStringView lowered);
    bool matched() const { return matched_ == qsizetype(kTitle.size()) && !spoiled_; }

private:
    static constexpr std::u16string_view kTitle = u"#life 1.06";
    qsizetype matched_ = 0;  // characters of the title seen so far
    bool spoiled_ = false;
};

// The text after the title, fed in pieces of any size, lines ending at CR
// or LF. A line that is not empty, not a "#" line, and whose first two
// white-space-separated fields are integers (an optional sign and ASCII
// digits, any number of them) sets the cell (512 + y, 512 + x) through
// set_s. Both are kept modulo 2^32, exact for any length, whose low 10 bits
// are all set_s looks at. Fields after the second are ignored. An empty
// line changes nothing, so a CRLF may count as two line ends.
class Life106Cells {
public:
    void feed(QStringView text);
    // The text has ended: its last line, if it had no line end, counts too.
    void finish();

private:
    enum class Part : uint8_t { Lead, Sign1, X, Gap, Sign2, Y, Rest, Skip };

    Part part_ = Part::Lead;
    bool negative_x_ = false, negative_y_ = false;
    uint32_t x_ = 0, y_ = 0;  // magnitudes modulo 2^32
};

}  // namespace Tessarin
