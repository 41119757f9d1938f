#pragma once
// The row kernel written once over a vector type. Each instruction-set file
// includes this with its own compiler flags; everything here has internal
// linkage, so no instantiation built for a wider unit can be picked by the
// linker for another file.

#include "step_rows.h"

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

template <class V>
inline Planes<V> row_sum(const uint64_t* p, typename V::reg c) {
    return horizontal<V>(c, V::loadu(p + 1), V::loadu(p - 1));
}

// Column chunk by column chunk, the horizontal sums roll down the rows in
// registers, so each row's sum is computed once per chunk.
template <class V>
void advance_rows(const uint64_t* cur, uint64_t* next, int first, int last) {
    using namespace step_rows;
    using R = typename V::reg;
    for (int q = kRowData; q < kRowData + kRowQwords; q += V::kQwords) {
        const uint64_t* in = cur + q;
        uint64_t* out = next + q;
        const uint64_t* p = in + (first - 1) * kRowStride;
        Planes<V> above = row_sum<V>(p, V::load(p));
        p += kRowStride;
        R self = V::load(p);
        Planes<V> middle = row_sum<V>(p, self);
        for (int r = first; r <= last; ++r) {
            p += kRowStride;
            const R below_word = V::load(p);
            const Planes<V> below = row_sum<V>(p, below_word);
            V::store(out + r * kRowStride, next_word<V>(above, middle, below, self));
            above = middle;
            middle = below;
            self = below_word;
        }
    }
    for (int r = first; r <= last; ++r) {
        uint64_t* row = next + r * kRowStride;
        row[kLeftPad] = row[kRightPad - 1];
        row[kRightPad] = row[kRowData];
    }
}

}  // namespace
