#pragma once
// The 128-bit words of the grid and the SSE2 operations on them, written
// once for every architecture. Where the compiler targets SSE2 (always on
// x86-64) they are the processor's own; elsewhere SIMDe maps the same
// intrinsics onto the architecture's vectors (NEON on arm64, plain integers
// where there are none), bit for bit. The wider x86 kernels are built only
// where core/CMakeLists.txt defines TESSARIN_X86_KERNELS.
#if defined(__SSE2__)
#include <emmintrin.h>
#else
#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/sse2.h>
#if defined(__aarch64__)
// SIMDe's pause is empty off x86; spin-waits on arm64 hint with yield.
#undef _mm_pause
#define _mm_pause() __asm__ __volatile__("yield" ::: "memory")
#endif
#endif
