// RegExp over PCRE2: construction and its flag and pattern errors, exec and
// test with lastIndex, toString, and String replace and search with byte
// offsets.
#include "js/JS_RegExp_Proto.h"

#include "Js_Library.h"
#include "js/JS_Library_Prototypes.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Convert.h"
#include "runtime/object/JS_RegExp.h"

#include <cmath>
#include <limits>

using namespace testvalue;

namespace {

struct RegExpObjectTest : JsLibraryTest {
    TRObjectBase* Make(const char* pattern, const char* flags = nullptr)
    {
        ClearThrown();
        std::vector<RValue> args = {Str(pattern)};
        if (flags) args.push_back(Str(flags));
        RValue r;
        RValue_SetUndefined(&r);
        JS_RegExpConstructor(r, nullptr, nullptr, int(args.size()), args.data());
        return r.Kind() == VALUE_OBJECT ? r.pObj : nullptr;
    }
    TRObjectBase* Wrap(const char* text)
    {
        RValue out, v = Str(text);
        RValue_InitUnset(&out);
        JS_ToObject(&out, &v);
        return out.pObj;
    }
    // exec called on any object, whatever its prototype.
    static RValue Exec(TRObjectBase* self, const char* subject)
    {
        RValue arg = Str(subject), result;
        RValue_SetUndefined(&result);
        JS_RegExp_exec(result, reinterpret_cast<CInstance*>(self), nullptr, 1, &arg);
        RValue_Free(&arg);
        return result;
    }
    std::string Replace(const char* text, RValue search, RValue with)
    {
        ClearThrown();
        RValue r = Method(Wrap(text), "replace", {search, with});
        return g_JSException.pendingFlag ? "throws: " + Thrown() : Text(r);
    }
};

TEST_F(RegExpObjectTest, ConstructionChecksFlagsAndPatterns)
{
    for (const char* flags : {"gg", "x", "gimg"}) {
        Make("a", flags);
        EXPECT_EQ(ThrownKind(), "SyntaxError") << flags;
        EXPECT_EQ(Thrown(), "malformed flags in RegExp") << flags;
    }
    Make("a(");
    EXPECT_EQ(ThrownKind(), "SyntaxError") << "PCRE2's own message";
    EXPECT_NE(Thrown(), "");
    Make("a]");
    EXPECT_EQ(ThrownKind(), "SyntaxError") << "a lone ] is refused";
    TRObjectBase* empty = Make("[]a");
    EXPECT_FALSE(g_JSException.pendingFlag) << "an empty class is allowed";
    ASSERT_NE(empty, nullptr);
    TRObjectBase* r = Make("b", "mig");
    ASSERT_NE(r, nullptr);
    RValue text = Method(r, "toString");
    EXPECT_EQ(Text(text), "/b/gim");
    RValue copyArgs[2] = {Obj(r), Str("g")};
    RValue out;
    RValue_SetUndefined(&out);
    JS_RegExpConstructor(out, nullptr, nullptr, 2, copyArgs);
    EXPECT_EQ(Thrown(), "flags is not undefined at RegExp construction");
    ClearThrown();
    JS_RegExpConstructor(out, nullptr, nullptr, 1, copyArgs);
    ASSERT_EQ(out.Kind(), uint32_t(VALUE_OBJECT));
    RValue copied = Method(out.pObj, "toString");
    EXPECT_EQ(Text(copied), "/b/gim");
}

TEST_F(RegExpObjectTest, ExecMovesLastIndexAndTestNever)
{
    TRObjectBase* r = Make("(a)(x)?(b)?");
    RValue m = Method(r, "exec", {Str("zzab")});
    ASSERT_EQ(m.Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_EQ(Number(m.pObj, "index"), 2);
    EXPECT_EQ(Number(m.pObj, "length"), 4);
    EXPECT_EQ(Text(Get(m.pObj, "2")), "") << "an unset group below a set one";
    EXPECT_EQ(Text(Get(m.pObj, "3")), "b");
    EXPECT_EQ(Number(r, "lastIndex"), 4) << "moves even when not global";
    TRObjectBase* tail = Make("(a)(x)?");
    RValue t = Method(tail, "exec", {Str("a")});
    EXPECT_EQ(Get(t.pObj, "2").Kind(), uint32_t(VALUE_UNDEFINED)) << "above the last set group";
    TRObjectBase* g = Make("a", "g");
    RValue far = Real(10);
    JS_Put(g, &far, "lastIndex", false);
    EXPECT_EQ(Method(g, "exec", {Str("aaa")}).Kind(), uint32_t(VALUE_NULL));
    EXPECT_EQ(Number(g, "lastIndex"), 0);
    TRObjectBase* plain = Make("b");
    RValue hit = Method(plain, "test", {Str("abc")});
    EXPECT_EQ(hit.Kind(), uint32_t(VALUE_BOOL));
    EXPECT_EQ(hit.val, 1);
    EXPECT_EQ(Number(plain, "lastIndex"), 0);
    EXPECT_EQ(Method(plain, "test", {Str("xyz")}).val, 0);
}

TEST_F(RegExpObjectTest, ExecResultsAndLastIndexWhateverTheLastIndexHolds)
{
    // A global loop walks the matches; each answer carries its index and
    // the input, as plain data properties, and the last miss resets.
    TRObjectBase* g = Make("w(o)rd", "g");
    RValue subject = Str("a word, a word");
    std::vector<double> indices;
    for (int guard = 0; guard < 5; ++guard) {
        RValue m = Method(g, "exec", {subject});
        if (m.Kind() != VALUE_OBJECT) break;
        indices.push_back(Number(m.pObj, "index"));
        EXPECT_EQ(Text(Get(m.pObj, "input")), "a word, a word");
        EXPECT_EQ(Get(m.pObj, "index").flags, uint32_t(RVALUE_FLAGS_PLAIN_PROPERTY));
        EXPECT_EQ(Text(Get(m.pObj, "1")), "o");
        EXPECT_EQ(Number(m.pObj, "length"), 2);
    }
    EXPECT_EQ(indices, (std::vector<double>{2, 10}));
    EXPECT_EQ(Number(g, "lastIndex"), 0);
    // A lastIndex that holds text goes through ToInteger.
    RValue text = Str("7");
    JS_Put(g, &text, "lastIndex", false);
    RValue_Free(&text);
    RValue m = Method(g, "exec", {subject});
    ASSERT_EQ(m.Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_EQ(Number(m.pObj, "index"), 10);
    EXPECT_EQ(Number(g, "lastIndex"), 14);
    // A lastIndex made read-only: a match cannot move it and throws; a miss
    // leaves it quietly.
    RValue* cell = g->FindSlotByName("lastIndex");
    ASSERT_NE(cell, nullptr);
    cell->flags &= ~PROP_WRITABLE;
    ClearThrown();
    Method(g, "exec", {Str("no match here")});
    EXPECT_FALSE(g_JSException.pendingFlag);
    cell->val = 0;
    Method(g, "exec", {subject});
    EXPECT_EQ(ThrownKind(), "TypeError");
    EXPECT_EQ(Number(g, "lastIndex"), 0);
    RValue_Free(&subject);
}

TEST_F(RegExpObjectTest, ANumericLastIndexIsTruncatedAndRangeChecked)
{
    // Matches of "w(o)rd" in the subject start at 2 and 10 and end at 6 and
    // 14 (the subject's length): each row is the lastIndex put, the index
    // of the answer (-1 for null) and the lastIndex it leaves.
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        double lastIndex;
        double index;
        double after;
    } rows[] = {
        {0, 2, 6},        {2.9, 2, 6},     {3, 10, 14},   {10.99, 10, 14}, {-0.5, 2, 6},  {-0.0, 2, 6},
        {std::nan(""), 2, 6}, {14, -1, 0}, {14.5, -1, 0}, {-1, -1, 0},     {inf, -1, 0}, {-inf, -1, 0},
    };
    TRObjectBase* g = Make("w(o)rd", "g");
    RValue subject = Str("a word, a word");
    for (const Row& row : rows) {
        RValue put = Real(row.lastIndex);
        JS_Put(g, &put, "lastIndex", false);
        RValue m = Method(g, "exec", {subject});
        EXPECT_EQ(m.Kind() == VALUE_OBJECT ? Number(m.pObj, "index") : -1, row.index) << row.lastIndex;
        EXPECT_EQ(Number(g, "lastIndex"), row.after) << row.lastIndex;
    }
    RValue_Free(&subject);
}

TEST_F(RegExpObjectTest, ExecAcceptsAnyObjectOfClassRegExpHoldingAPattern)
{
    // The class is read by its name, not only by the constructor's text.
    char className[] = "RegExp";
    TRObjectBase* made = JS_NewOrdinaryObject();
    made->m_className = className;
    std::string error;
    ASSERT_TRUE(JS_RegExpCompile(made, "b+", 0, &error)) << error;
    made->AddRealProperty("lastIndex", 0, PROP_WRITABLE);
    ClearThrown();
    RValue m = Exec(made, "abbc");
    ASSERT_EQ(m.Kind(), uint32_t(VALUE_OBJECT)) << Thrown();
    EXPECT_EQ(Text(Get(m.pObj, "0")), "bb");
    EXPECT_EQ(Number(made, "lastIndex"), 3);
    // Without a pattern, or of another class, it is a TypeError.
    TRObjectBase* plain = JS_NewOrdinaryObject();
    plain->m_className = className;
    for (TRObjectBase* self : {plain, g_JSLibraryPrototypes.regExp, Wrap("x"), JS_NewOrdinaryObject()}) {
        ClearThrown();
        Exec(self, "b");
        EXPECT_EQ(ThrownKind(), "TypeError");
    }
}

TEST_F(RegExpObjectTest, EveryExecAnswerKeepsItsOwnGroupTexts)
{
    // Repeated and changing texts of the same groups: answers held side by
    // side each read their own match.
    TRObjectBase* g = Make("(\\w+)(-?)", "g");
    RValue subject = Str("ab ab- ab cd ab");
    const char* whole[] = {"ab", "ab-", "ab", "cd", "ab"};
    const char* first[] = {"ab", "ab", "ab", "cd", "ab"};
    std::vector<RValue> answers;
    for (int guard = 0; guard < 6; ++guard) {
        RValue m = Method(g, "exec", {subject});
        if (m.Kind() != VALUE_OBJECT) break;
        answers.push_back(m);
    }
    ASSERT_EQ(answers.size(), 5u);
    for (size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(Text(Get(answers[i].pObj, "0")), whole[i]) << i;
        EXPECT_EQ(Text(Get(answers[i].pObj, "1")), first[i]) << i;
        EXPECT_EQ(Text(Get(answers[i].pObj, "2")), i == 1 ? "-" : "") << i;
    }
    RValue_Free(&subject);
}

TEST_F(RegExpObjectTest, ReplaceExpandsDollarFormsAndCountsBytes)
{
    const struct {
        const char* text;
        const char* pattern;
        const char* flags;
        const char* with;
        const char* expected;
    } cases[] = {
        {"John Smith", "(\\w+)\\s(\\w+)", "", "$2, $1", "Smith, John"},
        {"abc", "b", "", "[$&|$`|$'|$$|$9|$x]", "a[b|a|c|$||$x]c"},
        {"aaa", "a", "g", "b", "bbb"},
        {"aaa", "a", "", "b", "baa"},
        {"baaa", "a*", "g", "X", "XbXX"},
        {"abc", "z", "g", "X", "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Replace(c.text, Obj(Make(c.pattern, c.flags)), Str(c.with)), c.expected) << c.pattern;
    EXPECT_EQ(Replace("a$b", Str("$"), Str("[$$|$&|$`|$'|$1]")), "a[$|$|a|b|$1]b");
    EXPECT_EQ(Replace("abc", Str("z"), Str("X")), "abc");
    std::string big(40000, 'x');
    big += "END";
    EXPECT_EQ(Replace(big.c_str(), Str("END"), Str("!")), std::string(40000, 'x') + "!") << "no fixed buffer";
    std::string many;
    for (int i = 0; i < 150; ++i) many += "a";
    const std::string replaced = Replace(many.c_str(), Obj(Make("a", "g")), Str("b"));
    EXPECT_EQ(replaced, std::string(100, 'b') + std::string(50, 'a')) << "at most 100 matches recorded";
}

TEST_F(RegExpObjectTest, SearchGivesByteOffsetsAndLeavesLastIndex)
{
    TRObjectBase* r = Make("b", "g");
    RValue at = Method(Wrap("\xC3\xA9" "b"), "search", {Obj(r)});
    EXPECT_EQ(at.val, 2);
    EXPECT_EQ(Number(r, "lastIndex"), 0);
    RValue fromText = Method(Wrap("xxyz"), "search", {Str("y+")});
    EXPECT_EQ(fromText.val, 2);
    RValue none = Method(Wrap("abc"), "search", {Str("q")});
    EXPECT_EQ(none.val, -1);
    RValue bad = Method(Wrap("abc"), "search", {Str("(")});
    EXPECT_EQ(bad.val, -1);
    EXPECT_EQ(ThrownKind(), "SyntaxError");
}

}  // namespace

namespace {

struct StringPatternTest : RegExpObjectTest {
    // The elements of an Array result joined with "|" ("null" for null).
    std::string Joined(RValue a)
    {
        if (a.Kind() == VALUE_NULL) return "null";
        if (a.Kind() != VALUE_OBJECT) return "<none>";
        std::string out;
        const int n = int(Number(a.pObj, "length"));
        for (int i = 0; i < n; ++i) {
            RValue v = Get(a.pObj, std::to_string(i).c_str());
            out += (i ? "|" : "") + Text(v);
        }
        return "[" + out + "]";
    }
};

TEST_F(StringPatternTest, SplitByTextAndPatternWithLimits)
{
    const struct {
        const char* text;
        std::vector<RValue> args;
        const char* expected;
    } cases[] = {
        {"a,b,,c", {Str(",")}, "[a|b||c]"},
        {"a,b,c", {Str(","), Real(2)}, "[a|b]"},
        {"a,b,c", {Str(","), Real(0)}, "[]"},
        {"a,b,c", {}, "[a,b,c]"},
        {"a,b,c", {Undef(), Real(0)}, "[a,b,c]"},
        {"", {Str(",")}, "[]"},
        {"abc", {Str("")}, "[a|b|c]"},
    };
    for (const auto& c : cases) {
        RValue r = Method(Wrap(c.text), "split", c.args);
        EXPECT_EQ(Joined(r), c.expected) << c.text;
    }
    EXPECT_EQ(Joined(Method(Wrap(""), "split", {Str("")})), "[]");
    EXPECT_EQ(Joined(Method(Wrap(""), "split", {Str(",")})).size(), 2u) << "[] holding the empty text";
    EXPECT_EQ(Joined(Method(Wrap("a1b22c"), "split", {Obj(Make("(\\d)+"))})), "[a|1|b|2|c]");
    EXPECT_EQ(Joined(Method(Wrap("a1b2c"), "split", {Obj(Make("\\d")), Real(2)})), "[a|b]");
    EXPECT_EQ(Joined(Method(Wrap(""), "split", {Obj(Make("x*"))})), "[]");
    EXPECT_EQ(Joined(Method(Wrap("ab"), "split", {Obj(Make("x*"))})), "[a|b]");
}

TEST_F(StringPatternTest, MatchCollectsGlobalMatchesAndStepsEmptyOnes)
{
    EXPECT_EQ(Joined(Method(Wrap("a1b22"), "match", {Obj(Make("\\d+", "g"))})), "[1|22]");
    EXPECT_EQ(Joined(Method(Wrap("abc"), "match", {Obj(Make("\\d", "g"))})), "null");
    EXPECT_EQ(Joined(Method(Wrap("ab"), "match", {Obj(Make("x*", "g"))})), "[||]") << "terminates";
    RValue one = Method(Wrap("xay"), "match", {Str("(a)")});
    EXPECT_EQ(Joined(one), "[a|a]") << "not global: what exec gives";
    EXPECT_EQ(Number(one.pObj, "index"), 1);
}

}  // namespace
