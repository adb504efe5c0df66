#include "js/JS_RegExp_Proto.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "js/JS_Builtin_Objects.h"
#include "js/JS_Error.h"
#include "js/JS_Library_Prototypes.h"
#include "js/JS_Property.h"
#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/GC_Main.h"
#include "runtime/Object_Base.h"
#include "runtime/Variable_Names.h"
#include "runtime/object/JS_Array.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Convert.h"
#include "runtime/object/JS_Exception.h"
#include "runtime/object/JS_Object.h"
#include "runtime/object/JS_RegExp.h"

namespace {

constexpr uint32_t kMethod = PROP_CONFIGURABLE | PROP_WRITABLE;
constexpr uint32_t kPlain = RVALUE_FLAGS_PLAIN_PROPERTY;

TRObjectBase* AsObject(CInstance* i) { return reinterpret_cast<TRObjectBase*>(i); }
bool IsUndefined(const RValue* v) { return !v || v->Kind() == VALUE_UNDEFINED || v->Kind() == VALUE_UNSET; }
// The class name our constructor gives: its address answers the class test
// of every call on a RegExp without comparing texts.
const char kRegExpClass[] = "RegExp";
bool IsRegExpObject(TRObjectBase* o)
{
    return o && (o->m_className == kRegExpClass || JS_IsClass(o, kRegExpClass));
}
bool IsRegExp(const RValue* v) { return v && v->Kind() == VALUE_OBJECT && IsRegExpObject(v->pObj) && v->pObj->m_regexCode; }

// The slot numbers of the names exec reads and writes on every match,
// resolved once when the library starts: a match then makes no name lookups.
struct RegExpSlots {
    int32_t global = -1;
    int32_t lastIndex = -1;
    int32_t index = -1;
    int32_t input = -1;
};
RegExpSlots s_slots;

bool Flag(TRObjectBase* o, const char* name)
{
    const RValue* v = o->FindSlotByName(name);
    return v && v->val != 0.0;
}

// ToString with the caller's message for a value that cannot convert.
bool TextOf(const RValue* v, std::string* out, const char* message)
{
    RValue s;
    RValue_InitUnset(&s);
    const int status = JS_ToString(&s, v);
    if (status == kConvertThrew) return false;
    const char* t = status == kConvertDone ? RValue_GetStringText(&s) : nullptr;
    if (!t) {
        RValue_Free(&s);
        JS_ThrowTypeError(message);
        return false;
    }
    *out = t;
    RValue_Free(&s);
    return true;
}

bool ThisText(CInstance* self, std::string* out)
{
    RValue v;
    JS_SetObjectValue(&v, AsObject(self));
    return TextOf(&v, out, "NoMessage");
}

// The pattern and flag texts of the constructor's arguments.
bool SourceAndFlags(const RValue* p, const RValue* f, std::string* source, std::string* flags)
{
    if (IsRegExp(p)) {
        if (!IsUndefined(f)) return JS_ThrowTypeError("flags is not undefined at RegExp construction"), false;
        const RValue* s = p->pObj->FindSlotByName("source");
        *source = s && RValue_GetStringText(s) ? RValue_GetStringText(s) : "";
        *flags = std::string(Flag(p->pObj, "global") ? "g" : "") + (Flag(p->pObj, "ignoreCase") ? "i" : "") +
                 (Flag(p->pObj, "multiline") ? "m" : "");
        return true;
    }
    if (!IsUndefined(p) && !TextOf(p, source, "Could not convert pattern argument to a string in new RegExp"))
        return false;
    return IsUndefined(f) || TextOf(f, flags, "Could not convert flags argument to a string in new RegExp");
}

// g, i, m each at most once; anything else is malformed.
bool ReadFlags(const std::string& text, bool* global, uint32_t* options)
{
    bool ok = true, seen[3] = {};
    for (char c : text) {
        const char* at = strchr("gim", c);
        const int k = at && c ? int(at - "gim") : -1;
        if (k < 0 || seen[k]) ok = false;
        else seen[k] = true;
    }
    *global = seen[0];
    *options = (seen[1] ? kRegExpIgnoreCase : 0) | (seen[2] ? kRegExpMultiline : 0);
    return ok;
}

// A "]" outside any class: the script dialect refuses it, PCRE2 would read
// it as a literal.
bool HasLoneBracket(const std::string& p)
{
    bool inClass = false;
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] == '\\') ++i;
        else if (!inClass && p[i] == '[') inClass = true;
        else if (inClass && p[i] == ']') inClass = false;
        else if (!inClass && p[i] == ']') return true;
    }
    return false;
}

void SetBool(TRObjectBase* o, const char* name, bool value)
{
    RValue v;
    RValue_InitBool(&v, value);
    o->AddValueProperty(name, &v, 0);
}

std::string Substring(const std::string& s, int from, int to) { return s.substr(size_t(from), size_t(to - from)); }

// The Array "exec" answers for a match of `pairs` pairs; "input" shares the
// subject's counted text. The array is made with room for every group; each
// text (shared with an equal earlier match, else copied once from the
// subject) moves straight into the element store,
// and "index" and "input" go straight into their slots.
void MatchArray(RValue& result, TRObjectBase* r, const RValue* subject, const int* v, int pairs)
{
    const char* s = RValue_GetStringText(subject);
    const int groups = JS_RegExpCaptureCount(r);
    RValue out;
    TRObjectBase* store = nullptr;
    TRObjectBase* a = JS_NewArrayObjectWithStore(&out, groups + 1, &store);
    for (int k = 0; k <= groups && store && store->m_slotCount < store->m_capacity; ++k) {
        RValue* item = &store->m_slots[store->m_slotCount++];
        if (k >= pairs) {
            RValue_SetUndefined(item);
        } else {
            const bool unset = v[2 * k] < 0;
            const size_t n = unset ? 0 : size_t(v[2 * k + 1] - v[2 * k]);
            item->pStr = JS_RegExpGroupText(r, k, unset ? "" : s + v[2 * k], n);
            item->kind = VALUE_STRING;
        }
        item->flags = kPlain;
    }
    GC_PushContext(a);
    if (RValue* index = JS_SlotCellForStore(a, s_slots.index)) {
        index->val = v[0];
        index->kind = VALUE_REAL;
        index->flags = kPlain;
    }
    if (RValue* input = JS_SlotCellForStore(a, s_slots.input)) {
        RValue_Copy(input, subject);
        input->flags = kPlain;
    }
    GC_PopContext();
    RValue_Free(&result);
    result = out;
}

// The subject as a string value: the argument itself when it is one (the
// caller's, alive through the call), else its ToString in `made`, which the
// caller frees either way. Null when the conversion threw.
const RValue* SubjectOf(int argc, RValue* args, RValue* made)
{
    RValue undefined;
    RValue_SetUndefined(&undefined);
    const RValue* v = argc >= 1 ? &args[0] : &undefined;
    RValue_InitUnset(made);
    if (v->Kind() == VALUE_STRING && RValue_GetStringText(v)) return v;
    const int status = JS_ToString(made, v);
    if (status == kConvertThrew) return nullptr;
    if (status == kConvertDone && RValue_GetStringText(made)) return made;
    RValue_Free(made);
    JS_ThrowTypeError("Could not convert pattern argument to a string in new RegExp");
    return nullptr;
}

int SubjectLength(const RValue* v) { return v->pStr ? int(v->pStr->m_length) : 0; }

bool KnownError(int rc)
{
    return rc == PCRE2_ERROR_NULL || rc == PCRE2_ERROR_BADOPTION || rc == PCRE2_ERROR_BADMAGIC ||
           rc == PCRE2_ERROR_INTERNAL || rc == PCRE2_ERROR_NOMEMORY;
}

double LastIndex(TRObjectBase* r)
{
    RValue v;
    RValue_InitUnset(&v);
    JS_GetPropertyValue(r, &v, "lastIndex");
    const double d = JS_ToInteger(&v);
    RValue_Free(&v);
    return d;
}

void PutLastIndex(TRObjectBase* r, double value)
{
    RValue v;
    RValue_InitReal(&v, value);
    JS_Put(r, &v, "lastIndex", false);
}

// exec's reads and writes of its own properties through their resolved
// slots. "global" is fixed at construction; "lastIndex" can be neither
// deleted nor made an accessor, so while it holds a number its cell is the
// property. Anything else takes the general road.
bool GlobalFlag(TRObjectBase* r)
{
    const RValue* v = r->PeekSlot(s_slots.global);
    return v && v->val != 0.0;
}

double ReadLastIndex(TRObjectBase* r)
{
    const RValue* v = r->PeekSlot(s_slots.lastIndex);
    // ToInteger of a number: NaN gives 0, everything else is truncated.
    if (v && v->Kind() == VALUE_REAL) return v->val != v->val ? 0.0 : std::trunc(v->val);
    return LastIndex(r);
}

void WriteLastIndex(TRObjectBase* r, double value, bool throwFlag)
{
    RValue* v = r->PeekSlot(s_slots.lastIndex);
    if (v && v->Kind() == VALUE_REAL && (v->flags & PROP_WRITABLE)) {
        v->val = value;
        return;
    }
    RValue n;
    RValue_InitReal(&n, value);
    JS_Put(r, &n, "lastIndex", throwFlag);
}

// The runtime's match step (the walk after a miss, lastIndex to the
// end of the match or to 0) with the pattern's kept match block and the
// lastIndex write through its slot: the match of exec, on every call.
int ExecAt(TRObjectBase* r, const char* text, int length, int* vector, int* pairCount, int start)
{
    const int end = JS_RegExpSearch(r, text, length, vector, 3 * kRegExpMaxPairs, pairCount, start);
    WriteLastIndex(r, end >= 0 ? end : 0, end >= 0);
    return end;
}

// The first match at or after `from` (the runtime's walk after a miss), with at
// most `pairs` pairs: its pair count, 0 for none. A matching error writes
// its line and ends the search, as if nothing more matched.
int MatchFrom(TRObjectBase* r, const std::string& s, size_t from, int pairs, int* vector, const char* other)
{
    auto* code = static_cast<pcre2_code*>(r->m_regexCode);
    pcre2_match_data* data = pcre2_match_data_create(uint32_t(pairs), nullptr);
    int rc = 0;
    for (size_t i = from; i <= s.size(); ++i) {
        rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(s.data()), s.size(), i, 0, data, nullptr);
        if (rc == PCRE2_ERROR_NOMATCH && JS_RegExpStepsAfterMiss(r)) continue;
        if (rc == PCRE2_ERROR_NOMATCH) break;
        if (rc < 0) g_DebugConsole->Output("%s", KnownError(rc) ? JS_RegExpErrorText(rc) : other);
        break;
    }
    if (rc > 0) {
        const PCRE2_SIZE* o = pcre2_get_ovector_pointer(data);
        for (int k = 0; k < 2 * rc; ++k) vector[k] = o[k] == PCRE2_UNSET ? -1 : int(o[k]);
    }
    pcre2_match_data_free(data);
    return rc > 0 ? rc : 0;
}

}  // namespace

void JS_RegExpConstructor(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    std::string source, flagText, error;
    if (!SourceAndFlags(argc >= 1 ? &args[0] : nullptr, argc >= 2 ? &args[1] : nullptr, &source, &flagText)) return;
    TRObjectBase* r = JS_NewPlainObject(g_JSLibraryPrototypes.regExp);
    r->m_className = kRegExpClass;
    RValue_Free(&result);
    JS_SetObjectValue(&result, r);
    bool global = false;
    uint32_t options = 0;
    // The malformed-flags error is thrown first but the pattern is still
    // compiled; the pending exception wins.
    if (!ReadFlags(flagText, &global, &options)) JS_ThrowSyntaxError("malformed flags in RegExp");
    if (HasLoneBracket(source)) return JS_ThrowSyntaxError("] is an invalid data character in JavaScript compatibility mode");
    if (!JS_RegExpCompile(r, source.c_str(), options, &error)) return JS_ThrowSyntaxError(error.c_str());
    r->AddStringProperty("source", source.c_str(), 0);
    SetBool(r, "global", global);
    SetBool(r, "ignoreCase", options & kRegExpIgnoreCase);
    SetBool(r, "multiline", options & kRegExpMultiline);
    r->AddRealProperty("lastIndex", 0, PROP_WRITABLE);
}

void JS_RegExpCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    JS_RegExpConstructor(result, self, other, argc, args);
}

void JS_RegExp_exec(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    TRObjectBase* r = AsObject(self);
    if (!IsRegExpObject(r) || !r->m_regexCode) return JS_ThrowTypeError("NoMessage");
    RValue made;
    const RValue* subject = SubjectOf(argc, args, &made);
    if (!subject) return;
    const int length = SubjectLength(subject);
    const double i = GlobalFlag(r) ? ReadLastIndex(r) : 0;
    // The answer is made apart: the result may be the very value the
    // subject argument is.
    RValue answer;
    RValue_SetUndefined(&answer);
    answer.kind = VALUE_NULL;
    int vector[3 * kRegExpMaxPairs], pairs = 0;
    if (i < 0 || i > double(length)) WriteLastIndex(r, 0, false);
    else if (ExecAt(r, RValue_GetStringText(subject), length, vector, &pairs, int(i)) >= 0)
        MatchArray(answer, r, subject, vector, pairs);
    RValue_Free(&result);
    result = answer;
    RValue_Free(&made);
}

void JS_RegExp_test(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    TRObjectBase* r = AsObject(self);
    if (!JS_IsClass(r, "RegExp") || !r->m_regexCode) return JS_ThrowTypeError("NoMessage");
    RValue undefined;
    RValue_SetUndefined(&undefined);
    std::string s;
    if (!TextOf(argc >= 1 ? &args[0] : &undefined, &s, "Could not convert pattern argument to a string in new RegExp"))
        return;
    const double i = Flag(r, "global") ? LastIndex(r) : 0;
    int vector[20];
    const bool inside = i >= 0 && i <= double(s.size());
    Result_SetBool(result, inside && MatchFrom(r, s, size_t(i), 10, vector, "unkown error\n") > 0);
}

void JS_RegExp_toString(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    TRObjectBase* r = AsObject(self);
    if (!JS_IsClass(r, "RegExp")) return JS_ThrowTypeError("NoMessage");
    const RValue* s = r->FindSlotByName("source");
    std::string text = "/" + std::string(s && RValue_GetStringText(s) ? RValue_GetStringText(s) : "") + "/";
    text += std::string(Flag(r, "global") ? "g" : "") + (Flag(r, "ignoreCase") ? "i" : "") +
            (Flag(r, "multiline") ? "m" : "");
    Result_SetString(result, text.c_str());
}

void JS_String_search(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    std::string s;
    if (!ThisText(self, &s)) return;
    RValue made;
    RValue_SetUndefined(&made);
    const RValue* pattern = argc >= 1 && IsRegExp(&args[0]) ? &args[0] : nullptr;
    if (!pattern) {
        JS_RegExpConstructor(made, self, other, argc >= 1 ? 1 : 0, args);
        if (!IsRegExp(&made) || g_JSException.pendingFlag) return Result_SetReal(result, -1);
        pattern = &made;
    }
    int vector[20];
    const int pairs = MatchFrom(pattern->pObj, s, 0, 10, vector, "unknown error\n");
    Result_SetReal(result, pairs > 0 ? vector[0] : -1);
}

namespace {

// The regular-expression form of replace: every match (at most 100
// recorded) of a global pattern, else the first.
void ReplacePattern(RValue& result, TRObjectBase* r, const std::string& s, const RValue* subject,
                    const RValue* replaceValue, bool callable)
{
    std::vector<JSRegExpMatch> matches;
    const bool global = Flag(r, "global");
    if (global) PutLastIndex(r, 0);
    int start = 0, previousEnd = -1;
    while (start <= int(s.size())) {
        JSRegExpMatch m;
        int vector[3 * kRegExpMaxPairs];
        const int end = JS_RegExpExecFrom(r, s.c_str(), int(s.size()), vector, 3 * kRegExpMaxPairs, &m.pairCount, start);
        if (end < 0) break;
        std::memcpy(m.offsets, vector, sizeof m.offsets);
        if (matches.size() < 100) matches.push_back(m);
        if (!global) break;
        start = end == previousEnd || end == vector[0] ? end + 1 : end;
        previousEnd = end;
    }
    if (matches.empty()) return Result_SetString(result, s.c_str());
    std::string out;
    if (JS_RegExpBuildReplacement(&out, callable, replaceValue, subject, 0, matches.data(), int(matches.size())) != 0)
        return;
    Result_SetString(result, out.c_str());
}

// The plain-text replacement's dollar forms.
std::string ExpandPlain(const std::string& text, const std::string& s, const std::string& t, size_t at)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '$' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == '$') out += '$';
        else if (c == '&') out += t;
        else if (c == '`') out += s.substr(0, at);
        else if (c == '\'') out += s.substr(at + t.size());
        else out += std::string("$") + c;
    }
    return out;
}

// The plain-text form: only the first occurrence; the result grows as
// needed, and a function's result of another kind goes in printed.
void ReplaceText(RValue& result, const std::string& s, const std::string& t, const RValue* replaceValue,
                 bool callable)
{
    const size_t at = s.find(t);
    if (at == std::string::npos) return Result_SetString(result, s.c_str());
    std::string middle;
    if (callable) {
        std::vector<RValue> callArgs(3);
        RValue_InitString(&callArgs[0], t.c_str());
        RValue_InitReal(&callArgs[1], double(at));
        RValue_InitString(&callArgs[2], s.c_str());
        RValue r;
        RValue_SetUndefined(&r);
        JS_CallFunctionObject(g_JSLibraryObjects.globalObject, &r, replaceValue->pObj, 3, callArgs.data());
        for (RValue& v : callArgs) RValue_Free(&v);
        if (g_JSException.pendingFlag) return;
        const bool ok = TextOf(&r, &middle, "NoMessage");
        RValue_Free(&r);
        if (!ok) return;
    } else {
        std::string text;
        if (!TextOf(replaceValue, &text, "NoMessage")) return;
        middle = ExpandPlain(text, s, t, at);
    }
    Result_SetString(result, (s.substr(0, at) + middle + s.substr(at + t.size())).c_str());
}

}  // namespace

void JS_String_replace(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    std::string s;
    if (!ThisText(self, &s)) return;
    RValue undefined;
    RValue_SetUndefined(&undefined);
    const RValue* search = argc >= 1 ? &args[0] : &undefined;
    const RValue* replaceValue = argc >= 2 ? &args[1] : &undefined;
    const bool callable = JS_IsCallable(replaceValue);
    if (IsRegExp(search)) {
        RValue subject;
        subject.flags = 0;
        RValue_InitString(&subject, s.c_str());
        std::string text;
        RValue textValue;
        RValue_SetUndefined(&textValue);
        if (!callable) {
            if (!TextOf(replaceValue, &text, "NoMessage")) return RValue_Free(&subject);
            RValue_InitString(&textValue, text.c_str());
        }
        ReplacePattern(result, search->pObj, s, &subject, callable ? replaceValue : &textValue, callable);
        RValue_Free(&textValue);
        return RValue_Free(&subject);
    }
    std::string t;
    if (!TextOf(search, &t, "NoMessage")) return;
    ReplaceText(result, s, t, replaceValue, callable);
}

namespace {

// The pattern argument of search and match: a RegExp as it is, anything
// else made into one. False when making it threw.
bool PatternArgument(CInstance* self, int argc, RValue* args, RValue* made, TRObjectBase** pattern)
{
    RValue_SetUndefined(made);
    if (argc >= 1 && IsRegExp(&args[0])) {
        *pattern = args[0].pObj;
        return true;
    }
    JS_RegExpConstructor(*made, self, nullptr, argc >= 1 ? 1 : 0, args);
    if (!IsRegExp(made) || g_JSException.pendingFlag) return false;
    *pattern = made->pObj;
    return true;
}

void Append(TRObjectBase* a, const std::string& text)
{
    RValue v;
    v.flags = 0;
    RValue_InitString(&v, text.c_str());
    JS_ArrayAppendNew(a, &v, kPlain);
    RValue_Free(&v);
}

}  // namespace

void JS_String_match(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    std::string s;
    RValue made;
    TRObjectBase* r = nullptr;
    if (!ThisText(self, &s) || !PatternArgument(self, argc, args, &made, &r)) return;
    RValue subject;
    subject.flags = 0;
    RValue_InitString(&subject, s.c_str());
    CInstance* rSelf = reinterpret_cast<CInstance*>(r);
    if (!Flag(r, "global")) {
        JS_RegExp_exec(result, rSelf, nullptr, 1, &subject);
        return RValue_Free(&subject);
    }
    PutLastIndex(r, 0);
    std::vector<std::string> found;
    double previous = 0;
    for (;;) {
        RValue m;
        RValue_SetUndefined(&m);
        JS_RegExp_exec(m, rSelf, nullptr, 1, &subject);
        if (m.Kind() != VALUE_OBJECT) break;
        const double k = LastIndex(r);
        // An empty match steps lastIndex on by one, or the loop would stand.
        if (k == previous) PutLastIndex(r, k + 1), previous = k + 1;
        else previous = k;
        RValue first;
        RValue_InitUnset(&first);
        JS_GetPropertyValue(m.pObj, &first, "0");
        found.push_back(RValue_GetStringText(&first) ? RValue_GetStringText(&first) : "");
        RValue_Free(&first);
        RValue_Free(&m);
    }
    RValue_Free(&subject);
    RValue_Free(&result);
    if (found.empty()) return RValue_SetUndefined(&result), void(result.kind = VALUE_NULL);
    TRObjectBase* a = JS_NewArrayObject(&result, int32_t(found.size()));
    for (const std::string& f : found) Append(a, f);
}

namespace {

using Parts = std::vector<std::string>;

// Appends and answers whether the limit is reached.
bool AppendPart(Parts& a, const std::string& text, int64_t limit)
{
    a.push_back(text);
    return limit >= 0 && int64_t(a.size()) >= limit;
}

void SplitByText(Parts& a, const std::string& s, const std::string& t, int64_t limit)
{
    if (s.empty()) {
        if (!t.empty()) a.push_back(s);
        return;
    }
    size_t p = 0, q = 0;
    while (q != s.size()) {
        if (s.compare(q, t.size(), t) != 0 || q + t.size() > s.size()) {
            ++q;
            continue;
        }
        const size_t e = q + t.size();
        if (e == p) {
            ++q;
            continue;
        }
        if (AppendPart(a, s.substr(p, q - p), limit)) return;
        p = q = e;
    }
    a.push_back(s.substr(p));
}

void SplitByPattern(Parts& a, TRObjectBase* r, const std::string& s, int64_t limit)
{
    int v[2 * kRegExpMaxPairs];
    if (s.empty()) {
        if (MatchFrom(r, s, 0, kRegExpMaxPairs, v, "unkown error\n") == 0) a.push_back(s);
        return;
    }
    size_t p = 0, q = 0;
    while (q != s.size()) {
        // No match from q means none from any later start either.
        const int rc = MatchFrom(r, s, q, kRegExpMaxPairs, v, "unkown error\n");
        if (rc == 0) break;
        if (size_t(v[1]) == p) {
            ++q;
            continue;
        }
        if (AppendPart(a, Substring(s, int(p), v[0]), limit)) return;
        for (int k = 1; k < rc; ++k)
            if (AppendPart(a, v[2 * k] < 0 ? "" : Substring(s, v[2 * k], v[2 * k + 1]), limit)) return;
        p = q = size_t(v[1]);
    }
    a.push_back(s.substr(p));
}

}  // namespace

void JS_String_split(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    std::string s;
    if (!ThisText(self, &s)) return;
    int64_t limit = -1;
    if (argc >= 2 && !IsUndefined(&args[1])) {
        RValue u;
        RValue_InitUnset(&u);
        if (JS_ToUint32(&u, &args[1]) != kConvertDone) return;
        limit = int32_t(uint32_t(u.val));
    }
    std::string t;
    const bool pattern = argc >= 1 && IsRegExp(&args[0]);
    if (argc >= 1 && !IsUndefined(&args[0]) && !pattern && !TextOf(&args[0], &t, "NoMessage")) return;
    Parts a;
    if (argc < 1 || IsUndefined(&args[0])) a.push_back(s);
    else if (limit == 0) {
    } else if (pattern) SplitByPattern(a, args[0].pObj, s, limit);
    else SplitByText(a, s, t, limit);
    RValue_Free(&result);
    TRObjectBase* array = JS_NewArrayObject(&result, int32_t(a.size()));
    for (const std::string& part : a) Append(array, part);
}

void JS_AddStringPatternMethods(TRObjectBase* proto)
{
    JS_AddMethod(proto, "match", JS_String_match, 1, kMethod);
    JS_AddMethod(proto, "replace", JS_String_replace, 2, kMethod);
    JS_AddMethod(proto, "search", JS_String_search, 1, kMethod);
    JS_AddMethod(proto, "split", JS_String_split, 2, kMethod);
}

void JS_InitRegExp()
{
    s_slots.global = Variable_SlotForName(nullptr, "global");
    s_slots.lastIndex = Variable_SlotForName(nullptr, "lastIndex");
    s_slots.index = Variable_SlotForName(nullptr, "index");
    s_slots.input = Variable_SlotForName(nullptr, "input");
    TRObjectBase* proto = JS_NewPlainObject(g_JSLibraryObjects.objectPrototype);
    proto->m_className = "RegExp";
    g_JSLibraryPrototypes.regExp = proto;
    JS_AddMethod(proto, "toString", JS_RegExp_toString, 0, kMethod);
    JS_AddMethod(proto, "exec", JS_RegExp_exec, 1, kMethod);
    JS_AddMethod(proto, "test", JS_RegExp_test, 1, kMethod);
    CScriptRef* ctor = JS_NewBuiltinFunction(JS_RegExpCall, 2);
    ctor->m_constructRoutine = reinterpret_cast<void*>(&JS_RegExpConstructor);
    JS_LinkConstructor(ctor, proto, 0);
    if (TRObjectBase* global = g_JSLibraryObjects.globalObject) JS_PutObjectProperty(global, "RegExp", ctor, 0);
}
