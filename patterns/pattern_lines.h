#pragma once
// One line of a plaintext or Life 1.05 file, read in pieces of any size. A
// line is looked at trimmed of white space at both ends (QChar::isSpace, as
// QString::trimmed takes it); these readers skip the leading white space and
// treat trailing white space as what it is once the line has ended, so a
// line of any length gives exactly what reading it whole would give.

#include "decimal_field.h"

#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace Tessarin {

// A plaintext line, written to its row as it comes: from column 100, "O"
// alive and every other character dead. A line whose first character is "!"
// is a comment and writes nothing.
class PlaintextLine {
public:
    explicit PlaintextLine(uint32_t row) : row_(row) {}
    void feed(QStringView piece);
    bool isComment() const { return part_ == Part::Comment; }

private:
    void writeHeldSpace();

    enum class Part { Start, Row, Comment };
    Part part_ = Part::Start;
    uint32_t row_;
    uint32_t col_ = 100;  // column of the next character, modulo 2^32
    uint64_t held_ = 0;   // white space not yet written: trailing, unless more follows
};

// The text after "#p", trimmed and split at single spaces: its first two
// fields as numbers, read a character at a time.
class OriginFields {
public:
    void push(QChar c);
    // At the end of the line: x and y, when both fields parse.
    std::optional<std::pair<int32_t, int32_t>> value() const;

private:
    enum class Field { Lead, First, Second, Rest };
    Field field_ = Field::Lead;
    DecimalField x_;
    DecimalField y_;  // without the white space held back after it
    // White space at the end of the second field, held back because it is
    // trailing (and trimmed) unless something other than white space follows.
    bool held_ascii_ = false, held_other_ = false;
    // The second field ended at a space: the field with its held white
    // space, and whether anything but white space came after that space.
    DecimalField y_with_held_;
    bool rest_has_text_ = false;
};

// A Life 1.05 line: a "#p" origin line, another "#" line, or a data row
// whose "*" cells it collects by column modulo 1024, counted from the first
// character after the leading white space. It is fed lowercased, or as it is
// when it is ASCII: only the "p" of "#p" has a case that matters, and both
// are taken.
class LifeLine {
public:
    enum class Kind { Row, Comment, Origin };

    void feed(QStringView text);
    Kind kind() const;
    // Nothing but white space so far: an empty line once it has ended.
    bool isBlank() const { return part_ == Part::Start; }
    // A "#p" line whose first two fields parse: its x and y.
    std::optional<std::pair<int32_t, int32_t>> origin() const;
    // The columns, 0 to 1023, that hold a "*": bit k of word w is column 64 w + k.
    const std::array<uint64_t, 16>& stars() const { return stars_; }

private:
    void feedRow(QStringView row);

    enum class Part { Start, Hash, Row, Comment, Origin };
    Part part_ = Part::Start;
    uint32_t index_ = 0;  // position in the trimmed line, modulo 2^32
    std::array<uint64_t, 16> stars_{};  // one bit per column
    OriginFields fields_;
};

}  // namespace Tessarin
