#pragma once
// Shared fixtures of the maths and string tests: the "Math.." and "Misc.."
// families registered once, built-in calls by name with owned arguments, a
// recorder of script errors (which then return) and consoles that keep their
// lines.
#include <string>
#include <vector>

#include "runtime/Console.h"
#include "runtime/RValue.h"

namespace strmath_test {

// Script errors raised since the last clear, formatted.
std::vector<std::string>& Errors();
inline void ClearErrors() { Errors().clear(); }

// Value makers. Strings hold their own reference.
inline RValue R(double d) { RValue v; RValue_InitReal(&v, d); return v; }
inline RValue I32(int32_t i) { RValue v; RValue_InitInt32(&v, i); return v; }
inline RValue I64(int64_t i) { RValue v; RValue_InitInt64(&v, i); return v; }
inline RValue B(bool b) { RValue v; RValue_InitBool(&v, b); return v; }
inline RValue S(const char* text) { RValue v; v.flags = 0; RValue_InitString(&v, text); return v; }
inline RValue Undef() { RValue v; RValue_SetUndefined(&v); return v; }
// A counted copy (for passing a value the test keeps).
inline RValue Copy(const RValue& src) { RValue v; RValue_Copy(&v, &src); return v; }

// A value released when it goes out of scope.
struct Owned {
    RValue v;
    Owned() { RValue_SetUndefined(&v); }
    explicit Owned(const RValue& r) : v(r) {}
    Owned(Owned&& o) noexcept : v(o.v) { RValue_SetUndefined(&o.v); }
    Owned& operator=(Owned&& o) noexcept;
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() { RValue_Free(&v); }

    uint32_t Kind() const { return v.kind & MASK_KIND_RVALUE; }
    double Real() const;   // number, bool, int32, int64 payloads
    std::string Text() const;  // a string value's text ("<not a string>" otherwise)
};

// Calls the registered built-in of that name with the arguments (released
// after the call) and answers its result. Registers the families on first use.
Owned Call(const char* name, std::vector<RValue> args);
// The same, and `argc` given independently of the argument count passed
// (the arrays are padded with undefined values).
Owned CallN(const char* name, int argc, std::vector<RValue> args);

// A console that keeps every formatted piece.
class CaptureConsole : public tagIConsole {
public:
    void Output(const char* fmt, ...) override;
    std::vector<std::string> pieces;
    std::string All() const;
};

// Swaps the main and debug consoles for capturing ones for its lifetime.
struct ConsoleCapture {
    CaptureConsole main, debug;
    tagIConsole* oldMain;
    tagIConsole* oldDebug;
    ConsoleCapture();
    ~ConsoleCapture();
};

}  // namespace strmath_test
