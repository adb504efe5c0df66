// Function objects and calls: native and script functions, bound this,
// padding to "length", getters and setters, the arguments object,
// [[HasInstance]] and [[Construct]], descriptors to and from objects, the
// descriptor list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Code_Descriptor.h"
#include "runtime/Function_Registry.h"
#include "runtime/Object_Base.h"
#include "runtime/Script_Main.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Descriptor.h"
#include "runtime/object/JS_Object.h"
#include "support/Ordinary_Objects.h"
#include "support/Values.h"

namespace {

using namespace testvalue;

struct Seen {
    TRObjectBase* self = nullptr;
    std::vector<uint32_t> kinds;
    int calls = 0;
};
Seen s_seen;

void Record(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    ++s_seen.calls;
    s_seen.self = reinterpret_cast<TRObjectBase*>(self);
    s_seen.kinds.clear();
    for (int i = 0; i < argc; ++i) s_seen.kinds.push_back(args[i].Kind());
    RValue_Free(&result);
    RValue_InitReal(&result, argc);
}

RValue* ScriptRecord(CInstance* self, CInstance*, RValue* result, int argc, RValue** args)
{
    ++s_seen.calls;
    s_seen.self = reinterpret_cast<TRObjectBase*>(self);
    s_seen.kinds.clear();
    for (int i = 0; i < argc; ++i) s_seen.kinds.push_back(args[i]->Kind());
    RValue_InitReal(result, argc);
    return result;
}
const CompiledFunctionEntry kScriptEntry = {"lxs_Script_recorder", {.script = ScriptRecord}};

TRObjectBase* Native(PFUNC_BUILTIN routine)
{
    RValue m;
    ObjectBase_NewMethod(&m, reinterpret_cast<void*>(routine));
    return m.pObj;
}

using ordinary::ObjectValue;

struct CallTest : ::testing::Test {
    OrdinaryObjects library;
    void SetUp() override { s_seen = Seen{}; }
    void TearDown() override { Script_ClearTable(); }
    // A script function over the recording script.
    TRObjectBase* ScriptFunction()
    {
        Script_ClearTable();
        Script_SizeTable(1);
        CScript* s = Script_NewAt(0);
        s->m_compiled = &kScriptEntry;
        return JS_MakeScriptFunction(kFunctionIdScriptBase);
    }
};

TEST_F(CallTest, NativeFunctionsRunWithThisAndTheirBoundThis)
{
    TRObjectBase* self = JS_NewOrdinaryObject();
    TRObjectBase* bound = JS_NewOrdinaryObject();
    RValue f = ObjectValue(Native(Record));
    RValue result = Undef();
    RValue args[2] = {Real(1), Str("a")};
    EXPECT_EQ(JS_Call(self, &result, &f, 2, args), 0);
    EXPECT_EQ(s_seen.self, self);
    EXPECT_EQ(result.val, 2.0);
    static_cast<CScriptRef*>(f.pObj)->m_value2 = ObjectValue(bound);
    EXPECT_EQ(JS_Call(self, &result, &f, 0, nullptr), 0);
    EXPECT_EQ(s_seen.self, bound);
    RValue notCallable = ObjectValue(self);
    EXPECT_EQ(JS_Call(self, &result, &notCallable, 0, nullptr), 1);
    RValue number = Real(3);
    EXPECT_EQ(JS_Call(self, &result, &number, 0, nullptr), 1);
    EXPECT_EQ(s_seen.calls, 2);
    RValue_Free(&args[1]);
}

TEST_F(CallTest, ScriptFunctionsPadTheirArgumentsToTheirLength)
{
    TRObjectBase* f = ScriptFunction();
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->m_className, "Function");
    EXPECT_EQ(f->m_prototype, g_JSLibraryObjects.functionPrototype);
    RValue length;
    JS_GetOwnProperty(f, &length, "length");
    EXPECT_EQ(length.val, 0.0);
    EXPECT_EQ(length.flags, 0u);
    const RValue* proto = f->SlotByIndex(0);
    ASSERT_EQ(proto->Kind(), VALUE_OBJECT);
    EXPECT_STREQ(proto->pObj->m_className, "FunctionPrototype");
    RValue ctor;
    JS_GetOwnProperty(proto->pObj, &ctor, "constructor");
    EXPECT_EQ(ctor.pObj, f);

    f->AddRealProperty("length", 3, 0);
    TRObjectBase* self = JS_NewOrdinaryObject();
    RValue result = Undef();
    RValue one = Str("kept");
    EXPECT_EQ(JS_CallFunctionObject(self, &result, f, 1, &one), 0);
    EXPECT_EQ(s_seen.self, self);
    EXPECT_EQ(s_seen.kinds, (std::vector<uint32_t>{VALUE_STRING, VALUE_UNDEFINED, VALUE_UNDEFINED}));
    // The script consumed copies: the caller's argument is still its own.
    EXPECT_STREQ(RValue_GetStringText(&one), "kept");
    EXPECT_EQ(one.pStr->m_refCount.load(), 1);
    RValue five[5] = {Real(1), Real(2), Real(3), Real(4), Real(5)};
    JS_CallFunctionObject(self, &result, f, 5, five);
    EXPECT_EQ(s_seen.kinds.size(), 5u);
    RValue_Free(&one);

    EXPECT_EQ(JS_MakeScriptFunction(kFunctionIdScriptBase + 7), nullptr);
}

TEST_F(CallTest, ConstructYieldsTheNewObjectWithTheFunctionsPrototype)
{
    TRObjectBase* f = ScriptFunction();
    RValue result = Undef();
    JS_FunctionConstruct(result, reinterpret_cast<CInstance*>(f), nullptr, 0, nullptr);
    ASSERT_EQ(result.Kind(), VALUE_OBJECT);
    EXPECT_EQ(s_seen.self, result.pObj);  // the script ran with the new object as this
    EXPECT_EQ(result.pObj->m_prototype, f->SlotByIndex(0)->pObj);
    EXPECT_STREQ(result.pObj->m_className, "Object");

    RValue instance = result;
    EXPECT_EQ(JS_FunctionHasInstance(f, &instance), 1);
    RValue plain = ObjectValue(JS_NewOrdinaryObject());
    EXPECT_EQ(JS_FunctionHasInstance(f, &plain), 0);
    RValue number = Real(1);
    EXPECT_EQ(JS_FunctionHasInstance(f, &number), 0);
    Object_ReleaseSlotValue(f->SlotByIndex(0));
    EXPECT_EQ(JS_FunctionHasInstance(f, &instance), 2);
}

// Accessors: a getter answering 5, a setter recording what it was given.
RValue s_setterGot;
void Getter(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_InitReal(&result, 5); }
void Setter(RValue&, CInstance*, CInstance*, int argc, RValue* args) { s_setterGot = argc ? args[0] : Unset(); }

TEST_F(CallTest, GettersAndSettersOfAccessorPairs)
{
    TRObjectBase* o = JS_NewOrdinaryObject();
    TRObjectBase* pair = JS_NewAccessorPair();
    RValue* getter = pair->SlotByIndex(0);
    JS_SetObjectValue(getter, Native(Getter));
    getter->kind = VALUE_ACCESSOR;
    RValue pairValue = ObjectValue(pair);
    o->AddValueProperty("p", &pairValue, 6);

    RValue got;
    JS_GetPropertyValue(o, &got, "p");
    EXPECT_EQ(got.Kind(), VALUE_REAL);
    EXPECT_EQ(got.val, 5.0);

    // No setter: writing changes nothing; no getter: reading gives undefined.
    s_setterGot = Unset();
    RValue seven = Real(7);
    JS_CallSetter(o, &seven, &pairValue);
    EXPECT_EQ(s_setterGot.Kind(), VALUE_UNSET);
    TRObjectBase* setterOnly = JS_NewAccessorPair();
    RValue* setter = setterOnly->SlotByIndex(1);
    JS_SetObjectValue(setter, Native(Setter));
    setter->kind = VALUE_ACCESSOR;
    RValue setterValue = ObjectValue(setterOnly);
    RValue result = Real(1);
    JS_CallGetter(o, &result, &setterValue);
    EXPECT_EQ(result.Kind(), VALUE_UNDEFINED);
    JS_CallSetter(o, &seven, &setterValue);
    EXPECT_EQ(s_setterGot.val, 7.0);

    // A plain value passes through as a counted copy.
    o->AddStringProperty("s", "text", 7);
    RValue s;
    JS_GetPropertyValue(o, &s, "s");
    ASSERT_EQ(s.Kind(), VALUE_STRING);
    EXPECT_EQ(s.pStr->m_refCount.load(), 2);
    RValue_Free(&s);
}

TEST_F(CallTest, ArgumentsObjectHoldsTheArgumentsLengthAndCallee)
{
    TRObjectBase* f = Native(Record);
    f->m_getOwnProperty = ordinary::OrdinaryGetOwnProperty;
    f->AddRealProperty("length", 3, 0);
    RValue args[1] = {Str("a")};
    RValue result;
    JS_CreateArgumentsObject(&result, f, 1, args, false);
    ASSERT_EQ(result.Kind(), VALUE_OBJECT);
    TRObjectBase* a = result.pObj;
    EXPECT_STREQ(a->m_className, "Arguments");
    RValue length, callee, first;
    JS_GetOwnProperty(a, &length, "length");
    EXPECT_EQ(length.val, 1.0);
    EXPECT_EQ(length.flags, 6u);
    JS_GetOwnProperty(a, &callee, "callee");
    EXPECT_EQ(callee.pObj, f);
    EXPECT_EQ(callee.flags, 6u);
    JS_GetOwnProperty(a, &first, "0");
    EXPECT_STREQ(RValue_GetStringText(&first), "a");
    EXPECT_EQ(first.flags, 7u);
    TRObjectBase* store = a->SlotByIndex(1)->pObj;
    EXPECT_EQ(store->m_slotCount, 3);  // max of the length and the count
    EXPECT_EQ(store->m_slots[2].Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(args[0].pStr->m_refCount.load(), 2);

    RValue strict;
    JS_CreateArgumentsObject(&strict, f, 1, args, true);
    JS_GetOwnProperty(strict.pObj, &callee, "callee");
    EXPECT_EQ(callee.Kind(), VALUE_UNSET);
    RValue_Free(&args[0]);
}

TEST_F(CallTest, DescriptorObjectsConvertBothWays)
{
    TRObjectBase* d = JS_NewOrdinaryObject();
    d->AddRealProperty("value", 4, 7);
    d->AddBoolProperty("enumerable", true, 7);
    d->AddRealProperty("writable", 0, 7);
    RValue dv = ObjectValue(d), out;
    ASSERT_EQ(JS_ToPropertyDescriptor(&out, &dv), 0);
    EXPECT_EQ(out.Kind(), VALUE_REAL);
    EXPECT_EQ(out.val, 4.0);
    EXPECT_EQ(out.flags, 1u);

    // value and get together: refused.
    RValue fn = ObjectValue(Native(Getter));
    d->AddValueProperty("get", &fn, 7);
    EXPECT_EQ(JS_ToPropertyDescriptor(&out, &dv), 1);
    // get undefined and set a function: an accessor with an unset getter.
    TRObjectBase* acc = JS_NewOrdinaryObject();
    RValue undef = Undef(), setFn = ObjectValue(Native(Setter));
    acc->AddValueProperty("get", &undef, 7);
    acc->AddValueProperty("set", &setFn, 7);
    acc->AddBoolProperty("configurable", true, 7);
    RValue av = ObjectValue(acc);
    ASSERT_EQ(JS_ToPropertyDescriptor(&out, &av), 0);
    ASSERT_EQ(out.Kind(), VALUE_OBJECT);
    EXPECT_EQ(out.pObj->m_kind, OBJECT_KIND_ACCESSOR);
    EXPECT_EQ(out.flags, 2u);
    EXPECT_EQ(out.pObj->SlotByIndex(0)->Kind(), VALUE_UNSET);
    EXPECT_EQ(out.pObj->SlotByIndex(1)->Kind(), VALUE_ACCESSOR);
    EXPECT_EQ(out.pObj->SlotByIndex(1)->pObj, setFn.pObj);
    // A get that is not callable, and a value that is no object: refused.
    TRObjectBase* bad = JS_NewOrdinaryObject();
    bad->AddRealProperty("get", 1, 7);
    RValue badv = ObjectValue(bad), number = Real(1);
    EXPECT_EQ(JS_ToPropertyDescriptor(&out, &badv), 1);
    EXPECT_EQ(JS_ToPropertyDescriptor(&out, &number), 1);

    // And back: an accessor gives get/set, a data descriptor value/writable.
    RValue back;
    JS_FromPropertyDescriptor(&back, &out);  // out is still the refused-number undefined
    EXPECT_EQ(back.Kind(), VALUE_UNDEFINED);
    RValue accessor;
    JS_ToPropertyDescriptor(&accessor, &av);
    JS_FromPropertyDescriptor(&back, &accessor);
    RValue get, set, configurable, value;
    JS_GetOwnProperty(back.pObj, &get, "get");
    JS_GetOwnProperty(back.pObj, &set, "set");
    JS_GetOwnProperty(back.pObj, &configurable, "configurable");
    JS_GetOwnProperty(back.pObj, &value, "value");
    EXPECT_EQ(get.Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(set.pObj, setFn.pObj);
    EXPECT_EQ(configurable.Kind(), VALUE_BOOL);
    EXPECT_EQ(configurable.val, 1.0);
    EXPECT_EQ(configurable.flags, 7u);
    EXPECT_EQ(value.Kind(), VALUE_UNSET);
    RValue data = Str("v");
    data.flags = 4 | 1;
    JS_FromPropertyDescriptor(&back, &data);
    RValue writable, enumerable;
    JS_GetOwnProperty(back.pObj, &value, "value");
    JS_GetOwnProperty(back.pObj, &writable, "writable");
    JS_GetOwnProperty(back.pObj, &enumerable, "enumerable");
    JS_GetOwnProperty(back.pObj, &configurable, "configurable");
    EXPECT_STREQ(RValue_GetStringText(&value), "v");
    EXPECT_EQ(writable.val, 1.0);
    EXPECT_EQ(enumerable.val, 1.0);
    EXPECT_EQ(configurable.val, 0.0);
    RValue_Free(&data);
}

TEST_F(CallTest, DescriptorListClearReleasesByMode)
{
    RValue name = Str("n"), d = Str("d");
    for (int mode : {1, 2, 3}) {
        DescriptorList list;
        DescriptorList_Append(&list, &name, &d);
        DescriptorList_Append(&list, &name, &d);
        EXPECT_EQ(list.count, 2);
        EXPECT_EQ(list.head->next, list.tail);
        EXPECT_EQ(list.tail->previous, list.head);
        EXPECT_EQ(name.pStr->m_refCount.load(), 3);
        DescriptorList_Clear(&list, mode);
        EXPECT_EQ(list.count, 0);
        EXPECT_EQ(list.head, nullptr);
        // Mode 2 frees only the nodes: the references they held stay taken.
        EXPECT_EQ(name.pStr->m_refCount.load(), mode == 2 ? 3 : 1) << mode;
        if (mode == 2) {
            name.pStr->m_refCount.store(1);
            d.pStr->m_refCount.store(1);
        }
    }
    RValue_Free(&name);
    RValue_Free(&d);
}

}  // namespace
