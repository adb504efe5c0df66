#include "runtime/object/JS_Time.h"

#include <cmath>

#include "runtime/object/JS_Object.h"

namespace {
constexpr double kMsPerDay = 86400000.0;
}

double JS_DayFromYear(double y)
{
    return 365.0 * (y - 1970.0) + std::floor((y - 1969.0) / 4.0) - std::floor((y - 1901.0) / 100.0) +
           std::floor((y - 1601.0) / 400.0);
}

double JS_TimeFromYear(double year) { return JS_DayFromYear(std::floor(year)) * kMsPerDay; }

int JS_DaysInYear(double year)
{
    const double y = std::floor(year);
    const bool leap = std::fmod(y, 4.0) == 0.0 && (std::fmod(y, 100.0) != 0.0 || std::fmod(y, 400.0) == 0.0);
    return leap ? 366 : 365;
}

int JS_DateFromTime(double t)
{
    const JSLibraryHooks& lib = JS_LibraryHooks();
    // The year and month come from the library's time model; without the
    // library no Date exists to ask, and the first of the month stands in.
    if (!lib.yearFromTime || !lib.monthFromTime) return 1;
    const double y = lib.yearFromTime(t);
    const int d = static_cast<int>(std::floor(t / kMsPerDay) - JS_DayFromYear(y));
    const int leap = JS_DaysInYear(y) == 366 ? 1 : 0;
    // Days before each month from March on, without the leap day.
    static const int kBefore[12] = {0, 30, 58, 89, 119, 150, 180, 211, 242, 272, 303, 333};
    const int m = lib.monthFromTime(t);
    if (m <= 0) return d + 1;
    if (m == 1) return d - 30;
    return d - kBefore[m > 11 ? 11 : m] - leap;
}
