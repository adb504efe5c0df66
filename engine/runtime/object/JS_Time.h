#pragma once
// Day arithmetic of Date values (times in milliseconds since 1970).

double JS_DayFromYear(double year);
double JS_TimeFromYear(double year);
int JS_DaysInYear(double year);
// The day of the month (1 to 31) of a time.
int JS_DateFromTime(double time);
