/* A small native library the extension tests load: each export takes one of
   the argument shapes the engine calls and answers something that shows the
   arguments arrived in order. Every call but the two that report is
   counted. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

static int g_calls;
static char g_text[256];

typedef void (*PostMapFn)(int, int);
typedef int (*CreateMapFn)(int, ...);
typedef int (*AddRealFn)(int, const char*, double);
typedef int (*AddStringFn)(int, const char*, const char*);
static PostMapFn g_postMap;
static CreateMapFn g_createMap;
static AddRealFn g_addReal;
static AddStringFn g_addString;
static int g_registrations;

double lxt_calls(void) { return g_calls; }
double lxt_registrations(void) { return g_registrations; }

/* The name holds "RegisterCallbacks" between other text. */
void lxt_RegisterCallbacks_v2(void* post, void* create, void* addReal, void* addString)
{
    g_postMap = (PostMapFn)post;
    g_createMap = (CreateMapFn)create;
    g_addReal = (AddRealFn)addReal;
    g_addString = (AddStringFn)addString;
    ++g_registrations;
}

/* Builds {"a": 1.5, "b": "two"} plus "c" 3 and "d" "four", posts it with the
   sub-type and answers the map. */
double lxt_post_map(double subType)
{
    ++g_calls;
    int map = g_createMap(2, "a", 1.5, (const char*)0, "b", 0.0, "two");
    g_addReal(map, "c", 3.0);
    g_addString(map, "d", "four");
    g_postMap(map, (int)subType);
    return map;
}

double lxt_none(void) { ++g_calls; return 42.0; }
double lxt_sub(double a, double b) { ++g_calls; return a - b; }
/* Code 211: a double, then a text. */
double lxt_mix(double a, const char* s) { ++g_calls; return a * 1000.0 + (s ? (double)strlen(s) : -1.0); }
/* Code 22222: four texts, text result. */
const char* lxt_join4(const char* a, const char* b, const char* c, const char* d)
{
    ++g_calls;
    snprintf(g_text, sizeof g_text, "%s|%s|%s|%s", a ? a : "(null)", b ? b : "(null)", c ? c : "(null)",
             d ? d : "(null)");
    return g_text;
}
/* Text, double, text, double: the positions interleave. */
const char* lxt_alt(const char* a, double b, const char* c, double d)
{
    ++g_calls;
    snprintf(g_text, sizeof g_text, "%s:%g:%s:%g", a ? a : "(null)", b, c ? c : "(null)", d);
    return g_text;
}
const char* lxt_null(void) { ++g_calls; return 0; }
/* The pointer handed to a text parameter, as a number. */
double lxt_handle(const char* p) { ++g_calls; return (double)(uintptr_t)p; }

/* Sixteen doubles: a weighted sum shows each arrived at its position. */
double lxt_sum16(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7,
                 double a8, double a9, double a10, double a11, double a12, double a13, double a14, double a15)
{
    const double a[16] = {a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15};
    double s = 0;
    ++g_calls;
    for (int i = 0; i < 16; ++i) s += (i + 1) * a[i];
    return s;
}
const char* lxt_reals5(double a, double b, double c, double d, double e)
{
    ++g_calls;
    snprintf(g_text, sizeof g_text, "%g,%g,%g,%g,%g", a, b, c, d, e);
    return g_text;
}
