#pragma once
// The row kernel written once over a vector type. Each instruction-set file
// includes this with its own compiler flags; everything here has internal
// linkage, so no instantiation built for a wider unit can be picked by the
// linker for another file.

#include "step_rows.h"

#include <utility>

namespace {

template <class V>
struct Planes {
    typename V::reg lo, hi;  // 1s and 2s bit of a count 0..3
};

// A row's horizontal sums: each cell with its left and right neighbours
// (for the rows above and below a cell), and the two neighbours alone (for
// the cell's own row, so that the rule sees the eight neighbours).
template <class V>
struct RowSums {
    Planes<V> three, sides;
    typename V::reg word;  // the row itself, for the rule
};

// The adder logic below needs only and, or, xor, and-not and 64-bit shifts:
// V supplies reg, xor_, and_, or_, andnot (~a & b), shr1/shl1, shr63/shl63.
// A width with richer logic specialises these two functions.

// c: the row; after[i] = c[i + 1] and before[i] = c[i - 1] as qwords.
template <class V>
RowSums<V> horizontal(typename V::reg c, typename V::reg after, typename V::reg before) {
    using R = typename V::reg;
    const R right = V::or_(V::shr1(c), V::shl63(after));
    const R left = V::or_(V::shl1(c), V::shr63(before));
    const R one_side = V::xor_(left, right);
    const R both_sides = V::and_(left, right);
    // Adding the cell: both sides and the cell never carry together.
    return {{V::xor_(one_side, c), V::or_(both_sides, V::and_(one_side, c))}, {one_side, both_sides}, c};
}

// The eight neighbours' count modulo 8 (n0, n1, n2), then Conway's rule:
// alive where the count is 3, or 2 with the cell itself alive, that is
// where (count | self) is 3. Counts of 8 read as 0: dead either way.
template <class V>
typename V::reg next_word(const RowSums<V>& above, const RowSums<V>& middle, const RowSums<V>& below,
                          typename V::reg self) {
    using R = typename V::reg;
    const Planes<V>& a = above.three;
    const Planes<V>& m = middle.sides;
    const Planes<V>& b = below.three;
    const R x0 = V::xor_(a.lo, m.lo);
    const R n0 = V::xor_(x0, b.lo);
    const R c0 = V::or_(V::and_(a.lo, m.lo), V::and_(x0, b.lo));
    const R x1 = V::xor_(a.hi, m.hi);
    const R t = V::xor_(x1, b.hi);
    const R u = V::or_(V::and_(a.hi, m.hi), V::and_(x1, b.hi));
    const R n1 = V::xor_(t, c0);
    const R n2 = V::xor_(u, V::and_(t, c0));
    return V::andnot(n2, V::and_(V::or_(n0, self), n1));
}

// Horizontal sums of the K chunks at qword q.. of a row.
template <class V, int Q, int K>
inline void row_sums(const uint64_t* row, RowSums<V>* sums) {
    using namespace step_rows;
    for (int k = 0; k < K; ++k) {
        const int q = Q + k * V::kQwords;
        const typename V::reg c = V::load(row + q);
        typename V::reg after = V::loadu(row + q + 1);
        typename V::reg before = V::loadu(row + q - 1);
        // The row wraps: its first qword's left neighbour is its last one.
        if (q == 0) before = V::with_first(before, row[kRowQwords - 1]);
        if (q + V::kQwords == kRowQwords) after = V::with_last(after, row[0]);
        sums[k] = horizontal<V>(c, after, before);
    }
}

// Row r of the next generation for K chunks at qword Q: reads row r + 1's
// sums into `below`, with `above` and `middle` those of rows r - 1 and r.
template <class V, int Q, int K>
inline void one_row(const uint64_t* cur, uint64_t* next, int r, const RowSums<V>* above, const RowSums<V>* middle,
                    RowSums<V>* below) {
    using namespace step_rows;
    row_sums<V, Q, K>(cur + (r + 1) * kRowQwords, below);
    for (int k = 0; k < K; ++k) {
        const int q = Q + k * V::kQwords;
        V::store(next + r * kRowQwords + q, next_word<V>(above[k], middle[k], below[k], middle[k].word));
    }
}

// K chunks from qword Q down the rows, the horizontal sums of three rows
// held in registers. Three rows a turn, so that the sums rotate through
// the three sets by name instead of by register moves. Every width runs
// one register a pass (K = 1): three rows' sums take 12 registers per
// chunk, and with two chunks the 128- and 256-bit kernels spill.
template <class V, int Q, int K>
void advance_columns(const uint64_t* cur, uint64_t* next, int first, int last) {
    using namespace step_rows;
    RowSums<V> a[K], b[K], c[K];
    row_sums<V, Q, K>(cur + (first - 1) * kRowQwords, a);
    row_sums<V, Q, K>(cur + first * kRowQwords, b);
    int r = first;
    for (; r + 2 <= last; r += 3) {
        one_row<V, Q, K>(cur, next, r, a, b, c);
        one_row<V, Q, K>(cur, next, r + 1, b, c, a);
        one_row<V, Q, K>(cur, next, r + 2, c, a, b);
    }
    for (; r <= last; ++r) {
        one_row<V, Q, K>(cur, next, r, a, b, c);
        for (int k = 0; k < K; ++k) {
            a[k] = b[k];
            b[k] = c[k];
        }
    }
}

template <class V, int... Pass>
void advance_all_columns(const uint64_t* cur, uint64_t* next, int first, int last,
                         std::integer_sequence<int, Pass...>) {
    constexpr int kPassQwords = V::kChunksPerPass * V::kQwords;
    (advance_columns<V, Pass * kPassQwords, V::kChunksPerPass>(cur, next, first, last), ...);
}

template <class V>
void advance_rows(const uint64_t* cur, uint64_t* next, int first, int last) {
    constexpr int kPasses = step_rows::kRowQwords / (V::kChunksPerPass * V::kQwords);
    advance_all_columns<V>(cur, next, first, last, std::make_integer_sequence<int, kPasses>{});
}

}  // namespace
