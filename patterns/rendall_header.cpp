/*
 * Matches the RLE size header with a state machine that takes one character at a time. feed()
 * passes characters to advance(), which moves to the next step, collecting digits on the way, or
 * falls back to restart(). Once a match is found, further text is ignored and the sizes stay as
 * they are.
 */
#include "rendall_header.h"

namespace Tessarin {

namespace {
constexpr bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }
}  // namespace

void RendallHeader::feed(QStringView lowered) {
    for (qsizetype i = 0; i < lowered.size() && step_ != Step::Found; ++i)
        advance(lowered[i].unicode());
}

// A header at the very end of a line has no character after its y digits to complete it, so this
// must follow the last piece.
void RendallHeader::endLine() {
    if (step_ == Step::YDigits)
        step_ = Step::Found;
}

// The character that broke the match may start a new one: in "xx=3,y=4" the second "x" does.
// Digits of the failed attempt are dropped.
void RendallHeader::restart(char16_t c) {
    step_ = c == u'x' ? Step::X : Step::Idle;
    xsize_ = DecimalField();
    ysize_ = DecimalField();
}

void RendallHeader::advance(char16_t c) {
    const bool space = is_ascii_space(c);
    // The step that c leads to, or Idle when it breaks the match.
    Step next = Step::Idle;
    switch (step_) {
    case Step::Idle:  // only an "x" starts a match, as restart() sees
        break;
    case Step::X:
        next = space ? Step::X : c == u'=' ? Step::XEquals : Step::Idle;
        break;
    case Step::XEquals:
        next = is_digit(c) ? Step::XDigits : space ? Step::XEquals : Step::Idle;
        break;
    case Step::XDigits:
        next = is_digit(c) ? Step::XDigits : space ? Step::XSpace : c == u',' ? Step::Comma : Step::Idle;
        break;
    case Step::XSpace:
        next = space ? Step::XSpace : c == u',' ? Step::Comma : Step::Idle;
        break;
    case Step::Comma:
        next = space ? Step::Comma : c == u'y' ? Step::Y : Step::Idle;
        break;
    case Step::Y:
        next = space ? Step::Y : c == u'=' ? Step::YEquals : Step::Idle;
        break;
    case Step::YEquals:
        next = is_digit(c) ? Step::YDigits : space ? Step::YEquals : Step::Idle;
        break;
    case Step::YDigits:
        // The greedy y digits end at the first other character: a match.
        next = is_digit(c) ? Step::YDigits : Step::Found;
        break;
    case Step::Found:
        return;
    }
    if (next == Step::Idle) {
        restart(c);
        return;
    }
    if (next == Step::XDigits)
        xsize_.push(c);
    else if (next == Step::YDigits)
        ysize_.push(c);
    step_ = next;
}

}  // namespace Tessarin
