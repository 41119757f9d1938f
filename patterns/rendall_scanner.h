#pragma once
// The RLE body reader. A token is an optional decimal count directly
// followed by one of the tags $ b o B O; everything else is skipped. This is
// what rx_rendall_data (rendall_reader.h) matches, read here one character
// at a time because a regular-expression match per token costs about
// 200 ns, seconds for a large file. The state carries over from one piece of text to the
// next, so a large body can be read a piece at a time.

#include <QStringView>

#include <cstdint>

namespace Tessarin {

class RendallScanner {
public:
    // Top-left cell of the pattern at row px, column py.
    RendallScanner(int px, int py);

    void feed(QStringView piece);

private:
    // Positions are kept modulo 2^32: the torus only looks at the low 10
    // bits, and unsigned arithmetic wraps without undefined behaviour.
    uint32_t px_, py_;
    uint32_t dx_ = 0, dy_ = 0;
    // The count being read: kNoCount, or its value so far, which stops
    // growing once it is beyond the signed 32-bit range.
    int64_t count_ = kNoCount;

    static constexpr int64_t kNoCount = -1;
};

}  // namespace Tessarin
