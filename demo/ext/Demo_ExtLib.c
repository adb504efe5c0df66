/* liblx_demo_ext.so: the native library of the demo's extension package. Each
   export writes one line to the file named by LXDEMO_EXT_LOG (nothing when it
   is unset) with its name and its arguments, so that a run can be read back
   in order: the registration, the initialisation, every call the game makes,
   the finalisation. */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef void (*PostMapFn)(int, int);
typedef int (*CreateMapFn)(int, ...);
static PostMapFn g_postMap;
static CreateMapFn g_createMap;
static char g_joined[256];

/* The asynchronous event the posted map goes to: Other 70. */
enum { kPostSubType = 70 };

static void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

static void Log(const char* format, ...)
{
    const char* path = getenv("LXDEMO_EXT_LOG");
    if (!path || !*path) return;
    FILE* f = fopen(path, "a");
    if (!f) return;
    va_list ap;
    va_start(ap, format);
    vfprintf(f, format, ap);
    va_end(ap);
    fputc('\n', f);
    fclose(f);
}

static const char* Show(const char* text) { return text ? text : "(null)"; }

void lxdemo_RegisterCallbacks(void* post, void* create, void* addReal, void* addString)
{
    g_postMap = (PostMapFn)post;
    g_createMap = (CreateMapFn)create;
    Log("register %s", post && create && addReal && addString ? "four functions" : "missing functions");
}

double lxdemo_init(void)
{
    Log("init");
    return 0;
}

double lxdemo_final(void)
{
    Log("final");
    return 0;
}

/* Code 1: no arguments, a number back. */
double lxdemo_seed(void)
{
    Log("seed");
    return 7;
}

/* Code 211: a number and a text. */
double lxdemo_mix(double a, const char* s)
{
    Log("mix %g %s", a, Show(s));
    return a * 10 + (s ? (double)strlen(s) : 0);
}

/* Code 22222: four texts, a text back. */
const char* lxdemo_join4(const char* a, const char* b, const char* c, const char* d)
{
    Log("join4 %s %s %s %s", Show(a), Show(b), Show(c), Show(d));
    snprintf(g_joined, sizeof g_joined, "%s|%s|%s|%s", Show(a), Show(b), Show(c), Show(d));
    return g_joined;
}

/* Sixteen numbers: a weighted sum shows each arrived at its place. */
double lxdemo_sum16(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7,
                    double a8, double a9, double a10, double a11, double a12, double a13, double a14, double a15)
{
    const double a[16] = {a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15};
    char text[512];
    size_t used = 0;
    double sum = 0;
    for (int i = 0; i < 16; ++i) {
        used += (size_t)snprintf(text + used, sizeof text - used, " %g", a[i]);
        sum += (i + 1) * a[i];
    }
    Log("sum16%s", text);
    return sum;
}

/* The window handle, handed over as a pointer. */
double lxdemo_window(const char* handle)
{
    Log("window %s", handle ? "handle" : "null");
    return handle ? 1 : 0;
}

/* Posts {"lxdemo_value": value} to the game's asynchronous event through the
   engine's functions; answers the map's number. */
double lxdemo_post(double value)
{
    Log("post %g", value);
    if (!g_createMap || !g_postMap) return -1;
    const int map = g_createMap(1, "lxdemo_value", value, (const char*)0);
    g_postMap(map, kPostSubType);
    return map;
}

/* What the game's asynchronous event hands back. */
double lxdemo_ack(double value)
{
    Log("ack %g", value);
    return value;
}
