#pragma once
// The library installed for real over a fresh global object: fresh name
// tables (two names stand in for the instance variables whose slot numbers
// the internal slots 0 and 1 share), the global object, JS_InitLibrary, the
// runtime helpers registered, and script errors recorded. Everything is
// undone afterwards. Helpers make values and call methods as script code
// would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "js/JS_Library_Load.h"
#include "runtime/Function_Registry.h"
#include "runtime/Object_Base.h"
#include "runtime/Object_Global.h"
#include "runtime/Variable_Names.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Exception.h"
#include "runtime/object/JS_Object.h"
#include "runtime/object/JS_Runtime_Builtins.h"
#include "support/Builtin_Call.h"
#include "support/Script_Errors.h"
#include "support/Values.h"

// The library set up for one test's life (script errors are not touched).
struct JsLibraryScope {
    JsLibraryScope()
    {
        Variable_InitTables(8, 8);
        Variable_SlotForName(nullptr, "instance_variable_0");
        Variable_SlotForName(nullptr, "instance_variable_1");
        Function_FreeAll();
        JS_RegisterRuntimeHelpers();
        Object_CreateGlobal(8);
        JS_InitLibrary();
    }
    ~JsLibraryScope()
    {
        JS_ForInReset();
        JS_ExceptionReset();
        JS_SetLibraryHooks(nullptr);
        g_JSLibraryObjects = JSLibraryObjects{};
        Object_FreeGlobal();
        Function_FreeAll();
        VariableNames_FreeAll();
    }
    JsLibraryScope(const JsLibraryScope&) = delete;
    JsLibraryScope& operator=(const JsLibraryScope&) = delete;
};

struct JsLibraryTest : ::testing::Test {
    ScriptErrorRecording recording;
    JsLibraryScope library;
    void SetUp() override { ScriptErrors().clear(); }

    static TRObjectBase* Global() { return g_JSLibraryObjects.globalObject; }
    static RValue Obj(TRObjectBase* o)
    {
        RValue v;
        JS_SetObjectValue(&v, o);
        return v;
    }
    // A counted copy of the property read through its getter (unset when
    // absent); the caller frees it.
    static RValue Get(TRObjectBase* o, const char* name)
    {
        RValue v;
        RValue_InitUnset(&v);
        JS_GetPropertyValue(o, &v, name);
        return v;
    }
    static TRObjectBase* GetObject(TRObjectBase* o, const char* name)
    {
        RValue v = Get(o, name);
        return v.Kind() == VALUE_OBJECT ? v.pObj : nullptr;
    }
    static double Number(TRObjectBase* o, const char* name)
    {
        RValue v = Get(o, name);
        return v.Kind() == VALUE_REAL || v.Kind() == VALUE_BOOL ? v.val : -12345;
    }
    static std::string Text(const RValue& v)
    {
        const char* t = RValue_GetStringText(&v);
        return t ? t : "<not a string>";
    }
    // Calls this.name(args) as script code would; the result is the caller's.
    static RValue Method(TRObjectBase* self, const char* name, std::vector<RValue> args = {})
    {
        RValue f = Get(self, name);
        RValue result;
        RValue_SetUndefined(&result);
        EXPECT_TRUE(JS_IsCallable(&f)) << name;
        if (JS_IsCallable(&f)) JS_CallFunctionObject(self, &result, f.pObj, int(args.size()), args.data());
        RValue_Free(&f);
        return result;
    }
    // A runtime helper by name ("@@NewArray@@", ...).
    static RValue Helper(const char* name, std::vector<RValue> args = {})
    {
        return builtincall::CallValues(name, args);
    }
    static TRObjectBase* NewArray(std::vector<RValue> values)
    {
        RValue a = Helper("@@NewArray@@", values);
        return a.pObj;
    }
    // The message of the pending exception ("" when none is pending).
    static std::string Thrown()
    {
        if (!g_JSException.pendingFlag || g_JSException.pending.Kind() != VALUE_OBJECT) return "";
        RValue m = Get(g_JSException.pending.pObj, "message");
        return Text(m);
    }
    static std::string ThrownKind()
    {
        if (!g_JSException.pendingFlag || g_JSException.pending.Kind() != VALUE_OBJECT) return "";
        RValue m = Get(g_JSException.pending.pObj, "name");
        return Text(m);
    }
    static void ClearThrown()
    {
        JS_ExceptionReset();
        ScriptErrors().clear();
    }
};
