#pragma once
// Calendar dates as plain numbers: a date value is a double counting days
// since 1899-12-30 00:00 (the integer part the day, the fraction the time of
// day; 1970-01-01 00:00 is 25569.0). Values are split into calendar fields
// and joined back through the C library's 64-bit time conversions, in local
// time or in UTC as one process-wide zone setting chooses.
#include <cstdint>
#include <ctime>

// 1970-01-01 00:00 as a date value.
constexpr double kDateUnixEpoch = 25569.0;
constexpr int64_t kDateSecondsPerDay = 86400;

// Days from 1970-01-01 to the first of `month` (1..12) of `year` in the
// proleptic Gregorian calendar; exact for every 64-bit year that does not
// overflow the day count.
constexpr int64_t Date_DaysFromCivil(int64_t year, int64_t month, int64_t day)
{
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yoe = year - era * 400;
    const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The second counts the calendar conversions accept: local time from the
// first second of 1970 (UTC), UTC from 1969-12-31 12:00 UTC, both through the
// last second of the year 3000 (UTC).
constexpr int64_t kDateFirstLocalSecond = 0;
constexpr int64_t kDateFirstUtcSecond = -43200;
constexpr int64_t kDateLastSecond = Date_DaysFromCivil(3001, 1, 1) * kDateSecondsPerDay - 1;

// Years since 1900 a join may reach once the months are folded into them.
constexpr int64_t kDateJoinFirstYear = 69;
constexpr int64_t kDateJoinLastYear = 1102;

// Fields to join: the broken-down time's fields at 64 bits, so that a
// script's field plus a script's amount never overflows. Values out of range
// are normalised by the join (month 12 is January of the next year, day 0
// the last day of the previous month, 61 minutes one hour and one minute).
struct DateFields {
    int64_t year = 0;    // years since 1900
    int64_t month = 0;   // 0 = January
    int64_t day = 1;     // day of month, 1-based
    int64_t hour = 0;
    int64_t minute = 0;
    int64_t second = 0;
};

// The zone setting (local at start-up; a game restart keeps it).
bool Date_IsUtc();
void Date_SetUtc(bool utc);

// The value in the middle of second `seconds` (a count since 1970-01-01 00:00
// UTC), so that Date_ToSeconds gives the same count back.
double Date_FromSeconds(int64_t seconds);
// A value's second count, truncated toward zero; values within 0.0001 days of
// 1970-01-01 00:00 count as exactly 0. NaN, infinities and values whose count
// would not fit 64 bits give INT64_MIN, which no conversion accepts.
int64_t Date_ToSeconds(double value);

// Splits a second count into calendar fields in UTC or local time; false for
// a count outside that conversion's range (see above).
bool Date_SplitSeconds(int64_t seconds, bool utc, struct tm* fields);
// Splits a date value in the zone of the zone setting.
bool Date_Split(double value, struct tm* fields);

// Joins fields into a second count in UTC or local time (the local inverse
// decides daylight saving by itself). False, with *seconds = -1, when the
// years since 1900 lie outside 69..1102 after folding in the months, or the
// count reached is one the matching split would not accept.
bool Date_JoinIn(const DateFields& fields, bool utc, int64_t* seconds);
// The same in the zone of the zone setting.
bool Date_Join(const DateFields& fields, int64_t* seconds);

// The present second count (the installed clock, else the system's).
int64_t Date_NowSeconds();
// The present moment's calendar fields in the zone of the zone setting (the
// current_* built-in variables read these).
struct tm Date_NowTm();
// Replaces the clock that Date_NowSeconds reads (tests); null restores the
// system clock.
void Date_SetClock(int64_t (*now)());

bool Date_IsLeapYear(int64_t year);
// The length of `month` (1..12) in `year`; 0 for a month outside 1..12.
int Date_DaysInMonth(int64_t year, int64_t month);
// True for a calendar date from 1970 on: month 1..12 and day within the
// month's length in that year.
bool Date_IsValid(int64_t day, int64_t month, int64_t year);
// Seconds from the start of the year to (month, day, hour, minute, second),
// the day counted from 1 and the other fields taken as given; 0 for a
// negative year.
int32_t Date_SecondsOfYear(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second);

// The text the three formatting built-ins give for a date value: "%c", "%x"
// or "%X" of the value's calendar fields in the user's default locale, or
// "invalid time" for a value the conversions do not accept. Writes at most
// `size` bytes (terminator included) and answers `out`.
char* Date_FormatText(double value, const char* format, char* out, unsigned size);
