// The property operations over the real library: own and inherited lookup,
// [[CanPut]] and [[Put]] with their stated deviations, the ordinary define
// steps, delete, the Array and Arguments hooks and index names, and the
// member accessors with the element store's growth.
#include "js/JS_Property.h"

#include <cmath>

#include "Js_Library.h"
#include "js/JS_Builtin_Objects.h"
#include "js/JS_Library_Prototypes.h"
#include "js/JS_String.h"
#include "runtime/Object_Base.h"
#include "runtime/object/JS_Array.h"
#include "runtime/object/JS_Descriptor.h"

using namespace testvalue;

namespace {

struct PropertyTest : JsLibraryTest {
    static TRObjectBase* Plain() { return JS_NewOrdinaryObject(); }
    static int Define(TRObjectBase* o, const char* name, RValue v, uint32_t flags, bool throwFlag = false)
    {
        v.flags = flags;
        return JS_DefineOwnPropertyDispatch(o, name, &v, throwFlag);
    }
    static RValue Own(TRObjectBase* o, const char* name)
    {
        RValue v;
        JS_GetOwnProperty(o, &v, name);
        return v;
    }
    static bool Delete(TRObjectBase* o, const char* name, bool throwFlag = false)
    {
        RValue r;
        JS_DeleteProperty(o, &r, name, throwFlag);
        EXPECT_EQ(r.Kind(), uint32_t(VALUE_BOOL));
        return r.val != 0.0;
    }
};

TEST_F(PropertyTest, IndexNamesAreDigitsCappedAtTheLargestInt32)
{
    const struct {
        const char* name;
        bool needDigit;
        bool index;
        int32_t value;
    } cases[] = {
        {"", false, true, 0},          {"", true, false, 0},        {"007", false, true, 7},
        {"7a", false, false, 0},       {"-1", false, false, 0},     {"2147483647", false, true, 2147483647},
        {"99999999999999", false, true, 2147483647},
    };
    for (const auto& c : cases) {
        int32_t index = -1;
        EXPECT_EQ(JS_IndexName(c.name, c.needDigit, &index), c.index) << c.name;
        if (c.index) {
            EXPECT_EQ(index, c.value) << c.name;
        }
    }
}

TEST_F(PropertyTest, GetWalksThePrototypeChainAndOwnStopsAtTheObject)
{
    TRObjectBase* parent = Plain();
    TRObjectBase* child = Plain();
    child->m_prototype = parent;
    Define(parent, "x", Real(4), 7);
    EXPECT_EQ(Own(child, "x").Kind(), uint32_t(VALUE_UNSET));
    RValue inherited;
    JS_GetProperty(child, &inherited, "x");
    EXPECT_EQ(inherited.val, 4);
    EXPECT_EQ(inherited.flags, 7u);
    // With no hook anywhere on the chain there is nothing to read.
    TRObjectBase* bare = TRObjectBase_Allocate(2, VALUE_UNSET, false);
    bare->AddRealProperty("y", 1, 7);
    EXPECT_EQ(Own(bare, "y").Kind(), uint32_t(VALUE_UNSET));
}

TEST_F(PropertyTest, CanPutFollowsItsOwnRulesForInheritedAndUndefinedProperties)
{
    TRObjectBase* parent = Plain();
    TRObjectBase* o = Plain();
    o->m_prototype = parent;
    Define(parent, "ro", Real(1), PROP_ENUMERABLE);
    Define(parent, "rw", Real(1), PROP_WRITABLE);
    o->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
    // An inherited data property answers its writable bit alone.
    EXPECT_FALSE(JS_CanPut(o, "ro"));
    EXPECT_TRUE(JS_CanPut(o, "rw"));
    // An inherited accessor is judged by the extensible flag, not its setter.
    RValue pair = Obj(JS_NewAccessorPair());
    Define(parent, "acc", pair, 0);
    EXPECT_FALSE(JS_CanPut(o, "acc"));
    o->m_flags |= OBJECT_FLAG_EXTENSIBLE;
    EXPECT_TRUE(JS_CanPut(o, "acc"));
    // An own property holding undefined counts as absent.
    Define(o, "u", Undef(), 0);
    o->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
    EXPECT_FALSE(JS_CanPut(o, "u"));
    EXPECT_EQ(Define(o, "u", Real(2), 7), kDefineRefused);
}

TEST_F(PropertyTest, UndefinedPropertyTakesTheNewDescriptorsAttributes)
{
    TRObjectBase* o = Plain();
    Define(o, "u", Undef(), 0);
    EXPECT_EQ(Define(o, "u", Real(3), PROP_ENUMERABLE), kDefineDone);
    RValue v = Own(o, "u");
    EXPECT_EQ(v.val, 3);
    EXPECT_EQ(v.flags, uint32_t(PROP_ENUMERABLE));
}

TEST_F(PropertyTest, PutRunsAnInheritedSetterWithTheObjectAsThis)
{
    static TRObjectBase* seenThis = nullptr;
    static double seenValue = 0;
    struct Setter {
        static void Run(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
        {
            seenThis = reinterpret_cast<TRObjectBase*>(self);
            seenValue = argc > 0 ? args[0].val : -1;
        }
    };
    TRObjectBase* parent = Plain();
    TRObjectBase* o = Plain();
    o->m_prototype = parent;
    TRObjectBase* pair = JS_LibraryHooks().createNativeAccessor(Setter::Run, Setter::Run);
    Define(parent, "x", Obj(pair), PROP_CONFIGURABLE);
    RValue v = Real(9);
    JS_Put(o, &v, "x", false);
    EXPECT_EQ(seenThis, o);
    EXPECT_EQ(seenValue, 9);
    EXPECT_EQ(Own(o, "x").Kind(), uint32_t(VALUE_UNSET));
}

TEST_F(PropertyTest, PutKeepsTheAttributesAndThrowsOnlyWhenCanPutRefuses)
{
    TRObjectBase* o = Plain();
    Define(o, "w", Real(1), PROP_WRITABLE);
    RValue v = Real(5);
    EXPECT_EQ(JS_Put(o, &v, "w", true), kDefineDone);
    EXPECT_EQ(Own(o, "w").val, 5);
    EXPECT_EQ(Own(o, "w").flags, uint32_t(PROP_WRITABLE));
    Define(o, "ro", Real(1), 0);
    EXPECT_EQ(JS_Put(o, &v, "ro", false), 0);
    EXPECT_TRUE(Thrown().empty());
    EXPECT_EQ(JS_Put(o, &v, "ro", true), 0);
    EXPECT_EQ(Thrown(), "NoMessage");
    EXPECT_EQ(ThrownKind(), "TypeError");
}

TEST_F(PropertyTest, DefineOnNonConfigurablePropertiesFollowsTheSteps)
{
    TRObjectBase* o = Plain();
    Define(o, "n", Real(1), 0);
    // Same number, same flags: accepted, nothing written.
    EXPECT_EQ(Define(o, "n", Real(1), 0), kDefineDone);
    // Bools are never the same value here.
    Define(o, "b", Bool(true), 0);
    EXPECT_EQ(Define(o, "b", Bool(true), 0), kDefineRefused);
    EXPECT_EQ(Define(o, "b", Bool(true), 0, true), kDefineRefusedThrow);
    EXPECT_TRUE(Thrown().empty()) << "the define operations never throw themselves";
    // Dropping enumerable is accepted, adding it or configurable is not.
    Define(o, "e", Real(1), PROP_ENUMERABLE | PROP_WRITABLE);
    EXPECT_EQ(Define(o, "e", Real(2), PROP_WRITABLE), kDefineDone);
    EXPECT_EQ(Own(o, "e").flags, uint32_t(PROP_WRITABLE));
    EXPECT_EQ(Define(o, "e", Real(2), PROP_WRITABLE | PROP_ENUMERABLE), kDefineRefused);
    EXPECT_EQ(Define(o, "e", Real(2), PROP_WRITABLE | PROP_CONFIGURABLE), kDefineRefused);
    // Not writable: a different value or a writable descriptor is refused.
    EXPECT_EQ(Define(o, "n", Real(2), 0), kDefineRefused);
    EXPECT_EQ(Define(o, "n", Real(1), PROP_WRITABLE), kDefineRefused);
}

TEST_F(PropertyTest, DataToAccessorKeepsOnlySharedEnumerableAndConfigurableBits)
{
    TRObjectBase* o = Plain();
    Define(o, "p", Real(1), PROP_CONFIGURABLE | PROP_WRITABLE);
    RValue pair = Obj(JS_NewAccessorPair());
    EXPECT_EQ(Define(o, "p", pair, PROP_ENUMERABLE | PROP_CONFIGURABLE), kDefineDone);
    RValue v = Own(o, "p");
    EXPECT_TRUE(JS_IsAccessorValue(&v));
    EXPECT_EQ(v.flags, uint32_t(PROP_CONFIGURABLE));
    // Two accessors: reported, then overwritten.
    EXPECT_EQ(Define(o, "p", Obj(JS_NewAccessorPair()), PROP_CONFIGURABLE), kDefineDone);
    ASSERT_EQ(ScriptErrors().size(), 1u);
    EXPECT_EQ(ScriptErrors()[0], "these are both accessors i guess??");
}

TEST_F(PropertyTest, DeleteAnswersByConfigurabilityAndLeavesNoValue)
{
    TRObjectBase* o = Plain();
    EXPECT_TRUE(Delete(o, "never_used_name"));
    Define(o, "c", Str("text"), PROP_CONFIGURABLE);
    EXPECT_TRUE(Delete(o, "c"));
    EXPECT_EQ(Own(o, "c").Kind(), uint32_t(VALUE_UNSET));
    Define(o, "fixed", Real(1), 0);
    EXPECT_FALSE(Delete(o, "fixed"));
    EXPECT_TRUE(Thrown().empty());
    EXPECT_FALSE(Delete(o, "fixed", true));
    EXPECT_EQ(Thrown(), "Trying to delete a non-configurable variable in a strict mode script.");
}

TEST_F(PropertyTest, ArrayIndexNamesReachTheElementStore)
{
    TRObjectBase* a = NewArray({Str("a"), Str("b"), Str("c")});
    // Past the end: undefined, so the prototype chain is not consulted.
    Define(g_JSLibraryObjects.arrayPrototype, "5", Real(1), 7);
    EXPECT_EQ(Own(a, "5").Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(Text(Own(a, "")), "a") << "the empty name is element 0";
    EXPECT_EQ(Text(Own(a, "002")), "c");
    Define(a, "7a", Real(8), 7);
    EXPECT_EQ(JS_ArrayStore(a)->m_slotCount, 3) << "a mixed name is a named property";
    // A define of an index always succeeds and stores with flags 6.
    EXPECT_EQ(Define(a, "5", Real(6), 1), kDefineDone);
    TRObjectBase* store = JS_ArrayStore(a);
    ASSERT_EQ(store->m_slotCount, 6);
    EXPECT_EQ(store->m_slots[3].Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(store->m_slots[4].Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(store->m_slots[5].val, 6);
    EXPECT_EQ(store->m_slots[5].flags, uint32_t(PROP_CONFIGURABLE | PROP_WRITABLE));
}

TEST_F(PropertyTest, ArrayDeleteClearsAnElementWithinTheLength)
{
    TRObjectBase* a = NewArray({Real(1), Real(2), Real(3)});
    EXPECT_FALSE(Delete(a, "10"));
    EXPECT_TRUE(Delete(a, "1"));
    TRObjectBase* store = JS_ArrayStore(a);
    EXPECT_EQ(store->m_slotCount, 3);
    EXPECT_EQ(store->m_slots[1].Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(store->m_slots[1].flags, 0u);
    // The empty name is a plain name for delete.
    EXPECT_TRUE(Delete(a, ""));
    EXPECT_EQ(store->m_slots[0].val, 1);
}

TEST_F(PropertyTest, ArgumentsElementsAndNamedPropertiesStayApart)
{
    std::vector<RValue> args = {Real(10), Real(20)};
    RValue arguments;
    JS_CreateArgumentsObject(&arguments, nullptr, 2, args.data(), true);
    TRObjectBase* o = arguments.pObj;
    EXPECT_EQ(Own(o, "01").val, 20);
    EXPECT_EQ(Own(o, "2").Kind(), uint32_t(VALUE_UNSET)) << "past the elements the ordinary lookup answers";
    RValue v = Real(7);
    JS_Put(o, &v, "0", false);
    EXPECT_EQ(Own(o, "0").val, 7);
    EXPECT_EQ(Number(o, "length"), 2);
}

TEST_F(PropertyTest, MemberValuesReadElementsAndNamedMembers)
{
    TRObjectBase* a = NewArray({Real(1), Str("two")});
    RValue av = Obj(a), out = Real(0), undefined = Undef();
    EXPECT_TRUE(JS_GetMemberValue(&av, &undefined, &out));
    EXPECT_EQ(out.Kind(), uint32_t(VALUE_UNDEFINED));
    RValue key = Real(1.9);
    EXPECT_TRUE(JS_GetMemberValue(&av, &key, &out));
    EXPECT_EQ(Text(out), "two") << "a number key is truncated";
    key = Real(-1);
    EXPECT_TRUE(JS_GetMemberValue(&av, &key, &out));
    EXPECT_EQ(out.Kind(), uint32_t(VALUE_UNDEFINED));
    TRObjectBase* o = JS_NewOrdinaryObject();
    o->AddRealProperty("m", 4, 7);
    RValue ov = Obj(o), name = Str("m"), missing = Str("zz_not_a_name");
    EXPECT_TRUE(JS_GetMemberValue(&ov, &name, &out));
    EXPECT_EQ(out.val, 4);
    EXPECT_FALSE(JS_GetMemberValue(&ov, &missing, &out));
    RValue number = Real(3);
    EXPECT_FALSE(JS_GetMemberValue(&number, &name, &out));
    RValue_Free(&out);
}

TEST_F(PropertyTest, SetMemberValueWritesNothingOffItsContract)
{
    TRObjectBase* a = NewArray({});
    RValue av = Obj(a), plain = Obj(JS_NewOrdinaryObject()), v = Real(1);
    const RValue bad[] = {Real(-1), Real(1.5), Real(3e9), Str("1"), I32(1)};
    for (const RValue& index : bad) EXPECT_FALSE(JS_SetMemberValue(&av, &index, &v));
    EXPECT_EQ(JS_ArrayStore(a)->m_slotCount, 0);
    RValue zero = Real(0);
    EXPECT_FALSE(JS_SetMemberValue(&plain, &zero, &v));
    EXPECT_TRUE(JS_SetMemberValue(&av, &zero, &v));
    EXPECT_EQ(JS_ArrayStore(a)->m_slotCount, 1);
}

TEST_F(PropertyTest, ElementStoreGrowsByHalfItsCapacityOrToTheIndex)
{
    RValue av;
    TRObjectBase* a = JS_NewArrayObject(&av, 4);
    TRObjectBase* store = JS_ArrayStore(a);
    RValue v = Str("x");
    JS_ElementStoreWrite(store, 4, &v);
    EXPECT_EQ(store->m_capacity, 6);
    EXPECT_EQ(store->m_slotCount, 5);
    JS_ElementStoreWrite(store, 20, &v);
    EXPECT_EQ(store->m_capacity, 21);
    EXPECT_EQ(store->m_slots[10].Kind(), uint32_t(VALUE_UNDEFINED));
    // The store holds its own references.
    EXPECT_EQ(v.pStr->m_refCount.load(), 3);
    RValue_Free(&v);
}

TEST_F(PropertyTest, SameValueComparesKindsAsStored)
{
    RValue nan = Real(NAN);
    const struct {
        RValue a, b;
        bool same;
    } cases[] = {
        {Real(0.0), Real(-0.0), true}, {nan, nan, false},           {Str("a"), Str("a"), true},
        {Bool(true), Bool(true), false}, {Undef(), Undef(), true},   {OfKind(VALUE_NULL), OfKind(VALUE_NULL), true},
        {Real(1), I32(1), false},      {Unset(), Unset(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(JS_SameValue(&c.a, &c.b), c.same) << c.a.Kind() << "/" << c.b.Kind();
}

TEST_F(PropertyTest, TheWalkByKeptSlotFindsWhatTheWalkByNameFinds)
{
    RValue callable = Get(Global(), "Object");
    ASSERT_TRUE(JS_IsCallable(&callable));
    TRObjectBase* own = Plain();
    Define(own, "dispose", callable, PROP_WRITABLE);
    TRObjectBase* inherits = JS_NewPlainObject(JS_NewPlainObject(own));
    TRObjectBase* notCallable = Plain();
    Define(notCallable, "dispose", Real(5), PROP_WRITABLE);
    TRObjectBase* array = NewArray({Real(1)});
    RValue text = Str("ab"), stringValue;
    RValue_InitUnset(&stringValue);
    JS_StringObjectFor(&stringValue, &text);
    // A String object answers through a hook of its own: the walk asks it by name.
    Define(g_JSLibraryPrototypes.string, "dispose", callable, PROP_WRITABLE);
    Define(g_JSLibraryObjects.arrayPrototype, "dispose", callable, PROP_WRITABLE);

    TRObjectBase* objects[] = {own, inherits, notCallable, array, stringValue.pObj, Plain(), Global()};
    const char* names[] = {"dispose", "length", "constructor", "toString", "never_defined"};
    for (TRObjectBase* o : objects) {
        for (const char* name : names) {
            RValue byName, bySlot;
            JS_GetProperty(o, &byName, name);
            JS_GetPropertyAtSlot(o, &bySlot, name, Variable_SlotForName(o, name));
            EXPECT_EQ(bySlot.Kind(), byName.Kind()) << o->m_className << "." << name;
            EXPECT_EQ(bySlot.v64, byName.v64) << o->m_className << "." << name;
        }
    }
    const struct {
        TRObjectBase* object;
        bool found;
    } disposes[] = {{own, true}, {inherits, true}, {notCallable, false}, {array, true}, {stringValue.pObj, true},
                    {Plain(), false}};
    for (const auto& d : disposes) {
        RValue method = TRObjectBase::FindDisposeMethod(d.object);
        EXPECT_EQ(method.Kind() == VALUE_OBJECT && method.pObj == callable.pObj, d.found) << d.object->m_className;
        RValue_Free(&method);
    }
    // Once "dispose" has run, an object is not asked again.
    own->m_flags |= OBJECT_FLAG_DISPOSED;
    EXPECT_EQ(TRObjectBase::FindDisposeMethod(own).Kind(), uint32_t(VALUE_UNSET));
    RValue_Free(&stringValue);
    RValue_Free(&text);
    RValue_Free(&callable);
}

TEST_F(PropertyTest, KeptSlotNumbersFollowANameMappedAnew)
{
    JSNameSlot kept{"kept_name"};
    const int32_t first = JS_NameSlot(kept);
    EXPECT_EQ(first, Variable_FindInstanceSlot("kept_name"));
    EXPECT_EQ(JS_NameSlot(kept), first);
    // Slot numbers far past the named ones: no other name holds them.
    const int32_t moved = g_InstanceNames.used + 40;
    Variable_DefineName("kept_name", -1, moved);
    EXPECT_EQ(JS_NameSlot(kept), moved);

    // New arrays put "length" where a look-up by name finds it.
    TRObjectBase* before = NewArray({Real(1), Real(2)});
    EXPECT_EQ(Number(before, "length"), 2);
    Variable_DefineName("length", -1, moved + 1);
    TRObjectBase* after = NewArray({Real(1), Real(2), Real(3)});
    EXPECT_EQ(Number(after, "length"), 3);
    RValue own;
    JS_GetOwnProperty(after, &own, "length");
    EXPECT_TRUE(JS_IsAccessorValue(&own));
}

}  // namespace
