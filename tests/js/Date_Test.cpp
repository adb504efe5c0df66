// Date: the time model against an independent calendar, the constructor
// forms, now, UTC, parse and toISOString, and the unimplemented rest of the
// prototype. A local time zone is pinned far from UTC: nothing may move.
#include "js/JS_Date.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "Js_Library.h"
#include "js/JS_Builtin_Objects.h"
#include "js/JS_Library_Prototypes.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Time.h"

using namespace testvalue;

namespace {

// Civil date of a day number (days since 1970-01-01), proleptic Gregorian,
// computed by eras of 400 years: a calendar written independently of the
// time model under test.
struct Civil {
    long long year;
    int month;  // 1 to 12
    int day;
};
Civil CivilFromDays(long long z)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

struct DateTest : JsLibraryTest {
    std::string savedTz;
    bool hadTz = false;
    void SetUp() override
    {
        JsLibraryTest::SetUp();
        if (const char* tz = std::getenv("TZ")) savedTz = tz, hadTz = true;
        setenv("TZ", "Pacific/Kiritimati", 1);  // UTC+14: any local reading shows
        tzset();
    }
    void TearDown() override
    {
        if (hadTz) setenv("TZ", savedTz.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    static TRObjectBase* DateCtor() { return GetObject(Global(), "Date"); }
    static RValue Construct(std::vector<RValue> args)
    {
        std::vector<RValue> all = {Obj(DateCtor())};
        all.insert(all.end(), args.begin(), args.end());
        return Helper("@@new@@", all);
    }
    static double Static(const char* name, std::vector<RValue> args)
    {
        RValue r = Method(DateCtor(), name, std::move(args));
        return r.Kind() == VALUE_REAL ? r.val : -12345;
    }
    // toISOString of the object, or "throws: <kind>: <message>".
    std::string Iso(TRObjectBase* o)
    {
        ClearThrown();
        RValue r = Method(o, "toISOString");
        if (g_JSException.pendingFlag) return "throws: " + ThrownKind() + ": " + Thrown();
        std::string text = Text(r);
        RValue_Free(&r);
        return text;
    }
    std::string IsoOf(double time) { return Iso(JS_NewDateObject(time)); }
};

TEST_F(DateTest, YearMonthAndDayFollowTheGregorianCalendarBothSidesOf1970)
{
    // Every 7th day over roughly ±2,700 years, plus the instants either side
    // of each day's start.
    for (long long day = -1000000; day <= 1000000; day += 7) {
        const Civil c = CivilFromDays(day);
        for (double t : {day * kMsPerDay, day * kMsPerDay + kMsPerDay - 1}) {
            ASSERT_EQ(JS_YearFromTime(t), double(c.year)) << t;
            ASSERT_EQ(JS_MonthFromTime(t), c.month - 1) << t;
            ASSERT_EQ(JS_DateFromTime(t), c.day) << t;
        }
        ASSERT_EQ(JS_MakeDay(double(c.year), c.month - 1, c.day), double(day));
    }
    EXPECT_TRUE(std::isnan(JS_YearFromTime(NAN)));
    EXPECT_EQ(JS_MonthFromTime(INFINITY), -1);
    // The clipping limits themselves.
    EXPECT_EQ(JS_YearFromTime(kMaxTimeValue), 275760);
    EXPECT_EQ(JS_YearFromTime(-kMaxTimeValue), -271821);
}

TEST_F(DateTest, TimeArithmeticFloorsAndRejectsWhatIsNotFinite)
{
    EXPECT_EQ(JS_MakeTime(1.9, 2.5, 3.99, 4.5), 3600000 + 120000 + 3000 + 4);
    EXPECT_EQ(JS_MakeTime(-0.5, 0, 0, 0), -3600000);
    EXPECT_TRUE(std::isnan(JS_MakeTime(0, NAN, 0, 0)));
    EXPECT_TRUE(std::isnan(JS_MakeDay(2000, INFINITY, 1)));
    EXPECT_EQ(JS_MakeDay(2000, 13, 1), JS_MakeDay(2001, 1, 1));
    EXPECT_EQ(JS_MakeDay(2001, -1, 1), JS_MakeDay(2000, 11, 1));
    EXPECT_EQ(JS_MakeDay(2001, -13, 1), JS_MakeDay(1999, 11, 1));
    EXPECT_EQ(JS_MakeDay(2000, 1, 30), JS_MakeDay(2000, 2, 1)) << "the date overflows into March";
    EXPECT_TRUE(std::isnan(JS_MakeDate(NAN, 0)));
    EXPECT_EQ(JS_TimeClip(-1.5), -2) << "floor, not truncation";
    EXPECT_EQ(JS_TimeClip(8.64e15), 8.64e15);
    EXPECT_TRUE(std::isnan(JS_TimeClip(8.64e15 + 1)));
    EXPECT_TRUE(std::isnan(JS_TimeClip(-INFINITY)));
}

TEST_F(DateTest, ConstructorPrototypeAndMethodTable)
{
    TRObjectBase* date = DateCtor();
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(JS_FunctionLength(date), 7);
    EXPECT_EQ(JS_FunctionLength(GetObject(date, "now")), 0);
    EXPECT_EQ(JS_FunctionLength(GetObject(date, "UTC")), 7);
    EXPECT_EQ(JS_FunctionLength(GetObject(date, "parse")), 0);
    EXPECT_EQ(Get(date, "UTC").flags, 0u);
    TRObjectBase* proto = g_JSLibraryPrototypes.date;
    ASSERT_NE(proto, nullptr);
    EXPECT_STREQ(proto->m_className, "Date");
    EXPECT_EQ(proto->m_prototype, g_JSLibraryObjects.objectPrototype);
    EXPECT_EQ(GetObject(proto, "constructor"), date);
    EXPECT_EQ(Get(proto, "getTime").flags, uint32_t(PROP_CONFIGURABLE | PROP_WRITABLE));
    EXPECT_EQ(JS_FunctionLength(GetObject(proto, "setFullYear")), 0);
    // Every method but toISOString is there and throws.
    for (const char* name : {"toString", "valueOf", "getTime", "getUTCFullYear", "getTimezoneOffset", "setTime",
                             "setUTCHours", "toUTCString", "toJSON", "toLocaleTimeString"}) {
        ClearThrown();
        Method(JS_NewDateObject(0), name);
        EXPECT_EQ(ThrownKind() + ": " + Thrown(), "ReferenceError: unimplemented function") << name;
    }
}

TEST_F(DateTest, UTCJoinsItsFieldsWithTwoDigitYearsInThe1900s)
{
    const struct {
        std::vector<double> args;
        const char* iso;
    } cases[] = {
        {{2000, 1, 29}, "2000-02-29T00:00:00.000Z"},
        {{99, 0}, "1999-01-01T00:00:00.000Z"},
        {{100, 0}, "0100-01-01T00:00:00.000Z"},
        {{2001, -1, 1}, "2000-12-01T00:00:00.000Z"},
        {{2020, 5, 15, 23, 59, 59, 999}, "2020-06-15T23:59:59.999Z"},
        {{1969, 11, 31, 23, 59, 59, 999}, "1969-12-31T23:59:59.999Z"},
        {{2020, 0, 1, 25}, "2020-01-02T01:00:00.000Z"},
        {{-1, 0}, "-001-01-01T00:00:00.000Z"},
    };
    for (const auto& c : cases) {
        std::vector<RValue> args;
        for (double a : c.args) args.push_back(Real(a));
        const double t = Static("UTC", args);
        EXPECT_EQ(IsoOf(t), c.iso);
    }
    EXPECT_EQ(Static("UTC", {}), JS_MakeDay(1900, 0, 1) * kMsPerDay) << "year 0 is 1900";
    EXPECT_EQ(Static("UTC", {Real(2000), Real(0), Real(1), Real(0), Real(0), Real(0), Real(0.75)}),
              JS_MakeDay(2000, 0, 1) * kMsPerDay);
    EXPECT_TRUE(std::isnan(Static("UTC", {Real(300000), Real(0)}))) << "beyond the clip";
    EXPECT_TRUE(ScriptErrors().empty());
    Static("UTC", {Undef(), Real(0)});
    EXPECT_FALSE(ScriptErrors().empty()) << "undefined is an argument error, not an exception";
    EXPECT_FALSE(g_JSException.pendingFlag);
}

TEST_F(DateTest, ParseReadsTheFieldsAsFarAsTheyFit)
{
    const double jan1 = JS_MakeDay(2020, 0, 1) * kMsPerDay;
    const struct {
        const char* text;
        double time;
    } cases[] = {
        {"2020-01-01T10:20:30.250+01:00", jan1 + JS_MakeTime(9, 20, 30, 250)},
        {"2020-01-01T10:20:30.250-02:30", jan1 + JS_MakeTime(12, 50, 30, 250)},
        {"2020-01-01T10:20:30.250+05", jan1 + JS_MakeTime(5, 20, 30, 250)},
        {"2020-01-01T10:20:30.250+0", jan1 + JS_MakeTime(10, 20, 30, 250)},
        {"2020-01-01T10:20:30+01:00", jan1 + JS_MakeTime(10, 20, 30, 0)},  // no ms: no offset
        {"2020-01-01", jan1},
        {"2020-01-01T10", jan1 + JS_MakeTime(10, 0, 0, 0)},
        {"2020-01-01 10:20", jan1},
        {"2020-01-0", JS_MakeDay(2020, 0, 1) * kMsPerDay},
        {"2020-03", JS_MakeDay(2020, 2, 1) * kMsPerDay},
        {"2020", jan1},
        {"2020x", jan1},
        {"1969-12-31T23:59:59.999", -1},
        {"202", 0},
        {"Jan 1 2020", 0},
        {"", 0},
        {"\xC3\xA9" "2020", 0},
        {"2020-\xC3\xA9", jan1},
    };
    for (const auto& c : cases) EXPECT_EQ(Static("parse", {Str(c.text)}), c.time) << c.text;
    EXPECT_EQ(Static("parse", {}), 0);
    EXPECT_EQ(Static("parse", {Real(2020)}), jan1) << "the argument's text";
}

TEST_F(DateTest, ConstructionFormsAndTheirTimeValues)
{
    const std::time_t before = std::time(nullptr);
    RValue now = Construct({});
    ASSERT_EQ(now.Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_STREQ(now.pObj->m_className, "Date");
    EXPECT_EQ(now.pObj->m_prototype, g_JSLibraryPrototypes.date);
    const double t = Number(now.pObj, "[[PrimitiveValue]]");
    EXPECT_EQ(std::fmod(t, 1000), 0);
    EXPECT_GE(t, before * 1000.0);
    EXPECT_LE(t, (std::time(nullptr) + 1) * 1000.0);
    const double n = Static("now", {});
    EXPECT_EQ(std::fmod(n, 1000), 0);
    EXPECT_GE(n, t);

    EXPECT_EQ(Iso(Construct({Real(-1)}).pObj), "1969-12-31T23:59:59.999Z");
    EXPECT_EQ(Number(Construct({Real(1e16)}).pObj, "[[PrimitiveValue]]"), 1e16) << "one number is not clipped";
    EXPECT_EQ(Iso(Construct({Str("2020-01-01T10:20:30.250+01:00")}).pObj), "2020-01-01T09:20:30.250Z");
    EXPECT_EQ(Iso(Construct({Real(2000), Real(1), Real(29)}).pObj), "2000-02-29T00:00:00.000Z");
    EXPECT_EQ(Iso(Construct({Real(98), Real(11), Real(31), Real(23), Real(59), Real(59), Real(1)}).pObj),
              "1998-12-31T23:59:59.001Z");
    EXPECT_EQ(Iso(Construct({Real(2000), Real(0)}).pObj), "2000-01-01T00:00:00.000Z");
    EXPECT_EQ(Iso(Construct({Real(NAN), Real(0)}).pObj), "throws: RangeError: NoMessage");

    // Called as a function it prints the date, and toString is unimplemented.
    ClearThrown();
    Method(Global(), "Date");
    EXPECT_EQ(ThrownKind() + ": " + Thrown(), "ReferenceError: unimplemented function");
}

TEST_F(DateTest, ToISOStringNeedsAFiniteTimeValue)
{
    EXPECT_EQ(Iso(g_JSLibraryPrototypes.date), "throws: RangeError: NoMessage");
    // The class is not checked: a plain object fails for want of a time.
    ClearThrown();
    RValue r = Undef();
    JS_CallFunctionObject(JS_NewPlainObject(g_JSLibraryObjects.objectPrototype), &r,
                          GetObject(g_JSLibraryPrototypes.date, "toISOString"), 0, nullptr);
    EXPECT_EQ(ThrownKind() + ": " + Thrown(), "RangeError: NoMessage");
    EXPECT_EQ(IsoOf(NAN), "throws: RangeError: NoMessage");
    EXPECT_EQ(IsoOf(INFINITY), "throws: RangeError: NoMessage");
    EXPECT_EQ(IsoOf(1e300), "throws: RangeError: NoMessage") << "a year past 32 bits";
    EXPECT_EQ(IsoOf(8.64e15), "275760-09-13T00:00:00.000Z");
    EXPECT_EQ(IsoOf(-8.64e15), "-271821-04-20T00:00:00.000Z");
    EXPECT_EQ(IsoOf(951782400000.5), "2000-02-29T00:00:00.000Z");
}

}  // namespace
