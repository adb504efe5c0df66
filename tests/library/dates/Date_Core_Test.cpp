// Conversions between date values, second counts and calendar fields.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Dates_Support.h"
#include "library/date/Date_Core.h"

using namespace dates_test;

namespace {

DateFields Fields(int64_t year, int64_t month, int64_t day, int64_t hour = 0, int64_t minute = 0, int64_t second = 0)
{
    DateFields f;
    f.year = year - 1900;
    f.month = month - 1;
    f.day = day;
    f.hour = hour;
    f.minute = minute;
    f.second = second;
    return f;
}

}  // namespace

// These suites run in the date tests' fixture.
using DateSeconds = dates_test::DatesTest;
using DateSplit = dates_test::DatesTest;
using DateJoin = dates_test::DatesTest;
using DateCalendar = dates_test::DatesTest;

TEST_F(DateSeconds, ValuesSitInTheMiddleOfTheirSecond)
{
    EXPECT_EQ(Date_FromSeconds(0), 25569.0 + 0.5 / 86400.0);
    EXPECT_EQ(Date_FromSeconds(86400 * 2), 25571.0 + 0.5 / 86400.0);
    // Round trips over the accepted range, including the last second.
    const int64_t counts[] = {9, 60, 86399, 951782400, 1546300800, 4102444800, kDateLastSecond - 1, kDateLastSecond};
    for (int64_t s : counts) EXPECT_EQ(Date_ToSeconds(Date_FromSeconds(s)), s) << s;
    EXPECT_EQ(kDateLastSecond, UtcSeconds(3000, 12, 31, 23, 59, 59));
}

TEST_F(DateSeconds, NearTheEpochNoiseSnapsToZero)
{
    struct Row {
        double value;
        int64_t seconds;
    } rows[] = {
        {25569.0, 0},
        {25569.0 + 0.00009, 0},           // 7.8 s after
        {25569.0 - 0.00009, 0},
        {25569.0 + 0.00011, 9},           // 9.504 s
        {25569.0 - 0.00011, -9},          // truncated toward zero
        {25569.0 - 0.5, -43200},
        {25568.0, -86400},
        {25570.25, 108000},
    };
    for (const Row& r : rows) EXPECT_EQ(Date_ToSeconds(r.value), r.seconds) << r.value;
}

TEST_F(DateSeconds, UnrepresentableValuesLeaveEveryRange)
{
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 1e300, -1e300};
    for (double v : values) {
        EXPECT_EQ(Date_ToSeconds(v), INT64_MIN) << v;
        struct tm tm;
        EXPECT_FALSE(Date_SplitSeconds(Date_ToSeconds(v), true, &tm));
    }
}

TEST_F(DateSplit, EachZoneAcceptsItsOwnRange)
{
    struct Row {
        int64_t seconds;
        bool local, utc;
    } rows[] = {
        {0, true, true},
        {-1, false, true},
        {-43200, false, true},
        {-43201, false, false},
        {kDateLastSecond, true, true},
        {kDateLastSecond + 1, false, false},
        {INT64_MIN, false, false},
        {INT64_MAX, false, false},
    };
    for (const Row& r : rows) {
        struct tm tm;
        EXPECT_EQ(Date_SplitSeconds(r.seconds, false, &tm), r.local) << r.seconds;
        EXPECT_EQ(Date_SplitSeconds(r.seconds, true, &tm), r.utc) << r.seconds;
    }
    struct tm tm;
    ASSERT_TRUE(Date_SplitSeconds(-43200, true, &tm));
    EXPECT_EQ(tm.tm_year, 69);
    EXPECT_EQ(tm.tm_mon, 11);
    EXPECT_EQ(tm.tm_mday, 31);
    EXPECT_EQ(tm.tm_hour, 12);
    ASSERT_TRUE(Date_SplitSeconds(kDateLastSecond, true, &tm));
    EXPECT_EQ(tm.tm_year + 1900, 3000);
    EXPECT_EQ(tm.tm_yday, 364);  // 3000 is no leap year
    EXPECT_EQ(tm.tm_sec, 59);
}

TEST_F(DateJoin, NormalisesAndChecksTheRange)
{
    struct Row {
        const char* what;
        DateFields fields;
        bool utcOk;
        int64_t utc;     // expected count in UTC (-1 when failing)
        bool localOk;    // under TZ=UTC the local count equals the UTC one
    } rows[] = {
        {"epoch", Fields(1970, 1, 1), true, 0, true},
        {"month 13", Fields(2018, 13, 1), true, UtcSeconds(2019, 1, 1), true},
        {"month 0", Fields(2019, 0, 1), true, UtcSeconds(2018, 12, 1), true},
        {"month -13", Fields(2019, -13, 1), true, UtcSeconds(2017, 11, 1), true},
        {"day 0", Fields(2019, 3, 0), true, UtcSeconds(2019, 2, 28), true},
        {"February 30", Fields(2019, 2, 30), true, UtcSeconds(2019, 3, 2), true},
        {"61 minutes", Fields(2019, 1, 1, 0, 61, 0), true, UtcSeconds(2019, 1, 1, 1, 1, 0), true},
        {"negative seconds", Fields(2019, 1, 1, 0, 0, -1), true, UtcSeconds(2018, 12, 31, 23, 59, 59), true},
        {"noon before the epoch", Fields(1969, 12, 31, 12, 0, 0), true, -43200, false},
        {"last second before", Fields(1969, 12, 31, 23, 59, 59), true, -1, false},
        {"a minute before noon", Fields(1969, 12, 31, 11, 59, 0), false, -1, false},
        {"last second", Fields(3000, 12, 31, 23, 59, 59), true, kDateLastSecond, true},
        {"past the year 3000", Fields(3001, 1, 1), false, -1, false},
        // The year is checked after folding in the months only: 1968 + 400
        // days would land in 1970 and still fails.
        {"year 68 with spare days", Fields(1968, 12, 400), false, -1, false},
        {"year 69 with spare days", Fields(1969, 12, 32), true, 0, true},
        {"year 1102 by months", Fields(1970, 12 * 1132 + 1, 1), false, -1, false},
        {"huge seconds", Fields(2000, 1, 1, 0, 0, 2147483647LL * 2), true, UtcSeconds(2000, 1, 1) + 4294967294LL, true},
        {"huge days", Fields(2000, 1, 2147483647LL * 2), false, -1, false},
        {"huge negative days", Fields(2000, 1, -2147483647LL * 2), false, -1, false},
    };
    for (const Row& r : rows) {
        int64_t s = 12345;
        EXPECT_EQ(Date_JoinIn(r.fields, true, &s), r.utcOk) << r.what;
        EXPECT_EQ(s, r.utcOk ? r.utc : -1) << r.what;
        s = 12345;
        EXPECT_EQ(Date_JoinIn(r.fields, false, &s), r.localOk) << r.what;
        EXPECT_EQ(s, r.localOk ? r.utc : -1) << r.what;
    }
}

TEST_F(DateCalendar, LeapYearsMonthsAndValidity)
{
    EXPECT_TRUE(Date_IsLeapYear(2000));
    EXPECT_TRUE(Date_IsLeapYear(2024));
    EXPECT_FALSE(Date_IsLeapYear(1900));
    EXPECT_FALSE(Date_IsLeapYear(2019));
    EXPECT_EQ(Date_DaysInMonth(2019, 2), 28);
    EXPECT_EQ(Date_DaysInMonth(2020, 2), 29);
    EXPECT_EQ(Date_DaysInMonth(2019, 12), 31);
    EXPECT_EQ(Date_DaysInMonth(2019, 0), 0);
    EXPECT_EQ(Date_DaysInMonth(2019, 13), 0);

    struct Row {
        int64_t day, month, year;
        bool valid;
    } rows[] = {
        {1, 1, 1970, true},    {31, 12, 1969, false}, {29, 2, 2000, true},  {29, 2, 1900, false},
        {29, 2, 2019, false},  {31, 4, 2019, false},  {30, 4, 2019, true},  {0, 1, 2019, false},
        {1, 0, 2019, false},   {1, 13, 2019, false},  {1, 1, -1, false},    {31, 12, 9999, true},
    };
    for (const Row& r : rows) EXPECT_EQ(Date_IsValid(r.day, r.month, r.year), r.valid) << r.year << "-" << r.month << "-" << r.day;
}

TEST_F(DateCalendar, SecondsOfYear)
{
    EXPECT_EQ(Date_SecondsOfYear(2019, 1, 1, 0, 0, 0), 0);
    EXPECT_EQ(Date_SecondsOfYear(2019, 3, 1, 0, 0, 0), (31 + 28) * 86400);
    EXPECT_EQ(Date_SecondsOfYear(2020, 3, 1, 0, 0, 0), (31 + 29) * 86400);
    EXPECT_EQ(Date_SecondsOfYear(2019, 12, 31, 23, 59, 59), 365 * 86400 - 1);
    EXPECT_EQ(Date_SecondsOfYear(2019, 1, 1, 5, 30, 0), 5 * 3600 + 1800);
    EXPECT_EQ(Date_SecondsOfYear(-1, 6, 1, 0, 0, 0), 0);
}
