// Date.parse over any bytes: the answer is always a finite time (the fields
// have at most four digits), and a time whose year has four digits writes an
// ISO text that parses back to the same time.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Fuzz_JsLibrary.h"
#include "js/JS_Date.h"
#include "runtime/RValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzjs::Input input;
    const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    RValue arg, r;
    arg.flags = 0;
    RValue_InitString(&arg, text.c_str());
    RValue_SetUndefined(&r);
    JS_DateParse(r, nullptr, nullptr, 1, &arg);
    RValue_Free(&arg);
    if (r.Kind() != VALUE_REAL || !std::isfinite(r.val)) __builtin_trap();
    const double time = r.val;
    std::string iso;
    if (!JS_FormatISOTime(time, iso)) __builtin_trap();
    const double year = JS_YearFromTime(time);
    if (year < 0 || year > 9999) return 0;
    if (JS_ParseDateText(iso.c_str()) != time) __builtin_trap();
    return 0;
}
