// The hand-written scanners against what they stand in for: DecimalField
// against QString::toInt, RendallHeader against the header expression, fed
// in pieces cut anywhere.
#include "decimal_field.h"
#include "rendall_header.h"
#include "rendall_reader.h"
#include "row_runs.h"

#include "life.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>

using Tessarin::DecimalField;
using Tessarin::RendallHeader;
using Tessarin::RowRuns;

namespace {

// A failed toInt also returns 0, so the flag decides: "5a" gives an empty optional while "0" gives
// one holding 0.
std::optional<int> by_to_int(const QString& s) {
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// Pushes one UTF-16 unit at a time, embedded nulls included, into a field made anew for each text.
std::optional<int> by_field(const QString& s) {
    DecimalField field;
    for (const QChar c : s)
        field.push(c.unicode());
    return field.value();
}

// The length runs from 0 to max_length inclusive, so empty texts occur too. The alphabet must not
// be empty, since its size is the divisor.
QString random_text(const QString& alphabet, int max_length) {
    QString s;
    const int length = std::rand() % (max_length + 1);
    for (int i = 0; i < length; ++i)
        s += alphabet[std::rand() % alphabet.size()];
    return s;
}

TEST(DecimalField, ReadsWhatToIntReads) {
    // Texts with a null are put together from QChar(0), because a string literal converted to
    // QString would end there.
    const QString table[] = {
        "", "0", "+5", "-5", " 5", "5 ", "\t5\v", "05", "00000000000000000000005", "2147483647", "2147483648",
        "-2147483648", "-2147483649", "99999999999", "-0", "+-5", "5a", "0x10", "1e3", " ", "+", "-", "5 5",
        "- 5", QString("5") + QChar(0) + "x", QString(QChar(0)) + "5", QString("+") + QChar(0), "5\u00A0",
        "\u00A05", "\u0665",
    };
    for (const QString& s : table)
        EXPECT_EQ(by_field(s), by_to_int(s)) << s.toStdString();
    // The fixed seed makes a failing round come up again on the next run with the same C library.
    std::srand(11);
    const QString alphabet = QString("0123456789+- \t\va") + QChar(0) + QChar(0x00A0);
    for (int round = 0; round < 20000; ++round) {
        const QString s = random_text(alphabet, 14);
        ASSERT_EQ(by_field(s), by_to_int(s)) << s.toStdString();
    }
}

struct HeaderReading {
    bool found;
    int xsize, ysize;
    bool operator==(const HeaderReading&) const = default;
};

std::ostream& operator<<(std::ostream& os, const HeaderReading& h) {
    return os << h.found << " " << h.xsize << " " << h.ysize;
}

// A captured number too big for int counts as 0 while the header still counts as found, so the
// scanner must do likewise.
HeaderReading by_expression(const QString& line) {
    const QRegularExpressionMatch m = Tessarin::rx_rendall_fhead.match(line);
    if (!m.hasMatch())
        return {false, 0, 0};
    return {true, by_to_int(m.captured(u"xsize")).value_or(0), by_to_int(m.captured(u"ysize")).value_or(0)};
}

// The two pieces together are exactly the line for any cut from 0 to its size; at either end one
// piece is empty. The results are read only after endLine.
HeaderReading by_scanner(const QString& line, qsizetype cut) {
    RendallHeader header;
    header.feed(QStringView(line).left(cut));
    header.feed(QStringView(line).mid(cut));
    header.endLine();
    if (!header.found())
        return {false, 0, 0};
    return {true, header.xsize(), header.ysize()};
}

TEST(RendallHeader, FindsWhatTheExpressionMatches) {
    const QString table[] = {
        "x = 3, y = 3", "x=3,y=3, rule = b3/s23", "#c x = 1, y = 2", "x = 1, y = x = 3,y=3", "x = 1 2, y = 3",
        "xx = 4 ,\ty\v=\f5", "x = 99999999999, y = 2", "x = 3, y =", "y = 3, x = 3", "x\u00A0= 3, y = 3",
        "x = 3 , , y = 3", "x = 007, y = 0000000000000000000009z",
    };
    for (const QString& line : table)
        for (qsizetype cut = 0; cut <= line.size(); ++cut)
            EXPECT_EQ(by_scanner(line, cut), by_expression(line)) << line.toStdString() << " cut at " << cut;
    std::srand(13);
    const QString alphabet = QString("xy=, 0123\t9#") + QChar(0x00A0);
    for (int round = 0; round < 20000; ++round) {
        const QString line = random_text(alphabet, 24);
        // The + 1 allows a cut after the last character and keeps the divisor above zero for an
        // empty line.
        const qsizetype cut = std::rand() % (line.size() + 1);
        ASSERT_EQ(by_scanner(line, cut), by_expression(line)) << line.toStdString() << " cut at " << cut;
    }
}

// Runs gathered a word at a time give the grid that a set_s per cell
// gives: runs anywhere in the row, across words, strips and the wrap, of
// every length up to beyond the row's width, and words of single cells.
TEST(RowRuns, SetsWhatSetSSets) {
    // Both grids are reused by all rounds, so each round clears them first; otherwise earlier
    // cells would hide a missing one.
    static life_data2 expected;
    std::srand(19);
    for (int round = 0; round < 2000; ++round) {
        expected.set_clear();
        data1->set_clear();
        RowRuns runs;
        // The unsigned product may lie far beyond 1023 and wraps without overflow trouble; both
        // sides get the same unreduced row.
        const uint32_t row = static_cast<uint32_t>(std::rand()) * 7919u;
        // Counts down to 0 inclusive, so a round gathers one to six pieces, all in the same row,
        // before the single flush.
        for (int k = std::rand() % 6; k >= 0; --k) {
            const uint32_t col = static_cast<uint32_t>(std::rand()) * 2654435761u;
            const int kind = std::rand() % 5;
            if (kind == 4) {  // a word of cells, as the readers gather them
                // The right shift varies how many cells the word can hold: a shift of 60 leaves at
                // most the lowest four bits.
                const uint64_t bits = (uint64_t(std::rand()) << 42 ^ uint64_t(std::rand()) << 21 ^
                                       uint64_t(std::rand())) >> (std::rand() % 64);
                runs.addBits(col, bits);
                // Bit i stands for column col + i, so bit 0 is col itself.
                for (uint32_t i = 0; i < 64; ++i)
                    if ((bits >> i) & 1)
                        expected.set_s(static_cast<int>(row), static_cast<int>(col + i), true);
                continue;
            }
            // Kind 0 gives 0 to 69 cells, kind 1 gives 0 to 1099, kind 2 exactly one full row, and
            // kind 3 a length far beyond it.
            const uint32_t n = kind == 0 ? std::rand() % 70 : kind == 1 ? std::rand() % 1100 : kind == 2 ? 1024 : 4000000000u;
            runs.add(col, n);
            // After 1024 cells the columns have wrapped round the whole row, so more calls would
            // only set the same cells again; the cap spares four billion of them.
            for (uint32_t i = 0; i < std::min(n, 1024u); ++i)
                expected.set_s(static_cast<int>(row), static_cast<int>(col + i), true);
        }
        runs.flush(*data1, row);
        // Compares the objects' bytes, so whatever else they store besides cells must agree too.
        ASSERT_EQ(std::memcmp(&expected, data1, sizeof expected), 0) << "round " << round;
    }
}

}  // namespace
