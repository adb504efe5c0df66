// Truth, callability, the three comparisons, and property enumeration with
// its filter, internal names, element indices and prototype walk.
#include "js/JS_Enumerate.h"

#include <cmath>

#include "Js_Library.h"
#include "js/JS_Builtin_Objects.h"
#include "js/JS_Property.h"
#include "runtime/object/JS_Compare.h"
#include "runtime/object/JS_Descriptor.h"

using namespace testvalue;

namespace {

struct CompareTest : JsLibraryTest {
    static RValue Null() { return OfKind(VALUE_NULL); }
    static std::vector<std::string> Names(CPropertyIterator& it)
    {
        std::vector<std::string> names;
        RValue name;
        while (JS_PropertyIterator_Next(&it, &name)) {
            names.push_back(Text(name));
            RValue_Free(&name);
        }
        return names;
    }
};

TEST_F(CompareTest, AbstractEqualityFollowsItsStepOrder)
{
    TRObjectBase* a = JS_NewOrdinaryObject();
    TRObjectBase* b = JS_NewOrdinaryObject();
    const struct {
        RValue x, y;
        bool equal;
    } cases[] = {
        {Null(), Undef(), true},        {Null(), Real(0), false},        {Undef(), Undef(), true},
        {Str("1"), Real(1), true},      {Real(1), Str("1"), true},       {Bool(true), Real(1), true},
        {Real(1), Bool(true), true},    {Str("abc"), Real(NAN), false},  {Real(NAN), Real(NAN), false},
        {Real(0.0), Real(-0.0), true},  {I32(2), I32(2), false},         {I32(2), Real(2), false},
        {Obj(a), Obj(a), true},         {Obj(a), Obj(b), false},         {Str("x"), Str("x"), true},
        {Obj(a), Str("[object Object]"), true},
    };
    for (const auto& c : cases) {
        RValue out = Real(-1);
        EXPECT_EQ(JS_AbstractEquality(&out, &c.x, &c.y), 0);
        EXPECT_EQ(out.val, c.equal ? 1.0 : 0.0) << c.x.Kind() << " == " << c.y.Kind();
    }
}

TEST_F(CompareTest, AbstractEqualityThrowsWhenASideDoesNotConvert)
{
    TRObjectBase* bare = JS_NewOrdinaryObject();
    bare->m_prototype = nullptr;  // no valueOf, no toString
    RValue x = Obj(bare), s = Str("a"), out;
    EXPECT_EQ(JS_AbstractEquality(&out, &s, &x), 1);
    EXPECT_EQ(Thrown(), "Failed to convert right-hand-side of == to a primitive.");
    ClearThrown();
    EXPECT_EQ(JS_AbstractEquality(&out, &x, &s), 1);
    EXPECT_EQ(Thrown(), "Failed to convert left-hand-side of == to a primitive.");
}

TEST_F(CompareTest, StrictEqualityTreatsNumbersAndBoolsAsOneType)
{
    const struct {
        RValue x, y;
        bool equal;
    } cases[] = {
        {Bool(true), Real(1), true},  {Real(1), Bool(true), true}, {Str("1"), Real(1), false},
        {Null(), Undef(), false},     {I32(2), I32(2), true},      {I32(2), Real(2), true},
        {Real(2), I64(2), true},      {Real(NAN), Real(NAN), false}, {Real(0.0), Real(-0.0), true},
        {Unset(), Unset(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(JS_StrictEquality(&c.x, &c.y), c.equal) << c.x.Kind() << "/" << c.y.Kind();
    EXPECT_FALSE(JS_TypesDiffer(VALUE_BOOL, VALUE_INT64));
    EXPECT_TRUE(JS_TypesDiffer(VALUE_STRING, VALUE_REAL));
    EXPECT_TRUE(JS_TypesDiffer(VALUE_ITERATOR, VALUE_REAL));
}

TEST_F(CompareTest, RelationalComparisonOfTextsAndNumbers)
{
    const struct {
        RValue x, y;
        int less;  // -1: undefined
    } cases[] = {
        {Str("ab"), Str("abc"), 1},   {Str("abc"), Str("ab"), 0},   {Str(""), Str(""), 0},
        {Str("a"), Str("b"), 1},      {Str("\xF0\x9F\x98\x80"), Str("\xEF\xBD\x81"), 0},
        {Str("\xEF\xBD\x81"), Str("\xF0\x9F\x98\x80"), 1},
        {Real(1), Real(NAN), -1},     {Real(-INFINITY), Real(5), 1}, {Real(5), Real(INFINITY), 1},
        {Real(INFINITY), Real(INFINITY), 0}, {Real(-0.0), Real(0.0), 0}, {Str("10"), Real(9), 0},
    };
    for (const auto& c : cases) {
        RValue out;
        EXPECT_EQ(JS_RelationalCompare(&out, &c.x, &c.y, true), 0);
        if (c.less < 0) {
            EXPECT_EQ(out.Kind(), uint32_t(VALUE_UNDEFINED));
        } else {
            EXPECT_EQ(out.Kind(), uint32_t(VALUE_REAL));
            EXPECT_EQ(out.val, double(c.less)) << Text(c.x) << " < " << Text(c.y);
        }
    }
}

TEST_F(CompareTest, RelationalComparisonConvertsInTheOrderAsked)
{
    static std::vector<int> order;
    struct Side {
        static void Left(RValue& r, CInstance*, CInstance*, int, RValue*)
        {
            order.push_back(1);
            RValue_InitReal(&r, 1);
        }
        static void Right(RValue& r, CInstance*, CInstance*, int, RValue*)
        {
            order.push_back(2);
            RValue_InitReal(&r, 2);
        }
    };
    TRObjectBase* l = JS_NewOrdinaryObject();
    TRObjectBase* r = JS_NewOrdinaryObject();
    JS_AddMethod(l, "valueOf", Side::Left, 0, 6);
    JS_AddMethod(r, "valueOf", Side::Right, 0, 6);
    RValue x = Obj(l), y = Obj(r), out;
    JS_RelationalCompare(&out, &x, &y, false);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    EXPECT_EQ(out.val, 1.0);
    TRObjectBase* bare = JS_NewOrdinaryObject();
    bare->m_prototype = nullptr;
    RValue b = Obj(bare);
    EXPECT_EQ(JS_RelationalCompare(&out, &x, &b, true), 1);
    EXPECT_EQ(Thrown(), "Comparison failed to convert left argument to primitive value.");
}

TEST_F(CompareTest, TruthAndCallabilityByKind)
{
    const struct {
        RValue v;
        bool truth;
    } cases[] = {
        {Real(0), false}, {Real(NAN), false}, {Real(-2), true}, {I32(0), false}, {I64(5), true},
        {Bool(false), false}, {BoolPayload(0.5), true}, {Str(""), false}, {Str("0"), true},
        {Undef(), false}, {Null(), false}, {Obj(JS_NewOrdinaryObject()), true},
    };
    for (const auto& c : cases) EXPECT_EQ(JS_ToBoolean(&c.v), c.truth) << c.v.Kind();
    EXPECT_TRUE(ScriptErrors().empty());
    RValue ptr = Ptr(nullptr);
    EXPECT_FALSE(JS_ToBoolean(&ptr));
    EXPECT_FALSE(JS_IsCallable(&ptr));
    ASSERT_EQ(ScriptErrors().size(), 2u);
    EXPECT_EQ(ScriptErrors()[0], "unhandled type (3) for JS_ToBoolean");
    EXPECT_EQ(ScriptErrors()[1], "unhandled type for JS_IsCallable 3");
    RValue f = Get(Global(), "parseInt"), u = Unset();
    EXPECT_TRUE(JS_IsCallable(&f));
    EXPECT_FALSE(JS_IsCallable(&u));
    EXPECT_TRUE(JS_IsNonFinite(NAN));
    EXPECT_TRUE(JS_IsNonFinite(-INFINITY));
    EXPECT_FALSE(JS_IsNonFinite(1e308));
}

TEST_F(CompareTest, EnumerationFiltersDeletedNonEnumerableAndInternalNames)
{
    TRObjectBase* o = JS_NewOrdinaryObject();
    o->AddRealProperty("shown", 1, 7);
    o->AddRealProperty("hidden", 2, 6);
    o->AddRealProperty("[[PrimitiveValue]]", 3, 7);
    o->AddRealProperty("gone", 4, 7);
    RValue ignored;
    JS_DeleteProperty(o, &ignored, "gone", false);
    CPropertyIterator it;
    it.Init(o, 1);
    EXPECT_EQ(Names(it), (std::vector<std::string>{"shown"}));
    it.Init(o, 0);
    EXPECT_EQ(Names(it).size(), 2u) << "without the filter bit every present name but internal ones";
    it.Init(o, 1);
    it.m_showInternal = true;
    EXPECT_EQ(Names(it).size(), 2u);
}

TEST_F(CompareTest, ArrayEnumeratesNamedPropertiesThenIndices)
{
    TRObjectBase* a = NewArray({Real(1), Real(2), Real(3)});
    a->AddRealProperty("extra", 9, 7);
    CPropertyIterator it;
    it.Init(a, 1);
    EXPECT_EQ(Names(it), (std::vector<std::string>{"extra", "0", "1", "2"}));
}

TEST_F(CompareTest, PrototypeWalkProducesAShadowedNameOnce)
{
    TRObjectBase* parent = JS_NewOrdinaryObject();
    parent->AddRealProperty("both", 1, 7);
    parent->AddRealProperty("inherited", 2, 7);
    TRObjectBase* o = JS_NewOrdinaryObject();
    o->m_prototype = parent;
    o->AddRealProperty("both", 3, 7);
    RValue iterator = Helper("@@ForInIterator@@", {Obj(o)});
    std::vector<std::string> names;
    for (;;) {
        RValue name = Helper("@@ForInIteratorGetNext@@", {iterator});
        if (name.Kind() != VALUE_STRING) break;
        names.push_back(Text(name));
        RValue_Free(&name);
    }
    Helper("@@ForInIteratorDelete@@", {iterator});
    EXPECT_EQ(names, (std::vector<std::string>{"both", "inherited"}));
    EXPECT_TRUE(ScriptErrors().empty());
}

}  // namespace
