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

// The adder logic below needs only and, or, xor, and-not and 64-bit shifts:
// V supplies reg, xor_, and_, or_, andnot (~a & b), shr1/shl1, shr63/shl63.
// A width with richer logic specialises these two functions.

// c: the row; after[i] = c[i + 1] and before[i] = c[i - 1] as qwords.
template <class V>
Planes<V> horizontal(typename V::reg c, typename V::reg after, typename V::reg before) {
    using R = typename V::reg;
    const R right = V::or_(V::shr1(c), V::shl63(after));
    const R left = V::or_(V::shl1(c), V::shr63(before));
    const R t = V::xor_(c, right);
    const R lo = V::xor_(t, left);
    const R hi = V::xor_(V::andnot(t, right), V::andnot(lo, left));
    return {lo, hi};
}

// The 3x3 count modulo 8 (s0, s1, s2), then Conway's rule: alive where the
// count is 3, or 4 with the cell itself alive.
template <class V>
typename V::reg next_word(Planes<V> a, Planes<V> m, Planes<V> b, typename V::reg self) {
    using R = typename V::reg;
    const R x0 = V::xor_(a.lo, m.lo);
    const R s0 = V::xor_(x0, b.lo);
    const R c0 = V::or_(V::and_(a.lo, m.lo), V::and_(x0, b.lo));
    const R x1 = V::xor_(a.hi, m.hi);
    const R t = V::xor_(x1, b.hi);
    const R u = V::or_(V::and_(a.hi, m.hi), V::and_(x1, b.hi));
    const R s1 = V::xor_(t, c0);
    const R s2 = V::xor_(u, V::and_(t, c0));
    // (s0 ^ s2) & (s1 ^ s2) is set exactly for counts 3 and 4; a count of 4
    // keeps only a live cell.
    const R three_or_four = V::and_(V::xor_(s0, s2), V::xor_(s1, s2));
    return V::andnot(V::andnot(self, s2), three_or_four);
}

// Horizontal sums and own words of the K chunks at qword q.. of a row.
template <class V, int Q, int K>
inline void row_sums(const uint64_t* row, Planes<V>* sums, typename V::reg* words) {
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
        words[k] = c;
    }
}

// One cache line's worth of columns (K chunks from qword Q) down the rows,
// the horizontal sums rolling from row to row in registers.
template <class V, int Q, int K>
void advance_columns(const uint64_t* cur, uint64_t* next, int first, int last) {
    using namespace step_rows;
    Planes<V> above[K], middle[K], below[K];
    typename V::reg self[K], below_words[K];
    const uint64_t* in = cur + (first - 1) * kRowQwords;
    row_sums<V, Q, K>(in, above, self);
    in += kRowQwords;
    row_sums<V, Q, K>(in, middle, self);
    uint64_t* out = next + first * kRowQwords + Q;
    for (int r = first; r <= last; ++r) {
        in += kRowQwords;
        row_sums<V, Q, K>(in, below, below_words);
        for (int k = 0; k < K; ++k) {
            V::store(out + k * V::kQwords, next_word<V>(above[k], middle[k], below[k], self[k]));
            above[k] = middle[k];
            middle[k] = below[k];
            self[k] = below_words[k];
        }
        out += kRowQwords;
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
