#pragma once
// Life 1.06: the first line "#Life 1.06", then one "x y" pair per live cell.
// Both pieces here read a line in pieces of any size, in constant space.

#include <QStringView>

#include <cstdint>
#include <string_view>
#include <optional>
#include <utility>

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

// One line after the title. When it is not empty, not a "#" line, and its
// first two white-space-separated fields are integers (an optional sign and
// ASCII digits, any number of them), it names the cell x, y; both are kept
// modulo 1024, which is exact for any length since 2^32 is a multiple of
// 1024. Fields after the second are ignored.
class Life106Line {
public:
    void feed(QStringView piece);
    // At the end of the line: x and y modulo 1024, or nothing.
    std::optional<std::pair<uint32_t, uint32_t>> cell() const;

private:
    enum class Part : uint8_t { Lead, Sign1, X, Gap, Sign2, Y, Rest, Skip };

    Part part_ = Part::Lead;
    bool negative_x_ = false, negative_y_ = false;
    uint32_t x_ = 0, y_ = 0;  // magnitudes modulo 2^32
};

}  // namespace Tessarin
