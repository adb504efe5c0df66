#include "DrawState_Support.h"

#include <gtest/gtest.h>

#include <cmath>

#include "draw/Graphics_Builtins.h"
#include "runtime/Args.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/Value_Convert.h"

namespace drawstate_test {

Result::Result()
{
    RValue_InitUnset(&v);
    RValue_SetUndefined(&v);
}
Result::~Result() { RValue_Free(&v); }
// Setters leave the result undefined: NaN then, without a conversion error.
double Result::Real() const
{
    if (Kind() == VALUE_UNDEFINED) return std::nan("");
    return RValue_GetReal(&v);
}

std::vector<std::string>& Errors()
{
    static std::vector<std::string> errors;
    return errors;
}

void Call(Result& out, const char* name, std::vector<double> args)
{
    // Registered when the table lacks the family: on first use, and again
    // after a test that emptied the table.
    int32_t id = -1;
    if (!Function_Find("display_get_width", &id)) Graphics_RegisterBuiltins();
    if (!Function_Find(name, &id)) {
        ADD_FAILURE() << "no built-in " << name;
        return;
    }
    const BuiltinFunctionEntry* entry = nullptr;
    PFUNC_BUILTIN routine = nullptr;
    Function_GetInfo(id, &entry, &routine, nullptr, nullptr);
    std::vector<RValue> passed(args.size());
    for (size_t i = 0; i < args.size(); ++i) RValue_InitReal(&passed[i], args[i]);
    const char* previous = Builtin_SetCurrent(entry->name);
    routine(out.v, nullptr, nullptr, int(passed.size()), passed.data());
    Builtin_SetCurrent(previous);
}

double CallReal(const char* name, std::vector<double> args)
{
    Result r;
    Call(r, name, std::move(args));
    return r.Real();
}

}  // namespace drawstate_test
