// Function, Object and Boolean: where their constructors and methods sit,
// the this-argument of apply, call and bind, bound functions, and the texts.
#include "js/JS_Function.h"

#include "Js_Library.h"
#include "js/JS_Builtin_Objects.h"
#include "runtime/Object_Base.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Convert.h"

using namespace testvalue;

namespace {

// What the last call of Record saw.
TRObjectBase* s_this = nullptr;
std::vector<double> s_args;
void Record(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    s_this = reinterpret_cast<TRObjectBase*>(self);
    s_args.clear();
    for (int i = 0; i < argc; ++i) s_args.push_back(args[i].Kind() == VALUE_REAL ? args[i].val : -1);
    RValue_InitReal(&result, argc);
}

struct FunctionTest : JsLibraryTest {
    TRObjectBase* target = nullptr;
    void SetUp() override
    {
        JsLibraryTest::SetUp();
        target = JS_NewBuiltinFunction(Record, 3);
        s_this = nullptr;
        s_args.clear();
    }
};

TEST_F(FunctionTest, CallUsesTheThisArgumentRuleAndPassesTheRest)
{
    Method(target, "call");
    EXPECT_EQ(s_this, Global());
    EXPECT_TRUE(s_args.empty());
    Method(target, "call", {OfKind(VALUE_NULL), Real(1), Real(2)});
    EXPECT_EQ(s_this, Global());
    EXPECT_EQ(s_args, (std::vector<double>{1, 2}));
    TRObjectBase* o = JS_NewOrdinaryObject();
    Method(target, "call", {Obj(o)});
    EXPECT_EQ(s_this, o);
    Method(target, "call", {Bool(true)});
    ASSERT_NE(s_this, nullptr);
    EXPECT_STREQ(s_this->m_className, "Boolean") << "a primitive gives its wrapper";
}

TEST_F(FunctionTest, ApplySpreadsAnArrayLikeAndRefusesOtherValues)
{
    RValue r = Method(target, "apply", {Undef(), Obj(NewArray({Real(4), Real(5), Real(6)}))});
    EXPECT_EQ(s_args, (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(r.val, 3);
    TRObjectBase* like = JS_NewOrdinaryObject();
    like->AddRealProperty("length", 2, 7);
    like->AddRealProperty("1", 8, 7);
    Method(target, "apply", {Undef(), Obj(like)});
    EXPECT_EQ(s_args, (std::vector<double>{-1, 8})) << "a missing element passes undefined";
    Method(target, "apply", {Undef(), OfKind(VALUE_NULL)});
    EXPECT_TRUE(s_args.empty());
    s_this = nullptr;
    Method(target, "apply", {Undef(), Real(3)});
    EXPECT_EQ(Thrown(), "Second argument to Function.prototype.apply is not an object");
    EXPECT_EQ(s_this, nullptr);
}

TEST_F(FunctionTest, MethodsOnSomethingThatIsNoFunctionThrow)
{
    TRObjectBase* plain = JS_NewOrdinaryObject();
    const struct {
        const char* method;
        const char* message;
    } cases[] = {{"apply", "Using Function.prototype.apply on a non-callable object"},
                 {"call", "Using Function.prototype.call on a non-callable object"},
                 {"bind", "Using Function.prototype.bind on a non-callable object"},
                 {"toString", "NoMessage"}};
    for (const auto& c : cases) {
        ClearThrown();
        RValue f = Get(g_JSLibraryObjects.functionPrototype, c.method);
        RValue r;
        RValue_SetUndefined(&r);
        JS_CallFunctionObject(plain, &r, f.pObj, 0, nullptr);
        EXPECT_EQ(Thrown(), c.message) << c.method;
    }
}

TEST_F(FunctionTest, BindAdjustsTheLengthAndPassesBoundArgumentsFirst)
{
    const struct {
        std::vector<RValue> args;
        double length;
    } cases[] = {{{}, 3}, {{Undef(), Real(1), Real(2)}, 1}, {{Undef(), Real(1), Real(2), Real(3), Real(4), Real(5)}, 0}};
    for (const auto& c : cases) {
        RValue bound = Method(target, "bind", c.args);
        ASSERT_TRUE(JS_IsCallable(&bound));
        EXPECT_EQ(Number(bound.pObj, "length"), c.length);
    }
    TRObjectBase* self = JS_NewOrdinaryObject();
    RValue bound = Method(target, "bind", {Obj(self), Real(7)});
    RValue r;
    RValue_SetUndefined(&r);
    RValue nine = Real(9);
    JS_CallFunctionObject(JS_NewOrdinaryObject(), &r, bound.pObj, 1, &nine);
    EXPECT_EQ(s_this, self) << "the bound this wins";
    EXPECT_EQ(s_args, (std::vector<double>{7, 9}));
    // A single number among the bound arguments stays an argument.
    TRObjectBase* args = GetObject(bound.pObj, "[[BoundArgs]]");
    ASSERT_NE(args, nullptr);
    EXPECT_EQ(Number(args, "length"), 1);
    Get(bound.pObj, "caller");
    EXPECT_EQ(Thrown(), "NoMessage");
}

TEST_F(FunctionTest, ToStringNamesTheRoutineAndTheEmptyPrototypeAnswersUndefined)
{
    RValue text = Method(target, "toString");
    EXPECT_EQ(Text(text).rfind("function 0x", 0), 0u) << Text(text);
    EXPECT_EQ(Text(text).substr(Text(text).size() - 5), "() {}");
    RValue r;
    RValue_InitReal(&r, 1);
    JS_CallFunctionObject(nullptr, &r, g_JSLibraryObjects.functionPrototype, 0, nullptr);
    EXPECT_EQ(r.Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_STREQ(g_JSLibraryObjects.functionPrototype->m_className, "[[Function]]");
    EXPECT_EQ(g_JSLibraryObjects.functionPrototype->m_prototype, g_JSLibraryObjects.objectPrototype);
}

TEST_F(FunctionTest, ObjectPrototypeAndConstructorAreLinked)
{
    TRObjectBase* ctor = GetObject(Global(), "Object");
    TRObjectBase* proto = g_JSLibraryObjects.objectPrototype;
    RValue link = Get(proto, "constructor");
    EXPECT_EQ(link.pObj, ctor);
    EXPECT_EQ(link.flags, uint32_t(PROP_CONFIGURABLE | PROP_WRITABLE));
    EXPECT_EQ(Number(ctor, "length"), 1);
    EXPECT_EQ(Number(GetObject(ctor, "defineProperty"), "length"), 3);
    EXPECT_EQ(Get(ctor, "keys").flags, uint32_t(PROP_CONFIGURABLE | PROP_WRITABLE));
    EXPECT_STREQ(proto->m_className, "[[Object]]");
    EXPECT_EQ(proto->m_prototype, nullptr);
    RValue names = Method(ctor, "keys", {Obj(NewArray({Real(1), Real(2)}))});
    EXPECT_EQ(Number(names.pObj, "length"), 2);
}

TEST_F(FunctionTest, BooleanMethodsReadThePrimitiveValue)
{
    TRObjectBase* proto = g_JSLibraryObjects.booleanPrototype;
    EXPECT_EQ(Text(Method(proto, "toString")), "false");
    RValue t = Bool(true), wrapper;
    RValue_InitUnset(&wrapper);
    ASSERT_EQ(JS_ToObject(&wrapper, &t), 0);
    EXPECT_EQ(Text(Method(wrapper.pObj, "toString")), "true");
    RValue v = Method(wrapper.pObj, "valueOf");
    EXPECT_EQ(v.Kind(), uint32_t(VALUE_BOOL));
    EXPECT_EQ(v.val, 1.0);
    RValue f = Get(proto, "toString");
    RValue r;
    RValue_SetUndefined(&r);
    JS_CallFunctionObject(JS_NewOrdinaryObject(), &r, f.pObj, 0, nullptr);
    EXPECT_EQ(Thrown(), "Boolean.toString : object is not a Boolean");
    EXPECT_EQ(Get(proto, "toString").flags, 0u);
    EXPECT_EQ(GetObject(proto, "constructor"), GetObject(Global(), "Boolean"));
}

}  // namespace
