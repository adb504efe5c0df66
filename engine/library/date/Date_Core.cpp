#include "library/date/Date_Core.h"

#include <locale.h>

#include <atomic>
#include <cmath>
#include <cstdio>

namespace {

std::atomic<bool> s_utc{false};
std::atomic<int64_t (*)()> s_clock{nullptr};

// Month lengths indexed by month 1..12; February is 29 in leap years.
constexpr int kMonthLength[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Year, month (1..12) and day of a day count since 1970-01-01.
void CivilFromDays(int64_t days, int64_t* year, int64_t* month, int64_t* day)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    *day = doy - (153 * mp + 2) / 5 + 1;
    *month = mp < 10 ? mp + 3 : mp - 9;
    *year = yoe + era * 400 + (*month <= 2 ? 1 : 0);
}

bool InRange(int64_t seconds, bool utc)
{
    return seconds >= (utc ? kDateFirstUtcSecond : kDateFirstLocalSecond) && seconds <= kDateLastSecond;
}

}  // namespace

bool Date_IsUtc() { return s_utc.load(std::memory_order_relaxed); }

void Date_SetUtc(bool utc) { s_utc.store(utc, std::memory_order_relaxed); }

double Date_FromSeconds(int64_t seconds)
{
    return (static_cast<double>(seconds) + 0.5) / static_cast<double>(kDateSecondsPerDay) + kDateUnixEpoch;
}

int64_t Date_ToSeconds(double value)
{
    double d = value - kDateUnixEpoch;
    // Arithmetic on dates leaves noise of a few ulps; near the epoch that
    // noise would land in 1969 and fail the conversions, so it snaps to 0.
    if (std::fabs(d) <= 0.0001) d = 0.0;
    const double s = d * static_cast<double>(kDateSecondsPerDay);
    if (!(s > -9223372036854775808.0 && s < 9223372036854775808.0)) return INT64_MIN;
    return static_cast<int64_t>(s);
}

bool Date_SplitSeconds(int64_t seconds, bool utc, struct tm* fields)
{
    if (!InRange(seconds, utc)) return false;
    const time_t t = static_cast<time_t>(seconds);
    return (utc ? gmtime_r(&t, fields) : localtime_r(&t, fields)) != nullptr;
}

bool Date_Split(double value, struct tm* fields) { return Date_SplitSeconds(Date_ToSeconds(value), Date_IsUtc(), fields); }

bool Date_JoinIn(const DateFields& f, bool utc, int64_t* seconds)
{
    *seconds = -1;
    const int64_t year = f.year + FloorDiv(f.month, 12);
    const int64_t month = f.month - FloorDiv(f.month, 12) * 12;  // 0..11
    if (year < kDateJoinFirstYear || year > kDateJoinLastYear) return false;
    // The fields read as one linear count, as if the zone were UTC. Every
    // field came from a 32-bit value plus at most a 32-bit amount, so this
    // cannot overflow.
    const int64_t linear = (Date_DaysFromCivil(year + 1900, month + 1, 1) + f.day - 1) * kDateSecondsPerDay +
                           f.hour * 3600 + f.minute * 60 + f.second;
    if (utc) {
        if (!InRange(linear, true)) return false;
        *seconds = linear;
        return true;
    }
    // No zone is more than a day from UTC: a count further out cannot come
    // back in range, and keeping it out keeps the local inverse's years sane.
    if (linear < kDateFirstLocalSecond - 2 * kDateSecondsPerDay || linear > kDateLastSecond + 2 * kDateSecondsPerDay)
        return false;
    // Hand the local inverse normalised fields; it then only has to find the
    // zone's offset (and whether daylight saving applies) for that wall time.
    const int64_t days = FloorDiv(linear, kDateSecondsPerDay);
    const int64_t timeOfDay = linear - days * kDateSecondsPerDay;
    int64_t y, m, d;
    CivilFromDays(days, &y, &m, &d);
    struct tm tm = {};
    tm.tm_year = static_cast<int>(y - 1900);
    tm.tm_mon = static_cast<int>(m - 1);
    tm.tm_mday = static_cast<int>(d);
    tm.tm_hour = static_cast<int>(timeOfDay / 3600);
    tm.tm_min = static_cast<int>(timeOfDay / 60 % 60);
    tm.tm_sec = static_cast<int>(timeOfDay % 60);
    tm.tm_isdst = -1;
    const time_t t = mktime(&tm);
    // -1 is both the inverse's failure and 1969-12-31 23:59:59 UTC; either
    // way it lies before the local range.
    if (t == static_cast<time_t>(-1) || !InRange(static_cast<int64_t>(t), false)) return false;
    *seconds = static_cast<int64_t>(t);
    return true;
}

bool Date_Join(const DateFields& fields, int64_t* seconds) { return Date_JoinIn(fields, Date_IsUtc(), seconds); }

int64_t Date_NowSeconds()
{
    int64_t (*clock)() = s_clock.load(std::memory_order_relaxed);
    return clock ? clock() : static_cast<int64_t>(time(nullptr));
}

struct tm Date_NowTm()
{
    struct tm fields = {};
    const time_t t = static_cast<time_t>(Date_NowSeconds());
    if (Date_IsUtc())
        gmtime_r(&t, &fields);
    else
        localtime_r(&t, &fields);
    return fields;
}

void Date_SetClock(int64_t (*now)()) { s_clock.store(now, std::memory_order_relaxed); }

bool Date_IsLeapYear(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int Date_DaysInMonth(int64_t year, int64_t month)
{
    if (month < 1 || month > 12) return 0;
    if (month == 2 && Date_IsLeapYear(year)) return 29;
    return kMonthLength[month];
}

bool Date_IsValid(int64_t day, int64_t month, int64_t year)
{
    if (year < 1970) return false;  // covers negative years
    if (month < 1 || month > 12) return false;
    return day >= 1 && day <= Date_DaysInMonth(year, month);
}

int32_t Date_SecondsOfYear(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second)
{
    if (year < 0) return 0;
    int64_t days = day;
    for (int64_t m = 1; m < month && m <= 12; ++m) days += Date_DaysInMonth(year, m);
    return static_cast<int32_t>((((days - 1) * 24 + hour) * 60 + minute) * 60 + second);
}

char* Date_FormatText(double value, const char* format, char* out, unsigned size)
{
    if (size == 0) return out;
    struct tm tm;
    if (!Date_Split(value, &tm)) {
        snprintf(out, size, "%s", "invalid time");
        return out;
    }
    // The texts follow the user's regional settings while everything else in
    // the process keeps the "C" locale. A locale object of its own formats
    // them, so no other thread ever sees the process locale change.
    locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
    if (!user) user = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    size_t n;
    if (user) {
        n = strftime_l(out, size, format, &tm, user);
        freelocale(user);
    } else {
        n = strftime(out, size, format, &tm);
    }
    out[n < size ? n : size - 1] = '\0';
    return out;
}
