#pragma once
// Calls a registered built-in by name as compiled code would: the entry is
// looked up, named as the current built-in for its error texts, and run with
// the arguments given. An unknown name fails the test and answers undefined.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "runtime/Args.h"
#include "runtime/Array_Ref.h"
#include "runtime/Value_Convert.h"
#include "runtime/Function_Registry.h"
#include "world/Instance.h"
#include "runtime/RValue.h"

namespace builtincall {

inline RValue CallValues(const char* name, std::vector<RValue>& args, CInstance* self = nullptr,
                         CInstance* other = nullptr)
{
    int32_t id = -1;
    RValue result;
    RValue_InitUnset(&result);
    result.kind = VALUE_UNDEFINED;
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    if (id < 0) return result;
    const BuiltinFunctionEntry* entry = nullptr;
    PFUNC_BUILTIN routine = nullptr;
    int32_t count = 0;
    uint8_t flag = 0;
    Function_GetInfo(id, &entry, &routine, &count, &flag);
    const char* previous = Builtin_SetCurrent(entry->name);
    routine(result, self, other, static_cast<int>(args.size()), args.data());
    Builtin_SetCurrent(previous);
    return result;
}

inline RValue CallNumbers(const char* name, std::initializer_list<double> numbers, CInstance* self = nullptr,
                          CInstance* other = nullptr)
{
    std::vector<RValue> args;
    for (double d : numbers) {
        RValue v;
        RValue_InitReal(&v, d);
        args.push_back(v);
    }
    return CallValues(name, args, self, other);
}

// The numbers of the array a built-in answers (empty when it answers none).
inline std::vector<double> CallForArray(const char* name, std::initializer_list<double> numbers)
{
    RValue r = CallNumbers(name, numbers);
    std::vector<double> out;
    for (int i = 0; RValue* e = RValue_ArrayElementPtr(&r, i); ++i) out.push_back(RValue_GetReal(e));
    RValue_Free(&r);
    return out;
}

}  // namespace builtincall
