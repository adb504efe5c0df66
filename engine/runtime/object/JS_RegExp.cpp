#include "runtime/object/JS_RegExp.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "runtime/Object_Base.h"
#include "runtime/RValue_Text.h"
#include "runtime/Script_Error.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Object.h"
#include "runtime/object/JS_Replace.h"

namespace {

// The script dialect in PCRE2's words: \u escapes, an empty class that
// matches nothing, and back references to unset groups that match the
// empty text.
constexpr uint32_t kScriptDialect = PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_MATCH_UNSET_BACKREF;

// What a compiled pattern keeps beside its code: the match block sized for
// its groups, and whether a search must go on after a miss. PCRE2 answers
// "no match" from a start only once every later start failed too, unless
// the pattern asserts the start offset (\G) or holds a verb that cuts the
// search short ((*COMMIT), (*SKIP), ... and the start-of-pattern settings,
// all written "(*"): only those need the byte-by-byte walk.
// It also keeps, per group, the text of the last match that was short
// enough: a loop matching the same words again shares the counted text
// instead of copying it (texts never change once made, so sharing is unseen).
struct RegExpCompanion {
    pcre2_match_data* block;
    int captureCount;
    bool stepAfterMiss;
    StringRef* keptTexts[kRegExpMaxPairs];
};

// Longer texts are copied each time: a kept text stays alive with its pattern.
constexpr size_t kKeptTextLimit = 64;

pcre2_code* CodeOf(TRObjectBase* o) { return static_cast<pcre2_code*>(o->m_regexCode); }
RegExpCompanion* CompanionOf(TRObjectBase* o) { return static_cast<RegExpCompanion*>(o->m_regexStudy); }
pcre2_match_data* MatchBlockOf(TRObjectBase* o)
{
    RegExpCompanion* c = CompanionOf(o);
    return c ? c->block : nullptr;
}

// Read on the pattern's source: a "\G" or "(*" anywhere (even where it is
// literal text) keeps the walk, which only costs time.
bool StepsAfterMiss(const char* pattern)
{
    return strstr(pattern, "\\G") != nullptr || strstr(pattern, "(*") != nullptr;
}

void PutLastIndex(TRObjectBase* regExp, double value, bool throwFlag)
{
    RValue v;
    RValue_InitReal(&v, value);
    JS_Put(regExp, &v, "lastIndex", throwFlag);
}

// The text of pair k of the match in a new string value.
void PairText(RValue* out, const char* subject, const JSRegExpMatch& m, int k)
{
    out->flags = 0;
    const int s = m.offsets[2 * k], e = m.offsets[2 * k + 1];
    if (s < 0 || e < s) {
        RValue_InitString(out, "");
        return;
    }
    const std::string text(subject + s, size_t(e - s));
    RValue_InitString(out, text.c_str());
}

// Calls the replacement function for one match and appends its result's
// text form; 2 when the call threw.
int AppendCalled(std::string* out, const RValue* function, const RValue* subject, const char* text,
                 const JSRegExpMatch& m)
{
    std::vector<RValue> args(size_t(m.pairCount) + 2);
    for (int k = 0; k < m.pairCount; ++k) PairText(&args[size_t(k)], text, m, k);
    RValue_InitReal(&args[size_t(m.pairCount)], m.offsets[0]);
    RValue_InitUnset(&args.back());
    RValue_Copy(&args.back(), subject);
    RValue result;
    RValue_SetUndefined(&result);
    const int status = JS_CallFunctionObject(g_JSLibraryObjects.globalObject, &result, function->pObj,
                                             int(args.size()), args.data());
    for (RValue& a : args) RValue_Free(&a);
    if (status == 0) {
        if (result.Kind() == VALUE_UNDEFINED) {
            Script_Error("unable to add undefined to a string");
        } else {
            size_t capacity = 256;
            char* buffer = static_cast<char*>(LX_ALLOC(capacity));
            char* pos = buffer;
            RValue_AppendText(&pos, &buffer, &capacity, &result);
            out->append(buffer, size_t(pos - buffer));
            LX_FREE(buffer);
        }
    }
    RValue_Free(&result);
    return status == 0 ? 0 : 2;
}

// Kept out of line: the common answer, no pattern, then takes no frame.
[[gnu::noinline]] void ReleasePattern(TRObjectBase* object)
{
    if (RegExpCompanion* companion = CompanionOf(object)) {
        for (StringRef* kept : companion->keptTexts)
            if (kept) kept->Release();
        pcre2_match_data_free(companion->block);
        LX_FREE(companion);
    }
    pcre2_code_free(CodeOf(object));
    object->m_regexCode = nullptr;
    object->m_regexStudy = nullptr;
}

}  // namespace

bool JS_RegExpCompile(TRObjectBase* object, const char* pattern, uint32_t flags, std::string* errorText)
{
    JS_RegExpRelease(object);
    uint32_t options = kScriptDialect;
    if (flags & kRegExpIgnoreCase) options |= PCRE2_CASELESS;
    if (flags & kRegExpMultiline) options |= PCRE2_MULTILINE;
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, options, &error,
                                     &errorOffset, nullptr);
    // The companion is made once (PCRE2's analysis happens at compile time).
    auto* companion = code ? static_cast<RegExpCompanion*>(LX_ALLOC(sizeof(RegExpCompanion))) : nullptr;
    if (code && !companion) {
        pcre2_code_free(code);
        code = nullptr;
        error = PCRE2_ERROR_NOMEMORY;
    }
    if (!code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        if (errorText) *errorText = reinterpret_cast<const char*>(message);
        return false;
    }
    object->m_regexCode = code;
    companion->block = pcre2_match_data_create_from_pattern(code, nullptr);
    uint32_t captures = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captures);
    companion->captureCount = int(captures);
    companion->stepAfterMiss = StepsAfterMiss(pattern);
    for (StringRef*& kept : companion->keptTexts) kept = nullptr;
    object->m_regexStudy = companion;
    return true;
}

void JS_RegExpRelease(TRObjectBase* object)
{
    // The collector asks this of every object it frees; few hold a pattern.
    if (object->m_regexCode || object->m_regexStudy) ReleasePattern(object);
}

StringRef* JS_RegExpGroupText(TRObjectBase* regExp, int group, const char* text, size_t length)
{
    RegExpCompanion* c = CompanionOf(regExp);
    if (!c || group < 0 || group >= kRegExpMaxPairs || length > kKeptTextLimit)
        return StringRef_CreateCopyN(text, length);
    StringRef*& kept = c->keptTexts[group];
    if (kept && kept->m_length == length && memcmp(kept->m_text, text, length) == 0) {
        kept->Inc();
        return kept;
    }
    StringRef* made = StringRef_CreateCopyN(text, length);
    if (kept) kept->Release();
    made->Inc();
    kept = made;
    return made;
}

int JS_RegExpCaptureCount(TRObjectBase* regExp)
{
    const RegExpCompanion* c = CompanionOf(regExp);
    return c ? c->captureCount : 0;
}

bool JS_RegExpStepsAfterMiss(TRObjectBase* regExp)
{
    const RegExpCompanion* c = CompanionOf(regExp);
    return c && c->stepAfterMiss;
}

const char* JS_RegExpErrorText(int code)
{
    switch (code) {
    case PCRE2_ERROR_NULL: return "PCRE_ERROR_NULL error\n";
    case PCRE2_ERROR_BADOPTION: return "PCRE_ERROR_BADOPTION error\n";
    case PCRE2_ERROR_BADMAGIC: return "PCRE_ERROR_BADMAGIC error\n";
    case PCRE2_ERROR_INTERNAL: return "PCRE_ERROR_UNKNOWN_NODE error\n";
    case PCRE2_ERROR_NOMEMORY: return "PCRE_ERROR_NOMEMORY error\n";
    default: return "unkown error\n";
    }
}

int JS_RegExpSearch(TRObjectBase* regExp, const char* text, int length, int* vector, int vectorSize, int* pairCount,
                    int start)
{
    pcre2_code* code = CodeOf(regExp);
    pcre2_match_data* block = MatchBlockOf(regExp);
    const auto subject = reinterpret_cast<PCRE2_SPTR>(text ? text : "");
    for (int p = start; p >= 0 && p <= length; ++p) {
        const int rc = pcre2_match(code, subject, PCRE2_SIZE(length), PCRE2_SIZE(p), 0, block, nullptr);
        if (rc == PCRE2_ERROR_NOMATCH && JS_RegExpStepsAfterMiss(regExp)) continue;
        if (rc == PCRE2_ERROR_NOMATCH) break;
        if (rc < 0) {
            // A failing match ends the search as if nothing matched.
            g_DebugConsole->Output("%s", JS_RegExpErrorText(rc));
            break;
        }
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(block);
        const int room = vectorSize / 3;
        // Pairs that do not all fit are reported as none, the vector filled
        // as far as it goes.
        const int fits = rc < room ? rc : room;
        for (int k = 0; k < fits; ++k) {
            const bool unset = ovector[2 * k] == PCRE2_UNSET;
            vector[2 * k] = unset ? -1 : int(ovector[2 * k]);
            vector[2 * k + 1] = unset ? -1 : int(ovector[2 * k + 1]);
        }
        *pairCount = rc <= room ? rc : 0;
        return int(ovector[1]);
    }
    return -1;
}

int JS_RegExpExecFrom(TRObjectBase* regExp, const char* text, int length, int* vector, int vectorSize,
                      int* pairCount, int start)
{
    const int end = JS_RegExpSearch(regExp, text, length, vector, vectorSize, pairCount, start);
    PutLastIndex(regExp, end >= 0 ? end : 0, end >= 0);
    return end;
}

int JS_RegExpBuildReplacement(std::string* out, bool callable, const RValue* replaceValue,
                              const RValue* subject, int start, const JSRegExpMatch* matches, int count)
{
    const char* text = RValue_GetStringText(subject);
    if (!text) text = "";
    const size_t length = strlen(text);
    const char* replacement = callable ? nullptr : RValue_GetStringText(replaceValue);
    size_t at = size_t(start) < length ? size_t(start) : length;
    for (int i = 0; i < count; ++i) {
        const JSRegExpMatch& m = matches[i];
        const size_t matchStart = size_t(m.offsets[0]), matchEnd = size_t(m.offsets[1]);
        if (matchStart > at) out->append(text + at, matchStart - at);
        if (callable) {
            if (AppendCalled(out, replaceValue, subject, text, m) != 0) return 2;
        } else {
            JS_AppendReplacement(out, text, length, m.offsets, m.pairCount, replacement ? replacement : "");
        }
        at = matchEnd > at ? matchEnd : at;
    }
    if (at < length) out->append(text + at, length - at);
    return 0;
}
