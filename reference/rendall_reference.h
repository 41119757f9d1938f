#pragma once
// The RLE body read the slow, literal way: search the token expression from
// a position, take its count (1 when empty or unparsable), move on. The
// reader's own scanner must give the same cells; tests and the fuzzer
// compare the two.

#include "rendall_reader.h"
#include "life.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdint>

inline void read_rendall_by_expression(int px, int py, const QString& content) {
    uint32_t dy = 0, dx = 0;
    qsizetype pos = 0;
    while (pos < content.size()) {
        const QRegularExpressionMatch m = Tessarin::rx_rendall_data.match(content, pos);
        if (!m.hasMatch())
            return;
        bool ok = false;
        int n = m.captured(u"time").toInt(&ok);
        if (!ok)
            n = 1;
        const QChar type = m.captured(u"type").at(0);
        if (type == u'$') {
            dy += static_cast<uint32_t>(n);
            dx = 0;
        } else if (type == u'b' || type == u'B') {
            dx += static_cast<uint32_t>(n);
        } else {
            for (int k = 0; k < std::min(n, 1024); ++k)
                data1->set_s(static_cast<int>(static_cast<uint32_t>(px) + dy),
                             static_cast<int>(static_cast<uint32_t>(py) + dx + static_cast<uint32_t>(k)), true);
            dx += static_cast<uint32_t>(n);
        }
        pos = m.capturedEnd(0);
    }
}
