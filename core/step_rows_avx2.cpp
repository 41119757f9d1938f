// The row kernel on 256-bit registers; built with -mavx2, run only where the
// processor reports AVX2.
#include "step_rows_kernel.h"

#include <immintrin.h>

namespace {

// Four qwords to a register, so a 16-qword row takes four of them. load and store need 32-byte
// alignment; loadu does not, as loads shifted by one qword require.
struct Avx2 {
    using reg = __m256i;
    static constexpr int kQwords = 4;
    static constexpr int kChunksPerPass = 1;  // see advance_columns
    static reg load(const uint64_t* p) { return _mm256_load_si256(reinterpret_cast<const reg*>(p)); }
    static reg loadu(const uint64_t* p) { return _mm256_loadu_si256(reinterpret_cast<const reg*>(p)); }
    // Each mask bit picks a 32-bit lane: 0x03 replaces lanes 0 and 1, the lowest qword, and 0xC0
    // in with_last lanes 6 and 7, the highest.
    static reg with_first(reg v, uint64_t x) { return _mm256_blend_epi32(v, _mm256_set1_epi64x(static_cast<long long>(x)), 0x03); }
    static reg with_last(reg v, uint64_t x) { return _mm256_blend_epi32(v, _mm256_set1_epi64x(static_cast<long long>(x)), 0xC0); }
    static void store(uint64_t* p, reg v) { _mm256_store_si256(reinterpret_cast<reg*>(p), v); }
    static reg xor_(reg a, reg b) { return _mm256_xor_si256(a, b); }
    static reg and_(reg a, reg b) { return _mm256_and_si256(a, b); }
    static reg or_(reg a, reg b) { return _mm256_or_si256(a, b); }
    // The first operand is the inverted one: ~a & b.
    static reg andnot(reg a, reg b) { return _mm256_andnot_si256(a, b); }
    static reg shr1(reg a) { return _mm256_srli_epi64(a, 1); }
    static reg shl1(reg a) { return _mm256_slli_epi64(a, 1); }
    static reg shr63(reg a) { return _mm256_srli_epi64(a, 63); }
    static reg shl63(reg a) { return _mm256_slli_epi64(a, 63); }
};

}  // namespace

void step_rows::advance_rows_avx2(const uint64_t* cur, uint64_t* next, int first, int last) {
    advance_rows<Avx2>(cur, next, first, last);
    // Clears the upper register halves, so that SSE code run afterwards pays no transition
    // penalty.
    _mm256_zeroupper();
}
