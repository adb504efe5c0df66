// JSON.parse over any bytes: the text either throws one of its two
// SyntaxErrors or gives a value; a value's JSON text parses again and writes
// the same JSON again, so nothing of the data is lost on the way back. The
// two texts are compared as JSON: the members of an object come out in the
// order the object's property map lists them, which need not be the order
// they went in.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <json-c/json.h>

#include "Fuzz_JsLibrary.h"
#include "js/JS_JSON.h"
#include "runtime/Args.h"
#include "runtime/RValue.h"

namespace {

// JSON.parse of the text: false when it threw.
bool Parse(const std::string& text, RValue* out)
{
    RValue arg;
    arg.flags = 0;
    RValue_InitString(&arg, text.c_str());
    RValue_SetUndefined(out);
    JS_JSONParse(*out, nullptr, nullptr, 1, &arg);
    RValue_Free(&arg);
    return !g_JSException.pendingFlag;
}

std::string Stringify(RValue* value)
{
    RValue r;
    RValue_SetUndefined(&r);
    JS_JSONStringify(r, nullptr, nullptr, 1, value);
    const char* t = RValue_GetStringText(&r);
    std::string s = t ? t : "";
    RValue_Free(&r);
    return s;
}

// Numbers JSON cannot hold print as C prints them, which no parser reads.
bool HoldsUnreadableNumber(const std::string& text)
{
    return text.find("inf") != std::string::npos || text.find("nan") != std::string::npos;
}

// Both texts parse and hold equal JSON (members compared by name).
bool SameJson(const std::string& a, const std::string& b)
{
    if (a == b) return true;
    // JSON null parses to a null pointer: an error is told apart by its code.
    json_tokener_error ex = json_tokener_success, ey = json_tokener_success;
    json_object* x = json_tokener_parse_verbose(a.c_str(), &ex);
    json_object* y = json_tokener_parse_verbose(b.c_str(), &ey);
    const bool same = ex == json_tokener_success && ey == json_tokener_success && json_object_equal(x, y);
    json_object_put(x);
    json_object_put(y);
    return same;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzjs::Input input;
    // A script string ends at its first NUL.
    const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    RValue value;
    if (!Parse(text, &value)) return 0;
    const std::string first = Stringify(&value);
    RValue_Free(&value);
    if (first.empty()) __builtin_trap();
    if (HoldsUnreadableNumber(first)) return 0;
    RValue again;
    if (!Parse(first, &again)) __builtin_trap();
    if (!SameJson(Stringify(&again), first)) __builtin_trap();
    RValue_Free(&again);
    return 0;
}
