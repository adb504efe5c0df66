// String: the wrapper objects and their index lookup, the methods counting
// UTF-16 units over UTF-8 texts (surrogate pairs included), fromCharCode's
// conversion rules, trim's own white space and the case mappings.
#include "js/JS_String.h"

#include <cmath>

#include "Js_Library.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Convert.h"

using namespace testvalue;

namespace {

const char* const kGrin = "\xF0\x9F\x98\x80";  // U+1F600

struct StringTest : JsLibraryTest {
    TRObjectBase* Wrap(const std::string& text)
    {
        RValue out, v = Str(text.c_str());
        RValue_InitUnset(&out);
        EXPECT_EQ(JS_ToObject(&out, &v), kConvertDone);
        return out.pObj;
    }
    // text.method(args) as a text ("throws: <kind>: <message>" on throw,
    // numbers printed as integers).
    std::string Call(const std::string& text, const char* method, std::vector<RValue> args = {})
    {
        ClearThrown();
        RValue r = Method(Wrap(text), method, std::move(args));
        if (g_JSException.pendingFlag) return "throws: " + ThrownKind() + ": " + Thrown();
        if (r.Kind() == VALUE_REAL) return std::to_string(int64_t(r.val));
        return Text(r);
    }
    std::string FromCharCode(std::vector<RValue> args)
    {
        RValue r;
        RValue_SetUndefined(&r);
        JS_String_fromCharCode(r, nullptr, nullptr, int(args.size()), args.data());
        return Text(r);
    }
};

TEST_F(StringTest, ObjectsAnswerIndexNamesThroughTheirHook)
{
    TRObjectBase* s = Wrap("a\xC3\xB1" "b");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->m_className, "String");
    EXPECT_EQ(Number(s, "length"), 3);
    RValue one = Get(s, "1");
    EXPECT_EQ(Text(one), "\xC3\xB1");
    RValue three;
    JS_GetOwnProperty(s, &three, "3");
    EXPECT_EQ(three.Kind(), uint32_t(VALUE_UNDEFINED)) << "present, so no prototype lookup";
    for (const char* name : {"01", "-1", "1.0"}) {
        RValue v;
        JS_GetOwnProperty(s, &v, name);
        EXPECT_EQ(v.Kind(), uint32_t(VALUE_UNSET)) << name;
    }
    const RValue* placeholder = s->FindSlotByName("2");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->flags & PROP_ENUMERABLE, PROP_ENUMERABLE);
}

TEST_F(StringTest, PositionsCountUTF16UnitsAcrossSurrogatePairs)
{
    const std::string t = std::string("a") + kGrin + "b";
    EXPECT_EQ(Number(Wrap(t), "length"), 4);
    EXPECT_EQ(Call(t, "charCodeAt", {Real(1)}), std::to_string(0xD83D));
    EXPECT_EQ(Call(t, "charCodeAt", {Real(2)}), std::to_string(0xDE00));
    EXPECT_EQ(Call(t, "charAt", {Real(1)}), "\xED\xA0\xBD") << "a lone surrogate in three bytes";
    EXPECT_EQ(Call(t, "slice", {Real(1), Real(3)}), kGrin);
    EXPECT_EQ(Call("abc", "charCodeAt", {Real(5)}), "0");
    EXPECT_EQ(Call("abc", "charAt", {Real(-1)}), "");
    EXPECT_EQ(Call(t, "indexOf", {Str("b")}), "3");
}

TEST_F(StringTest, SearchSliceAndSubstringFollowTheirClampingRules)
{
    const struct {
        const char* text;
        const char* method;
        std::vector<RValue> args;
        const char* expected;
    } cases[] = {
        {"abcabc", "lastIndexOf", {Str("bc")}, "4"},
        {"abcabc", "lastIndexOf", {Str("ab"), Real(-1)}, "-1"},
        {"abcabc", "lastIndexOf", {Str("ab"), Real(2)}, "0"},
        {"abc", "indexOf", {Str(""), Real(10)}, "3"},
        {"abcabc", "indexOf", {Str("c"), Real(3)}, "5"},
        {"abc", "indexOf", {Str("x")}, "-1"},
        {"abc", "slice", {Real(-2)}, "bc"},
        {"abc", "slice", {Real(INFINITY)}, "abc"},
        {"abc", "slice", {Real(2), Real(1)}, ""},
        {"abc", "substring", {Real(2), Real(0)}, "ab"},
        {"abc", "substring", {Real(-5), Undef()}, "abc"},
        {"ab", "concat", {Str("c"), Real(1), Bool(true)}, "abc1true"},
        {"\xC3\xA9", "localeCompare", {Str("z")}, "1"},
        {"a", "localeCompare", {Str("a")}, "0"},
        {"\x0B\xC2\xA0 x\xC2\xA0\n", "trim", {}, "\x0B\xC2\xA0 x"},
        {" \t\xE2\x80\xA8", "trim", {}, ""},
        {"\xC7\x85\xC4\xB0" "Ab", "toLowerCase", {}, "\xC7\x86" "iab"},
        {"\xC3\x9F" "ab", "toUpperCase", {}, "\xC3\x9F" "AB"},
        {"x", "toLocaleUpperCase", {}, "throws: ReferenceError: unimplemented function"},
    };
    for (const auto& c : cases) EXPECT_EQ(Call(c.text, c.method, c.args), c.expected) << c.method << " " << c.text;
    EXPECT_EQ(Call("\x0B" "a", "trim"), "\x0B" "a") << "vertical tab is no white space here";
}

TEST_F(StringTest, FromCharCodeConvertsUnitsToUTF8)
{
    EXPECT_EQ(FromCharCode({Real(0x41), Real(0), Real(0x42)}), "A") << "a unit 0 ends the text";
    EXPECT_EQ(FromCharCode({Real(0xD83D), Real(0x41)}), "A");
    EXPECT_EQ(FromCharCode({Real(0xD83D)}), "\xED\xA0\xBD");
    EXPECT_EQ(FromCharCode({Real(0xD83D), Real(0xDE00)}), kGrin);
    EXPECT_EQ(FromCharCode({Real(0xD800), Real(0xD83D), Real(0xDE00)}), kGrin) << "a second high replaces the first";
    EXPECT_EQ(FromCharCode({Real(0xE000), Real(0x41)}), "\xEE\x80\x80" "A");
    EXPECT_EQ(FromCharCode({Real(0x10041)}), "A");
    EXPECT_EQ(FromCharCode({Real(-1)}), "\xEF\xBF\xBF");
    EXPECT_EQ(FromCharCode({Real(NAN), Real(0x42)}), "") << "NaN is 0, which ends the text";
    EXPECT_EQ(FromCharCode({}), "");
}

TEST_F(StringTest, ConstructorAndToStringChecks)
{
    TRObjectBase* ctor = GetObject(Global(), "String");
    ASSERT_NE(ctor, nullptr);
    EXPECT_EQ(JS_FunctionLength(ctor), 1);
    RValue* slot0 = ctor->SlotByIndex(0);
    ASSERT_EQ(slot0->Kind(), uint32_t(VALUE_OBJECT));
    TRObjectBase* proto = slot0->pObj;
    EXPECT_STREQ(proto->m_className, "[[String]]");
    RValue r = Method(proto, "toString");
    EXPECT_EQ(Thrown(), "NoMessage") << "the prototype is not of class String";
    ClearThrown();
    RValue made;
    RValue_SetUndefined(&made);
    std::vector<RValue> args = {Real(12.5)};
    JS_CreateStringObject(made, nullptr, nullptr, 1, args.data());
    ASSERT_EQ(made.Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_EQ(made.pObj->m_prototype, proto);
    RValue text = Method(made.pObj, "valueOf");
    EXPECT_EQ(Text(text), "12.5");
    RValue_Free(&r);
}

TEST_F(StringTest, CodeUnitAtWalksTheUTF8Text)
{
    const std::string t = std::string("\xC3\xB1") + kGrin;
    EXPECT_EQ(JS_StringCodeUnitAt(t.c_str(), 0), 0xF1);
    EXPECT_EQ(JS_StringCodeUnitAt(t.c_str(), 2), 0xDE00);
    EXPECT_EQ(JS_StringCodeUnitAt(t.c_str(), 3), 0);
    EXPECT_EQ(JS_StringCodeUnitAt(t.c_str(), -1), 0);
}

}  // namespace
