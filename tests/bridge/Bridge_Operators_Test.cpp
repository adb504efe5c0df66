// The value operators of compiled code: one table per operator family,
// (left, right) -> (kind and value, or the error reported), with the operands
// checked unchanged; the typed forms, postfix steps, element reads, the type
// error text and the text builder's growth.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bridge/Bridge_Operators.h"
#include "runtime/Array_Ref.h"
#include "runtime/MemoryManager.h"
#include "support/Script_Errors.h"
#include "support/Values.h"

namespace {

using namespace testvalue;
using Maker = std::function<RValue()>;
using BinaryOp = RValue* (*)(RValue*, const RValue*, const RValue*);

// "kind value": reals and bools with %.17g, integers exactly, texts as they are.
std::string Show(const RValue& v)
{
    char text[64];
    switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        if (std::isnan(v.val)) return v.Kind() == VALUE_REAL ? "real nan" : "bool nan";
        std::snprintf(text, sizeof text, "%s %.17g", v.Kind() == VALUE_REAL ? "real" : "bool", v.val);
        return text;
    case VALUE_INT32:
        return "int32 " + std::to_string(v.v32);
    case VALUE_INT64:
        return "int64 " + std::to_string(v.v64);
    case VALUE_STRING:
        return std::string("string ") + (RValue_GetStringText(&v) ? RValue_GetStringText(&v) : "");
    case VALUE_UNDEFINED:
        return "undefined";
    default:
        return "kind " + std::to_string(v.Kind());
    }
}

struct Case {
    const char* name;
    Maker left;
    Maker right;
    std::string expected;  // Show() of the result
    std::vector<std::string> errors;
};

Maker R(double d) { return [d] { return Real(d); }; }
Maker B(bool b) { return [b] { return Bool(b); }; }
Maker I(int32_t i) { return [i] { return I32(i); }; }
Maker L(int64_t i) { return [i] { return I64(i); }; }
Maker S(const char* t) { return [t] { return Str(t); }; }
Maker P(intptr_t p) { return [p] { return Ptr(reinterpret_cast<void*>(p)); }; }
Maker U() { return [] { return Undef(); }; }

struct OperatorTest : ::testing::Test {
    ScriptErrorRecording recording;
    void SetUp() override { ScriptErrors().clear(); }

    void RunTable(BinaryOp op, const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ScriptErrors().clear();
            RValue l = c.left(), r = c.right();
            const std::string lBefore = Show(l), rBefore = Show(r);
            RValue result;
            EXPECT_EQ(op(&result, &l, &r), &result);
            EXPECT_EQ(Show(result), c.expected);
            EXPECT_EQ(ScriptErrors(), c.errors);
            EXPECT_EQ(Show(l), lBefore);
            EXPECT_EQ(Show(r), rBefore);
            RValue_Free(&result);
            RValue_Free(&l);
            RValue_Free(&r);
        }
    }
};

const char* kAddNumberToString = "unable to add a number to string";
const char* kModByZero = "unable to mod by 0";

TEST_F(OperatorTest, AdditionByKindOfTheLeftSide)
{
    RunTable(RValue_Add, {
        {"true + 1 stays a bool", B(true), R(1), "bool 2", {}},
        {"1 + true is a real", R(1), B(true), "real 2", {}},
        {"texts join", S("ab"), S("cd"), "string abcd", {}},
        {"text + number", S("ab"), R(1), "string ab", {kAddNumberToString}},
        {"number + numeric text", R(1), S("2"), "real 3", {}},
        {"int32 wraps", I(2147483647), I(1), "int32 -2147483648", {}},
        {"int32 + real becomes real", I(2), R(0.5), "real 2.5", {}},
        {"int32 + int64 stays int32", I(2), L(5), "int32 7", {}},
        {"int64 wraps", L(INT64_MAX), I(1), "int64 " + std::to_string(INT64_MIN), {}},
        {"int64 + real becomes real", L(4), R(0.25), "real 4.25", {}},
        {"undefined refused", U(), R(1), "undefined",
         {"unable to add undefined to a string", "invalid type for += lhs= (type=5), rhs=1 (type=0)"}},
    });
}

TEST_F(OperatorTest, SubtractionByKindOfTheLeftSide)
{
    RunTable(RValue_Sub, {
        {"numeric text minus number is a real", S("5"), R(2), "real 3", {}},
        {"bool keeps its kind", B(true), R(3), "bool -2", {}},
        {"int32 wraps", I(INT32_MIN), I(1), "int32 2147483647", {}},
        {"int32 - real", I(1), R(0.5), "real 0.5", {}},
        {"int64 - int32", L(10), I(3), "int64 7", {}},
        {"undefined refused", U(), R(1), "undefined",
         {"unable to add undefined to a string", "invalid type for -= lhs= (type=5), rhs=1 (type=0)"}},
    });
}

TEST_F(OperatorTest, MultiplicationRepeatsTextsAndKeepsIntegerKinds)
{
    RunTable(RValue_Mul, {
        {"3 * text repeats", R(3), S("ab"), "string ababab", {}},
        {"0 * text is empty", R(0), S("ab"), "string ", {}},
        {"-1 * text is empty", R(-1), S("ab"), "string ", {}},
        {"int32 * text repeats", I(2), S("x"), "string xx", {}},
        {"text * 3 refused", S("ab"), R(3), "string ab", {"invalid type for *= lhs=ab (type=1), rhs=3 (type=0)"}},
        {"true * 3 stays a bool", B(true), R(3), "bool 3", {}},
        {"int32 * int32 wraps", I(65536), I(65536), "int32 0", {}},
        {"int32 * int64 widens", I(65536), L(65536), "int64 4294967296", {}},
        {"int32 * real", I(3), R(0.5), "real 1.5", {}},
        {"int64 * int32 sign-extends", L(5), I(-2), "int64 -10", {}},
        {"int64 * bool is real", L(5), B(true), "real 5", {}},
    });
}

TEST_F(OperatorTest, DivisionTruncatesIntegersAndNeverFaults)
{
    RunTable(RValue_Div, {
        {"int32 / int32 truncates", I(7), I(2), "int32 3", {}},
        {"-7 / 2 toward zero", I(-7), I(2), "int32 -3", {}},
        {"int32 / real", I(7), R(2.0), "real 3.5", {}},
        {"int32 / int64", I(-9), L(2), "int64 -4", {}},
        {"int32 / int32 zero takes the real path", I(7), I(0), "real inf", {}},
        {"int64 / int64 zero takes the real path", L(-7), L(0), "real -inf", {}},
        {"0 / int zero is nan", I(0), I(0), "real nan", {}},
        {"lowest int32 / -1 wraps", I(INT32_MIN), I(-1), "int32 -2147483648", {}},
        {"lowest int64 / -1 wraps", L(INT64_MIN), L(-1), "int64 " + std::to_string(INT64_MIN), {}},
        {"real / 0 is IEEE", R(1), R(0), "real inf", {}},
        {"text / number is a real", S("9"), R(2), "real 4.5", {}},
        {"real / ptr refused", R(8), P(2), "real 8", {"invalid type for /= lhs=8 (type=0), rhs=0x2 (type=3)"}},
        {"int32 / ptr divides by the pointer", I(8), P(2), "real 4", {}},
        {"int64 / ptr refused", L(8), P(2), "int64 8", {"invalid type for /= lhs=8 (type=10), rhs=0x2 (type=3)"}},
    });
}

// a % b through the compound routine, as the game code's %= reaches it.
RValue* ModValue(RValue* result, const RValue* l, const RValue* r)
{
    RValue t;
    RValue_Copy(&t, l);
    RValue_ModAssign(&t, r);
    RValue_Copy(result, &t);
    RValue_Free(&t);
    return result;
}

TEST_F(OperatorTest, RemainderFollowsTheDividendsSign)
{
    RunTable(ModValue, {
        {"5.5 % 2", R(5.5), R(2), "real 1.5", {}},
        {"-5.5 % 2", R(-5.5), R(2), "real -1.5", {}},
        {"5.5 % -2", R(5.5), R(-2), "real 1.5", {}},
        {"real % 0 reported", R(5), R(0), "real nan", {kModByZero}},
        {"int32 -7 % 2", I(-7), I(2), "int32 -1", {}},
        {"int32 % int64 widens", I(-7), L(4), "int64 -3", {}},
        {"int32 % real", I(7), R(2.5), "real 2", {}},
        {"int32 % int32 zero", I(5), I(0), "real nan", {kModByZero}},
        {"int64 % int64 zero", L(5), L(0), "real nan", {kModByZero}},
        {"lowest int32 % -1", I(INT32_MIN), I(-1), "int32 0", {}},
        {"lowest int64 % -1", L(INT64_MIN), L(-1), "int64 0", {}},
        {"text % number", S("7"), R(4), "real 3", {}},
        {"int32 % ptr refused", I(7), P(2), "int32 7", {"invalid type for %= lhs=7 (type=7), rhs=0x2 (type=3)"}},
    });
    EXPECT_EQ(Show(*[] {
        static RValue out;
        RValue l = I32(7);
        return RValue_ModInt(&out, &l, 0);
    }()), "real nan");
}

TEST_F(OperatorTest, TypedFormsConvertTheirTypedSide)
{
    struct Typed {
        const char* name;
        std::function<RValue*(RValue*)> run;
        std::string expected;
    };
    const RValue two = I32(2), three = Real(3), flag = Bool(true), text = Str("ab");
    const std::vector<Typed> cases = {
        {"AddInt keeps int32", [&](RValue* o) { return RValue_AddInt(o, &two, 5); }, "int32 7"},
        {"AddReal cuts the real for int32", [&](RValue* o) { return RValue_AddReal(o, &two, 0.5); }, "real 2"},
        {"AddFloat widens", [&](RValue* o) { return RValue_AddFloat(o, &three, 0.5f); }, "real 3.5"},
        {"Int64Add", [&](RValue* o) { return RValue_Int64Add(o, 1LL << 40, &two); }, "int64 1099511627778"},
        {"IntAdd makes a real", [&](RValue* o) { return RValue_IntAdd(o, 1, &flag); }, "real 2"},
        {"RealAdd", [&](RValue* o) { return RValue_RealAdd(o, 0.5, &two); }, "real 2.5"},
        {"SubInt right is real", [&](RValue* o) { return RValue_SubInt(o, &two, 3); }, "real -1"},
        {"SubReal", [&](RValue* o) { return RValue_SubReal(o, &three, 0.5); }, "real 2.5"},
        {"IntSub", [&](RValue* o) { return RValue_IntSub(o, 10, &two); }, "real 8"},
        {"RealSub", [&](RValue* o) { return RValue_RealSub(o, 1.5, &three); }, "real -1.5"},
        {"MulInt right is real", [&](RValue* o) { return RValue_MulInt(o, &two, 3); }, "real 6"},
        {"MulReal", [&](RValue* o) { return RValue_MulReal(o, &three, 1.5); }, "real 4.5"},
        {"IntMul repeats text", [&](RValue* o) { return RValue_IntMul(o, 2, &text); }, "string abab"},
        {"RealMul", [&](RValue* o) { return RValue_RealMul(o, 2.0, &three); }, "real 6"},
        {"FloatMul", [&](RValue* o) { return RValue_FloatMul(o, 0.5f, &three); }, "real 1.5"},
        {"DivReal", [&](RValue* o) { return RValue_DivReal(o, &two, 4.0); }, "real 0.5"},
        {"RealDiv", [&](RValue* o) { return RValue_RealDiv(o, 1.0, &two); }, "real 0.5"},
        {"ModInt right is real", [&](RValue* o) { return RValue_ModInt(o, &two, 4); }, "real 2"},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.name);
        RValue out;
        EXPECT_EQ(c.run(&out), &out);
        EXPECT_EQ(Show(out), c.expected);
        RValue_Free(&out);
    }
    EXPECT_TRUE(ScriptErrors().empty());
    RValue t = text;
    RValue_Free(&t);
}

TEST_F(OperatorTest, CompoundAssignmentsChangeTheirLeftSide)
{
    RValue v = I32(2);
    RValue_AddAssignReal(&v, 0.5);
    EXPECT_EQ(Show(v), "real 2");
    v = I32(2);
    const RValue half = Real(0.5);
    RValue_AddAssign(&v, &half);
    EXPECT_EQ(Show(v), "real 2.5");
    v = L(-1)();
    RValue_AddAssignInt(&v, -1);
    EXPECT_EQ(Show(v), "int64 -2");

    RValue s = Str("ab");
    RValue_AddAssignString(&s, "cd");
    EXPECT_EQ(Show(s), "string abcd");
    RValue n = Real(1);
    RValue_AddAssignString(&n, "2");
    EXPECT_EQ(Show(n), "real 3");
    RValue_AddAssignInt(&s, 1);
    RValue five = Str("5");
    RValue_AddAssignInt(&five, 2);
    EXPECT_EQ(Show(five), "string 5");
    EXPECT_EQ(ScriptErrors(), (std::vector<std::string>{kAddNumberToString, kAddNumberToString}));
    RValue_Free(&s);
    RValue_Free(&five);
}

TEST_F(OperatorTest, PostfixStepsAnswerTheOldValue)
{
    struct Step {
        const char* name;
        Maker start;
        bool increment;
        std::string old, now;
    };
    const std::vector<Step> steps = {
        {"real ++", R(1.5), true, "real 1.5", "real 2.5"},
        {"bool --", B(true), false, "bool 1", "bool 0"},
        {"text ++ becomes real", S("4"), true, "string 4", "real 5"},
        {"int32 ++ wraps", I(INT32_MAX), true, "int32 2147483647", "int32 -2147483648"},
        {"int64 --", L(0), false, "int64 0", "int64 -1"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        RValue v = s.start(), old;
        EXPECT_EQ((s.increment ? RValue_PostIncrement : RValue_PostDecrement)(&v, &old), &old);
        EXPECT_EQ(Show(old), s.old);
        EXPECT_EQ(Show(v), s.now);
        RValue_Free(&old);
        RValue_Free(&v);
    }
    EXPECT_TRUE(ScriptErrors().empty());

    RValue u = Undef(), old;
    RValue_PostIncrement(&u, &old);
    EXPECT_EQ(ScriptErrors(), (std::vector<std::string>{"unable to add undefined to a string",
                                                        "unable to add undefined to a string",
                                                        "invalid type for ++ lhs= (type=5), rhs= (type=5)"}));
    EXPECT_EQ(Show(u), "undefined");
}

TEST_F(OperatorTest, ElementReadsReportBoundsAndNeverGrow)
{
    RValue a = Undef();
    for (int i = 0; i < 3; ++i) {
        RValue n = Real(i * 10);
        RValue_SetArrayElement(&a, &n, i * ARRAY_ROW_STRIDE);
    }
    RValue n = Real(25);
    RValue_SetArrayElement(&a, &n, 2 * ARRAY_ROW_STRIDE + 5);
    EXPECT_EQ(Show(*RValue_ArrayElement(&a, 2 * ARRAY_ROW_STRIDE + 5)), "real 25");
    EXPECT_TRUE(ScriptErrors().empty());

    EXPECT_EQ(Show(*RValue_ArrayElement(&a, 3 * ARRAY_ROW_STRIDE)), "undefined");
    EXPECT_EQ(Show(*RValue_ArrayElement(&a, ARRAY_ROW_STRIDE + 1)), "undefined");
    EXPECT_EQ(Show(*RValue_ArrayElement(&a, -1)), "undefined");
    EXPECT_EQ(ScriptErrors(), (std::vector<std::string>{"first index out of bounds request 3 maximum size is 3",
                                                        "second index out of bounds request 1,1 maximum size is 3",
                                                        "second index out of bounds request 0,-1 maximum size is 3"}));
    EXPECT_EQ(a.pArr->m_rowCount, 3);
    EXPECT_EQ(a.pArr->m_rows[1].length, 1);

    ScriptErrors().clear();
    RValue number = Real(4);
    EXPECT_EQ(RValue_ArrayElement(&number, 0), &number);
    EXPECT_EQ(ScriptErrors(), (std::vector<std::string>{"trying to index variable that is not an array"}));

    // Self-assignment and assignment over another reference keep the array.
    ArrayRef* array = a.pArr;
    const int32_t count = array->m_refCount.load();
    RValue_Assign(&a, &a);
    RValue other;
    RValue_Copy(&other, &a);
    RValue_Assign(&other, &a);
    EXPECT_EQ(array->m_refCount.load(), count + 1);
    RValue_Free(&other);
    EXPECT_EQ(array->m_refCount.load(), count);
    EXPECT_EQ(Show(*RValue_ArrayElement(&a, 2 * ARRAY_ROW_STRIDE + 5)), "real 25");
    RValue_Free(&a);
}

TEST_F(OperatorTest, TextBuilderGrowsByHalfAgain)
{
    struct Growth {
        const char* name;
        int32_t capacity, length;
        const char* text;
        int32_t capacityAfter;
    };
    const std::vector<Growth> table = {
        {"empty builder: (n + 1) * 3 / 2", 0, 0, "abcd", 7},
        {"room enough: no growth", 16, 3, "abcd", 16},
        {"capacity * 3 / 2 suffices", 8, 3, "abcd", 12},
        {"raised to (length + n + 1) * 3 / 2", 4, 3, "abcdefghij", 21},
    };
    for (const Growth& g : table) {
        SCOPED_TRACE(g.name);
        StringBuilder b;
        if (g.capacity) {
            b.text = static_cast<char*>(LX_ALLOC(static_cast<size_t>(g.capacity)));
            memset(b.text, 'x', static_cast<size_t>(g.length));
            b.capacity = g.capacity;
            b.length = g.length;
        }
        RValue v = Str(g.text);
        StringBuilder_AppendValue(&b, &v);
        EXPECT_EQ(b.capacity, g.capacityAfter);
        EXPECT_EQ(std::string(b.text), std::string(static_cast<size_t>(g.length), 'x') + g.text);
        StringBuilder_Free(&b);
        RValue_Free(&v);
    }
    StringBuilder b;
    RValue u = Undef();
    StringBuilder_AppendValue(&b, &u);
    EXPECT_EQ(b.length, 0);
    EXPECT_EQ(ScriptErrors(), (std::vector<std::string>{"unable to add undefined to a string"}));
}

TEST_F(OperatorTest, NumericOperationsAllocateNothing)
{
    const int64_t bytes = MemoryManager::BytesInUse();
    const int32_t blocks = MemoryManager::BlockCount();
    const int64_t arrays = Array_MemoryRequestCount();
    const std::vector<std::pair<Maker, Maker>> pairs = {{R(3), I(2)}, {I(7), I(2)}, {L(9), R(2)}, {B(true), L(3)}};
    for (const auto& [left, right] : pairs) {
        for (BinaryOp op : {RValue_Add, RValue_Sub, RValue_Mul, RValue_Div, ModValue}) {
            RValue l = left(), r = right(), out;
            op(&out, &l, &r);
        }
        RValue v = left(), old;
        RValue_PostIncrement(&v, &old);
    }
    EXPECT_EQ(MemoryManager::BytesInUse(), bytes);
    EXPECT_EQ(MemoryManager::BlockCount(), blocks);
    EXPECT_EQ(Array_MemoryRequestCount(), arrays);
}

}  // namespace
