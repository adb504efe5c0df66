#pragma once
// Fixtures of the date tests: every test runs with TZ=UTC and LC_ALL=C (set
// before it starts) and script errors recorded; built-in calls by name, a
// fixed clock and a scoped switch of the time zone.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "runtime/RValue.h"
#include "support/Script_Errors.h"
#include "support/Values.h"

namespace dates_test {

// Script errors raised since the last clear, formatted.
std::vector<std::string>& Errors();
inline void ClearErrors() { Errors().clear(); }
inline void RecordError(const char* text) { Errors().emplace_back(text); }

inline RValue R(double d) { return testvalue::Real(d); }

// The environment of every date test: the process in UTC under the "C"
// locale (the former settings come back afterwards), script errors recorded
// and returning, reports without a dialog.
class DatesTest : public ::testing::Test {
protected:
    DatesTest();
    ~DatesTest() override;

private:
    std::optional<std::string> m_tz, m_locale;  // the settings before
    ScriptErrorRecording m_recording{RecordError};
};

// A built-in's result, released when it goes out of scope.
struct Result {
    RValue v;
    Result() { RValue_SetUndefined(&v); }
    Result(Result&& o) noexcept : v(o.v) { RValue_SetUndefined(&o.v); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    Result& operator=(Result&&) = delete;
    ~Result() { RValue_Free(&v); }
    uint32_t Kind() const { return v.kind & MASK_KIND_RVALUE; }
    double Real() const { return v.val; }
    std::string Text() const;
};

// Calls the date built-in of that name with numeric arguments; the families
// are registered on first use.
Result Call(const char* name, std::vector<double> args);
inline double Num(const char* name, std::vector<double> args) { return Call(name, std::move(args)).Real(); }
inline std::string Text(const char* name, double date) { return Call(name, {date}).Text(); }

// The UTC second count of a civil date and time, from the C library.
int64_t UtcSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// Sets the zone setting for its lifetime and restores local afterwards.
struct ZoneSetting {
    explicit ZoneSetting(bool utc);
    ~ZoneSetting();
};

// Runs the process in another time-zone database zone for its lifetime.
struct TimeZone {
    explicit TimeZone(const char* tz);
    ~TimeZone();
};

// Fixes the clock of the current-moment built-ins for its lifetime.
struct FixedClock {
    explicit FixedClock(int64_t seconds);
    ~FixedClock();
};

}  // namespace dates_test
