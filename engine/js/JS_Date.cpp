#include "js/JS_Date.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "js/JS_Builtin_Objects.h"
#include "js/JS_Error.h"
#include "js/JS_Library_Prototypes.h"
#include "js/JS_Property.h"
#include "runtime/Args.h"
#include "runtime/Object_Base.h"
#include "runtime/object/JS_Convert.h"
#include "runtime/object/JS_Exception.h"
#include "runtime/object/JS_Object.h"
#include "runtime/object/JS_Time.h"

namespace {

constexpr uint32_t kMethod = PROP_CONFIGURABLE | PROP_WRITABLE;

// Days before each month of a common year; a leap year adds one from March.
constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// A modulo that is never negative, also for negative numerators.
double PositiveModulo(double value, double divisor)
{
    const double r = std::fmod(value, divisor);
    return r < 0 ? r + divisor : r;
}

// A year of 0 to 99 means 1900 to 1999.
double AdjustTwoDigitYear(double year)
{
    if (!std::isnan(year) && year >= 0 && year < 100) return std::floor(year) + 1900.0;
    return year;
}

// The time of the seven date fields (year, month, date, hours, minutes,
// seconds, ms) taken as UTC, clipped.
double TimeOfFields(const double fields[7])
{
    const double year = AdjustTwoDigitYear(fields[0]);
    const double day = JS_MakeDay(year, fields[1], fields[2]);
    return JS_TimeClip(JS_MakeDate(day, JS_MakeTime(fields[3], fields[4], fields[5], fields[6])));
}

// The fields from the arguments, each by Arg_GetReal; a missing date is 1
// and every other missing field 0.
void ReadFields(int argc, RValue* args, double fields[7])
{
    for (int i = 0; i < 7; ++i) fields[i] = i < argc ? Arg_GetReal(args, i) : (i == 2 ? 1.0 : 0.0);
}

// The time value a construction with these arguments gives.
double ConstructedTime(int argc, RValue* args)
{
    if (argc == 0) return JS_CurrentTime();
    if (argc == 1) {
        if (args[0].Kind() == VALUE_STRING) return JS_ParseDateText(RValue_GetStringText(&args[0]));
        return Arg_GetReal(args, 0);
    }
    double fields[7];
    ReadFields(argc, args, fields);
    const double time = TimeOfFields(fields);
    return g_JSException.pendingFlag ? 0.0 : time;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads exactly `count` digits at *p; false (and *p unmoved) when fewer are
// there. Bytes are enough: no byte of a multi-byte UTF-8 sequence is a digit
// or a separator, so reading code points would stop at the same place.
bool ReadDigits(const char*& p, int count, double* value)
{
    double v = 0;
    for (int i = 0; i < count; ++i) {
        if (!IsDigit(p[i])) return false;
        v = v * 10 + (p[i] - '0');
    }
    p += count;
    *value = v;
    return true;
}

// Year, month, day, hours, minutes, seconds, ms: their digit counts and the
// separator that follows each ('\0' for the last).
struct ParseField {
    int digits;
    char separator;
};
constexpr ParseField kParseFields[7] = {{4, '-'}, {2, '-'}, {2, 'T'}, {2, ':'}, {2, ':'}, {2, '.'}, {3, '\0'}};

// Reads the fields in order; answers true when the milliseconds were read.
bool ReadDateFields(const char*& p, double fields[7])
{
    for (int i = 0; i < 7; ++i) {
        if (!ReadDigits(p, kParseFields[i].digits, &fields[i])) return false;
        if (i == 6) return true;
        if (*p != kParseFields[i].separator) return false;
        ++p;
    }
    return true;
}

// "+HH", "+HH:MM", "-HH" or "-HH:MM" as milliseconds east of UTC.
double ReadOffset(const char* p)
{
    if (*p != '+' && *p != '-') return 0.0;
    const double sign = *p == '-' ? -1.0 : 1.0;
    ++p;
    double hours = 0, minutes = 0;
    if (!ReadDigits(p, 2, &hours)) return 0.0;
    if (*p == ':') {
        ++p;
        if (!ReadDigits(p, 2, &minutes)) minutes = 0;
    }
    return sign * JS_MakeTime(hours, minutes, 0, 0);
}

// The time value of the object's "[[PrimitiveValue]]"; false when it has none.
bool PrimitiveTime(CInstance* self, double* time)
{
    TRObjectBase* o = reinterpret_cast<TRObjectBase*>(self);
    const RValue* v = o ? o->FindSlotByName("[[PrimitiveValue]]") : nullptr;
    if (!v) return false;
    *time = v->Kind() == VALUE_REAL ? v->val : std::nan("");
    return true;
}

void SetDateResult(RValue& result, double time)
{
    RValue_Free(&result);
    JS_SetObjectValue(&result, JS_NewDateObject(time));
}

}  // namespace

double JS_MakeTime(double hour, double minute, double second, double ms)
{
    if (!std::isfinite(hour) || !std::isfinite(minute) || !std::isfinite(second) || !std::isfinite(ms))
        return std::nan("");
    return std::floor(hour) * kMsPerHour + std::floor(minute) * kMsPerMinute + std::floor(second) * kMsPerSecond +
           std::floor(ms);
}

double JS_MakeDay(double year, double month, double date)
{
    if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(date)) return std::nan("");
    const double m = std::floor(month);
    const double ym = std::floor(year) + std::floor(m / 12.0);
    const int mn = static_cast<int>(PositiveModulo(m, 12.0));
    const int leap = mn >= 2 && JS_DaysInYear(ym) == 366 ? 1 : 0;
    return JS_DayFromYear(ym) + kDaysBeforeMonth[mn] + leap + std::floor(date) - 1.0;
}

double JS_MakeDate(double day, double time)
{
    if (!std::isfinite(day) || !std::isfinite(time)) return std::nan("");
    return day * kMsPerDay + time;
}

double JS_TimeClip(double time)
{
    if (!std::isfinite(time) || std::fabs(time) > kMaxTimeValue) return std::nan("");
    return std::floor(time);
}

double JS_YearFromTime(double time)
{
    if (!std::isfinite(time)) return std::nan("");
    // An estimate from the mean Gregorian year, then corrected by whole
    // years; far beyond 2^53 years a step changes nothing, so the steps are
    // bounded.
    double y = std::floor(time / (kMsPerDay * 365.2425)) + 1970.0;
    for (int i = 0; i < 4 && JS_TimeFromYear(y) > time; ++i) y -= 1.0;
    for (int i = 0; i < 4 && JS_TimeFromYear(y + 1.0) <= time; ++i) y += 1.0;
    return y;
}

int JS_MonthFromTime(double time)
{
    if (!std::isfinite(time)) return -1;
    const double year = JS_YearFromTime(time);
    const double d = std::floor(time / kMsPerDay) - JS_DayFromYear(year);
    const int leap = JS_DaysInYear(year) == 366 ? 1 : 0;
    if (d >= 0 && d < 31) return 0;
    static const int kMonthEnds[11] = {59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
    for (int m = 0; m < 11; ++m)
        if (d < kMonthEnds[m] + leap) return m + 1;
    return -1;
}

double JS_CurrentTime() { return static_cast<double>(std::time(nullptr)) * 1000.0; }

double JS_ParseDateText(const char* text)
{
    double fields[7] = {1970, 1, 1, 0, 0, 0, 0};
    const char* p = text ? text : "";
    const bool withMs = ReadDateFields(p, fields);
    const double offset = withMs ? ReadOffset(p) : 0.0;
    const double day = JS_MakeDay(fields[0], fields[1] - 1.0, fields[2]);
    return JS_MakeDate(day, JS_MakeTime(fields[3], fields[4], fields[5], fields[6])) - offset;
}

bool JS_FormatISOTime(double time, std::string& out)
{
    const double year = JS_YearFromTime(time);
    if (std::isnan(year) || year < -2147483648.0 || year > 2147483647.0) return false;
    const double ms = PositiveModulo(time, 1000.0);
    const double seconds = PositiveModulo(std::floor(time / kMsPerSecond), 60.0);
    const double minutes = PositiveModulo(std::floor(time / kMsPerMinute), 60.0);
    const double hours = PositiveModulo(std::floor(time / kMsPerHour), 24.0);
    char text[1024];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", static_cast<int>(year),
                  JS_MonthFromTime(time) + 1, JS_DateFromTime(time), static_cast<int>(hours),
                  static_cast<int>(minutes), static_cast<int>(seconds), static_cast<int>(ms));
    out = text;
    return true;
}

TRObjectBase* JS_NewDateObject(double time)
{
    TRObjectBase* o = JS_NewPlainObject(g_JSLibraryPrototypes.date);
    o->m_className = "Date";
    o->AddRealProperty("[[PrimitiveValue]]", time, 0);
    return o;
}

void JS_DateConstruct(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetDateResult(result, ConstructedTime(argc, args));
}

void JS_DateCall(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    RValue date;
    RValue_InitUnset(&date);
    JS_SetObjectValue(&date, JS_NewDateObject(ConstructedTime(argc, args)));
    RValue text;
    RValue_InitUnset(&text);
    if (JS_ToString(&text, &date) == kConvertDone) {
        RValue_Free(&result);
        result = text;
    }
    RValue_Free(&date);
}

void JS_DateNow(RValue& result, CInstance*, CInstance*, int, RValue*) { Result_SetReal(result, JS_CurrentTime()); }

void JS_DateUTC(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    double fields[7];
    ReadFields(argc, args, fields);
    Result_SetReal(result, TimeOfFields(fields));
}

void JS_DateParse(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 1) return Result_SetReal(result, 0.0);
    RValue text;
    RValue_InitUnset(&text);
    if (JS_ToString(&text, &args[0]) != kConvertDone) return;
    Result_SetReal(result, JS_ParseDateText(RValue_GetStringText(&text)));
    RValue_Free(&text);
}

void JS_DateToISOString(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    double time;
    std::string text;
    if (!PrimitiveTime(self, &time) || !JS_FormatISOTime(time, text)) return JS_ThrowRangeError("NoMessage");
    Result_SetString(result, text.c_str());
}

void JS_InitDate()
{
    TRObjectBase* proto = JS_NewPlainObject(g_JSLibraryObjects.objectPrototype);
    proto->m_className = "Date";
    g_JSLibraryPrototypes.date = proto;
    static const char* const kMethods[] = {
        "toString",           "toDateString",       "toTimeString",      "toLocaleString",
        "toLocaleDateString", "toLocaleTimeString", "valueOf",           "getTime",
        "getFullYear",        "getUTCFullYear",     "getMonth",          "getUTCMonth",
        "getDate",            "getUTCDate",         "getDay",            "getUTCDay",
        "getHours",           "getUTCHours",        "getMinutes",        "getUTCMinutes",
        "getSeconds",         "getUTCSeconds",      "getMilliseconds",   "getUTCMilliseconds",
        "getTimezoneOffset",  "setTime",            "setMilliseconds",   "setUTCMilliseconds",
        "setSeconds",         "setUTCSeconds",      "setMinutes",        "setUTCMinutes",
        "setHours",           "setUTCHours",        "setDate",           "setUTCDate",
        "setMonth",           "setUTCMonth",        "setFullYear",       "setUTCFullYear",
        "toUTCString",        "toISOString",        "toJSON",
    };
    for (const char* name : kMethods) {
        const bool iso = std::string(name) == "toISOString";
        JS_AddMethod(proto, name, iso ? JS_DateToISOString : JS_Unimplemented, 0, kMethod);
    }
    CScriptRef* ctor = JS_NewBuiltinFunction(JS_DateCall, 7);
    ctor->m_constructRoutine = reinterpret_cast<void*>(&JS_DateConstruct);
    static const BuiltinTableRow kStatics[] = {
        {"now", JS_DateNow, 0}, {"UTC", JS_DateUTC, 7}, {"parse", JS_DateParse, 0}};
    for (const BuiltinTableRow& r : kStatics) JS_AddMethod(ctor, r.name, r.routine, r.argumentCount, 0);
    JS_LinkConstructor(ctor, proto, 0);
    if (TRObjectBase* global = g_JSLibraryObjects.globalObject) JS_PutObjectProperty(global, "Date", ctor, 0);
}
