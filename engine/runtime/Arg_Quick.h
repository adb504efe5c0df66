#pragma once
// The inline reading of a plain real argument as a whole number, for the few
// built-ins that run in tight script loops (cell reads and writes, census
// rounds): the real's truncation when it lies in the int32 range, which is
// what the checked getters answer for it. Anything else (another kind, NaN,
// a real outside the range) is left to the checked getters.
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/RValue.h"

// The truncation of a real to int32; INT32_MIN for NaN and for reals outside
// the range (the processor's own answer to both), in one instruction.
inline int32_t Arg_TruncOrMin(double v)
{
#if defined(__SSE2__)
    return _mm_cvttsd_si32(_mm_set_sd(v));
#else
    return v > -2147483649.0 && v < 2147483648.0 ? static_cast<int32_t>(v) : INT32_MIN;
#endif
}

// The same to int64: INT64_MIN for NaN and for reals outside its range, as
// Value_TruncToInt64 answers (so its low 32 bits are Arg_GetInt32's answer
// for every real). A real outside the int32 range then never passes for an
// int32 id or index.
inline int64_t Arg_Trunc64OrMin(double v)
{
#if defined(__SSE2__)
    return _mm_cvttsd_si64(_mm_set_sd(v));
#else
    return v >= -9223372036854775808.0 && v < 9223372036854775808.0 ? static_cast<int64_t>(v) : INT64_MIN;
#endif
}

// True when none of the kinds OR-ed into `kinds` is anything but a real:
// the arguments of a quick path tested together, one test for all.
inline bool Arg_AllReal(uint32_t kinds) { return (kinds & MASK_KIND_RVALUE) == VALUE_REAL; }

// Results written whole, with one 16-byte store each, over a result that
// holds nothing to release (the caller has made sure): an unsigned 32-bit
// word's value as a real with flags zero (converted into a zeroed register,
// so the high half needs no clearing of its own), and the boolean true. A
// caller that reads the value back at once (a script's next instruction)
// then finds it in one store, not two.
inline void Arg_QuickResultWord(RValue& result, uint32_t word)
{
#if defined(__SSE2__)
    _mm_storeu_pd(reinterpret_cast<double*>(&result), _mm_cvtsi64_sd(_mm_setzero_pd(), static_cast<int64_t>(word)));
#else
    RValue_InitReal(&result, word);
#endif
}
inline void Arg_QuickResultTrue(RValue& result)
{
#if defined(__SSE2__)
    // 1.0 is 0x3FF0000000000000; then flags 0 and the kind.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&result), _mm_set_epi32(VALUE_BOOL, 0, 0x3FF00000, 0));
#else
    RValue_InitBool(&result, true);
#endif
}

// A real inside the int32 range, truncated. INT32_MIN itself is turned away
// with the reals outside: the checked getters read it the same.
inline bool Arg_QuickInt32(const RValue& a, int32_t* value)
{
    *value = Arg_TruncOrMin(a.val);
    return (a.kind & MASK_KIND_RVALUE) == VALUE_REAL && *value != INT32_MIN;
}
