#pragma once
// Calls the data-structure built-ins through the built-in table, as compiled
// code does, and records the script errors, reports and console lines.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "library/ds/Ds_List.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Priority.h"
#include "library/ds/Ds_Queue.h"
#include "library/ds/Ds_Stack.h"
#include "library/ds/Ds_Builtins.h"
#include "runtime/Code_Builtin.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/Script_Error.h"
#include "support/Values.h"

namespace ds_test {

inline RValue N(double d) { return testvalue::Real(d); }
inline RValue S(const char* text) { return testvalue::Str(text); }
inline RValue U() { return testvalue::Undef(); }

// A result value that releases itself.
struct Out {
    RValue v;
    Out() { RValue_SetUndefined(&v); }
    Out(Out&& o) noexcept : v(o.v) { RValue_SetUndefined(&o.v); }
    Out(const Out&) = delete;
    ~Out() { RValue_Free(&v); }
    uint32_t Kind() const { return v.kind & MASK_KIND_RVALUE; }
    bool IsUndefined() const { return v.kind == VALUE_UNDEFINED; }
    double Num() const
    {
        switch (Kind()) {
        case VALUE_REAL:
        case VALUE_BOOL: return v.val;
        case VALUE_INT32: return v.v32;
        case VALUE_INT64: return (double)v.v64;
        default: return -12345;
        }
    }
    std::string Text() const
    {
        const char* t = RValue_GetStringText(&v);
        return t ? t : "<not a string>";
    }
};

struct Capture : tagIConsole {
    std::string text;
    void Output(const char* fmt, ...) override
    {
        char line[4096];
        va_list ap;
        va_start(ap, fmt);
        std::vsnprintf(line, sizeof line, fmt, ap);
        va_end(ap);
        text += line;
    }
};

struct Errors {
    static std::vector<std::string>& Texts()
    {
        static std::vector<std::string> texts;
        return texts;
    }
    static void Record(const char* text) { Texts().push_back(text); }
};

// Calls a built-in by name with the given arguments (released afterwards).
inline Out Call(const char* name, std::vector<RValue> args)
{
    int32_t id = -1;
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    std::vector<RValue*> ptrs;
    for (RValue& a : args) ptrs.push_back(&a);
    Out out;
    if (id >= 0) VM_CallBuiltinGeneral(nullptr, nullptr, &out.v, (int)args.size(), id, ptrs.data());
    for (RValue& a : args) RValue_Free(&a);
    return out;
}

constexpr const char* kBadIndexLine = "Data structure with index does not exist.";

struct DsTest : ::testing::Test {
    Capture main, debug;
    tagIConsole* oldMain = nullptr;
    tagIConsole* oldDebug = nullptr;
    bool oldHeadless = false;

    void SetUp() override
    {
        static const bool registered = (Ds_RegisterBuiltins(), true);
        (void)registered;
        ScriptError_SetHandler(Errors::Record);
        Errors::Texts().clear();
        oldHeadless = Error_IsHeadless();
        Error_SetHeadless(true);
        Error_SetOccurred(false);
        oldMain = g_MainConsole;
        oldDebug = g_DebugConsole;
        g_MainConsole = &main;
        g_DebugConsole = &debug;
        g_DsPrecision = 1e-08;
    }
    void TearDown() override
    {
        Ds_Shutdown();
        ScriptError_SetHandler(nullptr);
        g_MainConsole = oldMain;
        g_DebugConsole = oldDebug;
        Error_SetOccurred(false);
        Error_SetHeadless(oldHeadless);
        g_ExitCode = 0;
        g_DsPrecision = 1e-08;
    }

    std::vector<std::string>& errors() { return Errors::Texts(); }
    // Number of bad-index reports since the last call (and forgets them).
    int TakeBadIndexReports()
    {
        int n = 0;
        size_t at = 0;
        while ((at = main.text.find(kBadIndexLine, at)) != std::string::npos) {
            ++n;
            at += 1;
        }
        main.text.clear();
        return n;
    }
    int32_t NewList(std::vector<RValue> values = {})
    {
        const int32_t id = (int32_t)Call("ds_list_create", {}).Num();
        for (RValue& v : values) {
            Call("ds_list_add", {N(id), v});
        }
        return id;
    }
    // The list's elements as "a,b,c" (numbers with %g, strings quoted).
    static std::string Show(int32_t id)
    {
        CDS_List* l = g_DsLists.Get(id);
        if (!l) return "<none>";
        std::string s;
        for (int32_t i = 0; i < l->Size(); ++i) {
            if (i) s += ",";
            const RValue* v = l->GetItem(i);
            char buf[64];
            switch (v->Kind()) {
            case VALUE_STRING: s += "'" + std::string(RValue_GetStringText(v) ? RValue_GetStringText(v) : "") + "'"; break;
            case VALUE_UNDEFINED: s += "undefined"; break;
            case VALUE_ARRAY: s += "array"; break;
            case VALUE_INT32: std::snprintf(buf, sizeof buf, "i%d", v->v32); s += buf; break;
            case VALUE_INT64: std::snprintf(buf, sizeof buf, "l%lld", (long long)v->v64); s += buf; break;
            default: std::snprintf(buf, sizeof buf, "%.10g", v->val); s += buf; break;
            }
        }
        return s;
    }
};

}  // namespace ds_test
