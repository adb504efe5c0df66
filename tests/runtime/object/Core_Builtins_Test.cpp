// Routines of the built-in objects kept in the runtime core: the Object
// functions and prototype methods, Array, Boolean and String entries, isNaN
// and isFinite.
#include <algorithm>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Args.h"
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

using ordinary::ObjectValue;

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
    static std::vector<std::string> Sorted(std::vector<std::string> names)
    {
        std::sort(names.begin(), names.end());
        return names;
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
    // Names come in the order of the object's map: compared as sets.
    EXPECT_EQ(Sorted(Elements(Run(F_JS_Object_Keys, {ov}))), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Sorted(Elements(Run(F_JS_Object_GetOwnPropertyNames, {ov}))), (std::vector<std::string>{"a", "b", "c"}));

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

namespace {

TRObjectBase* DataDescriptor(double value, bool enumerable)
{
    TRObjectBase* d = JS_NewOrdinaryObject();
    d->AddRealProperty("value", value, 7);
    d->AddBoolProperty("enumerable", enumerable, 7);
    return d;
}

TEST_F(CoreBuiltinsTest, CreateMakesTheObjectOverItsPrototypeWithTheGivenProperties)
{
    TRObjectBase* p = JS_NewOrdinaryObject();
    p->AddRealProperty("inherited", 1, 7);
    TRObjectBase* props = JS_NewOrdinaryObject();
    props->AddObjectProperty("a", DataDescriptor(5, true), 7);
    props->AddObjectProperty("b", DataDescriptor(6, false), 7);
    props->AddObjectProperty("skipped", DataDescriptor(7, true), 6);  // not enumerable on the properties object

    RValue made = Run(F_JS_Object_Create, {ObjectValue(p), ObjectValue(props)});
    ASSERT_EQ(made.Kind(), VALUE_OBJECT);
    EXPECT_EQ(made.pObj->m_prototype, p);
    RValue a, b, skipped, onP;
    JS_GetOwnProperty(made.pObj, &a, "a");
    JS_GetOwnProperty(made.pObj, &b, "b");
    JS_GetOwnProperty(made.pObj, &skipped, "skipped");
    JS_GetOwnProperty(p, &onP, "a");
    EXPECT_EQ(a.val, 5.0);
    EXPECT_EQ(a.flags, PROP_ENUMERABLE);
    EXPECT_EQ(b.val, 6.0);
    EXPECT_EQ(b.flags, 0u);
    EXPECT_EQ(skipped.Kind(), VALUE_UNSET);
    EXPECT_EQ(onP.Kind(), VALUE_UNSET);  // the prototype is unchanged
    EXPECT_EQ(Elements(Run(F_JS_Object_Keys, {ObjectValue(p)})), (std::vector<std::string>{"inherited"}));

    RValue bare = Run(F_JS_Object_Create, {OfKind(VALUE_NULL)});
    EXPECT_EQ(bare.pObj->m_prototype, nullptr);
    EXPECT_STREQ(ordinary::LastThrown(), "");

    Run(F_JS_Object_Create, {Real(1)});
    EXPECT_STREQ(ordinary::LastThrown(), "NoMessage");
}

TEST_F(CoreBuiltinsTest, DefinePropertiesConvertsEveryDescriptorBeforeDefiningAny)
{
    TRObjectBase* target = JS_NewOrdinaryObject();
    TRObjectBase* props = JS_NewOrdinaryObject();
    props->AddObjectProperty("first", DataDescriptor(1, true), 7);
    props->AddRealProperty("second", 2, 7);  // no descriptor object
    Run(F_JS_Object_DefineProperties, {ObjectValue(target), ObjectValue(props)});
    EXPECT_STREQ(ordinary::LastThrown(), "NoMessage");
    RValue first;
    JS_GetOwnProperty(target, &first, "first");
    EXPECT_EQ(first.Kind(), VALUE_UNSET);

    TRObjectBase* good = JS_NewOrdinaryObject();
    good->AddObjectProperty("first", DataDescriptor(1, true), 7);
    good->AddObjectProperty("second", DataDescriptor(2, true), 7);
    RValue back = Run(F_JS_Object_DefineProperties, {ObjectValue(target), ObjectValue(good)});
    EXPECT_EQ(back.pObj, target);
    EXPECT_EQ(Sorted(Elements(Run(F_JS_Object_Keys, {back}))), (std::vector<std::string>{"first", "second"}));

    // A refused definition (a new value for a read-only, non-configurable property) throws.
    TRObjectBase* again = JS_NewOrdinaryObject();
    again->AddObjectProperty("first", DataDescriptor(9, true), 7);
    ScriptErrors().clear();
    RValue refused = Run(F_JS_Object_DefineProperties, {ObjectValue(target), ObjectValue(again)});
    EXPECT_EQ(refused.Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(ScriptErrors().size(), 1u);

    Run(F_JS_Object_DefineProperties, {ObjectValue(target), Undef()});
    EXPECT_STREQ(ordinary::LastThrown(), "NoMessage");
}

PFUNC_BUILTIN const kNoSetter = nullptr;
void FortyTwo(RValue& result, CInstance*, CInstance*, int, RValue*) { Result_SetReal(result, 42); }

TEST_F(CoreBuiltinsTest, SealAndFreezeClearTheBitsThatTheirTestsRead)
{
    enum Op { None, PreventExtensions, Seal, Freeze };
    const struct {
        Op op;
        bool withProperties;
        bool sealed, frozen;
        uint32_t dataFlags, accessorFlags;
    } rows[] = {
        {None, true, false, false, 7, 7},
        {PreventExtensions, true, false, false, 7, 7},
        {Seal, true, true, false, 5, 5},
        {Freeze, true, true, true, 1, 5},  // accessors keep their writable bit
        {None, false, false, false, 0, 0},
        {PreventExtensions, false, true, true, 0, 0},  // nothing configurable, nothing writable
    };
    for (const auto& r : rows) {
        TRObjectBase* o = JS_NewOrdinaryObject();
        if (r.withProperties) {
            o->AddRealProperty("d", 1, 7);
            RValue pair;
            JS_SetObjectValue(&pair, JS_LibraryHooks().createNativeAccessor(FortyTwo, kNoSetter));
            o->AddValueProperty("g", &pair, 7);
        }
        const RValue ov = ObjectValue(o);
        const PFUNC_BUILTIN ops[] = {nullptr, F_JS_Object_PreventExtensions, F_JS_Object_Seal, F_JS_Object_Freeze};
        if (ops[r.op]) {
            EXPECT_EQ(Run(ops[r.op], {ov}).pObj, o) << r.op;
        }
        EXPECT_EQ(Run(F_JS_Object_IsSealed, {ov}).val, r.sealed ? 1.0 : 0.0) << r.op;
        EXPECT_EQ(Run(F_JS_Object_IsFrozen, {ov}).val, r.frozen ? 1.0 : 0.0) << r.op;
        EXPECT_EQ(o->IsExtensible(), r.op == None) << r.op;
        if (!r.withProperties) continue;
        RValue d, g;
        JS_GetOwnProperty(o, &d, "d");
        JS_GetOwnProperty(o, &g, "g");
        EXPECT_EQ(d.flags, r.dataFlags) << r.op;
        EXPECT_EQ(d.val, 1.0) << r.op;
        EXPECT_EQ(g.flags, r.accessorFlags) << r.op;
        EXPECT_EQ(g.Kind(), VALUE_OBJECT) << r.op;  // still the accessor pair
    }
    Run(F_JS_Object_Freeze, {Str("x")});
    EXPECT_STREQ(ordinary::LastThrown(), "NoMessage");
}

TRObjectBase* s_toStringThis = nullptr;
void NamedText(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    s_toStringThis = reinterpret_cast<TRObjectBase*>(self);
    Result_SetString(result, "local text");
}

TEST_F(CoreBuiltinsTest, ToLocaleStringCallsTheObjectsToString)
{
    TRObjectBase* o = JS_NewOrdinaryObject();
    o->AddObjectProperty("toString", ordinary::NativeFunction(NamedText), 7);
    RValue text = Run(F_JS_ObjectProto_ToLocaleString, {}, o);
    EXPECT_STREQ(RValue_GetStringText(&text), "local text");
    EXPECT_EQ(s_toStringThis, o);
    RValue_Free(&text);

    TRObjectBase* plain = JS_NewOrdinaryObject();
    plain->AddRealProperty("toString", 3, 7);
    RValue none = Run(F_JS_ObjectProto_ToLocaleString, {}, plain);
    EXPECT_EQ(none.Kind(), VALUE_UNDEFINED);
    EXPECT_STREQ(ordinary::LastThrown(), "NoMessage");
}

}  // namespace
