// The row kernel on 128-bit SSE2 registers: the reference width, present on
// every x86-64 processor.
#include "step_rows_kernel.h"

#include <emmintrin.h>

namespace {

// Supplies the vector operations from which advance_rows builds a pass down the rows for each
// two-qword column, 128 cells at a time.
struct Sse2 {
    using reg = __m128i;
    static constexpr int kQwords = 2;
    static constexpr int kChunksPerPass = 1;  // see advance_columns
    // Faults unless p is 16-byte aligned, so rows must start on such a boundary; row_sums'
    // neighbour loads sit one qword off it and need loadu.
    static reg load(const uint64_t* p) { return _mm_load_si128(reinterpret_cast<const reg*>(p)); }
    static reg loadu(const uint64_t* p) { return _mm_loadu_si128(reinterpret_cast<const reg*>(p)); }
    static reg with_first(reg v, uint64_t x) {
        // The low qword comes from x, the high one from v: {7, 9} with x = 5 gives {5, 9}.
        return _mm_castpd_si128(_mm_move_sd(_mm_castsi128_pd(v), _mm_castsi128_pd(_mm_cvtsi64_si128(static_cast<long long>(x)))));
    }
    // Keeps v's low qword and puts x above it: {7, 9} with x = 5 gives {7, 5}.
    static reg with_last(reg v, uint64_t x) { return _mm_unpacklo_epi64(v, _mm_cvtsi64_si128(static_cast<long long>(x))); }
    static void store(uint64_t* p, reg v) { _mm_store_si128(reinterpret_cast<reg*>(p), v); }
    static reg xor_(reg a, reg b) { return _mm_xor_si128(a, b); }
    static reg and_(reg a, reg b) { return _mm_and_si128(a, b); }
    static reg or_(reg a, reg b) { return _mm_or_si128(a, b); }
    static reg andnot(reg a, reg b) { return _mm_andnot_si128(a, b); }
    static reg shr1(reg a) { return _mm_srli_epi64(a, 1); }
    static reg shl1(reg a) { return _mm_slli_epi64(a, 1); }
    // Leaves bit 63 alone in bit 0, the place shl1 empties.
    static reg shr63(reg a) { return _mm_srli_epi64(a, 63); }
    static reg shl63(reg a) { return _mm_slli_epi64(a, 63); }
};

}  // namespace

void step_rows::advance_rows_sse2(const uint64_t* cur, uint64_t* next, int first, int last) {
    // Reads rows first - 1 to last + 1 of cur, so both must exist.
    advance_rows<Sse2>(cur, next, first, last);
}
