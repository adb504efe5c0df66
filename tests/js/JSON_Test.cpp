// JSON: parse into objects, arrays and scalars with the member attributes,
// its two SyntaxErrors, and stringify through the engine's JSON writer
// (an object that holds itself stops at the depth limit).
#include "js/JS_JSON.h"

#include "Js_Library.h"
#include "runtime/object/JS_Array.h"

using namespace testvalue;

namespace {

struct JSONTest : JsLibraryTest {
    TRObjectBase* json = nullptr;
    void SetUp() override
    {
        JsLibraryTest::SetUp();
        json = GetObject(Global(), "JSON");
        ASSERT_NE(json, nullptr);
    }
    RValue Parse(const char* text) { return Method(json, "parse", {Str(text)}); }
    std::string Stringify(RValue v)
    {
        RValue r = Method(json, "stringify", {v});
        std::string t = Text(r);
        RValue_Free(&r);
        return t;
    }
    static uint32_t Flags(TRObjectBase* o, const char* name)
    {
        const RValue* v = o->FindSlotByName(name);
        return v ? v->flags : 0xFFFF;
    }
};

TEST_F(JSONTest, ParseMakesArraysObjectsAndScalars)
{
    RValue a = Parse("[1, 2.5, \"x\"]");
    ASSERT_EQ(a.Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_STREQ(a.pObj->m_className, "Array");
    EXPECT_EQ(Number(a.pObj, "length"), 3);
    EXPECT_EQ(Number(a.pObj, "1"), 2.5);
    RValue x = Get(a.pObj, "2");
    EXPECT_EQ(Text(x), "x");
    RValue o = Parse("{\"b\": {\"c\": [true]}, \"a\": null}");
    ASSERT_EQ(o.Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_EQ(o.pObj->m_prototype, g_JSLibraryObjects.objectPrototype);
    EXPECT_EQ(Flags(o.pObj, "b"), PROP_ENUMERABLE | PROP_CONFIGURABLE | PROP_WRITABLE);
    EXPECT_EQ(Get(o.pObj, "a").Kind(), uint32_t(VALUE_UNDEFINED));
    TRObjectBase* c = GetObject(GetObject(o.pObj, "b"), "c");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Number(c, "0"), 1) << "true reads as 1";
    EXPECT_EQ(Parse("null").Kind(), uint32_t(VALUE_UNDEFINED));
    RValue t = Parse("true");
    EXPECT_TRUE(t.Kind() == VALUE_REAL && t.val == 1);
    RValue s = Parse("\"caf\\u00e9\"");
    EXPECT_EQ(Text(s), "caf\xC3\xA9");
    RValue big = Parse("12345678901");
    EXPECT_EQ(big.val, 12345678901.0);
}

TEST_F(JSONTest, ParseErrorsAreSyntaxErrorsWithTheByteOffset)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"[1,2] x", "JSON.parse - unexpected non-whitespace character at pos 6 of input"},
        {"\"\xC3\xA9\" 1", "JSON.parse - unexpected non-whitespace character at pos 5 of input"},
        {"{\"a\": 1", "JSON.parse - error parsing input data"},
        {"", "JSON.parse - error parsing input data"},
    };
    for (const auto& c : cases) {
        ClearThrown();
        Parse(c.text);
        EXPECT_EQ(ThrownKind(), "SyntaxError") << c.text;
        EXPECT_EQ(Thrown(), c.message) << c.text;
    }
    ClearThrown();
    Method(json, "parse", {});
    EXPECT_EQ(ThrownKind(), "SyntaxError") << "no argument reads as the text undefined";
}

TEST_F(JSONTest, StringifyWritesThroughTheEngineWriter)
{
    EXPECT_EQ(Stringify(Undef()), "null");
    EXPECT_EQ(Stringify(Str("a\"b")), "\"a\\\"b\"");
    RValue parsed = Parse("{\"inner\": {\"name\": \"lx\"}}");
    EXPECT_EQ(Stringify(parsed), "{ \"inner\": { \"name\": \"lx\" } }");
    TRObjectBase* self = JS_NewOrdinaryObject();
    RValue me = Obj(self);
    me.flags = PROP_ENUMERABLE | PROP_CONFIGURABLE | PROP_WRITABLE;
    self->AddValueProperty("me", &me, me.flags);
    const std::string text = Stringify(Obj(self));
    EXPECT_NE(text.find("null"), std::string::npos) << "the cycle ends in null at the depth limit";
}

TEST_F(JSONTest, ArraysStringifyAsArraysAndSurviveARoundTrip)
{
    const char* text = "{ \"a\": [ 1.500000, \"x\", { \"b\": [ ] } ], \"c\": 1.000000 }";
    RValue parsed = Parse("{\"a\":[1.5,\"x\",{\"b\":[]}],\"c\":true}");
    EXPECT_EQ(Stringify(parsed), text);
    RValue again = Parse(Stringify(parsed).c_str());
    EXPECT_EQ(Stringify(again), text);
    // An array literal, and one whose length runs past its last element.
    TRObjectBase* literal = NewArray({Real(4), Str("y")});
    EXPECT_EQ(Stringify(Obj(literal)), "[ 4.000000, \"y\" ]");
    RValue five = Real(5);
    JS_Put(literal, &five, "length", false);
    EXPECT_EQ(Stringify(Obj(literal)), "[ 4.000000, \"y\", null, null, null ]");
}

}  // namespace
