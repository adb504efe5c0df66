#include "support/Builtin_Fakes.h"

#include <cstdio>

#include "runtime/Args.h"
#include "runtime/Function_Registry.h"
#include "runtime/Value_Convert.h"

namespace builtinfakes {
namespace {

Fakes* s_fakes = nullptr;

void Record(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    const std::string name = g_CurrentBuiltin ? g_CurrentBuiltin : "?";
    std::string call = name + "(";
    for (int i = 0; i < argc; ++i) call += (i ? ", " : "") + Printed(&args[i]);
    s_fakes->calls.push_back(call + ")");
    const auto it = s_fakes->answers.find(name);
    if (it != s_fakes->answers.end()) it->second(result, argc, args);
}

}  // namespace

std::string Printed(const RValue* v)
{
    char buf[64];
    switch (v->kind & MASK_KIND_RVALUE) {
    case VALUE_STRING: {
        const char* text = RValue_GetStringText(v);
        return std::string("\"") + (text ? text : "") + "\"";
    }
    case VALUE_BOOL: return RValue_GetReal(v) != 0 ? "true" : "false";
    case VALUE_UNDEFINED: return "undefined";
    case VALUE_ARRAY: return "array";
    default: std::snprintf(buf, sizeof buf, "%g", RValue_GetReal(v)); return buf;
    }
}

void Fakes::Install(const std::vector<std::string>& names)
{
    s_fakes = this;
    for (const std::string& name : names) Function_Add(name.c_str(), Record, -1, 0);
}

std::string Fakes::Log() const
{
    std::string log;
    for (const std::string& c : calls) log += (log.empty() ? "" : "; ") + c;
    return log;
}

void Fakes::AnswerReal(const std::string& name, double value)
{
    answers[name] = [value](RValue& result, int, RValue*) { RValue_InitReal(&result, value); };
}

}  // namespace builtinfakes
