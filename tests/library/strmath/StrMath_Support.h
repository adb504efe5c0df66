#pragma once
// Shared fixtures of the maths and string tests: the "Math.." and "Misc.."
// families registered once, built-in calls by name with owned arguments, a
// recorder of script errors (which then return) held by the fixture every
// test runs in, and consoles that keep their lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Console.h"
#include "runtime/RValue.h"
#include "support/Script_Errors.h"
#include "support/Values.h"

namespace strmath_test {

// Script errors raised since the last clear, formatted.
std::vector<std::string>& Errors();
inline void ClearErrors() { Errors().clear(); }
inline void RecordError(const char* text) { Errors().emplace_back(text); }

// The maths and string tests' error road: errors are recorded and return;
// reports never show a dialog.
struct StrMathTest : ::testing::Test {
    ScriptErrorRecording recording{RecordError};
};

// Value makers. Strings hold their own reference.
inline RValue R(double d) { return testvalue::Real(d); }
inline RValue B(bool b) { return testvalue::Bool(b); }
inline RValue S(const char* text) { return testvalue::Str(text); }
using testvalue::Copy;
using testvalue::I32;
using testvalue::I64;
using testvalue::Undef;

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
