// Local time against UTC under a zone with daylight saving.
#include <gtest/gtest.h>

#include "Dates_Support.h"
#include "library/date/Date_Core.h"

using namespace dates_test;

namespace {

double V(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return Date_FromSeconds(UtcSeconds(year, month, day, hour, minute, second));
}

class BerlinTime : public DatesTest {
protected:
    TimeZone berlin{"Europe/Berlin"};
};

}  // namespace

TEST_F(BerlinTime, LocalCreationFollowsDaylightSaving)
{
    ClearErrors();
    struct Row {
        double y, m, d, h, mi, s;
        int64_t utc;
    } rows[] = {
        {2019, 1, 15, 12, 0, 0, UtcSeconds(2019, 1, 15, 11)},               // CET, +1
        {2019, 7, 1, 12, 0, 0, UtcSeconds(2019, 7, 1, 10)},                 // CEST, +2
        {2019, 3, 31, 1, 59, 59, UtcSeconds(2019, 3, 31, 0, 59, 59)},       // last winter second
        {2019, 3, 31, 3, 0, 0, UtcSeconds(2019, 3, 31, 1)},                 // first summer second
        {2019, 3, 30, 27, 0, 0, UtcSeconds(2019, 3, 31, 1)},                // normalised across the change
        {2019, 10, 27, 4, 0, 0, UtcSeconds(2019, 10, 27, 3)},               // back to winter
        {1970, 1, 1, 1, 0, 0, 0},                                           // the first local second
    };
    for (const Row& r : rows)
        EXPECT_EQ(Date_ToSeconds(Num("date_create_datetime", {r.y, r.m, r.d, r.h, r.mi, r.s})), r.utc)
            << r.y << "-" << r.m << "-" << r.d << " " << r.h << ":" << r.mi;
    EXPECT_TRUE(Errors().empty());

    // 00:30 local on 1970-01-01 is still 1969 in UTC: outside the local range.
    EXPECT_EQ(Num("date_create_datetime", {1970, 1, 1, 0, 30, 0}), Date_FromSeconds(-1));
    EXPECT_EQ(Errors().size(), 1u);
    // The same fields in UTC are fine.
    ZoneSetting utc(true);
    ClearErrors();
    EXPECT_EQ(Num("date_create_datetime", {1970, 1, 1, 0, 30, 0}), V(1970, 1, 1, 0, 30));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(BerlinTime, ReadingFollowsTheZoneSetting)
{
    const double summer = V(2019, 7, 1, 22, 30);  // 00:30 on July 2 in Berlin
    struct Row {
        const char* name;
        double local, utc;
    } rows[] = {
        {"date_get_hour", 0, 22},   {"date_get_day", 2, 1},       {"date_get_weekday", 2, 1},
        {"date_get_minute", 30, 30}, {"date_get_day_of_year", 183, 182},
        {"date_get_hour_of_year", 182 * 24, 181 * 24 + 22},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Num(r.name, {summer}), r.local) << r.name;
        ZoneSetting utc(true);
        EXPECT_EQ(Num(r.name, {summer}), r.utc) << r.name;
    }
    EXPECT_EQ(Text("date_time_string", summer), "00:30:00");
    EXPECT_EQ(Text("date_date_string", summer), "07/02/19");
    {
        ZoneSetting utc(true);
        EXPECT_EQ(Text("date_time_string", summer), "22:30:00");
    }
    // The local range starts at the count 0, which is 01:00 in Berlin.
    EXPECT_EQ(Num("date_get_hour", {Date_FromSeconds(0)}), 1);
    EXPECT_EQ(Num("date_get_hour", {25569.0 - 0.001}), -1);
}

TEST_F(BerlinTime, StepsIgnoreTheZoneSetting)
{
    // Noon in Berlin the day before summer time starts, plus one day, is
    // 13:00 in Berlin: steps count whole UTC days.
    const double before = Num("date_create_datetime", {2019, 3, 30, 12, 0, 0});
    const double after = Num("date_inc_day", {before, 1});
    EXPECT_EQ(after, V(2019, 3, 31, 11));
    EXPECT_EQ(Num("date_get_hour", {after}), 13);
    EXPECT_EQ(Num("date_inc_hour", {V(2019, 10, 27, 0), 1}), V(2019, 10, 27, 1));
    // In local mode a step from the first local second back across the UTC
    // epoch still works: steps use the UTC range.
    EXPECT_EQ(Num("date_inc_hour", {Date_FromSeconds(0), -1}), V(1969, 12, 31, 23));
}

TEST_F(BerlinTime, TodayAndTheCurrentFieldsFollowTheZoneSetting)
{
    FixedClock clock(UtcSeconds(2024, 2, 29, 23, 30));  // 00:30 on March 1 in Berlin
    struct tm tm = Date_NowTm();
    EXPECT_EQ(tm.tm_mon, 2);
    EXPECT_EQ(tm.tm_mday, 1);
    EXPECT_EQ(tm.tm_hour, 0);
    EXPECT_EQ(Num("date_is_today", {V(2024, 3, 1, 10)}), 1);
    EXPECT_EQ(Num("date_is_today", {V(2024, 2, 29, 10)}), 0);

    ZoneSetting utc(true);
    tm = Date_NowTm();
    EXPECT_EQ(tm.tm_mon, 1);
    EXPECT_EQ(tm.tm_mday, 29);
    EXPECT_EQ(tm.tm_hour, 23);
    EXPECT_EQ(Num("date_is_today", {V(2024, 3, 1, 10)}), 0);
    EXPECT_EQ(Num("date_is_today", {V(2024, 2, 29, 10)}), 1);
}
