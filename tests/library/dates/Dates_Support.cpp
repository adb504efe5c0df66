#include "Dates_Support.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "library/date/Date_Core.h"
#include "library/misc/Misc_Builtins.h"
#include "runtime/Args.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/Script_Error.h"

namespace dates_test {

std::vector<std::string>& Errors()
{
    static std::vector<std::string> errors;
    return errors;
}

std::string Result::Text() const
{
    if (Kind() != VALUE_STRING) return "<not a string>";
    const char* t = RValue_GetStringText(&v);
    return t ? std::string(t, v.pStr->m_length) : std::string();
}

Result Call(const char* name, std::vector<double> args)
{
    static const bool registered = (Misc_RegisterBuiltins(), true);
    (void)registered;
    Result result;
    int32_t id = -1;
    if (!Function_Find(name, &id)) {
        ADD_FAILURE() << "no built-in " << name;
        return result;
    }
    const BuiltinFunctionEntry* entry = nullptr;
    PFUNC_BUILTIN routine = nullptr;
    int32_t count = 0;
    uint8_t flag = 0;
    Function_GetInfo(id, &entry, &routine, &count, &flag);
    std::vector<RValue> passed;
    for (double d : args) passed.push_back(R(d));
    const char* previous = Builtin_SetCurrent(entry->name);
    routine(result.v, nullptr, nullptr, static_cast<int>(passed.size()), passed.data());
    Builtin_SetCurrent(previous);
    return result;
}

int64_t UtcSeconds(int year, int month, int day, int hour, int minute, int second)
{
    struct tm tm = {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return static_cast<int64_t>(timegm(&tm));
}

ZoneSetting::ZoneSetting(bool utc) { Date_SetUtc(utc); }
ZoneSetting::~ZoneSetting() { Date_SetUtc(false); }

TimeZone::TimeZone(const char* tz)
{
    setenv("TZ", tz, 1);
    tzset();
}

TimeZone::~TimeZone()
{
    setenv("TZ", "UTC", 1);
    tzset();
}

namespace {
std::optional<std::string> GetEnv(const char* name)
{
    const char* value = getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}
void SetEnv(const char* name, const std::optional<std::string>& value)
{
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
}
}  // namespace

DatesTest::DatesTest() : m_tz(GetEnv("TZ")), m_locale(GetEnv("LC_ALL"))
{
    setenv("TZ", "UTC", 1);
    setenv("LC_ALL", "C", 1);
    tzset();
}

DatesTest::~DatesTest()
{
    SetEnv("TZ", m_tz);
    SetEnv("LC_ALL", m_locale);
    tzset();
}

namespace {
int64_t s_fixedNow = 0;
int64_t FixedNow() { return s_fixedNow; }
}  // namespace

FixedClock::FixedClock(int64_t seconds)
{
    s_fixedNow = seconds;
    Date_SetClock(FixedNow);
}

FixedClock::~FixedClock() { Date_SetClock(nullptr); }

}  // namespace dates_test
