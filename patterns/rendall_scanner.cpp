#include "rendall_scanner.h"

#include "life.h"

#include <algorithm>
#include <cstdint>

namespace Tessarin {

namespace {

constexpr uint32_t kIntMax = 2147483647u;
// A run longer than the torus is wide writes nothing new after 1024 cells.
constexpr uint32_t kMaxRunWrites = 1024;

}  // namespace

RendallScanner::RendallScanner(int px, int py)
    : px_(static_cast<uint32_t>(px)), py_(static_cast<uint32_t>(py)) {}

void RendallScanner::feed(QStringView piece) {
    for (const QChar qc : piece) {
        const char16_t c = qc.unicode();
        if (c >= u'0' && c <= u'9') {
            const uint32_t digit = c - u'0';
            count_too_big_ = count_too_big_ || count_ > (kIntMax - digit) / 10;
            count_ = count_too_big_ ? 0 : count_ * 10 + digit;
            has_count_ = true;
            continue;
        }
        if (c == u'$' || c == u'b' || c == u'o' || c == u'B' || c == u'O')
            // An empty or unparsable count is 1; a count of 0 stays 0.
            apply(c, has_count_ && !count_too_big_ ? count_ : 1u);
        // Digits not directly followed by a tag are no count.
        has_count_ = count_too_big_ = false;
        count_ = 0;
    }
}

void RendallScanner::apply(char16_t type, uint32_t n) {
    if (type == u'$') {
        dy_ += n;
        dx_ = 0;
    } else if (type == u'b' || type == u'B') {
        dx_ += n;
    } else {  // o or O
        const uint32_t writes = std::min(n, kMaxRunWrites);
        for (uint32_t k = 0; k < writes; ++k)
            data1->set_s(static_cast<int>(px_ + dy_), static_cast<int>(py_ + dx_ + k), true);
        dx_ += n;
    }
}

}  // namespace Tessarin
