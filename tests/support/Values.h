#pragma once
// Values made for tests: one maker per kind, used by every folder's fixtures
// under the short names each folder's tests call. A string value holds its
// own reference (release it with RValue_Free); the others own nothing.
#include <cstdint>

#include "runtime/RValue.h"

namespace testvalue {

inline RValue Real(double d) { RValue v; RValue_InitReal(&v, d); return v; }
inline RValue I32(int32_t i) { RValue v; RValue_InitInt32(&v, i); return v; }
inline RValue I64(int64_t i) { RValue v; RValue_InitInt64(&v, i); return v; }
inline RValue Bool(bool b) { RValue v; RValue_InitBool(&v, b); return v; }
// A bool value with any payload, as no maker of the engine would make it.
inline RValue BoolPayload(double payload) { RValue v; v.val = payload; v.flags = 0; v.kind = VALUE_BOOL; return v; }
inline RValue Ptr(void* p) { RValue v; RValue_InitPtr(&v, p); return v; }
inline RValue Undef() { RValue v; RValue_SetUndefined(&v); return v; }
inline RValue Unset() { RValue v; RValue_InitUnset(&v); return v; }
// A value of that kind with a zero payload and no flags.
inline RValue OfKind(uint32_t kind) { RValue v; v.v64 = 0; v.flags = 0; v.kind = kind; return v; }
inline RValue Str(const char* text) { RValue v; v.flags = 0; RValue_InitString(&v, text); return v; }
// A string value with a null StringRef.
inline RValue NullStr() { RValue v = OfKind(VALUE_STRING); v.pStr = nullptr; return v; }
// A counted copy (for passing a value the test keeps).
inline RValue Copy(const RValue& src) { RValue v; RValue_Copy(&v, &src); return v; }

}  // namespace testvalue
