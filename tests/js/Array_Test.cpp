// The Array prototype: its methods in order with their lengths, generic
// methods on any object with a "length", store methods, every message, and
// the sort with both compare routines.
#include "js/JS_Array_Proto.h"

#include "Js_Library.h"
#include "js/JS_Builtin_Objects.h"
#include "js/JS_Property.h"
#include "runtime/object/JS_Array.h"
#include "runtime/object/JS_Call.h"

using namespace testvalue;

namespace {

struct ArrayTest : JsLibraryTest {
    static std::string Join(TRObjectBase* a) { return Text(Method(a, "join")); }
    static TRObjectBase* Numbers(std::vector<double> values)
    {
        std::vector<RValue> v;
        for (double d : values) v.push_back(Real(d));
        return NewArray(v);
    }
    static RValue Fn(PFUNC_BUILTIN routine) { return Obj(JS_NewBuiltinFunction(routine, 1)); }
};

TEST_F(ArrayTest, PrototypeHoldsTheMethodsInOrderWithTheirLengths)
{
    const char* names[] = {"toString", "toLocaleString", "concat", "join", "pop", "push", "reverse", "shift", "slice",
                           "sort", "splice", "unshift", "indexOf", "lastIndexOf", "every", "some", "forEach", "map",
                           "filter", "reduce", "reduceRight"};
    const double lengths[] = {0, 0, 1, 0, 0, 1, 0, 0, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    TRObjectBase* proto = g_JSLibraryObjects.arrayPrototype;
    EXPECT_STREQ(proto->m_className, "[[Array]]");
    for (size_t i = 0; i < 21; ++i) {
        RValue f = Get(proto, names[i]);
        ASSERT_TRUE(JS_IsCallable(&f)) << names[i];
        EXPECT_EQ(Number(f.pObj, "length"), lengths[i]) << names[i];
        EXPECT_EQ(f.flags, uint32_t(PROP_CONFIGURABLE | PROP_WRITABLE));
    }
    TRObjectBase* ctor = GetObject(Global(), "Array");
    EXPECT_EQ(GetObject(proto, "constructor"), ctor);
    RValue isArray = Method(ctor, "isArray", {Obj(Numbers({1}))});
    EXPECT_EQ(isArray.val, 1.0);
}

TEST_F(ArrayTest, JoinAndToStringSkipUndefinedAndUseTheSeparatorText)
{
    TRObjectBase* a = NewArray({Real(1), Undef(), Real(3)});
    EXPECT_EQ(Join(a), "1,,3");
    EXPECT_EQ(Text(Method(a, "join", {Undef()})), "1undefinedundefined3");
    EXPECT_EQ(Text(Method(a, "join", {Str("-")})), "1--3");
    EXPECT_EQ(Text(Method(a, "toString")), "1,,3");
    TRObjectBase* u = NewArray({Undef()});
    EXPECT_EQ(Join(u), "");
    Method(u, "toLocaleString");
    EXPECT_EQ(Thrown(), "Array.toLocaleString : toString on element caused exception");
}

TEST_F(ArrayTest, ConcatFlattensArraysAndTurnsOtherPiecesIntoText)
{
    RValue r = Method(Numbers({1, 2}), "concat", {Real(3), Obj(Numbers({4}))});
    TRObjectBase* store = JS_ArrayStore(r.pObj);
    ASSERT_EQ(store->m_slotCount, 4);
    EXPECT_EQ(store->m_slots[2].Kind(), uint32_t(VALUE_STRING));
    EXPECT_EQ(Join(r.pObj), "1,2,3,4");
}

TEST_F(ArrayTest, PushPopShiftAndUnshift)
{
    TRObjectBase* a = Numbers({});
    EXPECT_EQ(Method(a, "pop").Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(Method(a, "push", {Real(5)}).val, 1);
    EXPECT_EQ(Method(a, "push", {Real(6), Real(7)}).val, 3);
    EXPECT_EQ(Method(a, "pop").val, 7);
    EXPECT_EQ(Number(a, "length"), 2);
    EXPECT_EQ(Method(a, "unshift", {Str("x"), Str("y")}).val, 4);
    EXPECT_EQ(Join(a), "x,y,5,6");
    EXPECT_EQ(JS_ArrayStore(a)->m_slots[0].flags, uint32_t(PROP_CONFIGURABLE | PROP_WRITABLE));
    EXPECT_EQ(Text(Method(a, "shift")), "x");
    EXPECT_EQ(Join(a), "y,5,6");
    TRObjectBase* empty = Numbers({});
    Method(empty, "shift");
    EXPECT_EQ(Number(empty, "length"), 0);
}

TEST_F(ArrayTest, GenericMethodsWorkOnAnyObjectWithALength)
{
    TRObjectBase* o = JS_NewOrdinaryObject();
    o->AddRealProperty("length", 2, 7);
    RValue push = Get(g_JSLibraryObjects.arrayPrototype, "push");
    RValue pushed;
    RValue_SetUndefined(&pushed);
    std::vector<RValue> items = {Real(8), Real(9)};
    JS_CallFunctionObject(o, &pushed, push.pObj, 2, items.data());
    EXPECT_EQ(pushed.val, 4);
    EXPECT_EQ(Number(o, "2"), 8);
    EXPECT_EQ(Number(o, "3"), 9);
    EXPECT_EQ(Number(o, "length"), 4);
    RValue r = Method(g_JSLibraryObjects.arrayPrototype, "reverse");
    EXPECT_EQ(r.pObj, g_JSLibraryObjects.arrayPrototype);
    RValue pop = Get(g_JSLibraryObjects.arrayPrototype, "pop");
    RValue popped;
    RValue_SetUndefined(&popped);
    JS_CallFunctionObject(o, &popped, pop.pObj, 0, nullptr);
    EXPECT_EQ(popped.val, 9);
    EXPECT_EQ(Number(o, "length"), 3);
}

TEST_F(ArrayTest, SliceAndSpliceCopyAndMoveElements)
{
    TRObjectBase* five = Numbers({1, 2, 3, 4, 5});
    EXPECT_EQ(Join(Method(five, "slice", {Real(-2)}).pObj), "4,5");
    EXPECT_EQ(Join(Method(five, "slice", {Real(1)}).pObj), "2,3,4,5");
    EXPECT_EQ(Join(Method(five, "slice", {Real(1), Real(-1)}).pObj), "2,3,4");
    Method(five, "slice", {Real(0), Undef()});
    ASSERT_EQ(ScriptErrors().size(), 1u);
    EXPECT_NE(ScriptErrors()[0].find("TRGI32"), std::string::npos);
    TRObjectBase* a = NewArray({Str("a"), Str("b"), Str("c"), Str("d")});
    EXPECT_EQ(Join(Method(a, "splice", {Real(1), Real(2)}).pObj), "b,c");
    EXPECT_EQ(Join(a), "a,d");
    Method(a, "splice", {Real(1), Real(0), Str("x")});
    EXPECT_EQ(Join(a), "a,x,d");
}

TEST_F(ArrayTest, SearchesUseStrictEquality)
{
    TRObjectBase* a = NewArray({Real(1), Str("1"), Real(1)});
    EXPECT_EQ(Method(a, "indexOf", {Str("1")}).val, 1);
    EXPECT_EQ(Method(Numbers({1}), "indexOf", {Str("1")}).val, -1);
    EXPECT_EQ(Method(a, "indexOf", {Real(1), Real(-1)}).val, -1);
    EXPECT_EQ(Method(a, "lastIndexOf", {Real(1)}).val, 2);
    EXPECT_EQ(Method(a, "lastIndexOf", {Real(1), Real(99)}).val, 2);
    EXPECT_EQ(Method(a, "lastIndexOf", {Real(1), Real(1)}).val, 0);
}

// Callbacks: x > 1, the sum, and the array argument.
TRObjectBase* s_seenArray = nullptr;
void Above1(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    if (argc >= 3) s_seenArray = a[2].pObj;
    RValue_InitBool(&r, a[0].val > 1);
}
void Sum(RValue& r, CInstance*, CInstance*, int, RValue* a) { RValue_InitReal(&r, a[0].val + a[1].val * 10); }
void Twice(RValue& r, CInstance*, CInstance*, int, RValue* a) { RValue_InitReal(&r, a[0].val * 2); }
void Throws(RValue&, CInstance*, CInstance*, int, RValue*) { JS_ThrowTypeError("from the callback"); }

TEST_F(ArrayTest, CallbackMethods)
{
    TRObjectBase* a = Numbers({1, 2, 3});
    EXPECT_EQ(Method(a, "every", {Fn(Above1)}).val, 0.0);
    EXPECT_EQ(s_seenArray, a);
    EXPECT_EQ(Method(a, "some", {Fn(Above1)}).val, 1.0);
    EXPECT_EQ(Method(Numbers({}), "every", {Fn(Above1)}).val, 1.0);
    EXPECT_EQ(Method(Numbers({}), "some", {Fn(Above1)}).val, 0.0);
    EXPECT_EQ(Join(Method(a, "map", {Fn(Twice)}).pObj), "2,4,6");
    EXPECT_EQ(Join(Method(a, "filter", {Fn(Above1)}).pObj), "2,3");
    // Without an initial value the first call sees element 0 and index... 1.
    EXPECT_EQ(Method(a, "reduce", {Fn(Sum)}).val, 1 + 20 + 30);
    EXPECT_EQ(Method(a, "reduceRight", {Fn(Sum), Real(0)}).val, 60);
    EXPECT_EQ(Method(Numbers({}), "reduce", {Fn(Sum)}).Kind(), uint32_t(VALUE_UNSET));
    const char* methods[] = {"every", "some", "forEach", "map", "filter", "reduce", "reduceRight", "sort"};
    for (const char* m : methods) {
        ClearThrown();
        Method(a, m, {Real(1)});
        EXPECT_EQ(Thrown(), std::string("Could not call comparison function from Array.prototype.") + m);
    }
    ClearThrown();
    Method(a, "forEach", {Fn(Throws)});
    EXPECT_EQ(Thrown(), "from the callback");
}

TEST_F(ArrayTest, SortOrdersByTextOrByTheComparator)
{
    TRObjectBase* a = NewArray({Real(9), Undef(), Real(10), Real(1)});
    Method(a, "sort");
    EXPECT_EQ(Join(a), "1,10,9,");
    struct Descending {
        static void Run(RValue& r, CInstance*, CInstance*, int, RValue* args)
        {
            RValue_InitReal(&r, args[1].val - args[0].val);
        }
    };
    TRObjectBase* b = Numbers({3, 1, 2, 5, 4});
    RValue self = Method(b, "sort", {Fn(Descending::Run)});
    EXPECT_EQ(self.pObj, b);
    EXPECT_EQ(Join(b), "5,4,3,2,1");
    Method(b, "sort", {Fn(Throws)});
    EXPECT_EQ(Thrown(), "from the callback");
}

TEST_F(ArrayTest, SortRangeStopsAtFailureCodesAndHandlesSortedInput)
{
    std::vector<RValue> slots;
    for (int i = 0; i < 100000; ++i) slots.push_back(Real(i));
    struct Numeric {
        static int Compare(const RValue*, const RValue* x, const RValue* y)
        {
            return x->val < y->val ? -1 : x->val > y->val ? 1 : 0;
        }
        static int Fail(const RValue*, const RValue*, const RValue*) { return -5; }
    };
    RValue none = Undef();
    EXPECT_EQ(JS_ArraySortRange(slots.data(), 0, int32_t(slots.size()) - 1, &none, Numeric::Compare), 0);
    for (int i = 0; i < 100000; ++i) ASSERT_EQ(slots[size_t(i)].val, i);
    EXPECT_EQ(JS_ArraySortRange(slots.data(), 0, 9, &none, Numeric::Fail), -5);
    RValue notAFunction = Real(1), x = Real(1), y = Real(2);
    EXPECT_EQ(JS_SortCompareWith(&notAFunction, &x, &y), -5);
    RValue half = Obj(JS_NewBuiltinFunction(
        [](RValue& r, CInstance*, CInstance*, int, RValue*) { RValue_InitReal(&r, 0.5); }, 2));
    EXPECT_EQ(JS_SortCompareWith(&half, &x, &y), 0) << "0.5 truncates to 0";
}

// A comparator that pushes onto the array it sorts: the store is
// reallocated under the sort, which works on its own copy.
TRObjectBase* s_sorted = nullptr;
void PushingComparator(RValue& r, CInstance*, CInstance*, int, RValue* args)
{
    RValue extra = Str("pushed during the sort");
    TRObjectBase* store = JS_ArrayStore(s_sorted);
    for (int i = 0; i < 8; ++i) JS_ElementStoreWrite(store, uint32_t(store->m_slotCount), &extra);
    RValue_Free(&extra);
    RValue_InitReal(&r, args[0].val - args[1].val);
}

TEST_F(ArrayTest, AComparatorThatPushesFreesNothingUnderTheSort)
{
    s_sorted = Numbers({5, 3, 4, 1, 2});
    Method(s_sorted, "sort", {Fn(PushingComparator)});
    TRObjectBase* store = JS_ArrayStore(s_sorted);
    ASSERT_GT(store->m_slotCount, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(store->m_slots[i].val, i + 1);
    EXPECT_EQ(Text(store->m_slots[5]), "pushed during the sort");
}

}  // namespace
