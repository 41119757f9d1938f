#pragma once
// The RLE header, "x = <digits> , y = <digits>" with optional white space,
// found anywhere in a lowercased line fed in pieces: what rx_rendall_fhead
// (rendall_reader.h) matches, in constant space however long the line. From a given "x" the expression can match in one way only (its
// classes do not overlap, and its digit runs are greedy), and a failed
// attempt consumes no other "x", so following it character by character and
// restarting at the next "x" finds the leftmost match.

#include "decimal_field.h"

#include <QStringView>

namespace Tessarin {

class RendallHeader {
public:
    void feed(QStringView lowered);
    // The line has ended: a match still reading the y digits is complete.
    void endLine();

    bool found() const { return step_ == Step::Found; }
    // The sizes, 0 when their digits do not fit a signed 32-bit integer.
    int xsize() const { return xsize_.value().value_or(0); }
    int ysize() const { return ysize_.value().value_or(0); }

private:
    // What of the expression the characters since the last "x" have matched.
    enum class Step { Idle, X, XEquals, XDigits, XSpace, Comma, Y, YEquals, YDigits, Found };

    // The step that c leads to from `step`, or Idle when it breaks the match.
    static Step follow(Step step, char16_t c);
    void advance(char16_t c);
    void restart(char16_t c);

    Step step_ = Step::Idle;
    DecimalField xsize_, ysize_;
};

}  // namespace Tessarin
