// The collector's sweep releases a dead object without its "dispose"
// look-up when it is sure from the record that the look-up finds nothing:
// over the real library, that must hold for every kind of object, the
// look-up's own answer deciding.
#include "Js_Library.h"
#include "js/JS_Builtin_Objects.h"
#include "js/JS_Library_Prototypes.h"
#include "js/JS_Property.h"
#include "js/JS_RegExp_Proto.h"
#include "js/JS_String.h"
#include "runtime/GC_Main.h"
#include "runtime/Variable_Main.h"
#include "runtime/Variable_Names.h"
#include "runtime/object/JS_RegExp.h"

using namespace testvalue;

namespace {

struct GCDisposeTest : JsLibraryTest {
    // A struct as the variable glue makes one: no prototype, no hook.
    static TRObjectBase* Bare(const RValue* dispose)
    {
        TRObjectBase* o = TRObjectBase_Allocate(4, VALUE_UNSET, false);
        if (dispose) {
            RValue v = *dispose;
            Variable_SetObjectSlot(o, kVariableSlotBase + Variable_SlotForName(o, "dispose"), ARRAY_INDEX_NONE, &v);
        }
        return o;
    }
    static void Define(TRObjectBase* o, const char* name, RValue v)
    {
        v.flags = PROP_WRITABLE;
        JS_DefineOwnPropertyDispatch(o, name, &v, false);
    }
};

TEST_F(GCDisposeTest, TheSweepSkipsTheLookUpOnlyWhereItFindsNothing)
{
    RValue callable = Get(Global(), "Object");
    ASSERT_TRUE(JS_IsCallable(&callable));
    TRObjectBase* own = JS_NewOrdinaryObject();
    Define(own, "dispose", callable);
    TRObjectBase* inherits = JS_NewPlainObject(own);
    TRObjectBase* bareInheriting = Bare(nullptr);
    bareInheriting->m_prototype = own;
    RValue text = Str("ab"), stringValue;
    RValue_InitUnset(&stringValue);
    JS_StringObjectFor(&stringValue, &text);
    Define(g_JSLibraryPrototypes.string, "dispose", callable);
    const struct {
        const char* what;
        TRObjectBase* object;
        bool skipped;  // the sweep knows there is none
    } cases[] = {
        {"bare struct", Bare(nullptr), true},
        {"bare struct holding a callable dispose", Bare(&callable), true},
        {"bare struct with a prototype", bareInheriting, false},
        {"ordinary object with its own dispose", own, false},
        {"object inheriting dispose", inherits, false},
        {"ordinary object", JS_NewOrdinaryObject(), false},
        {"String object", stringValue.pObj, false},
        {"array", NewArray({Real(1)}), false},
    };
    for (const auto& c : cases) {
        RValue method = TRObjectBase::FindDisposeMethod(c.object);
        const bool found = method.Kind() == VALUE_OBJECT;
        RValue_Free(&method);
        EXPECT_EQ(GC_DisposeSurelyAbsent(c.object), c.skipped) << c.what;
        if (GC_DisposeSurelyAbsent(c.object)) {
            EXPECT_FALSE(found) << c.what << ": the sweep would release it without its dispose";
        }
    }
    RValue_Free(&stringValue);
    RValue_Free(&text);
    RValue_Free(&callable);
}

}  // namespace

namespace {

// The sweep's quick answer for objects with prototypes or hooks rests on a
// process-wide record of the slot numbers any slot map has held. Each case
// starts from a process where none is held and gives "dispose" by one road;
// if that road did not reach the record, the sweep would release the object
// without calling its method.
struct ClearedSlotRecord {
    ClearedSlotRecord() { ObjectBase_ForgetSlotsHeld(); }
};

struct DisposeRoad {
    const char* what;
    // Gives `method` as "dispose" by the road; answers the object to judge.
    TRObjectBase* (*make)(const RValue& method);
    bool found;  // the look-up finds a callable "dispose"
};

void PrintTo(const DisposeRoad& r, std::ostream* os) { *os << r.what; }

void DefineAs(TRObjectBase* o, const char* name, RValue v)
{
    v.flags = PROP_WRITABLE | PROP_ENUMERABLE | PROP_CONFIGURABLE;
    JS_DefineOwnPropertyDispatch(o, name, &v, false);
}

struct GCDisposeRoadTest : ClearedSlotRecord, JsLibraryTest, ::testing::WithParamInterface<DisposeRoad> {};

TEST_P(GCDisposeRoadTest, TheSweepLooksUpADisposeGivenByAnyRoad)
{
    const DisposeRoad& road = GetParam();
    RValue method = Get(Global(), "Object");
    ASSERT_TRUE(JS_IsCallable(&method));
    TRObjectBase* object = road.make(method);
    ASSERT_NE(object, nullptr);
    RValue look = TRObjectBase::FindDisposeMethod(object);
    const bool found = look.Kind() == VALUE_OBJECT;
    EXPECT_EQ(found, road.found);
    if (found) {
        EXPECT_EQ(look.pObj, method.pObj);
        EXPECT_FALSE(GC_DisposeSurelyAbsent(object)) << "the sweep would release it without its dispose";
    }
    RValue_Free(&look);
    RValue_Free(&method);
}

TRObjectBase* OwnDefined(const RValue& m)
{
    TRObjectBase* o = JS_NewOrdinaryObject();
    DefineAs(o, "dispose", m);
    return o;
}
TRObjectBase* OwnPut(const RValue& m)
{
    TRObjectBase* o = JS_NewOrdinaryObject();
    RValue v = m;
    JS_Put(o, &v, "dispose", false);
    return o;
}
TRObjectBase* OwnPutAfterAnother(const RValue& m)
{
    // The object's map exists already: the new cell enters it directly.
    TRObjectBase* o = JS_NewOrdinaryObject();
    RValue first = testvalue::Real(1), v = m;
    JS_Put(o, &first, "before", false);
    JS_Put(o, &v, "dispose", false);
    return o;
}
TRObjectBase* CopiedMap(const RValue& m)
{
    TRObjectBase* from = JS_NewOrdinaryObject();
    DefineAs(from, "dispose", m);
    TRObjectBase* o = JS_NewOrdinaryObject();
    o->CopySlotMap(from);
    return o;
}
TRObjectBase* OnItsPrototype(const RValue& m)
{
    TRObjectBase* p = JS_NewOrdinaryObject();
    DefineAs(p, "dispose", m);
    return JS_NewPlainObject(p);
}
TRObjectBase* ArrayThenObjectPrototype(const RValue& m)
{
    // The array is made (and could be dead) before the name is given.
    TRObjectBase* a = JsLibraryTest::NewArray({testvalue::Real(1)});
    DefineAs(g_JSLibraryObjects.objectPrototype, "dispose", m);
    return a;
}
TRObjectBase* ArrayPrototypePut(const RValue& m)
{
    TRObjectBase* a = JsLibraryTest::NewArray({});
    RValue v = m;
    JS_Put(g_JSLibraryObjects.arrayPrototype, &v, "dispose", false);
    return a;
}
TRObjectBase* StructVariable(const RValue& m)
{
    TRObjectBase* o = JS_NewOrdinaryObject();
    Variable_SetObjectSlot(o, kVariableSlotBase + Variable_SlotForName(o, "dispose"), ARRAY_INDEX_NONE, &m);
    return o;
}
TRObjectBase* InheritsAStructVariable(const RValue& m)
{
    TRObjectBase* p = JS_NewOrdinaryObject();
    TRObjectBase* o = JS_NewPlainObject(p);
    Variable_SetObjectSlot(p, kVariableSlotBase + Variable_SlotForName(p, "dispose"), ARRAY_INDEX_NONE, &m);
    return o;
}
TRObjectBase* InheritsTheGlobal(const RValue& m)
{
    RValue v = m;
    JS_Put(JsLibraryTest::Global(), &v, "dispose", false);
    return JS_NewPlainObject(JsLibraryTest::Global());
}
TRObjectBase* StringPrototype(const RValue& m)
{
    RValue text = testvalue::Str("ab"), s;
    RValue_InitUnset(&s);
    JS_StringObjectFor(&s, &text);
    RValue_Free(&text);
    DefineAs(g_JSLibraryPrototypes.string, "dispose", m);
    return s.pObj;
}
INSTANTIATE_TEST_SUITE_P(
    Roads, GCDisposeRoadTest,
    ::testing::Values(DisposeRoad{"own property defined", OwnDefined, true},
                      DisposeRoad{"own property assigned", OwnPut, true},
                      DisposeRoad{"own property assigned after another", OwnPutAfterAnother, true},
                      DisposeRoad{"slot map copied from another object", CopiedMap, true},
                      DisposeRoad{"defined on its prototype", OnItsPrototype, true},
                      DisposeRoad{"Object.prototype, after the array was made", ArrayThenObjectPrototype, true},
                      DisposeRoad{"assigned on Array.prototype", ArrayPrototypePut, true},
                      DisposeRoad{"struct variable", StructVariable, true},
                      DisposeRoad{"struct variable of its prototype", InheritsAStructVariable, true},
                      DisposeRoad{"global variable, the global its prototype", InheritsTheGlobal, true},
                      DisposeRoad{"String.prototype of a String object", StringPrototype, true}));

// The record is by slot number, not by name: a name given another number
// later (the name tables reloaded) finds the cells already held under that
// number, and a store then reuses such a cell rather than making one. Here a
// match array's "index" cell, made as exec fills the match in, becomes the
// "dispose" cell.
struct GCDisposeRenamedTest : ClearedSlotRecord, JsLibraryTest {};

TEST_F(GCDisposeRenamedTest, ANameMovedOntoAHeldNumberIsLookedUp)
{
    RValue pattern = Str("b"), regex, subject = Str("abc"), match;
    RValue_SetUndefined(&regex);
    RValue_SetUndefined(&match);
    JS_RegExpConstructor(regex, nullptr, nullptr, 1, &pattern);
    ASSERT_EQ(regex.Kind(), VALUE_OBJECT);
    JS_RegExp_exec(match, reinterpret_cast<CInstance*>(regex.pObj), nullptr, 1, &subject);
    ASSERT_EQ(match.Kind(), VALUE_OBJECT);
    TRObjectBase* array = match.pObj;
    const int32_t index = Variable_SlotForName(nullptr, "index");
    ASSERT_NE(array->PeekSlot(index), nullptr);
    Variable_SlotForName(nullptr, "dispose");
    Variable_DefineName("dispose", -1, index);
    ASSERT_EQ(Variable_SlotForName(nullptr, "dispose"), index);

    RValue method = Get(Global(), "Object");
    RValue v = method;
    JS_Put(array, &v, "dispose", false);
    RValue look = TRObjectBase::FindDisposeMethod(array);
    ASSERT_EQ(look.Kind(), VALUE_OBJECT);
    EXPECT_EQ(look.pObj, method.pObj);
    EXPECT_FALSE(GC_DisposeSurelyAbsent(array)) << "the sweep would release it without its dispose";
    RValue_Free(&look);
    RValue_Free(&method);
    RValue_Free(&match);
    RValue_Free(&regex);
    RValue_Free(&subject);
    RValue_Free(&pattern);
}

// Where no object has ever held the name, the quick answer is given for the
// objects the sweep meets most (arrays, ordinary objects), and it agrees
// with the look-up.
TEST_F(GCDisposeTest, WithNoDisposeAnywhereTheSweepNeedsNoLookUp)
{
    ObjectBase_ForgetSlotsHeld();
    const struct {
        const char* what;
        TRObjectBase* object;
    } cases[] = {
        {"array", NewArray({Real(1), Real(2)})},
        {"ordinary object", JS_NewOrdinaryObject()},
        {"object with an ordinary prototype", JS_NewPlainObject(JS_NewOrdinaryObject())},
    };
    for (const auto& c : cases) {
        RValue method = TRObjectBase::FindDisposeMethod(c.object);
        EXPECT_NE(method.Kind(), VALUE_OBJECT) << c.what;
        RValue_Free(&method);
        EXPECT_TRUE(GC_DisposeSurelyAbsent(c.object)) << c.what;
    }
}

}  // namespace
