// Number: the constructor and its constants, the wrapper objects ToObject
// makes, radix toString, the fixed, exponential and precision forms with
// their accepted ranges, and the radix digit routines.
#include "js/JS_Number.h"

#include <bit>
#include <cmath>

#include "Js_Library.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Convert.h"

using namespace testvalue;

namespace {

struct NumberTest : JsLibraryTest {
    // A constructor's "prototype" lives in its slot 0.
    static TRObjectBase* Prototype(TRObjectBase* constructor)
    {
        RValue* slot = constructor ? constructor->SlotByIndex(0) : nullptr;
        return slot && slot->Kind() == VALUE_OBJECT ? slot->pObj : nullptr;
    }
    // this.method(args) on a Number object holding the value; the text
    // result, or "throws: <kind>: <message>".
    std::string Call(double value, const char* method, std::vector<RValue> args = {})
    {
        ClearThrown();
        RValue r = Method(JS_NewNumberObject(value), method, std::move(args));
        if (g_JSException.pendingFlag) return "throws: " + ThrownKind() + ": " + Thrown();
        std::string text = Text(r);
        RValue_Free(&r);
        return text;
    }
};

TEST_F(NumberTest, ConstructorSitsOnObjectPrototypeWithLengthZeroAndConstants)
{
    TRObjectBase* number = GetObject(Global(), "Number");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(JS_FunctionLength(number), 0);
    EXPECT_EQ(number->m_prototype, g_JSLibraryObjects.objectPrototype);
    RValue call = Get(number, "call");
    EXPECT_EQ(call.Kind(), uint32_t(VALUE_UNSET)) << "call is not reachable";
    const struct {
        const char* name;
        uint64_t bits;
    } constants[] = {{"MAX_VALUE", 0x7FEFFFFFFFFFFFFFull}, {"MIN_VALUE", 1},
                     {"NaN", 0x7FFFFFFFFFFFFFFFull},       {"NEGATIVE_INFINITY", 0xFFF0000000000000ull},
                     {"POSITIVE_INFINITY", 0x7FF0000000000000ull}};
    for (const auto& c : constants) EXPECT_EQ(std::bit_cast<uint64_t>(Number(number, c.name)), c.bits) << c.name;
    TRObjectBase* proto = Prototype(number);
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(GetObject(proto, "constructor"), number);
    EXPECT_EQ(Number(proto, "[[PrimitiveValue]]"), 0);
}

TEST_F(NumberTest, CallConvertsAndConstructWraps)
{
    TRObjectBase* number = GetObject(Global(), "Number");
    RValue r;
    RValue_SetUndefined(&r);
    JS_NumberCall(r, nullptr, nullptr, 0, nullptr);
    EXPECT_TRUE(r.Kind() == VALUE_REAL && r.val == 0 && !std::signbit(r.val));
    std::vector<RValue> args = {Str(" 12 ")};
    JS_NumberCall(r, nullptr, nullptr, 1, args.data());
    EXPECT_EQ(r.val, 12);
    args = {Ptr(nullptr)};
    JS_NumberCall(r, nullptr, nullptr, 1, args.data());
    EXPECT_EQ(Thrown(), "Could not convert to a number");
    ClearThrown();
    RValue made;
    RValue_SetUndefined(&made);
    JS_CreateNumberObject(made, nullptr, nullptr, 0, nullptr);
    ASSERT_EQ(made.Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_STREQ(made.pObj->m_className, "Number");
    EXPECT_EQ(made.pObj->m_prototype, Prototype(number));
    EXPECT_EQ(Number(made.pObj, "[[PrimitiveValue]]"), 0);
    RValue wrapped, five = Real(5);
    RValue_InitUnset(&wrapped);
    ASSERT_EQ(JS_ToObject(&wrapped, &five), kConvertDone) << "ToObject of a number";
    EXPECT_STREQ(wrapped.pObj->m_className, "Number");
    EXPECT_EQ(Number(wrapped.pObj, "[[PrimitiveValue]]"), 5);
    RValue v = Method(wrapped.pObj, "valueOf");
    EXPECT_EQ(v.val, 5);
}

TEST_F(NumberTest, ToStringWritesRadixDigits)
{
    const struct {
        double value;
        std::vector<RValue> args;
        const char* expected;
    } cases[] = {
        {255, {Real(16)}, "ff"},
        {255, {Real(2), Real(7)}, "255"},
        {-10.5, {Real(2)}, "-1010.1"},
        {0.5, {Real(2)}, "0.1"},
        {0, {Real(16)}, "0"},
        {255, {Real(10)}, "255"},
        {255, {Undef()}, "255"},
        {NAN, {Real(16)}, "NaN"},
        {-INFINITY, {Real(16)}, "-Infinity"},
        {35, {Real(36.9)}, "z"},
        {255, {Real(1)}, "throws: RangeError: Number.prototype.toString radix must be between 2 and 36 inclusive."},
        {255, {Real(37)}, "throws: RangeError: Number.prototype.toString radix must be between 2 and 36 inclusive."},
    };
    for (const auto& c : cases) EXPECT_EQ(Call(c.value, "toString", c.args), c.expected) << c.value;
    EXPECT_EQ(Call(std::ldexp(1, 1000), "toString", {Real(2)}), "1" + std::string(1000, '0'));
    const std::string third = Call(0.1, "toString", {Real(3)});
    EXPECT_EQ(third.size(), 2u + kRadixFractionDigits) << "odd radices stop at the digit limit";
    EXPECT_EQ(third.substr(0, 6), "0.0022");
}

TEST_F(NumberTest, FixedExponentialAndPrecisionFormsAndTheirRanges)
{
    const struct {
        double value;
        const char* method;
        std::vector<RValue> args;
        const char* expected;
    } cases[] = {
        {1.005, "toFixed", {Real(2)}, "1.00"},
        {1e21, "toFixed", {Real(2)}, "1e+21"},
        {-1e21, "toFixed", {Real(0)}, "-1000000000000000000000"},
        {1, "toFixed", {Real(0)}, "1"},
        {2.5, "toFixed", {}, "2"},
        {1, "toFixed", {Real(21)}, "throws: RangeError: Number.prototype.toFixed fraction digits should be >= 1 and <= 20"},
        {-INFINITY, "toFixed", {Real(2)}, "-Infinity"},
        {NAN, "toFixed", {Real(2)}, "NaN"},
        {123.45, "toExponential", {}, "1.23450e+02"},
        {123.45, "toExponential", {Real(4)}, "1.2345e+02"},
        {1, "toExponential", {Real(0)}, "1e+00"},
        {INFINITY, "toExponential", {Real(2)}, "Infinity"},
        {1, "toExponential", {Real(-1)},
         "throws: RangeError: Number.prototype.toExponential fraction digits should be >= 1 and <= 20"},
        {5, "toPrecision", {Real(3)}, "5.00"},
        {0.5, "toPrecision", {Real(3)}, "0.5"},
        {123, "toPrecision", {Real(2)}, "1.2e+02"},
        {1, "toPrecision", {Real(1)}, "1"},
        {1.5, "toPrecision", {}, "1.5"},
        {1, "toPrecision", {Real(0)},
         "throws: RangeError: Number.prototype.toPrecision fraction digits should be > 1 and <= 20"},
    };
    for (const auto& c : cases) EXPECT_EQ(Call(c.value, c.method, c.args), c.expected) << c.method << " " << c.value;
}

TEST_F(NumberTest, MethodsRefuseAThisThatIsNoNumber)
{
    TRObjectBase* proto = Prototype(GetObject(Global(), "Number"));
    TRObjectBase* plain = JS_NewOrdinaryObject();
    const struct {
        const char* method;
        const char* message;
    } cases[] = {{"toString", "Cannot use Number.prototype.toString on an object which is not of type Number."},
                 {"valueOf", "NoMessage"}, {"toLocaleString", "NoMessage"}, {"toFixed", "NoMessage"},
                 {"toExponential", "NoMessage"}, {"toPrecision", "NoMessage"}};
    for (const auto& c : cases) {
        ClearThrown();
        RValue f = Get(proto, c.method);
        RValue r;
        RValue_SetUndefined(&r);
        std::vector<RValue> args = {Real(2)};
        JS_CallFunctionObject(plain, &r, f.pObj, 1, args.data());
        EXPECT_EQ(ThrownKind(), "TypeError") << c.method;
        EXPECT_EQ(Thrown(), c.message) << c.method;
    }
}

TEST_F(NumberTest, RadixDigitsReadEitherCaseWithinTheRadix)
{
    EXPECT_EQ(JS_RadixDigitValue('a', 16), 10);
    EXPECT_EQ(JS_RadixDigitValue('F', 16), 15);
    EXPECT_EQ(JS_RadixDigitValue('g', 16), -1);
    EXPECT_EQ(JS_RadixDigitValue('z', 36), 35);
    EXPECT_EQ(JS_RadixDigitValue('8', 8), -1);
    EXPECT_EQ(JS_RadixDigitValue(0x100 + '7', 8), 7) << "only the low eight bits count";
    EXPECT_TRUE(JS_IsRadixDigit('Z', 36));
    EXPECT_FALSE(JS_IsRadixDigit('.', 36));
}

}  // namespace
