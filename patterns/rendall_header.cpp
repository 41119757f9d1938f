/*
 * Matches the header with a state machine, so a line may arrive in pieces cut anywhere. feed()
 * hands characters to advance(), which takes the next step from follow() and either stores a digit
 * or restarts; once Found, further characters change nothing. As y digits end only at another
 * character, endLine() must follow the last piece, or a header that ends its line is missed.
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

void RendallHeader::endLine() {
    if (step_ == Step::YDigits)
        step_ = Step::Found;
}

void RendallHeader::restart(char16_t c) {
    // The character that breaks a match may itself begin one: in "xx=3" the second "x" does.
    step_ = c == u'x' ? Step::X : Step::Idle;
    // Digits of the broken attempt must go, or in "x=12 x=3,y=4" the 3 would be pushed after 12.
    xsize_ = DecimalField();
    ysize_ = DecimalField();
}

RendallHeader::Step RendallHeader::follow(Step step, char16_t c) {
    const bool space = is_ascii_space(c);
    switch (step) {
    case Step::Idle:  // only an "x" starts a match, as restart() sees
        return Step::Idle;
    case Step::X:
        return space ? Step::X : c == u'=' ? Step::XEquals : Step::Idle;
    case Step::XEquals:
        return is_digit(c) ? Step::XDigits : space ? Step::XEquals : Step::Idle;
    case Step::XDigits:
        return is_digit(c) ? Step::XDigits : space ? Step::XSpace : c == u',' ? Step::Comma : Step::Idle;
    case Step::XSpace:
        // A digit after the space breaks the match, so "x = 1 2" never reads as 12.
        return space ? Step::XSpace : c == u',' ? Step::Comma : Step::Idle;
    case Step::Comma:
        return space ? Step::Comma : c == u'y' ? Step::Y : Step::Idle;
    case Step::Y:
        return space ? Step::Y : c == u'=' ? Step::YEquals : Step::Idle;
    case Step::YEquals:
        return is_digit(c) ? Step::YDigits : space ? Step::YEquals : Step::Idle;
    case Step::YDigits:
        // The greedy y digits end at the first other character: a match.
        return is_digit(c) ? Step::YDigits : Step::Found;
    case Step::Found:
        break;
    }
    return Step::Found;
}

void RendallHeader::advance(char16_t c) {
    if (step_ == Step::Found)
        return;
    const Step next = follow(step_, c);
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
