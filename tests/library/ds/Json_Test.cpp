// JSON encode and decode: exact texts, marks, wrapping rules and numbers.
#include "Ds_Support.h"
#include "library/ds/Ds_Map.h"
#include "library/json/Json_Main.h"
#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"
#include "runtime/object/JS_Object.h"
#include "support/Ordinary_Objects.h"

using namespace ds_test;

namespace {
std::string Encode(int32_t map)
{
    char* t = Json_EncodeMap(map);
    if (!t) return "<none>";
    std::string s = t;
    LX_FREE(t);
    return s;
}
int32_t NewMap() { return (int32_t)Call("ds_map_create", {}).Num(); }
}  // namespace

using JsonTest = DsTest;

TEST_F(JsonTest, EncodesTheExactText)
{
    const int32_t m = NewMap();
    Call("ds_map_add", {N(m), S("y"), N(224)});
    Call("ds_map_add", {N(m), S("obj_type"), N(0)});
    Call("ds_map_add", {N(m), S("x"), N(384)});
    EXPECT_EQ("{ \"obj_type\": 0.000000, \"x\": 384.000000, \"y\": 224.000000 }", Encode(m));
    EXPECT_EQ("{ }", Encode(NewMap()));
    EXPECT_EQ("<none>", Encode(99));

    const int32_t n = NewMap();
    const int32_t l = NewList({N(1.0 / 3), S("a\t/\x1f\"\\")});
    const int32_t e = NewList();
    Call("ds_map_add_list", {N(n), S("l"), N(l)});
    Call("ds_map_add", {N(n), S("plain"), N(l)});
    Call("ds_map_add_list", {N(n), S("e"), N(e)});
    RValue i;
    RValue_InitInt32(&i, -7);
    Call("ds_map_add", {N(n), S("i"), i});
    Call("ds_map_add", {N(n), S("u"), U()});
    std::string text = Encode(n);
    EXPECT_NE(std::string::npos, text.find("\"l\": [ 0.333333, \"a\\t\\/\\u001f\\\"\\\\\" ]")) << text;
    EXPECT_NE(std::string::npos, text.find("\"plain\": 0.000000")) << text;
    EXPECT_NE(std::string::npos, text.find("\"e\": [ ]")) << text;
    EXPECT_NE(std::string::npos, text.find("\"i\": -7")) << text;
    EXPECT_NE(std::string::npos, text.find("\"u\": null")) << text;

    const int32_t r = NewMap();
    Call("ds_map_add", {N(r), N(1.2), S("first")});
    Call("ds_map_add", {N(r), N(1.7), S("second")});
    EXPECT_EQ("{ \"1\": \"second\" }", Encode(r));
}

TEST_F(JsonTest, MapsMarkingEachOtherEncodeWithABoundedDepth)
{
    const int32_t a = NewMap(), b = NewMap();
    Call("ds_map_add_map", {N(a), S("b"), N(b)});
    Call("ds_map_add_map", {N(b), S("a"), N(a)});
    const std::string text = Encode(a);
    EXPECT_EQ(0u, text.find("{ \"b\": { \"a\": { \"b\":"));
    EXPECT_NE(std::string::npos, text.find("null"));
}

TEST_F(JsonTest, DecodesWithTheWrappingRules)
{
    const int32_t m = Json_Decode("{ \"a\": null, \"b\": [null, true], \"c\": 9007199254740993, \"d\": 0.1 }");
    ASSERT_GE(m, 0);
    EXPECT_EQ(0, Call("ds_map_exists", {N(m), S("a")}).Num());
    const int32_t b = (int32_t)Call("ds_map_find_value", {N(m), S("b")}).Num();
    EXPECT_EQ("0,1", Show(b));
    EXPECT_EQ(9007199254740992.0, Call("ds_map_find_value", {N(m), S("c")}).Num());
    EXPECT_EQ(0.1, Call("ds_map_find_value", {N(m), S("d")}).Num());
    Call("ds_map_destroy", {N(m)});
    EXPECT_EQ(0, Call("ds_exists", {N(b), N(eDsType_List)}).Num());

    // Nested maps take their slots first.
    const int32_t outer = Json_Decode("\xEF\xBB\xBF{\"o\":{\"k\":1}}");
    EXPECT_EQ(1, outer);
    EXPECT_EQ(1, Call("ds_map_find_value", {N(0), S("k")}).Num());

    struct Case {
        const char* text;
        const char* expected;  // the "default" member as text, or a list
    } cases[] = {{"hello", "hello"}, {"{not json}", "{not json}"}};
    for (const Case& c : cases) {
        const int32_t d = Json_Decode(c.text);
        ASSERT_GE(d, 0) << c.text;
        EXPECT_EQ(c.expected, Call("ds_map_find_value", {N(d), S("default")}).Text());
    }
    const int32_t arr = Json_Decode("  [1, \"x\"]  ");
    EXPECT_EQ("1,'x'", Show((int32_t)Call("ds_map_find_value", {N(arr), S("default")}).Num()));
    EXPECT_EQ(-1, Json_Decode("a\"b"));
    const int32_t five = (int32_t)Call("json_decode", {N(5)}).Num();
    EXPECT_EQ("5.00", Call("ds_map_find_value", {N(five), S("default")}).Text());
    EXPECT_EQ("{ \"default\": \"5.00\" }", Call("json_encode", {N(five)}).Text());
}

TEST_F(JsonTest, EscapesEveryControlByteOfKeysAndStrings)
{
    struct Case {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"\b", "\\b"},        {"\t", "\\t"},        {"\n", "\\n"},     {"\r", "\\r"},
        {"\x0c", "\\u000c"},  {"\x01", "\\u0001"},  {"\x1b", "\\u001b"}, {"/", "\\/"},
        {"\"", "\\\""},       {"\\", "\\\\"},       {"\\f", "\\\\f"},  {"\\\x0c", "\\\\\\u000c"},
        {"\x7f", "\x7f"},     {"\xc3\xa9", "\xc3\xa9"}, {"a\x0c" "b", "a\\u000cb"},
    };
    for (const Case& c : cases) {
        const int32_t m = NewMap();
        Call("ds_map_add", {N(m), S(c.text), S(c.text)});
        const std::string e = c.escaped;
        EXPECT_EQ("{ \"" + e + "\": \"" + e + "\" }", Encode(m)) << c.escaped;
        // And back: the decoded map holds the original text under the original key.
        const int32_t d = Json_Decode(Encode(m).c_str());
        EXPECT_EQ(c.text, Call("ds_map_find_value", {N(d), S(c.text)}).Text()) << c.escaped;
    }
}

TEST_F(JsonTest, BuiltinsThroughTheTable)
{
    const int32_t m = NewMap();
    Call("ds_map_add", {N(m), S("k"), S("v")});
    EXPECT_EQ("{ \"k\": \"v\" }", Call("json_encode", {N(m)}).Text());
    // A bad index or an empty slot: the empty string, no message.
    EXPECT_EQ("", Call("json_encode", {N(m + 5)}).Text());
    EXPECT_EQ("", Call("json_encode", {N(-1)}).Text());
    Call("ds_map_destroy", {N(m)});
    EXPECT_EQ("", Call("json_encode", {N(m)}).Text());
    EXPECT_EQ(0, TakeBadIndexReports());

    const int32_t d = (int32_t)Call("json_decode", {S("{ \"a\": [ { \"b\": false } ] }")}).Num();
    const int32_t l = (int32_t)Call("ds_map_find_value", {N(d), S("a")}).Num();
    EXPECT_EQ(DS_MARK_MAP, g_DsLists.Get(l)->GetItem(0)->kind & DS_MARK_BITS);
    EXPECT_EQ("{ \"a\": [ { \"b\": 0.000000 } ] }", Call("json_encode", {N(d)}).Text());
    EXPECT_EQ(-1, Call("json_decode", {S("\"")}).Num());
    EXPECT_TRUE(errors().empty());
    const int32_t big = (int32_t)Call("json_decode", {N(1e300)}).Num();
    EXPECT_EQ(304u, Call("ds_map_find_value", {N(big), S("default")}).Text().size());
    // Wrong argument counts are script errors.
    Call("json_encode", {});
    Call("json_decode", {S("{}"), S("{}")});
    EXPECT_EQ(2u, errors().size());
}

TEST_F(JsonTest, ScriptObjectsEncodeTheirOwnEnumerableProperties)
{
    OrdinaryObjects library;
    TRObjectBase* inner = JS_NewOrdinaryObject();
    inner->AddRealProperty("n", 2, 7);
    TRObjectBase* o = JS_NewOrdinaryObject();
    o->AddStringProperty("name", "box", 7);
    o->AddRealProperty("hidden", 1, 6);  // not enumerable
    RValue innerValue;
    JS_SetObjectValue(&innerValue, inner);
    o->AddValueProperty("inner", &innerValue, 7);
    const int32_t m = NewMap();
    RValue ov;
    JS_SetObjectValue(&ov, o);
    Call("ds_map_add", {N(m), S("s"), ov});
    EXPECT_EQ("{ \"s\": { \"name\": \"box\", \"inner\": { \"n\": 2.000000 } } }", Encode(m));

    // An object holding itself stops at the depth bound with one report.
    Error_SetLast(nullptr);
    o->AddValueProperty("self", &ov, 7);
    o->AddValueProperty("again", &ov, 7);
    const std::string text = Encode(m);
    EXPECT_EQ(0u, text.find("{ \"s\": { \"name\": \"box\"")) << text.substr(0, 80);
    EXPECT_NE(std::string::npos, text.find("null"));
    const std::string report = Error_GetLast() ? Error_GetLast() : "";
    EXPECT_NE(std::string::npos, report.find("JSON output stopped: objects nested more than 512 levels deep"));
    Error_SetLast(nullptr);
    g_ExitCode = 0;
}
