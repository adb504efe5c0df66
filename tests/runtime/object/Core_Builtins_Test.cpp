// Routines of the built-in objects kept in the runtime core: the Object
// functions and prototype methods, Array, Boolean and String entries, isNaN
// and isFinite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Object_Base.h"
#include "runtime/object/JS_Array.h"
#include "runtime/object/JS_Core_Builtins.h"
#include "runtime/object/JS_Exception.h"
#include "runtime/object/JS_Object.h"
#include "support/Ordinary_Objects.h"
#include "support/Script_Errors.h"
#include "support/Values.h"

namespace {

using namespace testvalue;

RValue ObjectValue(TRObjectBase* o)
{
    RValue v;
    JS_SetObjectValue(&v, o);
    return v;
}

struct CoreBuiltinsTest : ::testing::Test {
    OrdinaryObjects library;
    ScriptErrorRecording recording;
    void SetUp() override { ScriptErrors().clear(); }
    static RValue Run(PFUNC_BUILTIN routine, std::vector<RValue> args, TRObjectBase* self = nullptr)
    {
        RValue result = Undef();
        routine(result, reinterpret_cast<CInstance*>(self), nullptr, int(args.size()), args.data());
        return result;
    }
    static std::vector<std::string> Elements(const RValue& array)
    {
        std::vector<std::string> out;
        TRObjectBase* store = JS_ArrayStore(array.pObj);
        for (int32_t i = 0; store && i < store->m_slotCount; ++i) {
            const char* t = RValue_GetStringText(&store->m_slots[i]);
            out.push_back(t ? t : "<not text>");
        }
        return out;
    }
};

TEST_F(CoreBuiltinsTest, KeysListEnumerableNamesAndNamesListAll)
{
    TRObjectBase* o = JS_NewOrdinaryObject();
    o->AddRealProperty("a", 1, 7);
    o->AddRealProperty("b", 2, 7);
    o->AddRealProperty("c", 3, 6);
    const RValue ov = ObjectValue(o);
    EXPECT_EQ(Elements(Run(F_JS_Object_Keys, {ov})), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Elements(Run(F_JS_Object_GetOwnPropertyNames, {ov})), (std::vector<std::string>{"a", "b", "c"}));

    RValue proto = Run(F_JS_Object_GetPrototypeOf, {ov});
    EXPECT_EQ(proto.pObj, g_JSLibraryObjects.objectPrototype);
    RValue yes = Run(F_JS_ObjectProto_HasOwnProperty, {Str("c")}, o);
    EXPECT_EQ(yes.val, 1.0);
    RValue no = Run(F_JS_ObjectProto_HasOwnProperty, {Str("toString")}, o);
    EXPECT_EQ(no.val, 0.0);
    EXPECT_EQ(Run(F_JS_ObjectProto_PropertyIsEnumerable, {Str("a")}, o).val, 1.0);
    EXPECT_EQ(Run(F_JS_ObjectProto_PropertyIsEnumerable, {Str("c")}, o).val, 0.0);
    EXPECT_EQ(Run(F_JS_ObjectProto_IsPrototypeOf, {ov}, g_JSLibraryObjects.objectPrototype).val, 1.0);
    RValue notObject = Run(F_JS_ObjectProto_IsPrototypeOf, {Real(1)}, o);
    EXPECT_EQ(notObject.Kind(), VALUE_REAL);  // the number 0, not a bool
    EXPECT_EQ(notObject.val, 0.0);

    EXPECT_EQ(Run(F_JS_Object_IsExtensible, {ov}).val, 1.0);
    Run(F_JS_Object_PreventExtensions, {ov});
    EXPECT_EQ(Run(F_JS_Object_IsExtensible, {ov}).val, 0.0);
}

TEST_F(CoreBuiltinsTest, DefinePropertyAndItsDescriptor)
{
    TRObjectBase* o = JS_NewOrdinaryObject();
    TRObjectBase* d = JS_NewOrdinaryObject();
    d->AddRealProperty("value", 5, 7);
    d->AddBoolProperty("enumerable", true, 7);
    const RValue ov = ObjectValue(o);
    RValue back = Run(F_JS_Object_DefineProperty, {ov, Str("k"), ObjectValue(d)});
    EXPECT_EQ(back.pObj, o);
    RValue k;
    JS_GetOwnProperty(o, &k, "k");
    EXPECT_EQ(k.val, 5.0);
    EXPECT_EQ(k.flags, 1u);
    RValue desc = Run(F_JS_Object_GetOwnPropertyDescriptor, {ov, Str("k")});
    RValue writable;
    JS_GetOwnProperty(desc.pObj, &writable, "writable");
    EXPECT_EQ(writable.val, 0.0);
    // Redefining a non-configurable property as configurable is refused and thrown.
    d->AddBoolProperty("configurable", true, 7);
    Run(F_JS_Object_DefineProperty, {ov, Str("k"), ObjectValue(d)});
    EXPECT_STREQ(ordinary::LastThrown(), "NoMessage");
}

TEST_F(CoreBuiltinsTest, ObjectConstructorAndPrototypeTexts)
{
    RValue fromNumber = Run(F_JS_Object_Construct, {Real(2)});
    EXPECT_STREQ(fromNumber.pObj->m_className, "Number");
    TRObjectBase* o = JS_NewOrdinaryObject();
    EXPECT_EQ(Run(F_JS_Object_Construct, {ObjectValue(o)}).pObj, o);
    EXPECT_STREQ(Run(F_JS_Object_Construct, {}).pObj->m_className, "Object");
    EXPECT_STREQ(Run(F_JS_Object_Call, {Undef()}).pObj->m_className, "Object");
    EXPECT_STREQ(Run(F_JS_Object_Call, {Bool(true)}).pObj->m_className, "Boolean");

    RValue array = Run(F_JS_Array_Construct, {Str("3")});
    RValue text = Run(F_JS_ObjectProto_ToString, {}, array.pObj);
    EXPECT_STREQ(RValue_GetStringText(&text), "[object Array]");
    RValue_Free(&text);
    EXPECT_EQ(Elements(array), (std::vector<std::string>{"3"}));
    EXPECT_EQ(Run(F_JS_Array_IsArray, {array}).val, 1.0);
    EXPECT_EQ(Run(F_JS_Array_IsArray, {ObjectValue(o)}).val, 0.0);
}

TEST_F(CoreBuiltinsTest, ArrayConstructorLengthAndRangeErrors)
{
    RValue three = Run(F_JS_Array_Construct, {Real(3)});
    TRObjectBase* store = JS_ArrayStore(three.pObj);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->m_slotCount, 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(store->m_slots[i].Kind(), VALUE_UNSET);
    for (double bad : {-1.0, 1.5, 4294967296.0}) {
        ScriptErrors().clear();
        Run(F_JS_Array_Construct, {Real(bad)});
        EXPECT_STREQ(ordinary::LastThrown(), "NoMessage") << bad;
        EXPECT_EQ(ScriptErrors().size(), 1u) << bad;  // unhandled: reported
    }
    RValue two = Run(F_JS_Array_Construct, {Real(1), Real(2)});
    EXPECT_EQ(JS_ArrayStore(two.pObj)->m_slotCount, 2);
}

TEST_F(CoreBuiltinsTest, NumberTestsBooleansAndStrings)
{
    const struct {
        RValue arg;
        bool nan, finite;
    } rows[] = {
        {Str("12"), false, true}, {Str("x"), true, false}, {Real(1.0 / 0.0), false, false}, {Undef(), true, false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(Run(F_JS_IsNaN, {r.arg}).val, r.nan ? 1.0 : 0.0);
        EXPECT_EQ(Run(F_JS_IsFinite, {r.arg}).val, r.finite ? 1.0 : 0.0);
    }
    EXPECT_EQ(Run(F_JS_Boolean_Call, {}).val, 0.0);
    EXPECT_EQ(Run(F_JS_Boolean_Call, {Str("a")}).val, 1.0);
    EXPECT_STREQ(Run(F_JS_Boolean_Construct, {Real(0)}).pObj->m_className, "Boolean");
    RValue empty = Run(F_JS_String_Call, {});
    EXPECT_STREQ(RValue_GetStringText(&empty), "");
    RValue number = Run(F_JS_String_Call, {Real(0.5)});
    EXPECT_STREQ(RValue_GetStringText(&number), "0.5");
    RValue_Free(&empty);
    RValue_Free(&number);
    Run(F_JS_BoundFunctionThrower, {});
    EXPECT_STREQ(ordinary::LastThrown(), "NoMessage");
}

}  // namespace
