#pragma once
// Shared fixtures of the value tests: a record of the run-time errors raised
// (the errors then return, as they do while errors are suppressed) and small
// value makers.
#include <string>
#include <vector>

#include "runtime/RValue.h"

namespace values_test {
// Run-time errors raised since the last Clear, formatted.
std::vector<std::string>& Errors();
inline void ClearErrors() { Errors().clear(); }

inline RValue Real(double d) { RValue v; RValue_InitReal(&v, d); return v; }
inline RValue Bool(double payload) { RValue v; v.val = payload; v.flags = 0; v.kind = VALUE_BOOL; return v; }
inline RValue I32(int32_t i) { RValue v; RValue_InitInt32(&v, i); return v; }
inline RValue I64(int64_t i) { RValue v; RValue_InitInt64(&v, i); return v; }
inline RValue Ptr(void* p) { RValue v; RValue_InitPtr(&v, p); return v; }
inline RValue Undef() { RValue v; RValue_SetUndefined(&v); return v; }
inline RValue Unset() { RValue v; RValue_InitUnset(&v); return v; }
inline RValue OfKind(uint32_t kind) { RValue v; v.v64 = 0; v.flags = 0; v.kind = kind; return v; }
// A string value (its own reference; release it with RValue_Free).
inline RValue Str(const char* text) { RValue v; v.flags = 0; RValue_InitString(&v, text); return v; }
// A string value with a null StringRef.
inline RValue NullStr() { RValue v = OfKind(VALUE_STRING); v.pStr = nullptr; return v; }

// The text form of a value as a std::string.
std::string TextOf(const RValue& v);
}  // namespace values_test
