#include "library/date/Date_Builtins.h"

#include <cmath>
#include <cstdint>
#include <ctime>

#include "library/date/Date_Core.h"
#include "runtime/Args.h"
#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"
#include "runtime/Script_Error.h"

namespace {

constexpr const char* kInvalidDateText = "invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect";

// A double truncated toward zero to 32 bits; NaN and values outside the
// range give INT32_MIN, as the processor's own conversion does.
int32_t TruncInt32(double d)
{
    if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(d);
}

double Compare(double a, double b)
{
    if (a == b) return 0.0;
    return a > b ? 1.0 : -1.0;  // NaN on either side is "less"
}

// Creates a date from script fields in the zone setting's zone; a failed
// join is a run-time error, after which the value just below 1970 stands.
double CreateDate(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second)
{
    DateFields f;
    f.year = static_cast<int64_t>(year) - 1900;
    f.month = static_cast<int64_t>(month) - 1;
    f.day = day;
    f.hour = hour;
    f.minute = minute;
    f.second = second;
    int64_t seconds;
    if (!Date_Join(f, &seconds)) Script_Error("%s", kInvalidDateText);
    return Date_FromSeconds(seconds);
}

// ------------------------------------------------------------ current moment

void F_CurrentDateTime(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    (void)args;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 0));
    Result_SetReal(result, Date_FromSeconds(Date_NowSeconds()));
}

// ------------------------------------------------------------ creating and validating

void F_CreateDateTime(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 6));
    const int32_t year = Arg_GetInt32(args, 0), month = Arg_GetInt32(args, 1), day = Arg_GetInt32(args, 2);
    const int32_t hour = Arg_GetInt32(args, 3), minute = Arg_GetInt32(args, 4), second = Arg_GetInt32(args, 5);
    Result_SetReal(result, CreateDate(year, month, day, hour, minute, second));
}

void F_CreateDate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 3));
    const int32_t year = Arg_GetInt32(args, 0), month = Arg_GetInt32(args, 1), day = Arg_GetInt32(args, 2);
    Result_SetReal(result, CreateDate(year, month, day, 0, 0, 0));
}

// A time of day alone belongs to no calendar day and no zone: it is the
// fraction of day zero, in the middle of its second like every created date.
// Fields out of range carry over linearly (25:00 is one day and one hour).
void F_CreateTime(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 3));
    const int64_t hour = Arg_GetInt32(args, 0), minute = Arg_GetInt32(args, 1), second = Arg_GetInt32(args, 2);
    const int64_t seconds = hour * 3600 + minute * 60 + second;
    Result_SetReal(result, (static_cast<double>(seconds) + 0.5) / static_cast<double>(kDateSecondsPerDay));
}

bool ValidTime(int32_t hour, int32_t minute, int32_t second)
{
    // Unsigned comparisons: negative fields fail.
    return static_cast<uint32_t>(hour) <= 23 && static_cast<uint32_t>(minute) <= 59 &&
           static_cast<uint32_t>(second) <= 59;
}

void F_ValidDateTime(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 6));
    const int32_t year = Arg_GetInt32(args, 0), month = Arg_GetInt32(args, 1), day = Arg_GetInt32(args, 2);
    const int32_t hour = Arg_GetInt32(args, 3), minute = Arg_GetInt32(args, 4), second = Arg_GetInt32(args, 5);
    Result_SetReal(result, Date_IsValid(day, month, year) && ValidTime(hour, minute, second) ? 1.0 : 0.0);
}

void F_ValidDate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 3));
    const int32_t year = Arg_GetInt32(args, 0), month = Arg_GetInt32(args, 1), day = Arg_GetInt32(args, 2);
    Result_SetReal(result, Date_IsValid(day, month, year) ? 1.0 : 0.0);
}

void F_ValidTime(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 3));
    const int32_t hour = Arg_GetInt32(args, 0), minute = Arg_GetInt32(args, 1), second = Arg_GetInt32(args, 2);
    Result_SetReal(result, ValidTime(hour, minute, second) ? 1.0 : 0.0);
}

// ------------------------------------------------------------ stepping

enum class Unit { Year, Month, Week, Day, Hour, Minute, Second };

// Steps always work in UTC, whatever the zone setting, so a day is always
// 86400 seconds; a failed join gives the value just below 1970 unreported.
double Increment(double value, int32_t amount, Unit unit)
{
    struct tm tm;
    if (!Date_SplitSeconds(Date_ToSeconds(value), true, &tm)) return -1.0;
    DateFields f;
    f.year = tm.tm_year;
    f.month = tm.tm_mon;
    f.day = tm.tm_mday;
    f.hour = tm.tm_hour;
    f.minute = tm.tm_min;
    f.second = tm.tm_sec;
    switch (unit) {
    case Unit::Year: f.year += amount; break;
    case Unit::Month: f.month += amount; break;
    case Unit::Week: f.day += 7 * static_cast<int64_t>(amount); break;
    case Unit::Day: f.day += amount; break;
    case Unit::Hour: f.hour += amount; break;
    case Unit::Minute: f.minute += amount; break;
    case Unit::Second: f.second += amount; break;
    }
    int64_t seconds;
    Date_JoinIn(f, true, &seconds);
    return Date_FromSeconds(seconds);
}

template <Unit U>
void F_Inc(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const double value = Arg_GetReal(args, 0);
    Result_SetReal(result, Increment(value, Arg_GetInt32(args, 1), U));
}

// ------------------------------------------------------------ reading fields

// Splits argument 0 in the zone setting's zone; false leaves the default.
bool SplitArg(RValue* args, struct tm* tm) { return Date_Split(Arg_GetReal(args, 0), tm); }

enum class Field { Year, Month, Day, Weekday, Hour, Minute, Second };

template <Field F>
void F_GetField(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    struct tm tm;
    if (!SplitArg(args, &tm)) {
        Result_SetReal(result, -1.0);
        return;
    }
    int v = 0;
    switch (F) {
    case Field::Year: v = tm.tm_year + 1900; break;
    case Field::Month: v = tm.tm_mon + 1; break;
    case Field::Day: v = tm.tm_mday; break;
    case Field::Weekday: v = tm.tm_wday; break;
    case Field::Hour: v = tm.tm_hour; break;
    case Field::Minute: v = tm.tm_min; break;
    case Field::Second: v = tm.tm_sec; break;
    }
    Result_SetReal(result, v);
}

// The day of the year counted from 1 (January 1 is 1).
int32_t DayOfYear(const struct tm& tm)
{
    return Date_SecondsOfYear(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday + 1, tm.tm_hour, tm.tm_min, tm.tm_sec) /
           static_cast<int32_t>(kDateSecondsPerDay);
}

// Seconds since January 1 00:00:00 of the date's year.
int32_t SecondOfYear(const struct tm& tm)
{
    return Date_SecondsOfYear(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

void F_GetWeek(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    struct tm tm;
    if (!SplitArg(args, &tm)) {
        Result_SetReal(result, -1.0);
        return;
    }
    Result_SetReal(result, static_cast<int32_t>(std::floor(DayOfYear(tm) / 7.0)));
}

void F_GetDayOfYear(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    struct tm tm;
    Result_SetReal(result, SplitArg(args, &tm) ? DayOfYear(tm) : 0);
}

template <int32_t Divisor>
void F_GetOfYear(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    struct tm tm;
    Result_SetReal(result, SplitArg(args, &tm) ? SecondOfYear(tm) / Divisor : 0);
}

// ------------------------------------------------------------ spans and comparisons

enum class Span { Year, Month, Week, Day, Hour, Minute, Second };

// |date1 - date2| in the unit, not rounded. The day count is multiplied
// before it is divided, so that whole multiples of a unit give whole results
// (365.25 days are exactly 12 months).
template <Span U>
void F_Span(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const double a = Arg_GetReal(args, 0);
    const double b = Arg_GetReal(args, 1);
    const double days = std::fabs(a - b);
    double v = days;
    switch (U) {
    case Span::Year: v = days / 365.25; break;
    case Span::Month: v = days * 12.0 / 365.25; break;
    case Span::Week: v = days / 7.0; break;
    case Span::Day: v = days; break;
    case Span::Hour: v = days * 24.0; break;
    case Span::Minute: v = days * 1440.0; break;
    case Span::Second: v = days * 86400.0; break;
    }
    Result_SetReal(result, v);
}

void F_CompareDateTime(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const double a = Arg_GetReal(args, 0);
    const double b = Arg_GetReal(args, 1);
    Result_SetReal(result, Compare(a, b));
}

void F_CompareDate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const double a = Arg_GetReal(args, 0);
    const double b = Arg_GetReal(args, 1);
    Result_SetReal(result, Compare(TruncInt32(a), TruncInt32(b)));
}

void F_CompareTime(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    double whole;
    const double a = std::modf(Arg_GetReal(args, 0), &whole);
    const double b = std::modf(Arg_GetReal(args, 1), &whole);
    Result_SetReal(result, Compare(a, b));
}

void F_DateOf(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Result_SetReal(result, TruncInt32(Arg_GetReal(args, 0)));
}

void F_TimeOf(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    double whole;
    Result_SetReal(result, std::modf(Arg_GetReal(args, 0), &whole));
}

// ------------------------------------------------------------ texts

template <char Conversion>
void F_String(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    static constexpr char format[3] = {'%', Conversion, '\0'};
    char text[1024];
    RValue_SetString(&result, Date_FormatText(Arg_GetReal(args, 0), format, text, sizeof text));
}

// ------------------------------------------------------------ calendar facts

void F_DaysInMonth(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    struct tm tm;
    Result_SetReal(result, SplitArg(args, &tm) ? Date_DaysInMonth(tm.tm_year + 1900, tm.tm_mon + 1) : 0);
}

void F_DaysInYear(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    struct tm tm;
    Result_SetReal(result, SplitArg(args, &tm) && Date_IsLeapYear(tm.tm_year + 1900) ? 366 : 365);
}

void F_LeapYear(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    struct tm tm;
    Result_SetReal(result, SplitArg(args, &tm) && Date_IsLeapYear(tm.tm_year + 1900) ? 1 : 0);
}

void F_IsToday(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    struct tm tm;
    if (!SplitArg(args, &tm)) {
        Result_SetReal(result, 0);
        return;
    }
    const struct tm now = Date_NowTm();
    Result_SetReal(result, tm.tm_year == now.tm_year && tm.tm_mon == now.tm_mon && tm.tm_yday == now.tm_yday ? 1 : 0);
}

// ------------------------------------------------------------ zone setting

void F_SetTimezone(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Date_SetUtc(Arg_GetInt32(args, 0) != 0);
    Result_SetReal(result, 0);
}

void F_GetTimezone(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    (void)args;
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 0));
    Result_SetReal(result, Date_IsUtc() ? 1 : 0);
}

}  // namespace

void Date_RegisterBuiltins()
{
    Function_Add("date_current_datetime", F_CurrentDateTime, 0, 0);
    Function_Add("date_current_date", F_CurrentDateTime, 0, 0);
    Function_Add("date_current_time", F_CurrentDateTime, 0, 0);
    Function_Add("date_create_datetime", F_CreateDateTime, 6, 0);
    Function_Add("date_create_date", F_CreateDate, 3, 0);
    Function_Add("date_create_time", F_CreateTime, 3, 0);
    Function_Add("date_valid_datetime", F_ValidDateTime, 6, 0);
    Function_Add("date_valid_date", F_ValidDate, 3, 0);
    Function_Add("date_valid_time", F_ValidTime, 3, 0);
    Function_Add("date_inc_year", F_Inc<Unit::Year>, 2, 0);
    Function_Add("date_inc_month", F_Inc<Unit::Month>, 2, 0);
    Function_Add("date_inc_week", F_Inc<Unit::Week>, 2, 0);
    Function_Add("date_inc_day", F_Inc<Unit::Day>, 2, 0);
    Function_Add("date_inc_hour", F_Inc<Unit::Hour>, 2, 0);
    Function_Add("date_inc_minute", F_Inc<Unit::Minute>, 2, 0);
    Function_Add("date_inc_second", F_Inc<Unit::Second>, 2, 0);
    Function_Add("date_get_year", F_GetField<Field::Year>, 1, 0);
    Function_Add("date_get_month", F_GetField<Field::Month>, 1, 0);
    Function_Add("date_get_week", F_GetWeek, 1, 0);
    Function_Add("date_get_day", F_GetField<Field::Day>, 1, 0);
    Function_Add("date_get_hour", F_GetField<Field::Hour>, 1, 0);
    Function_Add("date_get_minute", F_GetField<Field::Minute>, 1, 0);
    Function_Add("date_get_second", F_GetField<Field::Second>, 1, 0);
    Function_Add("date_get_weekday", F_GetField<Field::Weekday>, 1, 0);
    Function_Add("date_get_day_of_year", F_GetDayOfYear, 1, 0);
    Function_Add("date_get_hour_of_year", F_GetOfYear<3600>, 1, 0);
    Function_Add("date_get_minute_of_year", F_GetOfYear<60>, 1, 0);
    Function_Add("date_get_second_of_year", F_GetOfYear<1>, 1, 0);
    Function_Add("date_year_span", F_Span<Span::Year>, 2, 0);
    Function_Add("date_month_span", F_Span<Span::Month>, 2, 0);
    Function_Add("date_week_span", F_Span<Span::Week>, 2, 0);
    Function_Add("date_day_span", F_Span<Span::Day>, 2, 0);
    Function_Add("date_hour_span", F_Span<Span::Hour>, 2, 0);
    Function_Add("date_minute_span", F_Span<Span::Minute>, 2, 0);
    Function_Add("date_second_span", F_Span<Span::Second>, 2, 0);
    Function_Add("date_compare_datetime", F_CompareDateTime, 2, 0);
    Function_Add("date_compare_date", F_CompareDate, 2, 0);
    Function_Add("date_compare_time", F_CompareTime, 2, 0);
    Function_Add("date_date_of", F_DateOf, 1, 0);
    Function_Add("date_time_of", F_TimeOf, 1, 0);
    Function_Add("date_datetime_string", F_String<'c'>, 1, 0);
    Function_Add("date_date_string", F_String<'x'>, 1, 0);
    Function_Add("date_time_string", F_String<'X'>, 1, 0);
    Function_Add("date_days_in_month", F_DaysInMonth, 1, 0);
    Function_Add("date_days_in_year", F_DaysInYear, 1, 0);
    Function_Add("date_leap_year", F_LeapYear, 1, 0);
    Function_Add("date_is_today", F_IsToday, 1, 0);
    Function_Add("date_set_timezone", F_SetTimezone, 1, 0);
    Function_Add("date_get_timezone", F_GetTimezone, 0, 0);
}
