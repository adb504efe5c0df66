// The built-ins compiled code calls for the script object runtime: the array
// literal, typeof, the value makers and the test hooks that print or fail.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/Array_Ref.h"
#include "runtime/Console.h"
#include "runtime/Function_Registry.h"
#include "runtime/Object_Base.h"
#include "runtime/object/JS_Runtime_Builtins.h"
#include "support/Builtin_Call.h"
#include "support/Script_Errors.h"
#include "support/Values.h"

namespace {

using namespace testvalue;

struct TextConsole : tagIConsole {
    std::string text;
    void Output(const char* fmt, ...) override
    {
        char buf[4096];
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        text += buf;
    }
};

struct RuntimeBuiltinsTest : ::testing::Test {
    ScriptErrorRecording recording;
    void SetUp() override
    {
        ScriptErrors().clear();
        Function_FreeAll();
        JS_RegisterRuntimeHelpers();
    }
    void TearDown() override { Function_FreeAll(); }
    static RValue Call(const char* name, std::vector<RValue> args)
    {
        RValue r = builtincall::CallValues(name, args);
        for (RValue& a : args) RValue_Free(&a);
        return r;
    }
};

TEST_F(RuntimeBuiltinsTest, ArrayLiteralHoldsCountedCopiesOfItsArguments)
{
    RValue text = Str("abc");
    RValue inner;
    RValue_InitUnset(&inner);
    inner.kind = VALUE_UNDEFINED;
    RValue_InitReal(RValue_ArraySlotForWrite(&inner, 0), 7.0);

    RValue result = Call("@@NewLXSArray@@", {Real(1.5), Copy(text), Copy(inner)});
    ASSERT_EQ(result.Kind(), VALUE_ARRAY);
    ASSERT_NE(result.pArr, nullptr);
    ASSERT_EQ(result.pArr->m_rowCount, 1);
    ASSERT_EQ(result.pArr->m_rows[0].length, 3);
    const RValue* items = result.pArr->m_rows[0].items;
    EXPECT_EQ(items[0].Kind(), VALUE_REAL);
    EXPECT_EQ(items[0].val, 1.5);
    ASSERT_EQ(items[1].Kind(), VALUE_STRING);
    EXPECT_EQ(items[1].pStr, text.pStr);  // shared, with a reference of its own
    EXPECT_EQ(text.pStr->m_refCount.load(), 2);
    ASSERT_EQ(items[2].Kind(), VALUE_ARRAY);
    EXPECT_EQ(items[2].pArr, inner.pArr);  // shared, with a reference of its own
    EXPECT_EQ(inner.pArr->m_refCount.load(), 2);

    RValue_Free(&result);
    EXPECT_EQ(text.pStr->m_refCount.load(), 1);
    EXPECT_EQ(inner.pArr->m_refCount.load(), 1);
    RValue_Free(&text);
    RValue_Free(&inner);
}

TEST_F(RuntimeBuiltinsTest, EmptyArrayLiteralIsAnArrayWithoutRows)
{
    RValue result = Call("@@NewLXSArray@@", {});
    ASSERT_EQ(result.Kind(), VALUE_ARRAY);
    ASSERT_NE(result.pArr, nullptr);
    EXPECT_EQ(result.pArr->m_rowCount, 0);
    RValue_Free(&result);
}

TEST_F(RuntimeBuiltinsTest, TypeOfNamesEveryKind)
{
    TRObjectBase* plain = TRObjectBase_Allocate(0, VALUE_UNSET, false);
    RValue method;
    ObjectBase_NewMethod(&method, nullptr);
    RValue object = OfKind(VALUE_OBJECT);
    object.pObj = plain;
    const struct {
        RValue value;
        const char* text;
    } rows[] = {
        {Real(1), "number"},          {I32(1), "number"},       {I64(1), "number"},
        {Str("x"), "string"},         {Undef(), "undefined"},   {Unset(), "undefined"},
        {OfKind(VALUE_NULL), "object"}, {Bool(true), "boolean"}, {object, "object"},
        {method, "function"},         {OfKind(VALUE_ARRAY), "[[unknown]]"}, {Ptr(nullptr), "[[unknown]]"},
    };
    for (const auto& row : rows) {
        RValue r = Call("@@typeof@@", {row.value});
        EXPECT_STREQ(RValue_GetStringText(&r), row.text) << row.text;
        RValue_Free(&r);
    }
    RValue none = Call("@@typeof@@", {});
    EXPECT_STREQ(RValue_GetStringText(&none), "undefined");
    RValue_Free(&none);
    TRObjectBase_Free(method.pObj, false);
    TRObjectBase_Free(plain, false);
}

TEST_F(RuntimeBuiltinsTest, ValueMakersAndDelete)
{
    RValue null = Call("@@Null@@", {});
    EXPECT_EQ(null.Kind(), VALUE_NULL);

    TRObjectBase* self = TRObjectBase_Allocate(0, VALUE_UNSET, false);
    std::vector<RValue> none;
    RValue me = builtincall::CallValues("@@This@@", none, reinterpret_cast<CInstance*>(self));
    EXPECT_EQ(me.Kind(), VALUE_OBJECT);
    EXPECT_EQ(me.pObj, self);
    RValue other = builtincall::CallValues("@@Other@@", none, nullptr, reinterpret_cast<CInstance*>(self));
    EXPECT_EQ(other.pObj, self);
    TRObjectBase_Free(self, false);

    // delete empties the caller's own cell and answers undefined.
    std::vector<RValue> cell = {Str("gone")};
    StringRef* record = cell[0].pStr;
    record->Inc();
    RValue r = builtincall::CallValues("@@delete@@", cell);
    EXPECT_EQ(r.Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(cell[0].Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(record->m_refCount.load(), 1);
    record->Release();
}

TEST_F(RuntimeBuiltinsTest, PrintAndFailTakeTheTextAsItIs)
{
    TextConsole console;
    tagIConsole* old = g_DebugConsole;
    g_DebugConsole = &console;
    RValue r = Call("$PRINT", {Str("50%d done %s")});
    g_DebugConsole = old;
    EXPECT_EQ(console.text, "50%d done %s");
    RValue_Free(&r);

    for (const char* name : {"$FAIL", "$ERROR", "ERROR", "testFailed"}) {
        ScriptErrors().clear();
        RValue f = Call(name, {Str("bad %s %d")});
        ASSERT_EQ(ScriptErrors().size(), 1u) << name;
        EXPECT_EQ(ScriptErrors()[0], "bad %s %d") << name;
        RValue_Free(&f);
    }
}

}  // namespace
