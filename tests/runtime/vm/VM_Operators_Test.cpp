// The operator instructions run through the interpreter: each row pushes
// its operands (typed constants, or whole values handed in as arguments),
// runs one instruction as the pre-decoder chose its handler, and checks the
// result item or the error text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Interpreter_Fixture.h"
#include "runtime/Array_Ref.h"
#include "runtime/Object_Base.h"
#include "runtime/Value_Convert.h"
#include "runtime/object/JS_Exception.h"
#include "runtime/object/JS_Object.h"
#include "support/Ordinary_Objects.h"

using namespace vmtest;

namespace {

const std::string L0 = "$=100000$ #-7";

// An operand: how it is pushed and its declared type suffix; whole values
// travel as arguments of the entry.
struct Operand {
    std::string push;
    std::string type;
    RValue value;
    bool isValue = false;
};

Operand D(double d)
{
    char b[64];
    snprintf(b, sizeof b, "%.17g", d);
    return {std::string("push.d ") + b, "d", {}, false};
}
Operand F(double f) { return {"push.f " + std::to_string(f), "f", {}, false}; }
Operand I(int32_t i) { return {"push.i " + std::to_string(i), "i", {}, false}; }
Operand Lg(int64_t l) { return {"push.l " + std::to_string(l), "l", {}, false}; }
Operand B(int32_t b) { return {"push.b " + std::to_string(b), "b", {}, false}; }
Operand S(const char* text) { return {std::string("push.s \"") + text + "\"", "s", {}, false}; }
// No operand bytes at all: the declared marker type 8 (an unset value for
// the object runtime's rules).
Operand None() { return {"", "~", {}, false}; }
Operand V(RValue v) { return {"", "v", v, true}; }
Operand VReal(double d)
{
    RValue v;
    RValue_InitReal(&v, d);
    return V(v);
}
Operand VBool(bool b)
{
    RValue v;
    RValue_InitBool(&v, b);
    return V(v);
}
Operand VInt32(int32_t i)
{
    RValue v;
    RValue_InitInt32(&v, i);
    return V(v);
}
Operand VInt64(int64_t i)
{
    RValue v;
    RValue_InitInt64(&v, i);
    return V(v);
}
Operand VString(const char* t)
{
    RValue v;
    RValue_InitString(&v, t);
    v.flags = 0;
    return V(v);
}
Operand VUndefined()
{
    RValue v;
    RValue_SetUndefined(&v);
    return V(v);
}

// What a row expects: an error text, or a result of the given stack type
// ('d', 'i', 'l', 'b', 's', or 'v' for a whole value of `kind`).
struct Expect {
    char type = 0;
    double value = 0;
    std::string text;
    uint32_t kind = VALUE_REAL;
    std::string error;
    int64_t whole = 0;   // 64-bit integer results, exactly
};
Expect Real(double d) { return {'d', d, "", VALUE_REAL, "", 0}; }
Expect Int(int32_t i) { return {'i', (double)i, "", VALUE_REAL, ""}; }
Expect Long(int64_t l) { return {'l', (double)l, "", VALUE_INT64, "", l}; }
Expect Bool(bool b) { return {'b', b ? 1.0 : 0.0, "", VALUE_BOOL, ""}; }
Expect Text(const char* t) { return {'s', 0, t, VALUE_STRING, ""}; }
Expect Value(uint32_t kind, double d) { return {'v', d, "", kind, ""}; }
Expect ValueText(const char* t) { return {'v', 0, t, VALUE_STRING, ""}; }
Expect Error(const char* e) { return {0, 0, "", 0, e}; }

struct Row {
    std::string instruction;   // "add", "set %3", "shr %128"
    Operand left, right;
    Expect expect;
};

class VMOperatorsTest : public VMFixture {
protected:
    void TearDown() override
    {
        JS_ExceptionReset();
        VMFixture::TearDown();
    }

    // push left, push right, "op.<right>.<left> attributes" (one-operand
    // instructions "op.<t>.<t>"), then the result
    // stored into a local of its own type and pushed back as a whole value.
    static std::string Source(const std::string& instruction, const Operand& left, const Operand& right,
                              char resultType, std::vector<RValue>& args)
    {
        std::string src;
        for (const Operand* o : {&left, &right}) {
            if (o->isValue) {
                src += "push.v $=" + std::to_string(args.size()) + "$ #-13\n";
                args.push_back(o->value);
            } else if (!o->push.empty()) {
                src += o->push + "\n";
            }
        }
        const size_t space = instruction.find(' ');
        const std::string name = instruction.substr(0, space);
        const std::string attributes = space == std::string::npos ? "" : instruction.substr(space);
        // One-operand instructions name the operand's type twice.
        src += name + "." + right.type + "." + (left.type.empty() ? right.type : left.type) + attributes + "\n";
        if (resultType && resultType != 'v') {
            src += std::string("pop.v.") + resultType + " " + L0 + "\npush.v " + L0 + "\n";
        }
        return src;
    }

    void Check(const Row& row)
    {
        ScriptErrors().clear();
        std::vector<RValue> args;
        const std::string src = Source(row.instruction, row.left, row.right, row.expect.type, args);
        RValue r = Run(Make("unit", src), nullptr, args);
        const Expect& e = row.expect;
        if (!e.error.empty()) {
            ASSERT_FALSE(ScriptErrors().empty()) << src;
            EXPECT_EQ(ScriptErrors()[0], e.error) << src;
            RValue_Free(&r);
            return;
        }
        EXPECT_TRUE(ScriptErrors().empty()) << src << (ScriptErrors().empty() ? "" : ScriptErrors()[0]);
        const uint32_t kind = e.type == 'v' ? e.kind : e.type == 'l' ? VALUE_INT64 : e.type == 'b' ? VALUE_BOOL
                              : e.type == 's'                        ? VALUE_STRING
                                                                     : VALUE_REAL;
        EXPECT_EQ(r.Kind(), kind) << src;
        if (kind == VALUE_STRING) {
            const char* t = RValue_GetStringText(&r);
            EXPECT_STREQ(t ? t : "", e.text.c_str()) << src;
        } else if (kind == VALUE_INT64) {
            EXPECT_EQ(r.v64, e.type == 'l' ? e.whole : (int64_t)e.value) << src;
        } else if (kind == VALUE_INT32) {
            EXPECT_EQ(r.v32, (int32_t)e.value) << src;
        } else if (std::isnan(e.value)) {
            EXPECT_TRUE(std::isnan(r.val)) << src;
        } else {
            EXPECT_EQ(r.val, e.value) << src;
        }
        RValue_Free(&r);
    }

    void CheckAll(const std::vector<Row>& rows)
    {
        for (const Row& row : rows) Check(row);
    }
};

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST_F(VMOperatorsTest, AdditionWidensMixedPairsAndJoinsStrings)
{
    CheckAll({
        {"add", D(2.5), D(4), Real(6.5)},
        {"add", D(1.5), I(2), Real(3.5)},
        {"add", I(2), Lg(5000000000), Long(5000000002)},
        {"add", Lg(3), I(-4), Long(-1)},
        {"add", I(2147483647), I(1), Int(-2147483648)},
        // Declared 55: the number 1 and the text 2 give the number 3 in a
        // whole value; with the sides swapped the pair has no operation.
        {"add", VReal(1), VString("2"), Value(VALUE_REAL, 3)},
        {"add", VString("2"), VReal(1), Error("DoAdd :: Execution Error")},
        // A numeric text on the right adds its integer part only.
        {"add", VReal(2.5), VString("2.9"), Value(VALUE_REAL, 4.5)},
        {"add", VInt32(7), VString("5.9"), Value(VALUE_INT32, 12)},
        {"add", VInt32(7), VInt32(8), Value(VALUE_INT32, 15)},
        {"add", VInt64(1), VReal(2), Value(VALUE_REAL, 3)},
        {"add", VBool(true), VReal(2), Value(VALUE_REAL, 3)},
        {"add", S("ab"), S("cd"), Text("abcd")},
        {"add", VString("ab"), S("cd"), ValueText("abcd")},
        {"add", S(""), S(""), Text("")},
        {"add", VString("ab"), VString("cd"), ValueText("abcd")},
        // Text added to a 64-bit integer goes through the 32-bit reading.
        {"add", Lg(1), S("3000000000"), Long(2147483648LL)},
        {"add", D(1), F(2), Error("DoAdd :: Execution Error")},
        {"add", D(1), B(1), Error("DoAdd :: Execution Error")},
        {"add", VReal(1), VString("x"), Error("unable to convert string \"x\" to float")},
        {"add", VUndefined(), VReal(1), Error("DoAdd :2: undefined value")},
    });
}

TEST_F(VMOperatorsTest, ConcatenationReleasesBothOperandStrings)
{
    RValue a, b;
    RValue_InitString(&a, "ab");
    RValue_InitString(&b, "cd");
    a.flags = b.flags = 0;
    StringRef *ra = a.pStr, *rb = b.pStr;
    ra->Inc();
    rb->Inc();
    std::vector<RValue> args;
    const std::string src = Source("add", V(a), V(b), 'v', args);
    RValue r = Run(Make("unit", src), nullptr, args);
    ASSERT_EQ(r.Kind(), (uint32_t)VALUE_STRING) << (ScriptErrors().empty() ? "" : ScriptErrors()[0]);
    EXPECT_STREQ(RValue_GetStringText(&r), "abcd");
    EXPECT_EQ(r.pStr->m_length, 4u);
    EXPECT_EQ(r.pStr->m_charLength, 4);
    // Only the references this test kept are left.
    EXPECT_EQ(ra->m_refCount.load(), 1);
    EXPECT_EQ(rb->m_refCount.load(), 1);
    ra->Release();
    rb->Release();
    RValue_Free(&r);
}

TEST_F(VMOperatorsTest, JoinedAndRepeatedTextsKnowTheirCharacters)
{
    // Character count and the ASCII flag of a result, whichever handler the
    // pre-decoder chose (string items, string values, repetition).
    struct Case {
        Row row;
        int32_t chars;
        bool ascii;
    };
    const Case cases[] = {
        {{"add", S("\xC3\xA9"), S("ab"), {}}, 3, false},
        {{"add", VString("ab"), VString("\xC3\xA9\xC3\xA9"), {}}, 4, false},
        {{"add", VString("ab"), VString("cd"), {}}, 4, true},
        {{"mul", VReal(3), VString("\xC3\xA9"), {}}, 3, false},
    };
    for (const Case& c : cases) {
        std::vector<RValue> args;
        const std::string src = Source(c.row.instruction, c.row.left, c.row.right, c.row.left.type == "s" ? 's' : 'v', args);
        RValue r = Run(Make("unit", src), nullptr, args);
        ASSERT_EQ(r.Kind(), (uint32_t)VALUE_STRING) << src;
        EXPECT_EQ(r.pStr->m_charLength, c.chars) << src;
        EXPECT_EQ(r.pStr->m_isAscii, c.ascii) << src;
        RValue_Free(&r);
    }
}

TEST_F(VMOperatorsTest, SubtractionMultiplicationAndStringRepetition)
{
    CheckAll({
        {"sub", D(5), D(7.5), Real(-2.5)},
        {"sub", I(-2147483648), I(1), Int(2147483647)},
        {"sub", Lg(10), I(3), Long(7)},
        {"sub", VString("12"), VReal(2), Value(VALUE_REAL, 10)},
        {"sub", VString("x"), VReal(2), Error("DoSub :: Execution Engine - Cannot operate on string type")},
        {"sub", S("7"), S("2"), Error("DoSub:: Execution Error")},
        {"sub", VReal(1), V([] {
             RValue v;
             v.pArr = ArrayRef_Create(nullptr);
             v.flags = 0;
             v.kind = VALUE_ARRAY;
             return v;
         }()), Error("DoSub :1: illegal array use")},
        {"mul", D(3), D(2.5), Real(7.5)},
        {"mul", I(65536), I(65536), Int(0)},
        {"mul", VReal(3), VString("ab"), ValueText("ababab")},
        {"mul", VInt32(2), VString("xyz"), ValueText("xyzxyz")},
        {"mul", VReal(0), VString("ab"), ValueText("")},
        {"mul", VReal(-2), VString("ab"), ValueText("")},
        {"mul", VString("ab"), VReal(3), Error("DoMul :: Execution Error")},
        // The declared pair 06 has no place of its own.
        {"mul", D(3), S("ab"), Error("DoMul :: Execution Error")},
        {"mul", VUndefined(), VReal(1), Error("undefined value")},
    });
}

TEST_F(VMOperatorsTest, MultiplyNamesNoOperandInItsErrors)
{
    RValue array;
    array.pArr = ArrayRef_Create(nullptr);
    array.flags = 0;
    array.kind = VALUE_ARRAY;
    RValue copy;
    RValue_Copy(&copy, &array);
    CheckAll({
        {"mul", V(array), VReal(2), Error("Variable is malformed")},
        {"mul", VReal(2), V(copy), Error("illegal array use")},
    });
}

TEST_F(VMOperatorsTest, RepetitionRefusesATextTooLongForAString)
{
    // 3 bytes x 2^31 - 1 copies would wrap a 32-bit size into a short
    // allocation: the size is worked out wide and refused.
    Check({"mul", VInt32(2147483647), VString("abc"),
           Error("DoMul :: the repeated text would be 6442450941 bytes, more than a string holds")});
    Check({"mul", VReal(2147483648.0 * 4), VString("ab"),
           Error("DoMul :: the repeated text would be 4294967294 bytes, more than a string holds")});
}

TEST_F(VMOperatorsTest, DivisionRemainderAndModulo)
{
    CheckAll({
        {"div", D(1), D(0), Real(kInf)},
        {"div", D(7), I(2), Real(3.5)},
        {"div", I(7), I(2), Int(3)},
        {"div", I(-7), I(2), Int(-3)},
        {"div", I(1), I(0), Error("DoDiv :: Divide by zero")},
        {"div", Lg(1), I(0), Error("DoDiv :: Divide by zero")},
        {"div", I(-2147483648), I(-1), Int(-2147483648)},
        {"div", VReal(1), VString("x"), Error("DoDiv :1: Execution Engine - Cannot operate on string type")},
        {"div", VString("x"), VReal(1), Error("DoDiv :: Execution Engine - Cannot operate on string type")},
        {"rem", D(7), D(2), Real(3)},
        {"rem", D(-7), D(2), Real(-3)},
        {"rem", D(7.9), D(2.9), Real(3)},
        {"rem", D(7), D(0.5), Error("DoRem :: Divide by zero")},
        {"rem", D(7), D(-0.99), Error("DoRem :: Divide by zero")},
        {"rem", I(7), I(0), Error("DoRem :: Divide by zero")},
        {"rem", I(7), I(2), Int(3)},
        {"rem", D(7), Lg(2), Long(3)},
        {"rem", VReal(1), VString("y"), Error("DoRem :1: Execution Engine - Cannot operate on string type")},
        {"mod", I(-7), I(3), Int(-1)},
        {"mod", D(-7), D(3), Real(-1)},
        {"mod", D(5.5), D(2), Real(1.5)},
        {"mod", D(5), D(1e-11), Error("DoMod :: Divide by zero")},
        {"mod", I(5), I(0), Error("DoMod :: Divide by zero")},
        {"mod", Lg(5), Lg(0), Error("DoMod :: Divide by zero")},
        {"mod", I(-2147483648), I(-1), Int(0)},
        {"mod", VReal(5), VString("x"), Error("DoMod :: Execution Engine - Cannot operate on string type")},
        {"mod", VReal(5), VUndefined(), Error("DoMod :1: undefined value")},
    });
}

TEST_F(VMOperatorsTest, NegationChangesTheItemInPlace)
{
    CheckAll({
        {"neg", {}, D(2.5), Real(-2.5)},
        {"neg", {}, I(-2147483648), Int(-2147483648)},
        {"neg", {}, Lg(5), Long(-5)},
        {"neg", {}, B(1), Int(-1)},
        // A boolean value stays a boolean whose payload is -1.
        {"neg", {}, VBool(true), Value(VALUE_BOOL, -1)},
        {"neg", {}, VInt32(4), Value(VALUE_INT32, -4)},
        {"neg", {}, VString("12"), Value(VALUE_REAL, -12)},
        {"neg", {}, VString("x"), Error("DoNeg :: Execution Engine - Cannot operate on string type")},
        {"neg", {}, VUndefined(), Error("DoNeg :1: undefined value")},
        // A text item becomes a whole number value ending where it ended.
        {"neg", {}, S("5"), Value(VALUE_REAL, -5)},
        {"neg", {}, S("x"), Error("DoNeg :: Execution Engine - Cannot operate on string type")},
    });
}

TEST_F(VMOperatorsTest, NegatedTextItemMovesTheStackPointerByItsGrowth)
{
    // Below the negated text lies a real that must survive: the 8-byte
    // item became a 16-byte value over the same end.
    RValue top = Run("push.d 41\npush.s \"5\"\nneg.s.s\npop.v.v " + L0 + "\npush.d 1\nadd.d.d\nconv.d.v\n");
    EXPECT_TRUE(ScriptErrors().empty());
    EXPECT_EQ(top.Kind(), (uint32_t)VALUE_REAL);
    EXPECT_EQ(top.val, 42);
}

TEST_F(VMOperatorsTest, BitwiseOperationsTruncateRealsFirst)
{
    CheckAll({
        {"and", D(6), D(3), Real(2)},
        {"and", D(6.9), D(3.9), Real(2)},
        {"xor", D(-1), I(0), Real(-1)},
        {"and", B(1), B(0), Bool(false)},
        {"or", B(1), B(0), Bool(true)},
        {"xor", B(1), B(0), Bool(true)},
        {"xor", B(1), B(1), Bool(false)},
        // A real beside a stack boolean (declared with a whole value, as the
        // declared pair 04 has no place).
        {"or", VReal(4), B(1), Value(VALUE_REAL, 5)},
        {"or", VReal(4), B(2), Value(VALUE_REAL, 4)},
        {"and", VReal(7), B(1), Value(VALUE_REAL, 1)},
        {"or", B(1), VReal(4), Value(VALUE_REAL, 5)},
        {"and", D(7), B(1), Error("DoAnd :: Execution Error")},
        {"xor", VReal(7), B(1), Error("DoXor :: Execution Error")},
        {"and", I(12), I(10), Int(8)},
        {"or", Lg(1LL << 40), I(1), Long((1LL << 40) + 1)},
        {"xor", VString("x"), VReal(1), Error("DoXor :: Execution Engine - Cannot operate on string type")},
        {"and", VString("6"), VReal(3), Value(VALUE_REAL, 2)},
        {"or", VReal(1), VUndefined(), Error("DoOr :1: undefined value")},
    });
}

TEST_F(VMOperatorsTest, ShiftsCountModuloTheirWidth)
{
    CheckAll({
        {"shl", D(1), D(40), Real(1099511627776.0)},
        {"shl", I(1), I(40), Int(256)},
        {"shl", Lg(1), Lg(64), Long(0)},
        {"shl", Lg(1), Lg(256), Long(1)},
        {"shl", Lg(1), Lg(63), Long(INT64_MIN)},
        {"shr", I(-8), I(1), Int(-4)},
        // The unsigned flag clears only the sign bit of the result.
        {"shr %128", I(-8), I(1), Int(2147483644)},
        {"shr %128", I(-8), I(2), Int(0x7FFFFFFE)},
        {"shr %128", Lg(-8), Lg(1), Long(INT64_MAX - 3)},
        {"shr", Lg(-8), Lg(100), Long(-1)},
        // A negative real shifted right reads its result as unsigned.
        {"shr", D(-8), D(1), Real(18446744073709551616.0)},
        {"shr", I(-8), D(1), Real(4294967292.0)},
        {"shl", VReal(1), VUndefined(), Error("DoShl :: undefined value")},
        {"shl", VUndefined(), VReal(1), Error("DoShl :2: undefined value")},
        {"shr", VReal(1), VUndefined(), Error("DoShr :1: undefined value")},
        {"shl", S("x"), D(1), Error("DoShl :: Execution Engine - Cannot operate on string type")},
    });
}

TEST_F(VMOperatorsTest, NotInvertsByType)
{
    CheckAll({
        {"not", {}, B(5), Int(0)},
        {"not", {}, B(0), Int(1)},
        {"not", {}, I(0), Int(-1)},
        {"not", {}, D(5.7), Real(-6)},
        {"not", {}, Lg(0), Long(-1)},
        {"not", {}, VInt32(0), Value(VALUE_INT32, -1)},
        {"not", {}, VString("3"), Value(VALUE_REAL, -4)},
        {"not", {}, S("3"), Value(VALUE_REAL, -4)},
        {"not", {}, VString("x"), Error("DoNot :: Execution Engine - Cannot operate on string type")},
        {"not", {}, VUndefined(), Error("DoNot :: Malformed variable")},
    });
}

TEST_F(VMOperatorsTest, TypedComparisonsUseTheMathEpsilonForReals)
{
    CheckAll({
        {"set %3", D(0.1 + 0.2), D(0.3), Int(1)},
        {"set %1", D(1), D(1 + 1e-11), Int(0)},
        {"set %4", D(kNaN), D(kNaN), Int(0)},
        {"set %3", D(kNaN), D(kNaN), Int(0)},
        // A real beside a stack boolean: the difference truncates first.
        {"set %3", D(0.5), B(1), Int(1)},
        {"set %6", D(1.5), B(1), Int(0)},
        {"set %1", VString("10"), VReal(9), Int(0)},
        {"set %3", VString("abc"), VReal(0), Int(0)},
        {"set %4", VString("abc"), VReal(0), Int(1)},
        {"set %1", VString("abc"), VReal(0), Error("unable to convert string \"abc\" to float")},
        {"set %1", S("abc"), S("abd"), Int(1)},
        {"set %3", S(""), S(""), Int(1)},
        {"set %5", S("b"), S("abc"), Int(1)},
        {"set %3", VUndefined(), VUndefined(), Int(1)},
        {"set %3", VUndefined(), VReal(0), Int(0)},
        {"set %4", VUndefined(), VReal(0), Int(1)},
        {"set %2", I(3), I(3), Int(1)},
        {"set %1", Lg(-5), I(3), Int(1)},
        // An int64 beside numeric text reads the text by the real
        // conversion.
        {"set %6", Lg(3000000000LL), S("2999999999"), Int(1)},
        {"set %3", VReal(1), F(1), Int(0)},
        {"set %4", VReal(1), F(1), Int(1)},
    });
}

TEST_F(VMOperatorsTest, EpsilonFollowsTheSettingAndNullStringsAreEmpty)
{
    const double saved = g_MathEpsilon;
    g_MathEpsilon = 0.5;
    Check({"set %3", D(1), D(1.4), Int(1)});
    g_MathEpsilon = saved;
    Check({"set %3", D(1), D(1.4), Int(0)});
    // A null string reference (an empty entry of the string table) equals
    // the empty text.
    RValue empty;
    empty.pStr = nullptr;
    empty.flags = 0;
    empty.kind = VALUE_STRING;
    Check({"set %3", V(empty), S(""), Int(1)});
}

TEST_F(VMOperatorsTest, ArraysAndObjectsCompareByTheirWholePointer)
{
    RValue a;
    a.pArr = ArrayRef_Create(nullptr);
    a.flags = 0;
    a.kind = VALUE_ARRAY;
    RValue same, other;
    RValue_Copy(&same, &a);
    other.pArr = ArrayRef_Create(nullptr);
    other.flags = 0;
    other.kind = VALUE_ARRAY;
    RValue otherCopy;
    RValue_Copy(&otherCopy, &a);
    Check({"set %3", V(a), V(same), Int(1)});
    Check({"set %3", V(otherCopy), V(other), Int(0)});
    // Two pointers whose addresses share their low 32 bits are still two.
    RValue p1, p2;
    RValue_InitPtr(&p1, reinterpret_cast<void*>(uintptr_t(0x100000040)));
    RValue_InitPtr(&p2, reinterpret_cast<void*>(uintptr_t(0x200000040)));
    Check({"set %3", V(p1), V(p2), Int(0)});
    Check({"set %4", V(p1), V(p2), Int(1)});
    Check({"set %3", V(p1), V(p1), Int(1)});
}

TEST_F(VMOperatorsTest, ConversionTable)
{
    CheckAll({
        {"conv", {"", "i", {}, false}, D(2.7), Int(2)},
        {"conv", {"", "b", {}, false}, D(2.7), Int(1)},
        {"conv", {"", "b", {}, false}, D(0.5), Int(0)},
        {"conv", {"", "l", {}, false}, D(-3.5), Long(-3)},
        // A float to a real drops its fraction; to a whole value it widens.
        {"conv", {"", "d", {}, false}, F(2.7), Real(2)},
        {"conv", {"", "v", {}, false}, F(2.7), Value(VALUE_REAL, (double)2.7f)},
        {"conv", {"", "s", {}, false}, I(7), Text("7")},
        {"conv", {"", "s", {}, false}, B(1), Text("true")},
        {"conv", {"", "s", {}, false}, D(0.1), Text("0.1")},
        {"conv", {"", "s", {}, false}, Lg(5000000000LL), Text("5000000000")},
        {"conv", {"", "v", {}, false}, Lg(5), Value(VALUE_INT64, 5)},
        {"conv", {"", "v", {}, false}, B(1), Value(VALUE_BOOL, 1)},
        {"conv", {"", "d", {}, false}, S("2.5x"), Real(2.5)},
        {"conv", {"", "i", {}, false}, S("12"), Int(12)},
        {"conv", {"", "v", {}, false}, S("hi"), ValueText("hi")},
        {"conv", {"", "d", {}, false}, S("x"), Error("unable to convert string \"x\" to float")},
        {"conv", {"", "b", {}, false}, VUndefined(), Int(0)},
        {"conv", {"", "d", {}, false}, VUndefined(), Error("DoConv :1: illegal undefined/null use")},
        {"conv", {"", "v", {}, false}, VInt32(4), Value(VALUE_REAL, 4)},
        {"conv", {"", "v", {}, false}, VBool(true), Value(VALUE_REAL, 1)},
        {"conv", {"", "v", {}, false}, VInt64(9), Value(VALUE_INT64, 9)},
        {"conv", {"", "e", {}, false}, D(1), Error("DoConv :: Execution Error")},
    });
}

// ---------------------------------------------------------------- object-runtime rules

class VMObjectRulesTest : public VMOperatorsTest {
protected:
    void CheckThrow(const Row& row, const char* message)
    {
        ScriptErrors().clear();
        std::vector<RValue> args;
        const std::string src = Source(row.instruction, row.left, row.right, 0, args);
        RValue r = Run(Make("unit", src), nullptr, args);
        EXPECT_STREQ(ordinary::LastThrown(), message) << row.instruction;
        RValue_Free(&r);
        JS_ExceptionReset();
    }
    OrdinaryObjects m_objects;
};

TEST_F(VMObjectRulesTest, ArithmeticConvertsThroughTheObjectRuntime)
{
    CheckAll({
        {"add %1", VString("a"), VReal(1), ValueText("a1")},
        {"add %1", VReal(1), VReal(2), Value(VALUE_REAL, 3)},
        {"add %2", VString("2"), VReal(1), Value(VALUE_REAL, 3)},
        {"sub %1", VString("5"), D(1), Value(VALUE_REAL, 4)},
        {"mul %1", D(2), VString("4"), Value(VALUE_REAL, 8)},
        {"div %1", D(1), D(0), Value(VALUE_REAL, kInf)},
        {"mod %1", D(5), D(kInf), Value(VALUE_REAL, 5)},
        {"mod %1", D(5), D(0), Value(VALUE_REAL, kNaN)},
        {"mod %1", D(0), D(3), Value(VALUE_REAL, 0)},
        {"mod %1", D(-7), D(3), Value(VALUE_REAL, -1)},
        {"neg %2", {}, VString("3"), Value(VALUE_REAL, 3)},
        {"neg %1", {}, VString("3"), Value(VALUE_REAL, -3)},
        // The logic forms work on 32-bit integers.
        {"shr %129", D(-1), D(0), Value(VALUE_REAL, 4294967295.0)},
        {"shr %1", D(-1), D(0), Value(VALUE_REAL, -1)},
        {"shl %1", D(1), D(33), Value(VALUE_REAL, 2)},
        {"and %1", D(4294967295.0), D(3), Value(VALUE_REAL, 3)},
        {"not %1", {}, S(""), Int(1)},
        {"not %2", {}, D(0), Value(VALUE_REAL, -1)},
        {"conv %1", {"", "b", {}, false}, VString("x"), Int(1)},
        {"conv %2", {"", "v", {}, false}, VString("12"), Value(VALUE_REAL, 12)},
    });
}

TEST_F(VMObjectRulesTest, ComparisonsOfTheObjectRuntime)
{
    CheckAll({
        {"set %7", D(1), D(kNaN), Int(0)},
        {"set %10", D(1), D(kNaN), Int(0)},
        {"set %7", VString("a"), VString("b"), Int(1)},
        {"set %8", D(2), D(1), Int(1)},
        {"set %9", D(2), D(1), Int(0)},
        {"set %10", D(2), D(2), Int(1)},
        {"set %12", VString("1"), D(1), Int(1)},
        {"set %13", VString("1"), D(1), Int(0)},
        {"set %14", VString("1"), D(1), Int(0)},
        {"set %15", VString("1"), D(1), Int(1)},
        {"set %12", VUndefined(), D(0), Int(0)},
    });
}

TEST_F(VMObjectRulesTest, InLooksThePropertyUpAlongTheChain)
{
    TRObjectBase* proto = JS_NewOrdinaryObject();
    proto->AddStringProperty("inherited", "x", 7);
    TRObjectBase* o = JS_NewOrdinaryObject();
    o->m_prototype = proto;
    o->AddStringProperty("own", "y", 7);
    RValue ov = ordinary::ObjectValue(o);
    Check({"set %11", VString("own"), V(ov), Int(1)});
    Check({"set %11", VString("inherited"), V(ov), Int(1)});
    Check({"set %11", VString("missing"), V(ov), Int(0)});
    CheckThrow({"set %11", VString("own"), D(5), {}}, "right-hand side of in operator must be an object");
}

TEST_F(VMObjectRulesTest, UnsetOperandsRaiseReferenceErrors)
{
    struct Case {
        Row row;
        const char* message;
    };
    const Case cases[] = {
        {{"add %1", None(), D(1), {}}, "could not find variable before '+' operator"},
        {{"add %1", D(1), None(), {}}, "could not find variable after '+' operator"},
        {{"add %2", D(1), None(), {}}, "could not find variable after '+'"},
        {{"sub %1", None(), D(1), {}}, "could not find variable before '-'"},
        {{"mul %1", D(1), None(), {}}, "could not find lhs variable on multiply"},
        {{"and %1", None(), D(1), {}}, "could not find variable before '&'"},
        {{"or %1", D(1), None(), {}}, "could not find variable after '|'"},
        {{"shr %1", D(1), None(), {}}, "could not find variable after '>>'"},
        {{"set %7", None(), D(1), {}}, "could not find lhs variable on assignment"},
        {{"set %14", D(1), None(), {}}, "could not find variable after '==='/'!=='"},
        {{"neg %1", {}, None(), {}}, "could not find lhs variable in unary-"},
        {{"not %1", {}, None(), {}}, "could not find lhs variable in logical not"},
        {{"conv %2", {"", "v", {}, false}, None(), {}}, "could not find lhs variable on conv"},
    };
    for (const Case& c : cases) CheckThrow(c.row, c.message);
}

}  // namespace
