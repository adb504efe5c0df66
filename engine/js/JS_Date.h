#pragma once
// The Date constructor ("now", "UTC", "parse") and prototype, and the time
// arithmetic of the date model: times are milliseconds since 1970 in UTC,
// with no local time zone and no daylight saving ever applied. The prototype
// carries every standard method name, but only "toISOString" works; the rest
// throw "unimplemented function".
#include <string>

#include "runtime/Function_Registry.h"

class TRObjectBase;

constexpr double kMsPerDay = 86400000.0;
constexpr double kMsPerHour = 3600000.0;
constexpr double kMsPerMinute = 60000.0;
constexpr double kMsPerSecond = 1000.0;
// The largest magnitude JS_TimeClip keeps.
constexpr double kMaxTimeValue = 8.64e15;

// Makes the prototype and the constructor and stores "Date" globally.
void JS_InitDate();
// A Date object holding the time value (stored as given, not clipped).
TRObjectBase* JS_NewDateObject(double time);

// The time model on doubles; NaN is the invalid time.
double JS_MakeTime(double hour, double minute, double second, double ms);
double JS_MakeDay(double year, double month, double date);
double JS_MakeDate(double day, double time);
double JS_TimeClip(double time);
// The largest whole year whose first instant is at or before the time; NaN
// for a time that is not finite.
double JS_YearFromTime(double time);
// 0 to 11; -1 when the time has no month.
int JS_MonthFromTime(double time);
// The seconds clock times 1,000, so the milliseconds are always 0.
double JS_CurrentTime();
// The text "YYYY-MM-DDTHH:MM:SS.mmm" with an optional "+HH:MM"/"-HH:MM"
// read as far as it fits; 0 when nothing fits.
double JS_ParseDateText(const char* text);
// "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ" of the time; false (and no text)
// when a field does not fit an int: the time is not finite or too large.
bool JS_FormatISOTime(double time, std::string& out);

LX_BUILTIN(JS_DateCall);
LX_BUILTIN(JS_DateConstruct);
LX_BUILTIN(JS_DateNow);
LX_BUILTIN(JS_DateUTC);
LX_BUILTIN(JS_DateParse);
LX_BUILTIN(JS_DateToISOString);
