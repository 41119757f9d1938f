#pragma once
// Life 1.06: the first line "#Life 1.06", then one "x y" pair per live cell.
// Both pieces here read text in pieces of any size, in constant space.

#include <QStringView>

#include <cstdint>
#include <string_view>

namespace Tessarin {

class PatternStream;

// Life 1.06 after its title: each "x y" line sets cell (512 + y, 512 + x).
void ReadLife106File(PatternStream& sr);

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
    // One of the two fields: white space before it, an optional sign, then
    // digits. White space after a digit ends it; anything else spoils the line.
    struct Field {
        enum class Step : uint8_t { More, Ended, Spoiled };
        Step take(char16_t c);
        // Unsigned negation is the two's complement: the low 10 bits of -x.
        uint32_t value() const { return negative ? 0u - magnitude : magnitude; }

        uint32_t magnitude = 0;  // modulo 2^32
        bool signed_ = false, negative = false, digits = false;
    };
    // The field being read, or what is left of the line once the second
    // ended (Rest, which sets the cell at the line end) or one was spoiled.
    enum class Part : uint8_t { X, Y, Rest, Skip };

    Part part_ = Part::X;
    Field field_;      // x, then y
    uint32_t x_ = 0;  // once its field ended
};

}  // namespace Tessarin
