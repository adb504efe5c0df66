#include "StrMath_Support.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include "library/maths/Math_Builtins.h"
#include "library/misc/Misc_Builtins.h"
#include "runtime/Args.h"
#include "runtime/Function_Registry.h"

namespace strmath_test {

std::vector<std::string>& Errors()
{
    static std::vector<std::string> errors;
    return errors;
}

Owned& Owned::operator=(Owned&& o) noexcept
{
    if (this != &o) {
        RValue_Free(&v);
        v = o.v;
        RValue_SetUndefined(&o.v);
    }
    return *this;
}

double Owned::Real() const
{
    switch (Kind()) {
    case VALUE_INT32: return v.v32;
    case VALUE_INT64: return static_cast<double>(v.v64);
    default: return v.val;
    }
}

std::string Owned::Text() const
{
    if (Kind() != VALUE_STRING) return "<not a string>";
    const char* t = RValue_GetStringText(&v);
    return t ? std::string(t, v.pStr->m_length) : std::string();
}

namespace {
void Register()
{
    static bool done = false;
    if (done) return;
    done = true;
    Math_RegisterBuiltins();
    Misc_RegisterBuiltins();
}
}  // namespace

Owned CallN(const char* name, int argc, std::vector<RValue> args)
{
    Register();
    int32_t id = -1;
    const BuiltinFunctionEntry* entry = nullptr;
    PFUNC_BUILTIN routine = nullptr;
    int32_t count = 0;
    uint8_t flag = 0;
    Owned result;
    if (!Function_Find(name, &id)) {
        ADD_FAILURE() << "no built-in " << name;
    } else {
        Function_GetInfo(id, &entry, &routine, &count, &flag);
        std::vector<RValue> passed(args);
        while (static_cast<int>(passed.size()) < argc) passed.push_back(Undef());
        const char* previous = Builtin_SetCurrent(entry->name);
        routine(result.v, nullptr, nullptr, argc, passed.data());
        Builtin_SetCurrent(previous);
    }
    for (RValue& a : args) RValue_Free(&a);
    return result;
}

Owned Call(const char* name, std::vector<RValue> args)
{
    const int argc = static_cast<int>(args.size());
    return CallN(name, argc, std::move(args));
}

void CaptureConsole::Output(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    va_list copy;
    va_copy(copy, ap);
    const int n = vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string s(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) vsnprintf(s.data(), s.size() + 1, fmt, ap);
    va_end(ap);
    pieces.push_back(s);
}

std::string CaptureConsole::All() const
{
    std::string s;
    for (const auto& p : pieces) s += p;
    return s;
}

ConsoleCapture::ConsoleCapture() : oldMain(g_MainConsole), oldDebug(g_DebugConsole)
{
    g_MainConsole = &main;
    g_DebugConsole = &debug;
}

ConsoleCapture::~ConsoleCapture()
{
    g_MainConsole = oldMain;
    g_DebugConsole = oldDebug;
}

}  // namespace strmath_test
