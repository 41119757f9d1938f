#pragma once
// A signed 32-bit decimal number read the way QString::toInt reads one, but
// fed a character at a time so that a field of any length takes constant
// space: ASCII white space around it, an optional sign directly before the
// digits, any number of leading zeros; a NUL character ends the text (toInt
// reads its argument as a C string); anything else makes it no number.

#include <cstdint>
#include <optional>

namespace Tessarin {

class DecimalField {
public:
    void push(char16_t c);
    // The number, or nothing when the text so far is not one.
    std::optional<int32_t> value() const;

private:
    enum class State { Lead, Sign, Digits, Trail, Bad };

    State state_ = State::Lead;
    bool ended_ = false;  // a NUL was pushed: the rest is ignored
    bool negative_ = false;
    uint32_t magnitude_ = 0;  // saturates just past 2^31
};

// ASCII white space, as toInt and the expression's \s take it.
constexpr bool is_ascii_space(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

}  // namespace Tessarin
