// The row kernel on the compiler's own 128-bit vectors: the same adder logic
// on every architecture GCC and Clang target (NEON on arm64, SSE2 on x86-64,
// pairs of plain registers where there are no vectors). The default off x86;
// built there too, so that every machine's tests run it.
#include "step_rows_kernel.h"

namespace {

struct Portable {
    // may_alias: the scratch rows are uint64_t arrays read as whole vectors.
    typedef uint64_t reg __attribute__((vector_size(16), may_alias));
    typedef uint64_t unaligned __attribute__((vector_size(16), may_alias, aligned(8)));
    static constexpr int kQwords = 2;
    static constexpr int kChunksPerPass = 1;  // see advance_columns
    static reg load(const uint64_t* p) { return *reinterpret_cast<const reg*>(p); }
    static reg loadu(const uint64_t* p) { return *reinterpret_cast<const unaligned*>(p); }
    static reg with_first(reg v, uint64_t x) {
        v[0] = x;
        return v;
    }
    static reg with_last(reg v, uint64_t x) {
        v[1] = x;
        return v;
    }
    static void store(uint64_t* p, reg v) { *reinterpret_cast<reg*>(p) = v; }
    static reg xor_(reg a, reg b) { return a ^ b; }
    static reg and_(reg a, reg b) { return a & b; }
    static reg or_(reg a, reg b) { return a | b; }
    static reg andnot(reg a, reg b) { return ~a & b; }
    static reg shr1(reg a) { return a >> 1; }
    static reg shl1(reg a) { return a << 1; }
    static reg shr63(reg a) { return a >> 63; }
    static reg shl63(reg a) { return a << 63; }
};

}  // namespace

void step_rows::advance_rows_portable(const uint64_t* cur, uint64_t* next, int first, int last) {
    advance_rows<Portable>(cur, next, first, last);
}
