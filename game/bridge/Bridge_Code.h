#pragma once
// The glue every compiled unit of the game is written with: temporaries that
// release what they hold, calls of built-ins through their bound references,
// and variables by their bound ids (own variables of self and of the global
// object by slot, built-in variables through the engine's accessors). No name
// is looked up here: every id comes from the references bound at load.
#include <cstdint>

#include "bridge/Bridge_Names.h"
#include "runtime/Array_Ref.h"
#include "runtime/Code_Builtin.h"
#include "runtime/RValue.h"
#include "runtime/Script_Frame.h"
#include "runtime/Value_Convert.h"
#include "runtime/Variable_Main.h"
#include "world/Instance.h"
#include "world/Instance_Variable.h"

namespace bridge {

// Numbers of the game compare equal within this.
constexpr double kEpsilon = 1e-10;

// A value of the function: undefined at first, released at the end.
struct Temp {
    RValue value;
    Temp() { RValue_SetUndefined(&value); }
    explicit Temp(double d) { RValue_InitReal(&value, d); }
    explicit Temp(int i) : Temp(static_cast<double>(i)) {}
    explicit Temp(const char* text) { RValue_InitString(&value, text); }
    ~Temp() { RValue_Release(&value); }
    Temp(const Temp&) = delete;
    Temp& operator=(const Temp&) = delete;
    RValue* operator&() { return &value; }
    double Real() const { return RValue_GetReal(&value); }
};

// result = f(args...) through the bound reference of f; an unbound reference
// is refused at the call with the engine's script error naming it.
template <typename... A>
RValue* Call(CInstance* self, CInstance* other, Function f, RValue* result, A*... args)
{
    RValue* list[] = {args..., nullptr};
    return VM_CallBuiltinRef(self, other, result, static_cast<int>(sizeof...(args)), &g_Functions[f], list);
}

// f(numbers...) with real arguments into `result`.
template <typename... D>
void CallWithReals(CInstance* self, CInstance* other, Function f, RValue* result, D... numbers)
{
    RValue values[sizeof...(numbers) + 1];
    RValue* list[sizeof...(numbers) + 1] = {};
    size_t n = 0;
    ((RValue_InitReal(&values[n], static_cast<double>(numbers)), list[n] = &values[n], ++n), ...);
    (void)values;
    VM_CallBuiltinRef(self, other, result, static_cast<int>(n), &g_Functions[f], list);
}
// The same for a call whose answer is not used.
template <typename... D>
void CallDo(CInstance* self, CInstance* other, Function f, D... numbers)
{
    Temp r;
    CallWithReals(self, other, f, &r.value, numbers...);
}
// The same, the answer read as a number (undefined is the runtime's error).
template <typename... D>
double CallReals(CInstance* self, CInstance* other, Function f, D... numbers)
{
    Temp r;
    CallWithReals(self, other, f, &r.value, numbers...);
    return r.Real();
}

inline int32_t IdOf(int reference) { return static_cast<int32_t>(g_Variables[reference].id); }

// self.v = value for an own variable of self, by slot; the old content is
// released.
inline void Own_Set(CInstance* self, OwnName v, const RValue* value)
{
    RValue* slot = self->SlotByIndex(v);
    RValue_Assign(slot, value);
}
inline void Own_SetReal(CInstance* self, OwnName v, double d)
{
    Temp t(d);
    Own_Set(self, v, &t.value);
}

// self.v in place (undefined while never assigned).
inline RValue* Own_Ref(CInstance* self, OwnName v) { return self->SlotByIndex(v); }

// global.v (whole value) and global.v[index].
inline void Global_Get(OwnName v, RValue* out)
{
    RValue_Release(out);
    Variable_GetGlobal(IdOf(v), ARRAY_INDEX_NONE, out);
}
inline void Global_Set(OwnName v, const RValue* value) { Variable_SetGlobal(IdOf(v), ARRAY_INDEX_NONE, value); }
inline void Global_SetReal(OwnName v, double d)
{
    Temp t(d);
    Global_Set(v, &t.value);
}
inline double Global_Real(OwnName v)
{
    Temp t;
    Global_Get(v, &t.value);
    return t.Real();
}
inline void Global_GetElement(OwnName v, int32_t index, RValue* out)
{
    RValue_Release(out);
    Variable_GetGlobal(IdOf(v), index, out);
}
inline void Global_SetElement(OwnName v, int32_t index, const RValue* value)
{
    Variable_SetGlobal(IdOf(v), index, value);
}

// A built-in variable of self (element `index`, or ARRAY_INDEX_NONE).
inline void Builtin_Get(CInstance* self, BuiltinVariable v, int32_t index, RValue* out)
{
    RValue_Release(out);
    Variable_GetValue(self, IdOf(v), index, out);
}
inline void Builtin_Set(CInstance* self, BuiltinVariable v, int32_t index, RValue* value)
{
    Variable_SetValue(self, IdOf(v), index, value);
}

// The same as numbers.
inline double Builtin_Real(CInstance* self, BuiltinVariable v, int32_t index = ARRAY_INDEX_NONE)
{
    Temp t;
    Builtin_Get(self, v, index, &t.value);
    return t.Real();
}
inline void Builtin_SetReal(CInstance* self, BuiltinVariable v, int32_t index, double d)
{
    Temp t(d);
    Builtin_Set(self, v, index, &t.value);
}

// Argument i of a script call; a missing one reads as undefined.
inline RValue* Arg(int argc, RValue** args, int i)
{
    static RValue s_undefined = [] {
        RValue v;
        RValue_SetUndefined(&v);
        return v;
    }();
    return i < argc && args && args[i] ? args[i] : &s_undefined;
}

// A script's result starts as the real 0.
inline void StartResult(RValue* result)
{
    RValue_Release(result);
    RValue_InitReal(result, 0);
}

// a == b within the epsilon, as the game's == compares.
inline bool Equal(RValue* a, RValue* b) { return RValue_Compare(a, b, kEpsilon, false) == 0; }
// A condition: true for a number above 0.5.
inline bool Truthy(RValue* v) { return RValue_GetReal(v) > 0.5; }

}  // namespace bridge
