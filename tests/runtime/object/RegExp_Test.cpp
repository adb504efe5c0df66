// Regular expressions of the runtime: compiled patterns on their objects,
// the match step from a start offset with "lastIndex", matching errors, and
// the replaced text built from a list of matches.
#include <gtest/gtest.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/Object_Base.h"
#include "runtime/object/JS_Object.h"
#include "runtime/object/JS_RegExp.h"
#include "support/FileTestTree.h"
#include "support/Ordinary_Objects.h"
#include "support/Script_Errors.h"
#include "support/Values.h"

namespace {

using namespace testvalue;

struct RegExpTest : ::testing::Test {
    OrdinaryObjects library;
    ScriptErrorRecording recording;
    void SetUp() override { ScriptErrors().clear(); }

    static TRObjectBase* Pattern(const char* pattern, uint32_t flags = 0)
    {
        TRObjectBase* re = JS_NewOrdinaryObject();
        re->m_className = "RegExp";
        std::string error;
        EXPECT_TRUE(JS_RegExpCompile(re, pattern, flags, &error)) << pattern << ": " << error;
        return re;
    }
    static double LastIndex(TRObjectBase* re)
    {
        RValue v;
        JS_GetOwnProperty(re, &v, "lastIndex");
        return v.Kind() == VALUE_REAL ? v.val : -100;
    }
    static void SetLastIndex(TRObjectBase* re, double value)
    {
        RValue v = Real(value);
        JS_Put(re, &v, "lastIndex", false);
    }
};

TEST_F(RegExpTest, TheMatchStepReportsPairsAndMovesLastIndex)
{
    const struct {
        const char* pattern;
        uint32_t flags;
        const char* text;
        int start;
        int end;
        std::vector<int> pairs;
    } rows[] = {
        {"b", 0, "abcb", 0, 2, {1, 2}},
        {"b", 0, "abcb", 2, 4, {3, 4}},
        {"b", 0, "abc", 2, -1, {}},
        {"b", 0, "abc", 5, -1, {}},  // a start past the text matches nothing
        {"(a)|(b)", 0, "b", 0, 1, {0, 1, -1, -1, 0, 1}},
        {"B", kRegExpIgnoreCase, "ab", 0, 2, {1, 2}},
        {"^c", kRegExpMultiline, "ab\nc", 0, 4, {3, 4}},
        {"^c", 0, "ab\nc", 0, -1, {}},
        {"\\Gb", 0, "ab", 0, 2, {1, 2}},    // a miss at 0 tries again from 1
        {"b", 0, "\xC3\xA9" "b", 0, 3, {2, 3}},  // offsets count bytes
        {"", 0, "ab", 2, 2, {2, 2}},
        // The script dialect: an empty class matches nothing, a reference to
        // an unset group matches the empty text, \u names a character.
        {"[]|x", 0, "ax", 0, 2, {1, 2}},
        {"(a)?\\1b", 0, "b", 0, 1, {0, 1}},
        {"\\u0041", 0, "zA", 0, 2, {1, 2}},
    };
    for (const auto& r : rows) {
        TRObjectBase* re = Pattern(r.pattern, r.flags);
        SetLastIndex(re, 7);
        int vector[3 * kRegExpMaxPairs] = {};
        int pairs = -1;
        const int end = JS_RegExpExecFrom(re, r.text, int(strlen(r.text)), vector, 3 * kRegExpMaxPairs, &pairs,
                                          r.start);
        EXPECT_EQ(end, r.end) << r.pattern << " in " << r.text;
        EXPECT_EQ(LastIndex(re), end < 0 ? 0 : end) << r.pattern;
        if (end < 0) continue;
        EXPECT_EQ(pairs, int(r.pairs.size() / 2)) << r.pattern;
        EXPECT_EQ(std::vector<int>(vector, vector + 2 * pairs), r.pairs) << r.pattern;
    }
}

// The first match at or after `start` found by trying every start in turn,
// the way the match step is defined: the reference for the search's own
// stop after a miss.
int EveryStartSearch(TRObjectBase* re, const std::string& text, int start, std::vector<int>* pairs)
{
    auto* code = static_cast<pcre2_code*>(re->m_regexCode);
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    int end = -1;
    for (size_t p = size_t(start); p <= text.size(); ++p) {
        const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), p, 0, data, nullptr);
        if (rc < 0) continue;
        const PCRE2_SIZE* o = pcre2_get_ovector_pointer(data);
        for (int k = 0; k < 2 * rc; ++k) pairs->push_back(o[k] == PCRE2_UNSET ? -1 : int(o[k]));
        end = int(o[1]);
        break;
    }
    pcre2_match_data_free(data);
    return end;
}

TEST_F(RegExpTest, ASearchFindsWhatTryingEveryStartFinds)
{
    // Anchors, look-behinds, empty matches, captures, case and lines: PCRE2's
    // own search from a start covers every later start. A start assertion
    // (\G) and a verb that cuts a search short ((*COMMIT)) do not, and keep
    // the walk: from 0 neither matches, from a later start both do.
    const struct {
        const char* pattern;
        uint32_t flags;
        const char* text;
    } rows[] = {
        {"word", 0, "a word, another word"},      {"^a", 0, "ba\na"},
        {"^a", kRegExpMultiline, "ba\na"},        {"a$", kRegExpMultiline, "ab\nca\nd"},
        {"(?<=x)a", 0, "axaaxa"},                {".*b", 0, "aa\nab"},
        {"\\bor\\b", 0, "word or"},              {"(a)|(b)", 0, "ccb a"},
        {"x*", 0, "abxxc"},                      {"[]", 0, "abc"},
        {"(?=c)", 0, "abc"},                     {"B+", kRegExpIgnoreCase, "abbB"},
        {"z", 0, "abc"},                         {"\\Gb", 0, "abb"},
        {"(*COMMIT)a+b", 0, "aaXab"},
    };
    for (const auto& r : rows) {
        TRObjectBase* re = Pattern(r.pattern, r.flags);
        const std::string text = r.text;
        for (int start = 0; start <= int(text.size()); ++start) {
            std::vector<int> expected;
            const int wanted = EveryStartSearch(re, text, start, &expected);
            int vector[3 * kRegExpMaxPairs] = {};
            int pairs = -1;
            const int end = JS_RegExpSearch(re, text.c_str(), int(text.size()), vector, 3 * kRegExpMaxPairs, &pairs,
                                            start);
            ASSERT_EQ(end, wanted) << r.pattern << " in " << text << " from " << start;
            if (end >= 0) {
                EXPECT_EQ(std::vector<int>(vector, vector + 2 * pairs), expected) << r.pattern;
            }
        }
    }
    int vector[3 * kRegExpMaxPairs];
    int pairs = 0;
    EXPECT_EQ(JS_RegExpSearch(Pattern("(*COMMIT)a+b"), "aaXab", 5, vector, 3 * kRegExpMaxPairs, &pairs, 0), 5);
    EXPECT_EQ(JS_RegExpSearch(Pattern("\\Gb"), "ab", 2, vector, 3 * kRegExpMaxPairs, &pairs, 0), 2);
}

// Group texts: an equal text of the same group is the kept record shared,
// a different or long one a new copy; the pattern holds one reference to
// what it keeps and lets go of it when replaced or released.
TEST_F(RegExpTest, GroupTextsShareTheKeptEqualText)
{
    TRObjectBase* re = Pattern("(\\w+) (\\w+)");
    StringRef* first = JS_RegExpGroupText(re, 1, "word and", 4);
    StringRef* again = JS_RegExpGroupText(re, 1, "word", 4);
    EXPECT_EQ(again, first);
    EXPECT_EQ(first->m_refCount.load(), 3);  // two answers and the pattern
    EXPECT_STREQ(first->m_text, "word");
    StringRef* otherGroup = JS_RegExpGroupText(re, 2, "word", 4);
    EXPECT_NE(otherGroup, first);
    StringRef* prefix = JS_RegExpGroupText(re, 1, "wor", 3);
    EXPECT_NE(prefix, first);
    EXPECT_STREQ(prefix->m_text, "wor");
    EXPECT_EQ(first->m_refCount.load(), 2);  // no longer kept
    StringRef* empty = JS_RegExpGroupText(re, 3, "", 0);
    EXPECT_EQ(empty->m_length, 0u);
    EXPECT_EQ(JS_RegExpGroupText(re, 3, "", 0), empty);

    const std::string longText(65, 'x');
    StringRef* long1 = JS_RegExpGroupText(re, 0, longText.data(), longText.size());
    StringRef* long2 = JS_RegExpGroupText(re, 0, longText.data(), longText.size());
    EXPECT_NE(long1, long2);
    EXPECT_EQ(long1->m_refCount.load(), 1);

    JS_RegExpRelease(re);
    EXPECT_EQ(prefix->m_refCount.load(), 1);
    EXPECT_EQ(empty->m_refCount.load(), 2);
    EXPECT_EQ(otherGroup->m_refCount.load(), 1);
    for (StringRef* s : {first, first, prefix, otherGroup, empty, empty, long1, long2}) s->Release();
    // Without a pattern every text is a fresh copy.
    StringRef* plain = JS_RegExpGroupText(re, 0, "word", 4);
    EXPECT_EQ(plain->m_refCount.load(), 1);
    plain->Release();
}

TEST_F(RegExpTest, PairsThatDoNotFitAreReportedAsNone)
{
    TRObjectBase* re = Pattern("(a)(b)(c)");
    int vector[6] = {};
    int pairs = -1;
    EXPECT_EQ(JS_RegExpExecFrom(re, "abc", 3, vector, 6, &pairs, 0), 3);
    EXPECT_EQ(pairs, 0);
    EXPECT_EQ(std::vector<int>(vector, vector + 4), (std::vector<int>{0, 3, 0, 1}));  // filled as far as it goes
}

TEST_F(RegExpTest, CompileFailuresAndMatchingErrors)
{
    TRObjectBase* re = Pattern("a");
    std::string error;
    EXPECT_FALSE(JS_RegExpCompile(re, "(a", 0, &error));
    EXPECT_NE(error.find("missing closing parenthesis"), std::string::npos) << error;
    EXPECT_EQ(re->m_regexCode, nullptr);
    EXPECT_EQ(re->m_regexStudy, nullptr);

    // An object without a pattern (the prototype, a failed construction)
    // fails to match with one console line and ends as no match.
    CaptureConsole console;
    tagIConsole* old = g_DebugConsole;
    g_DebugConsole = &console;
    SetLastIndex(re, 3);
    int vector[30];
    int pairs = -1;
    const int end = JS_RegExpExecFrom(re, "aaa", 3, vector, 30, &pairs, 0);
    g_DebugConsole = old;
    EXPECT_EQ(end, -1);
    EXPECT_EQ(console.text, "PCRE_ERROR_NULL error\n");
    EXPECT_EQ(LastIndex(re), 0);

    const struct {
        int code;
        const char* text;
    } texts[] = {
        {PCRE2_ERROR_NULL, "PCRE_ERROR_NULL error\n"},
        {PCRE2_ERROR_BADOPTION, "PCRE_ERROR_BADOPTION error\n"},
        {PCRE2_ERROR_BADMAGIC, "PCRE_ERROR_BADMAGIC error\n"},
        {PCRE2_ERROR_INTERNAL, "PCRE_ERROR_UNKNOWN_NODE error\n"},
        {PCRE2_ERROR_NOMEMORY, "PCRE_ERROR_NOMEMORY error\n"},
        {PCRE2_ERROR_MATCHLIMIT, "unkown error\n"},
    };
    for (const auto& t : texts) EXPECT_STREQ(JS_RegExpErrorText(t.code), t.text) << t.code;

    // A released object gives its pattern back before it is recycled.
    TRObjectBase* held = Pattern("held");
    ASSERT_NE(held->m_regexCode, nullptr);
    TRObjectBase_Free(held, false);
    EXPECT_EQ(held->m_regexCode, nullptr);
    EXPECT_EQ(held->m_regexStudy, nullptr);
}

// Every match of the pattern in the text from 0.
std::vector<JSRegExpMatch> AllMatches(TRObjectBase* re, const char* text)
{
    std::vector<JSRegExpMatch> out;
    const int length = int(strlen(text));
    int start = 0;
    while (true) {
        JSRegExpMatch m;
        int vector[3 * kRegExpMaxPairs];
        const int end = JS_RegExpExecFrom(re, text, length, vector, 3 * kRegExpMaxPairs, &m.pairCount, start);
        if (end < 0) break;
        for (int k = 0; k < 2 * m.pairCount; ++k) m.offsets[k] = vector[k];
        out.push_back(m);
        start = end == m.offsets[0] ? end + 1 : end;  // an empty match steps on
    }
    return out;
}

std::string s_calls;
TRObjectBase* s_callThis = nullptr;
// Answers its arguments' texts joined by "|".
void JoinArguments(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    s_callThis = reinterpret_cast<TRObjectBase*>(self);
    std::string text;
    for (int i = 0; i < argc; ++i) {
        const char* t = RValue_GetStringText(&args[i]);
        text += (i ? "|" : "") + (t ? std::string(t) : std::to_string(int(args[i].val)));
    }
    s_calls += "(" + text + ")";
    Result_SetString(result, ("<" + text + ">").c_str());
}
void Nothing(RValue&, CInstance*, CInstance*, int, RValue*) {}

TEST_F(RegExpTest, ReplacementTextsExpandForEveryMatch)
{
    const struct {
        const char* pattern;
        const char* subject;
        const char* replacement;
        int start;
        const char* expected;
    } rows[] = {
        {"(\\w+)-(\\w+)", "a-b c-d", "$2-$1", 0, "b-a d-c"},
        {"x", "axbxc", "[$`|$']", 0, "a[a|bxc]b[axb|c]c"},
        {"x", "axbxc", "$&$&", 2, "bxxc"},  // from the start offset on
        {"z", "abc", "!", 0, "abc"},
        {"", "ab", "-", 0, "-a-b-"},
        {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "abcdefghij", "$10$1", 0, "ja"},
    };
    for (const auto& r : rows) {
        TRObjectBase* re = Pattern(r.pattern);
        const std::vector<JSRegExpMatch> matches = AllMatches(re, r.subject);
        RValue subject = Str(r.subject);
        RValue replacement = Str(r.replacement);
        std::string out;
        EXPECT_EQ(JS_RegExpBuildReplacement(&out, false, &replacement, &subject, r.start, matches.data(),
                                            int(matches.size())),
                  0);
        // A start offset leaves out the matches before it.
        if (r.start > 0) {
            std::vector<JSRegExpMatch> later;
            for (const JSRegExpMatch& m : matches) {
                if (m.offsets[0] >= r.start) later.push_back(m);
            }
            out.clear();
            JS_RegExpBuildReplacement(&out, false, &replacement, &subject, r.start, later.data(), int(later.size()));
        }
        EXPECT_EQ(out, r.expected) << r.pattern << " / " << r.replacement;
        RValue_Free(&subject);
        RValue_Free(&replacement);
    }
}

TEST_F(RegExpTest, AReplacementFunctionGetsTheMatchItsCapturesThePositionAndTheSubject)
{
    TRObjectBase* re = Pattern("(\\d)(x)?");
    const char* text = "a1b2x";
    const std::vector<JSRegExpMatch> matches = AllMatches(re, text);
    ASSERT_EQ(matches.size(), 2u);
    RValue subject = Str(text);
    RValue function;
    JS_SetObjectValue(&function, ordinary::NativeFunction(JoinArguments));
    s_calls.clear();
    std::string out;
    EXPECT_EQ(JS_RegExpBuildReplacement(&out, true, &function, &subject, 0, matches.data(), 2), 0);
    // The first match set two pairs, the second three.
    EXPECT_EQ(s_calls, "(1|1|1|a1b2x)(2x|2|x|3|a1b2x)");
    EXPECT_EQ(out, "a<1|1|1|a1b2x>b<2x|2|x|3|a1b2x>");
    EXPECT_EQ(s_callThis, g_JSLibraryObjects.globalObject);

    RValue nothing;
    JS_SetObjectValue(&nothing, ordinary::NativeFunction(Nothing));
    out.clear();
    EXPECT_EQ(JS_RegExpBuildReplacement(&out, true, &nothing, &subject, 0, matches.data(), 1), 0);
    ASSERT_EQ(ScriptErrors().size(), 1u);
    EXPECT_EQ(ScriptErrors()[0], "unable to add undefined to a string");
    EXPECT_EQ(out, "ab2x");
    RValue_Free(&subject);
}

}  // namespace
