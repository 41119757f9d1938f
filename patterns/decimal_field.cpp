/*
 * Runs a small state machine over the pushed characters while gathering a sign and an unsigned
 * magnitude. Range is judged only in value(), so after an overflow a later stray character can
 * still spoil the number. Nothing resets the state, so each field needs a fresh object.
 */
#include "decimal_field.h"

namespace Tessarin {

namespace {
constexpr uint32_t kBeyond = 2147483649u;  // past every magnitude an int32 holds
}  // namespace

void DecimalField::push(char16_t c) {
    if (ended_ || state_ == State::Bad)
        return;
    if (c == u'\0') {
        ended_ = true;
        return;
    }
    const bool digit = c >= u'0' && c <= u'9';
    switch (state_) {
    case State::Lead:
        if (c == u'+' || c == u'-') {
            negative_ = c == u'-';
            state_ = State::Sign;
        } else if (!is_ascii_space(c) && !digit) {
            state_ = State::Bad;
        }
        break;
    case State::Sign:
        if (!digit)
            state_ = State::Bad;
        break;
    case State::Digits:
        if (!digit)
            state_ = is_ascii_space(c) ? State::Trail : State::Bad;
        break;
    case State::Trail:
        if (!is_ascii_space(c))
            state_ = State::Bad;
        break;
    case State::Bad:
        break;
    }
    if (digit && state_ != State::Bad && state_ != State::Trail) {
        state_ = State::Digits;
        // Formed in 64 bits so that it cannot wrap: from kBeyond a further 9 gives 21474836499,
        // which is clamped back to 2147483649.
        const uint64_t next = uint64_t{magnitude_} * 10 + (c - u'0');
        magnitude_ = next >= kBeyond ? kBeyond : static_cast<uint32_t>(next);
    }
}

std::optional<int32_t> DecimalField::value() const {
    if (state_ != State::Digits && state_ != State::Trail)
        return std::nullopt;
    // The negative side reaches one further: -2147483648 is a number, 2147483648 is not.
    const uint32_t limit = negative_ ? 2147483648u : 2147483647u;
    if (magnitude_ > limit)
        return std::nullopt;
    // Two's complement of the magnitude, without the signed overflow of -2^31.
    return static_cast<int32_t>(negative_ ? 0u - magnitude_ : magnitude_);
}

}  // namespace Tessarin
