#pragma once
// Fixture of the built-in variable tests: the world of the room tests (object
// and room records, compiled event code, clean-up), the built-in variable
// table filled as at start-up, fresh game globals, and the error roads caught
// (script errors recorded, run-time error reports read off the main console).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/World_Support.h"
#include "runtime/Array_Ref.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/RValue.h"
#include "runtime/Script_Error.h"
#include "runtime/Variable_Main.h"
#include "world/Instance_Variable.h"
#include "world/Variable_Builtin.h"
#include "world/Variable_Globals.h"
#include "support/Values.h"

namespace vars_test {

inline std::vector<std::string>& ScriptErrors()
{
    static std::vector<std::string> errors;
    return errors;
}
inline void RecordScriptError(const char* text) { ScriptErrors().push_back(text); }

inline RValue Num(double d) { return testvalue::Real(d); }

// A value that owns a string; released by the holder.
struct Str {
    RValue v;
    explicit Str(const char* text)
    {
        RValue_SetUndefined(&v);
        RValue_SetString(&v, text);
    }
    ~Str() { RValue_Release(&v); }
    Str(const Str&) = delete;
    Str& operator=(const Str&) = delete;
};

struct VariablesTest : world_test::WorldTest {
    TErrStreamConsole* errors = nullptr;
    tagIConsole* savedMain = nullptr;
    tagIConsole* savedDebug = nullptr;
    TErrStreamConsole* debug = nullptr;

    void SetUp() override
    {
        WorldTest::SetUp();
        Variable_BuiltIn_Init();
        GameGlobals_Reset();
        ScriptErrors().clear();
        ScriptError_SetHandler(RecordScriptError);
        Error_SetHeadless(true);
        Error_SetAborting(false);
        // The error texts these tests read start empty, whatever ran before.
        Error_SetLast(nullptr);
        errors = new TErrStreamConsole();
        debug = new TErrStreamConsole();
        savedMain = g_MainConsole;
        savedDebug = g_DebugConsole;
        g_MainConsole = errors;
        g_DebugConsole = debug;
    }
    void TearDown() override
    {
        g_MainConsole = savedMain;
        g_DebugConsole = savedDebug;
        delete errors;
        delete debug;
        ScriptError_SetHandler(nullptr);
        Error_SetLast(nullptr);
        Error_SetOccurred(false);
        GameGlobals_Reset();
        BuiltinVariables_FreeAll();
        WorldTest::TearDown();
    }

    static int32_t Id(const char* name)
    {
        const int32_t id = Variable_FindBuiltin(name);
        EXPECT_GE(id, 0) << name;
        return id;
    }
    // Reads a built-in variable as game code does; the value is owned by the caller.
    static RValue Read(const char* name, CInstance* self = nullptr, int32_t index = ARRAY_INDEX_NONE)
    {
        RValue r;
        RValue_SetUndefined(&r);
        EXPECT_TRUE(Variable_GetValue(self, Id(name), index, &r)) << name;
        return r;
    }
    static double ReadNumber(const char* name, CInstance* self = nullptr, int32_t index = ARRAY_INDEX_NONE)
    {
        RValue r = Read(name, self, index);
        EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_REAL)) << name;
        const double d = r.val;
        RValue_Release(&r);
        return d;
    }
    static std::string ReadText(const char* name, CInstance* self = nullptr, int32_t index = ARRAY_INDEX_NONE)
    {
        RValue r = Read(name, self, index);
        EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_STRING)) << name;
        const char* t = RValue_GetStringText(&r);
        std::string s = t ? t : "";
        RValue_Release(&r);
        return s;
    }
    static bool Write(const char* name, double d, CInstance* self = nullptr, int32_t index = ARRAY_INDEX_NONE)
    {
        RValue v = Num(d);
        return Variable_SetValue(self, Id(name), index, &v);
    }
    static bool WriteValue(const char* name, RValue* v, CInstance* self = nullptr, int32_t index = ARRAY_INDEX_NONE)
    {
        return Variable_SetValue(self, Id(name), index, v);
    }
    // The run-time error reports so far (the main console's text).
    std::string Reports() const { return errors->Text(); }
};

}  // namespace vars_test
