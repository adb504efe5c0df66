#pragma once
// Shared fixtures of the value tests: a record of the run-time errors raised
// (the errors then return, as they do while errors are suppressed), held by
// the fixture every value test runs in, and the value makers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/RValue.h"
#include "support/Script_Errors.h"
#include "support/Values.h"

namespace values_test {
// Run-time errors raised since the last Clear, formatted.
std::vector<std::string>& Errors();
inline void ClearErrors() { Errors().clear(); }
inline void RecordError(const char* text) { Errors().emplace_back(text); }

// The value tests' own error road: the error is recorded and returns, so
// that the neutral results can be checked too.
struct ValuesTest : ::testing::Test {
    ScriptErrorRecording recording{RecordError, ScriptErrorRecording::kReportsAsBefore};
};

using testvalue::I32;
using testvalue::I64;
using testvalue::NullStr;
using testvalue::OfKind;
using testvalue::Ptr;
using testvalue::Real;
using testvalue::Str;
using testvalue::Undef;
using testvalue::Unset;
// A bool value carrying `payload` as it is.
inline RValue Bool(double payload) { return testvalue::BoolPayload(payload); }

// The text form of a value as a std::string.
std::string TextOf(const RValue& v);
}  // namespace values_test
