// The global object, the holder "lx" behind it in the global scope chain,
// parseInt and parseFloat, the white-space test and the literal match.
#include "js/JS_Global.h"

#include <cmath>
#include <memory>

#include "Js_Library.h"
#include "runtime/Constants.h"
#include "runtime/Variable_Table.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Convert.h"

using namespace testvalue;

namespace {

struct GlobalTest : JsLibraryTest {
    static double Parse(PFUNC_BUILTIN routine, std::vector<RValue> args)
    {
        RValue result;
        RValue_SetUndefined(&result);
        routine(result, nullptr, nullptr, int(args.size()), args.data());
        return result.Kind() == VALUE_REAL ? result.val : -99999;
    }
};

TEST_F(GlobalTest, ParseIntReadsSignRadixAndWrapsIn32Bits)
{
    const struct {
        const char* text;
        double radix;  // 0: no second argument
        double expected;
    } cases[] = {
        {"  -42abc", 0, -42}, {"0x1A", 0, 26},  {"1A", 16, 26},     {"0X1a", 16, 26},   {"z", 37, NAN},
        {"", 0, NAN},         {"4294967297", 0, 1}, {"\t7", 0, 7},  {"\v7", 0, NAN},    {"+12", 0, 12},
        {"z", 36, 35},        {"9", 8, NAN},    {"2147483648", 0, -2147483648.0},      {"11", 1, NAN},
    };
    for (const auto& c : cases) {
        std::vector<RValue> args = {Str(c.text)};
        if (c.radix != 0) args.push_back(Real(c.radix));
        const double got = Parse(JS_ParseInt, args);
        if (std::isnan(c.expected)) EXPECT_TRUE(std::isnan(got)) << c.text;
        else EXPECT_EQ(got, c.expected) << c.text;
    }
    EXPECT_TRUE(std::isnan(Parse(JS_ParseInt, {})));
}

TEST_F(GlobalTest, ParseFloatTakesTheLongestPrefixInTheCLocale)
{
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"3.5e2x", 350}, {"1e999", NAN}, {"x", NAN}, {" \n-0.25", -0.25}, {"1e-400", 0}, {"0x10", 16},
        {"inf", INFINITY}, {"1,5", 1},
    };
    for (const auto& c : cases) {
        const double got = Parse(JS_ParseFloat, {Str(c.text)});
        if (std::isnan(c.expected)) EXPECT_TRUE(std::isnan(got)) << c.text;
        else EXPECT_EQ(got, c.expected) << c.text;
    }
    EXPECT_TRUE(std::isnan(Parse(JS_ParseFloat, {})));
}

TEST_F(GlobalTest, ParseIntOfSomethingWithoutTextThrowsItsMessage)
{
    // An object whose default value cannot be found has no text.
    TRObjectBase* bare = JS_NewOrdinaryObject();
    bare->m_prototype = nullptr;
    Parse(JS_ParseInt, {Obj(bare)});
    EXPECT_EQ(Thrown(), "parseInt expects a string as the first argument");
    ClearThrown();
    Parse(JS_ParseFloat, {Obj(bare)});
    EXPECT_EQ(Thrown(), "parseFloat expects a string as the first argument");
}

TEST_F(GlobalTest, UnicodeSpaceFollowsTheCategoriesOfUnicode8)
{
    const struct {
        uint32_t c;
        bool space;
    } cases[] = {
        {9, true},       {11, true},       {32, true},      {160, true},     {65, false},   {133, false},
        {0x2028, true},  {0x2029, true},   {0x3000, true},  {0x200B, true},  {0x0903, true}, {0xFEFF, true},
        {0xE000, true},  {0x4E00, false},  {0x1680, true},  {0x180E, true},  {0x110000, false},
        // U+A7AE was assigned after 8.0: still unassigned here.
        {0x0378, false},
    };
    for (const auto& c : cases) EXPECT_EQ(JS_IsUnicodeSpace(c.c), c.space) << std::hex << c.c;
    // ToNumber trims with the same test: U+2028 and U+0903 (Mc) around 7.
    RValue text = Str("\xE2\x80\xA8 7\xE0\xA4\x83"), n;
    RValue_InitUnset(&n);
    JS_ToNumber(&n, &text);
    EXPECT_EQ(n.val, 7);
    RValue_Free(&text);
}

TEST_F(GlobalTest, MatchLiteralAtAnswersTheEndOrNothing)
{
    std::unique_ptr<JSLiteralMatch> m(JS_MatchLiteralAt("abcdef", 2, "cd"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->end, 4);
    EXPECT_EQ(m->unused, 0);
    EXPECT_EQ(JS_MatchLiteralAt("abcdef", 5, "fg"), nullptr);
    EXPECT_EQ(JS_MatchLiteralAt("abcdef", 1, "cd"), nullptr);
}

TEST_F(GlobalTest, GlobalObjectHoldsItsValuesFunctionsAndItself)
{
    TRObjectBase* g = Global();
    RValue nan = Get(g, "NaN");
    uint64_t bits;
    memcpy(&bits, &nan.val, 8);
    EXPECT_EQ(bits, 0x7FFFFFFFFFFFFFFFull);
    EXPECT_TRUE(std::isinf(Number(g, "Infinity")));
    EXPECT_EQ(Get(g, "undefined").Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(GetObject(g, "global"), g);
    for (const char* name : {"isNaN", "isFinite", "parseInt", "parseFloat", "decodeURI", "encodeURIComponent"}) {
        RValue f = Get(g, name);
        EXPECT_TRUE(JS_IsCallable(&f)) << name;
        EXPECT_EQ(Number(f.pObj, "length"), 0) << name;
    }
    for (const char* name : {"Function", "Object", "Array", "Boolean", "Error", "TypeError", "URIError"})
        EXPECT_NE(GetObject(g, name), nullptr) << name;
    Method(g, "decodeURI", {Str("%20")});
    EXPECT_EQ(Thrown(), "unimplemented function");
    EXPECT_EQ(ThrownKind(), "ReferenceError");
}

TEST_F(GlobalTest, HolderExposesBuiltinsConstantsAndGlobalVariablesBehindTheGlobalObject)
{
    TRObjectBase* holder = GetObject(Global(), "lx");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(Global()->m_scopeLink, holder);
    EXPECT_EQ(holder->m_scopeLink, nullptr);
    EXPECT_EQ(holder->m_prototype, nullptr);
    // Every runtime helper registered is there, with its argument count.
    RValue typeOf = Get(holder, "@@typeof@@");
    ASSERT_TRUE(JS_IsCallable(&typeOf));
    // A wrapped routine has no hooks: its "length" is read from its slot.
    EXPECT_EQ(JS_FunctionLength(typeOf.pObj), 1);
    RValue result;
    RValue_SetUndefined(&result);
    RValue arg = Real(1);
    JS_CallFunctionObject(nullptr, &result, typeOf.pObj, 1, &arg);
    EXPECT_EQ(Text(result), "number");
    EXPECT_EQ(Get(holder, "@@typeof@@").flags, uint32_t(PROP_ENUMERABLE));
}

TEST_F(GlobalTest, HolderTakesConstantsButGlobalAndAccessorsOfGlobalVariables)
{
    static double speed = 30;
    struct Room {
        static bool GetSpeed(CInstance*, int32_t, RValue* r)
        {
            RValue_InitReal(r, speed);
            return true;
        }
        static bool SetSpeed(CInstance*, int32_t, RValue* v)
        {
            speed = v->val;
            return true;
        }
    };
    BuiltinVariables_Clear();
    g_BuiltinVariables[0] = {strdup("room_speed"), Room::GetSpeed, Room::SetSpeed, true, 0};
    g_BuiltinVariables[1] = {strdup("x"), Room::GetSpeed, nullptr, false, 0};
    g_BuiltinVariableCount = 2;
    Constant_AddNumber("global", 5);
    Constant_AddNumber("c_red", 255);
    Object_CreateGlobal(8);  // as a game load makes it
    JS_InitLibrary();
    TRObjectBase* holder = GetObject(Global(), "lx");
    EXPECT_EQ(Number(holder, "c_red"), 255);
    RValue none;
    JS_GetProperty(holder, &none, "x");
    EXPECT_EQ(none.Kind(), uint32_t(VALUE_UNSET)) << "a per-instance variable stays off the holder";
    EXPECT_EQ(GetObject(Global(), "global"), Global());
    JS_GetProperty(holder, &none, "global");
    EXPECT_EQ(none.Kind(), uint32_t(VALUE_UNSET));
    EXPECT_EQ(Number(holder, "room_speed"), 30);
    RValue v = Real(60);
    JS_Put(holder, &v, "room_speed", false);
    EXPECT_EQ(speed, 60);
    EXPECT_TRUE(Variable_IsGlobalBuiltin("view_yview"));
    EXPECT_FALSE(Variable_IsGlobalBuiltin("x"));
    BuiltinVariables_Clear();
    Constant_FreeAll();
}

}  // namespace
