// The date built-ins as scripts call them, in UTC (TZ=UTC) unless a test
// switches the zone.
#include <cmath>
#include <cstring>
#include <limits>

#include <clocale>

#include <gtest/gtest.h>

#include "Dates_Support.h"
#include "library/date/Date_Core.h"
#include "runtime/Function_Registry.h"

using namespace dates_test;

namespace {

const char* const kInvalidDate = "invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect";
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The value of a UTC civil moment, in the middle of its second.
double V(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return (static_cast<double>(UtcSeconds(year, month, day, hour, minute, second)) + 0.5) / 86400.0 + 25569.0;
}

// A value past the last second the conversions accept.
double PastTheEnd() { return Date_FromSeconds(kDateLastSecond + 1); }

}  // namespace

// These suites run in the date tests' fixture.
using DateBuiltins = dates_test::DatesTest;
using DateCreate = dates_test::DatesTest;
using DateValid = dates_test::DatesTest;
using DateGet = dates_test::DatesTest;
using DateInc = dates_test::DatesTest;
using DateSpan = dates_test::DatesTest;
using DateCompare = dates_test::DatesTest;
using DateString = dates_test::DatesTest;
using DateZone = dates_test::DatesTest;
using DateCurrent = dates_test::DatesTest;

TEST_F(DateBuiltins, RegisteredInTableOrderWithTheirArgumentCounts)
{
    const struct {
        const char* name;
        int argc;
    } table[] = {
        {"date_current_datetime", 0}, {"date_current_date", 0},      {"date_current_time", 0},
        {"date_create_datetime", 6},  {"date_create_date", 3},       {"date_create_time", 3},
        {"date_valid_datetime", 6},   {"date_valid_date", 3},        {"date_valid_time", 3},
        {"date_inc_year", 2},         {"date_inc_month", 2},         {"date_inc_week", 2},
        {"date_inc_day", 2},          {"date_inc_hour", 2},          {"date_inc_minute", 2},
        {"date_inc_second", 2},       {"date_get_year", 1},          {"date_get_month", 1},
        {"date_get_week", 1},         {"date_get_day", 1},           {"date_get_hour", 1},
        {"date_get_minute", 1},       {"date_get_second", 1},        {"date_get_weekday", 1},
        {"date_get_day_of_year", 1},  {"date_get_hour_of_year", 1},  {"date_get_minute_of_year", 1},
        {"date_get_second_of_year", 1}, {"date_year_span", 2},       {"date_month_span", 2},
        {"date_week_span", 2},        {"date_day_span", 2},          {"date_hour_span", 2},
        {"date_minute_span", 2},      {"date_second_span", 2},       {"date_compare_datetime", 2},
        {"date_compare_date", 2},     {"date_compare_time", 2},      {"date_date_of", 1},
        {"date_time_of", 1},          {"date_datetime_string", 1},   {"date_date_string", 1},
        {"date_time_string", 1},      {"date_days_in_month", 1},     {"date_days_in_year", 1},
        {"date_leap_year", 1},        {"date_is_today", 1},          {"date_set_timezone", 1},
        {"date_get_timezone", 0},
    };
    Call("date_get_timezone", {});  // registers the family
    int32_t first = -1;
    ASSERT_TRUE(Function_Find(table[0].name, &first));
    for (size_t i = 0; i < sizeof table / sizeof table[0]; ++i) {
        int32_t id = -1;
        ASSERT_TRUE(Function_Find(table[i].name, &id)) << table[i].name;
        EXPECT_EQ(id, first + static_cast<int32_t>(i)) << table[i].name;
        const BuiltinFunctionEntry* entry = nullptr;
        PFUNC_BUILTIN routine = nullptr;
        int32_t count = -2;
        uint8_t flag = 0;
        Function_GetInfo(id, &entry, &routine, &count, &flag);
        EXPECT_EQ(count, table[i].argc) << table[i].name;
    }
}

TEST_F(DateBuiltins, TooFewArgumentsAreReported)
{
    ClearErrors();
    Result r = Call("date_create_date", {2019, 1});
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "date_create_date: expects 3 arguments, 2 given");
    EXPECT_EQ(r.Kind(), VALUE_UNDEFINED);
}

TEST_F(DateCreate, JoinsInTheZoneSettingsZone)
{
    ZoneSetting utc(true);
    ClearErrors();
    EXPECT_EQ(Num("date_create_datetime", {1970, 1, 1, 0, 0, 0}), 25569.0 + 0.5 / 86400.0);
    struct Row {
        double y, m, d, h, mi, s;
        double expected;
    } rows[] = {
        {2019, 2, 30, 0, 0, 0, V(2019, 3, 2)},
        {2019, 1, 1, 13, 5, 9, V(2019, 1, 1, 13, 5, 9)},
        {2019, 1, 1, 0, 61, 0, V(2019, 1, 1, 1, 1, 0)},
        {2018, 13, 0, 0, 0, 0, V(2018, 12, 31)},
        {2019.9, 1.7, 1.2, 0, 0, 0, V(2019, 1, 1)},  // integer arguments truncate
        {3000, 12, 31, 23, 59, 59, V(3000, 12, 31, 23, 59, 59)},
        {1969, 12, 31, 12, 0, 0, V(1969, 12, 31, 12, 0, 0)},  // UTC reaches back to noon
        // The last second before the epoch is the count -1: a valid date,
        // not the join's failure.
        {1969, 12, 31, 23, 59, 59, Date_FromSeconds(-1)},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Num("date_create_datetime", {r.y, r.m, r.d, r.h, r.mi, r.s}), r.expected) << r.y << "-" << r.m << "-" << r.d;
    EXPECT_EQ(Num("date_create_date", {2019, 2, 30}), V(2019, 3, 2));
    EXPECT_TRUE(Errors().empty());

    const double t = Num("date_create_datetime", {1970, 1, 1, 0, 0, 0});
    EXPECT_EQ(Num("date_get_year", {t}), 1970);
    EXPECT_EQ(Num("date_get_hour", {t}), 0);
}

TEST_F(DateCreate, FailedJoinsAreReportedAndGiveTheValueBefore1970)
{
    struct Row {
        bool utc;
        double y, m, d, h;
    } rows[] = {
        {false, 1969, 12, 31, 0}, {true, 1969, 12, 31, 0},  {false, 1969, 12, 31, 12},
        {true, 1969, 12, 31, 11}, {false, 3001, 1, 1, 0},   {true, 3001, 1, 1, 0},
        {true, 1968, 12, 400, 0}, {true, -5, 1, 1, 0},
    };
    for (const Row& r : rows) {
        ZoneSetting zone(r.utc);
        ClearErrors();
        EXPECT_EQ(Num("date_create_datetime", {r.y, r.m, r.d, r.h, 0, 0}), Date_FromSeconds(-1))
            << r.utc << " " << r.y << "-" << r.m << "-" << r.d << " " << r.h;
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_EQ(Errors()[0], kInvalidDate);
    }
    ClearErrors();
    EXPECT_EQ(Num("date_create_date", {1969, 12, 31}), Date_FromSeconds(-1));
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(DateCreate, TimeOfDayAloneIsAFractionOfDayZero)
{
    ClearErrors();
    for (bool utc : {false, true}) {
        ZoneSetting zone(utc);
        EXPECT_EQ(Num("date_create_time", {12, 0, 0}), 43200.5 / 86400.0);
        EXPECT_EQ(Num("date_create_time", {0, 0, 0}), 0.5 / 86400.0);
        EXPECT_EQ(Num("date_create_time", {23, 59, 59}), 86399.5 / 86400.0);
        EXPECT_EQ(Num("date_create_time", {25, 0, 0}), 90000.5 / 86400.0);  // carries into the next day
        EXPECT_EQ(Num("date_create_time", {6, -30, 0}), 19800.5 / 86400.0);
    }
    EXPECT_TRUE(Errors().empty());
    const double noon = Num("date_create_time", {12, 0, 0});
    EXPECT_EQ(Num("date_time_of", {noon}), noon);
    EXPECT_EQ(Num("date_date_of", {noon}), 0);
    EXPECT_EQ(Num("date_compare_time", {noon, Num("date_create_time", {11, 59, 59})}), 1);
    EXPECT_NEAR(Num("date_hour_span", {noon, Num("date_create_time", {18, 0, 0})}), 6.0, 1e-9);
}

TEST_F(DateValid, FieldTriples)
{
    struct Row {
        const char* name;
        std::vector<double> args;
        double expected;
    } rows[] = {
        {"date_valid_date", {1969, 12, 31}, 0},
        {"date_valid_date", {1970, 1, 1}, 1},
        {"date_valid_date", {2000, 2, 29}, 1},
        {"date_valid_date", {1900, 2, 29}, 0},
        {"date_valid_date", {2019, 2, 29}, 0},
        {"date_valid_date", {2019, 13, 1}, 0},
        {"date_valid_date", {-2019, 1, 1}, 0},
        {"date_valid_time", {24, 0, 0}, 0},
        {"date_valid_time", {-1, 0, 0}, 0},
        {"date_valid_time", {23.9, 59, 59}, 1},
        {"date_valid_time", {0, 60, 0}, 0},
        {"date_valid_time", {0, 0, 60}, 0},
        {"date_valid_time", {0, 0, -0.5}, 1},  // truncates to 0
        {"date_valid_datetime", {2019, 6, 30, 23, 59, 59}, 1},
        {"date_valid_datetime", {2019, 6, 31, 23, 59, 59}, 0},
        {"date_valid_datetime", {2019, 6, 30, 24, 0, 0}, 0},
        {"date_valid_datetime", {2019, 6, 30, 0, -1, 0}, 0},
    };
    for (const Row& r : rows) EXPECT_EQ(Num(r.name, r.args), r.expected) << r.name << " " << r.args[0] << "," << r.args[1] << "," << r.args[2];
}

TEST_F(DateGet, FieldsOfADate)
{
    ZoneSetting utc(true);
    const double d = V(2019, 3, 14, 15, 9, 26);  // a Thursday
    struct Row {
        const char* name;
        double expected;
    } rows[] = {
        {"date_get_year", 2019},        {"date_get_month", 3},          {"date_get_day", 14},
        {"date_get_weekday", 4},        {"date_get_hour", 15},          {"date_get_minute", 9},
        {"date_get_second", 26},        {"date_get_day_of_year", 73},   {"date_get_week", 10},
        {"date_get_hour_of_year", 72 * 24 + 15},
        {"date_get_minute_of_year", (72 * 24 + 15) * 60 + 9},
        {"date_get_second_of_year", ((72 * 24 + 15) * 60 + 9) * 60 + 26},
        {"date_days_in_month", 31},     {"date_days_in_year", 365},     {"date_leap_year", 0},
    };
    for (const Row& r : rows) EXPECT_EQ(Num(r.name, {d}), r.expected) << r.name;

    const double leap = V(2020, 2, 10);
    EXPECT_EQ(Num("date_days_in_month", {leap}), 29);
    EXPECT_EQ(Num("date_days_in_year", {leap}), 366);
    EXPECT_EQ(Num("date_leap_year", {leap}), 1);
    EXPECT_EQ(Num("date_days_in_month", {V(2019, 2, 10)}), 28);
    EXPECT_EQ(Num("date_get_weekday", {V(1970, 1, 1)}), 4);
    EXPECT_EQ(Num("date_get_weekday", {V(2023, 1, 1)}), 0);
}

TEST_F(DateGet, YearRelativeCounts)
{
    ZoneSetting utc(true);
    struct Row {
        int month, day, hour, minute;
        double dayOfYear, week, hourOfYear;
    } rows[] = {
        {1, 1, 0, 0, 1, 0, 0},      {1, 1, 5, 30, 1, 0, 5},     {1, 6, 23, 59, 6, 0, 5 * 24 + 23},
        {1, 7, 0, 0, 7, 1, 144},    {1, 13, 12, 0, 13, 1, 300}, {1, 14, 0, 0, 14, 2, 312},
        {12, 30, 0, 0, 364, 52, 363 * 24}, {12, 31, 23, 0, 365, 52, 364 * 24 + 23},
    };
    for (const Row& r : rows) {
        const double d = V(2019, r.month, r.day, r.hour, r.minute);
        EXPECT_EQ(Num("date_get_day_of_year", {d}), r.dayOfYear) << r.month << "-" << r.day;
        EXPECT_EQ(Num("date_get_week", {d}), r.week) << r.month << "-" << r.day;
        EXPECT_EQ(Num("date_get_hour_of_year", {d}), r.hourOfYear) << r.month << "-" << r.day;
    }
    // A leap year's last day.
    EXPECT_EQ(Num("date_get_day_of_year", {V(2020, 12, 31)}), 366);
    EXPECT_EQ(Num("date_get_week", {V(2020, 12, 31)}), 52);
}

TEST_F(DateGet, OutOfRangeDatesGiveTheDefaults)
{
    const struct {
        const char* name;
        double expected;
    } defaults[] = {
        {"date_get_year", -1},          {"date_get_month", -1},         {"date_get_day", -1},
        {"date_get_weekday", -1},       {"date_get_hour", -1},          {"date_get_minute", -1},
        {"date_get_second", -1},        {"date_get_week", -1},          {"date_get_day_of_year", 0},
        {"date_get_hour_of_year", 0},   {"date_get_minute_of_year", 0}, {"date_get_second_of_year", 0},
        {"date_days_in_month", 0},      {"date_days_in_year", 365},     {"date_leap_year", 0},
        {"date_is_today", 0},
    };
    // 1899-12-30, a minute before the local range, half a day before the
    // UTC range, past the year 3000, and values that are no date at all.
    struct Probe {
        double value;
        bool utc;
    } probes[] = {
        {0, false},  {0, true},  {25569.0 - 60.0 / 86400.0, false}, {25568.0, true},
        {25569.0 - 0.5 - 2.0 / 86400.0, true}, {PastTheEnd(), false}, {PastTheEnd(), true},
        {kNaN, true}, {1e300, false},
    };
    for (const Probe& p : probes) {
        ZoneSetting zone(p.utc);
        for (const auto& d : defaults) EXPECT_EQ(Num(d.name, {p.value}), d.expected) << d.name << " of " << p.value;
        EXPECT_EQ(Text("date_datetime_string", p.value), "invalid time");
        EXPECT_EQ(Text("date_date_string", p.value), "invalid time");
        EXPECT_EQ(Text("date_time_string", p.value), "invalid time");
    }
    // The edges themselves are still dates.
    ZoneSetting utc(true);
    EXPECT_EQ(Num("date_get_hour", {25569.0 - 0.5}), 12);
    EXPECT_EQ(Num("date_get_year", {Date_FromSeconds(kDateLastSecond)}), 3000);
    Date_SetUtc(false);
    EXPECT_EQ(Num("date_get_year", {25569.0 - 0.00009}), 1970);  // snapped to the epoch
}

TEST_F(DateInc, StepsEachUnitInUtc)
{
    struct Row {
        const char* name;
        double from, amount, expected;
    } rows[] = {
        {"date_inc_month", V(2019, 1, 31), 1, V(2019, 3, 3)},
        {"date_inc_month", V(2019, 11, 15), 3, V(2020, 2, 15)},
        {"date_inc_month", V(2019, 1, 15), -13, V(2017, 12, 15)},
        {"date_inc_year", V(2020, 2, 29), 1, V(2021, 3, 1)},
        {"date_inc_year", V(2019, 6, 1, 8), -49, V(1970, 6, 1, 8)},
        {"date_inc_week", V(2019, 12, 28), 1, V(2020, 1, 4)},
        {"date_inc_week", V(2019, 1, 3), -1, V(2018, 12, 27)},
        {"date_inc_day", V(2019, 3, 1), -1, V(2019, 2, 28)},
        {"date_inc_day", V(2020, 3, 1), -1, V(2020, 2, 29)},
        {"date_inc_day", V(2019, 1, 2), -33, V(2018, 11, 30)},
        {"date_inc_day", V(2019, 12, 31), 1, V(2020, 1, 1)},
        {"date_inc_hour", V(2019, 1, 1, 23), 2, V(2019, 1, 2, 1)},
        {"date_inc_hour", V(1970, 1, 1, 0), -12, V(1969, 12, 31, 12)},
        {"date_inc_minute", V(2019, 1, 1, 0, 59), 61, V(2019, 1, 1, 2, 0)},
        {"date_inc_second", V(2019, 1, 1, 23, 59, 59), 1, V(2019, 1, 2, 0, 0, 0)},
        {"date_inc_second", V(2000, 1, 1), 2147483647, Date_FromSeconds(UtcSeconds(2000, 1, 1) + 2147483647LL)},
        {"date_inc_day", V(2019, 1, 1), 0.9, V(2019, 1, 1)},  // amounts truncate
        // Joins that fail give the value just below 1970, unreported.
        {"date_inc_hour", V(1970, 1, 1, 0), -13, Date_FromSeconds(-1)},
        {"date_inc_year", V(3000, 6, 1), 1, Date_FromSeconds(-1)},
        {"date_inc_year", V(2000, 1, 1), 2147483647, Date_FromSeconds(-1)},
        {"date_inc_day", V(2000, 1, 1), -2147483647 - 1.0, Date_FromSeconds(-1)},
        // Dates the UTC conversion does not accept give -1.
        {"date_inc_day", 0, 1, -1},
        {"date_inc_day", PastTheEnd(), -1, -1},
        {"date_inc_month", kNaN, 1, -1},
    };
    for (bool utc : {false, true}) {
        ZoneSetting zone(utc);  // the zone setting makes no difference
        ClearErrors();
        for (const Row& r : rows) EXPECT_EQ(Num(r.name, {r.from, r.amount}), r.expected) << r.name << " " << r.from << " by " << r.amount;
        EXPECT_TRUE(Errors().empty());
    }
}

TEST_F(DateSpan, ScaledAbsoluteDifferences)
{
    const double a = 40000.0, b = 40000.0 + 365.25;
    struct Row {
        const char* name;
        double expected;
    } rows[] = {
        {"date_year_span", 1},         {"date_month_span", 12},          {"date_week_span", 365.25 / 7},
        {"date_day_span", 365.25},     {"date_hour_span", 365.25 * 24},  {"date_minute_span", 365.25 * 1440},
        {"date_second_span", 365.25 * 86400},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Num(r.name, {a, b}), r.expected) << r.name;
        EXPECT_EQ(Num(r.name, {b, a}), r.expected) << r.name;  // never negative
    }
    EXPECT_EQ(Num("date_day_span", {1.75, 1.25}), 0.5);  // not rounded
    EXPECT_EQ(Num("date_hour_span", {1.75, 1.25}), 12);
    EXPECT_EQ(Num("date_week_span", {0, 14}), 2);
}

TEST_F(DateCompare, WholeDatesDaysAndTimes)
{
    struct Row {
        const char* name;
        double a, b, expected;
    } rows[] = {
        {"date_compare_datetime", 10.5, 10.5, 0},   {"date_compare_datetime", 10.6, 10.5, 1},
        {"date_compare_datetime", 10.4, 10.5, -1},  {"date_compare_datetime", kNaN, 1, -1},
        {"date_compare_datetime", 1, kNaN, -1},     {"date_compare_datetime", kNaN, kNaN, -1},
        {"date_compare_date", 10.9, 10.1, 0},       {"date_compare_date", 11.1, 10.9, 1},
        {"date_compare_date", -0.5, 0.5, 0},        {"date_compare_date", 9.99, 10.0, -1},
        {"date_compare_time", 1.25, 7.25, 0},       {"date_compare_time", 1.5, 7.25, 1},
        {"date_compare_time", -1.25, 1.25, -1},     {"date_compare_time", 3.0, 4.0, 0},
    };
    for (const Row& r : rows) EXPECT_EQ(Num(r.name, {r.a, r.b}), r.expected) << r.name << " " << r.a << " " << r.b;
}

TEST_F(DateCompare, DateAndTimeParts)
{
    EXPECT_EQ(Num("date_time_of", {-1.25}), -0.25);
    EXPECT_EQ(Num("date_date_of", {-1.25}), -1);
    EXPECT_EQ(Num("date_time_of", {43466.75}), 0.75);
    EXPECT_EQ(Num("date_date_of", {43466.75}), 43466);
    EXPECT_EQ(Num("date_date_of", {kNaN}), INT32_MIN);
    EXPECT_EQ(Num("date_date_of", {1e12}), INT32_MIN);
}

TEST_F(DateString, CLocaleTextsAndTheProcessLocaleStaysC)
{
    ZoneSetting utc(true);
    const double d = V(2019, 1, 1, 13, 5, 9);
    EXPECT_EQ(Text("date_datetime_string", d), "Tue Jan  1 13:05:09 2019");
    EXPECT_EQ(Text("date_date_string", d), "01/01/19");
    EXPECT_EQ(Text("date_time_string", d), "13:05:09");
    EXPECT_EQ(Text("date_datetime_string", V(3000, 12, 31, 23, 59, 59)), "Wed Dec 31 23:59:59 3000");
    EXPECT_EQ(Text("date_date_string", V(1969, 12, 31, 12)), "12/31/69");
    EXPECT_STREQ(setlocale(LC_ALL, nullptr), "C");
    EXPECT_EQ(Call("date_time_string", {d}).Kind(), VALUE_STRING);
}

TEST_F(DateZone, SetAndGet)
{
    EXPECT_EQ(Num("date_get_timezone", {}), 0);  // local at start
    EXPECT_EQ(Num("date_set_timezone", {5}), 0);
    EXPECT_EQ(Num("date_get_timezone", {}), 1);
    EXPECT_TRUE(Date_IsUtc());
    EXPECT_EQ(Num("date_set_timezone", {-1}), 0);
    EXPECT_EQ(Num("date_get_timezone", {}), 1);
    EXPECT_EQ(Num("date_set_timezone", {0.7}), 0);  // truncates to 0: local
    EXPECT_EQ(Num("date_get_timezone", {}), 0);
    EXPECT_FALSE(Date_IsUtc());
}

TEST_F(DateCurrent, TheThreeGiveTheSameFullValue)
{
    const int64_t now = UtcSeconds(2024, 2, 29, 18, 30, 15);
    FixedClock clock(now);
    const double expected = Date_FromSeconds(now);
    EXPECT_EQ(Num("date_current_datetime", {}), expected);
    EXPECT_EQ(Num("date_current_date", {}), expected);
    EXPECT_EQ(Num("date_current_time", {}), expected);
    EXPECT_EQ(Num("date_get_hour", {Num("date_current_date", {})}), 18);

    for (bool utc : {false, true}) {
        ZoneSetting zone(utc);
        EXPECT_EQ(Num("date_is_today", {V(2024, 2, 29)}), 1);
        EXPECT_EQ(Num("date_is_today", {V(2024, 2, 29, 23, 59, 59)}), 1);
        EXPECT_EQ(Num("date_is_today", {V(2024, 2, 28, 23, 59, 59)}), 0);
        EXPECT_EQ(Num("date_is_today", {V(2023, 3, 1)}), 0);  // same day of year, other year
        EXPECT_EQ(Num("date_is_today", {V(2025, 2, 28)}), 0);
        const struct tm tm = Date_NowTm();
        EXPECT_EQ(tm.tm_year, 124);
        EXPECT_EQ(tm.tm_mon, 1);
        EXPECT_EQ(tm.tm_mday, 29);
        EXPECT_EQ(tm.tm_hour, 18);
    }
}

TEST_F(DateCurrent, SystemClockIsUsedWithoutAnInstalledOne)
{
    const int64_t before = static_cast<int64_t>(time(nullptr));
    const int64_t seconds = Date_ToSeconds(Num("date_current_datetime", {}));
    const int64_t after = static_cast<int64_t>(time(nullptr));
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
}
