#include "library/text/String_Builtins.h"

#include <clocale>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

#include "library/text/String_Utf8.h"
#include "runtime/Args.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "runtime/Script_Error.h"

namespace {

// A text argument: its bytes and, for a string value, the facts its record
// learnt when it was made.
struct TextArg {
    const char* text;
    size_t bytes;
    bool ascii;
    const RValue* value;  // the string value the text belongs to, or null
};

bool IsAsciiText(const char* text, size_t n)
{
    unsigned char high = 0;
    for (size_t i = 0; i < n; ++i) high |= static_cast<unsigned char>(text[i]);
    return (high & 0x80) == 0;
}

TextArg GetText(RValue* args, int index)
{
    const RValue* a = &args[index];
    if ((a->kind & MASK_KIND_RVALUE) == VALUE_STRING && a->pStr && a->pStr->m_text) {
        const StringRef* s = a->pStr;
        return {s->m_text, s->m_length, s->m_isAscii, a};
    }
    const char* text = Arg_GetString(args, index);
    if (!text) text = "";
    const size_t n = strlen(text);
    return {text, n, IsAsciiText(text, n), nullptr};
}

int32_t CharLength(const TextArg& t)
{
    if (t.ascii) return static_cast<int32_t>(t.bytes);
    return Utf8_Length(t.text);
}

// Address of character index (0-based) of the text, or its terminator.
const char* CharAt(const TextArg& t, int64_t index)
{
    if (t.ascii) return t.text + (index < static_cast<int64_t>(t.bytes) ? index : static_cast<int64_t>(t.bytes));
    return Utf8_Advance(t.text, index);
}

// The whole text as the result: shares a string argument's record.
void SetSameText(RValue& result, const TextArg& t)
{
    if (t.value) {
        RValue_SetStringRecord(&result, t.value->pStr);
        return;
    }
    Result_SetBytes(result, t.text, t.bytes);
}

// A result record of exactly `length` bytes for the caller to fill; sealed
// by FinishRecord.
StringRef* NewRecord(size_t length)
{
    if (length >= UINT32_MAX) {
        Script_Error("%s: text too long", g_CurrentBuiltin ? g_CurrentBuiltin : "string");
        return nullptr;
    }
    return StringRef_CreateLength(static_cast<uint32_t>(length));
}

void FinishRecord(RValue& result, StringRef* s, size_t usedLength)
{
    s->m_length = static_cast<uint32_t>(usedLength);
    s->m_text[usedLength] = 0;
    StringRef_Seal(s);
    RValue_Free(&result);
    result.flags = 0;
    result.pStr = s;
    result.kind = VALUE_STRING;
}

// Bytes needed to decode and re-encode the characters of [from, to).
size_t ReencodedSize(const char* from, const char* to, bool ascii)
{
    if (ascii) return static_cast<size_t>(to - from);
    size_t n = 0;
    while (from < to && *from) n += Utf8_EncodedSize(Utf8_Decode(&from));
    return n;
}

char* Reencode(char* out, const char* from, const char* to, bool ascii)
{
    if (ascii) {
        const size_t n = static_cast<size_t>(to - from);
        memcpy(out, from, n);
        return out + n;
    }
    while (from < to && *from) Utf8_Encode(&out, Utf8_Decode(&from));
    return out;
}

// ------------------------------------------------------------ conversions

void F_String(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    if ((args[0].kind & MASK_KIND_RVALUE) == VALUE_STRING) {
        if (args[0].pStr)
            RValue_SetStringRecord(&result, args[0].pStr);
        else
            Result_SetBytes(result, "", 0);
        return;
    }
    Result_SetText(result, Value_ToNewText(&args[0]));
}

void F_StringFormat(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 3));
    if ((args[0].kind & MASK_KIND_RVALUE) == VALUE_STRING) {
        if (args[0].pStr)
            RValue_SetStringRecord(&result, args[0].pStr);
        else
            Result_SetBytes(result, "", 0);
        return;
    }
    const double x = Arg_GetReal(args, 0);
    int64_t total = Arg_GetInt32(args, 1);
    int64_t decimals = Arg_GetInt32(args, 2);
    if (total < 0) total = 0;
    if (decimals < 0) decimals = 0;
    const int64_t width = total + decimals + (decimals > 0 ? 1 : 0);
    // The result is measured first and built in a block of its own size; a
    // field the C library cannot print (beyond its int range) gives "".
    if (width > INT_MAX || decimals > INT_MAX) {
        Result_SetBytes(result, "", 0);
        return;
    }
    const int n = snprintf(nullptr, 0, "%*.*f", static_cast<int>(width), static_cast<int>(decimals), x);
    if (n < 0) {
        Result_SetBytes(result, "", 0);
        return;
    }
    StringRef* s = NewRecord(static_cast<size_t>(n));
    if (!s) return;
    snprintf(s->m_text, static_cast<size_t>(n) + 1, "%*.*f", static_cast<int>(width), static_cast<int>(decimals), x);
    FinishRecord(result, s, static_cast<size_t>(n));
}

void F_Chr(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const int32_t code = Arg_GetInt32(args, 0);
    char bytes[4];
    char* out = bytes;
    if (code <= 127)
        *out++ = static_cast<char>(code & 0x7F);
    else
        Utf8_Encode(&out, static_cast<uint32_t>(code) & 0xFFFF);
    // A zero byte ends the text: chr(0) is "".
    Result_SetBytes(result, bytes, bytes[0] ? static_cast<size_t>(out - bytes) : 0);
}

void F_AnsiChar(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const char byte = static_cast<char>(Arg_GetInt32(args, 0) & 0xFF);
    Result_SetBytes(result, &byte, byte ? 1 : 0);
}

void F_Ord(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    RValue_InitReal(&result, Utf8_Ord(GetText(args, 0).text));
}

// ------------------------------------------------------------ measuring and searching

void F_StringLength(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    RValue_InitReal(&result, CharLength(GetText(args, 0)));
}

void F_StringPos(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const TextArg needle = GetText(args, 0);
    const TextArg text = GetText(args, 1);
    RValue_InitReal(&result, Utf8_IndexOf(needle.text, text.text) + 1);
}

void F_StringCopy(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 3));
    const TextArg t = GetText(args, 0);
    int64_t position = Arg_GetInt32(args, 1);
    int64_t count = Arg_GetInt32(args, 2);
    if (position < 1) position = 1;
    if (count < 0) count = 0;
    const char* from = CharAt(t, position - 1);
    const char* to = CharAt({from, static_cast<size_t>(t.text + t.bytes - from), t.ascii, nullptr}, count);
    Result_SetBytes(result, from, static_cast<size_t>(to - from));
}

}  // namespace

namespace {

// One-character strings of ASCII characters are records made once and shared:
// taking a character out of a text then costs a reference count instead of
// an allocation. The table keeps its own reference, so no holder ever sees a
// record of one reference it might take for its own.
StringRef* AsciiCharRecord(unsigned char c)
{
    static StringRef* s_chars[128] = {};
    StringRef*& record = s_chars[c & 0x7F];
    if (!record) {
        const char one = static_cast<char>(c & 0x7F);
        record = StringRef_CreateCopyN(&one, 1);
    }
    record->Inc();
    return record;
}

void Result_SetAsciiChar(RValue& result, char c)
{
    RValue_Free(&result);
    result.flags = 0;
    result.pStr = AsciiCharRecord(static_cast<unsigned char>(c));
    result.kind = VALUE_STRING;
}

}  // namespace

void F_StringCharAt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const TextArg t = GetText(args, 0);
    int64_t position = Arg_GetInt32(args, 1);
    if (position < 1) position = 1;
    if (t.ascii) {
        // Character positions are byte positions in an all-ASCII text.
        if (position > static_cast<int64_t>(t.bytes))
            Result_SetBytes(result, "", 0);
        else
            Result_SetAsciiChar(result, t.text[position - 1]);
        return;
    }
    const char* at = Utf8_Advance(t.text, position - 1);
    char bytes[4];
    char* out = bytes;
    if (*at) Utf8_Encode(&out, Utf8_Decode(&at));
    Result_SetBytes(result, bytes, static_cast<size_t>(out - bytes));
}

namespace {

void F_StringOrdAt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const TextArg t = GetText(args, 0);
    int64_t position = Arg_GetInt32(args, 1);
    if (position < 1) position = 1;
    const char* at = CharAt(t, position - 1);
    RValue_InitReal(&result, *at ? static_cast<double>(Utf8_Decode(&at)) : -1.0);
}

void F_StringByteLength(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    RValue_InitReal(&result, static_cast<double>(GetText(args, 0).bytes));
}

void F_StringByteAt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const TextArg t = GetText(args, 0);
    int64_t position = Arg_GetInt32(args, 1);
    if (t.bytes == 0) {
        RValue_InitReal(&result, 0.0);
        return;
    }
    if (position < 1) position = 1;
    if (position > static_cast<int64_t>(t.bytes)) position = static_cast<int64_t>(t.bytes);
    RValue_InitReal(&result, static_cast<unsigned char>(t.text[position - 1]));
}

void F_StringSetByteAt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 3));
    const TextArg t = GetText(args, 0);
    const int64_t position = Arg_GetInt32(args, 1);
    const int32_t byte = Arg_GetInt32(args, 2);
    StringRef* s = NewRecord(t.bytes);
    if (!s) return;
    memcpy(s->m_text, t.text, t.bytes);
    if (position < 1 || position > static_cast<int64_t>(t.bytes)) {
        Error_ReportRuntime("string_set_byte_at : index beyond end of string", false);
        FinishRecord(result, s, t.bytes);
        return;
    }
    s->m_text[position - 1] = static_cast<char>(byte & 0xFF);
    // A zero byte ends the text there.
    FinishRecord(result, s, (byte & 0xFF) ? t.bytes : static_cast<size_t>(position - 1));
}

// ------------------------------------------------------------ rebuilding

void F_StringDelete(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 3));
    const TextArg t = GetText(args, 0);
    const int64_t position = Arg_GetInt32(args, 1);
    const int64_t count = Arg_GetInt32(args, 2);
    const int32_t length = CharLength(t);
    if (position < 1 || position > length || count <= 0) {
        SetSameText(result, t);
        return;
    }
    const char* cutFrom = CharAt(t, position - 1);
    const char* cutTo = t.ascii ? CharAt(t, position - 1 + count) : Utf8_Advance(cutFrom, count);
    const char* end = t.text + t.bytes;
    const size_t n = ReencodedSize(t.text, cutFrom, t.ascii) + ReencodedSize(cutTo, end, t.ascii);
    StringRef* s = NewRecord(n);
    if (!s) return;
    char* out = Reencode(s->m_text, t.text, cutFrom, t.ascii);
    Reencode(out, cutTo, end, t.ascii);
    FinishRecord(result, s, n);
}

void F_StringInsert(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 3));
    const TextArg insertion = GetText(args, 0);
    const TextArg t = GetText(args, 1);
    const int64_t position = Arg_GetInt32(args, 2);
    const char* at = position <= 1 ? t.text : CharAt(t, position - 1);
    const char* end = t.text + t.bytes;
    const char* insEnd = insertion.text + insertion.bytes;
    const size_t n = ReencodedSize(t.text, at, t.ascii) + ReencodedSize(insertion.text, insEnd, insertion.ascii) +
                     ReencodedSize(at, end, t.ascii);
    StringRef* s = NewRecord(n);
    if (!s) return;
    char* out = Reencode(s->m_text, t.text, at, t.ascii);
    out = Reencode(out, insertion.text, insEnd, insertion.ascii);
    Reencode(out, at, end, t.ascii);
    FinishRecord(result, s, n);
}

// The user's default locale, made once and only ever read: the case
// built-ins pass it to the _l functions, so the process locale, which other
// threads read, is never changed.
locale_t UserLocale()
{
    static const locale_t s_locale = [] {
        locale_t l = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
        if (!l) l = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        return l;
    }();
    return s_locale;
}

uint32_t CaseMap(uint32_t c, bool upper, locale_t loc)
{
    const wint_t w = static_cast<wint_t>(c);
    if (upper) return iswlower_l(w, loc) ? static_cast<uint32_t>(towupper_l(w, loc)) : c;
    return iswupper_l(w, loc) ? static_cast<uint32_t>(towlower_l(w, loc)) : c;
}

void ChangeCase(RValue& result, RValue* args, bool upper)
{
    const TextArg t = GetText(args, 0);
    const locale_t loc = UserLocale();
    // First pass measures the output.
    size_t n = 0;
    for (const char* p = t.text; *p;) n += Utf8_EncodedSize(CaseMap(Utf8_Decode(&p), upper, loc));
    StringRef* s = NewRecord(n);
    if (!s) return;
    char* out = s->m_text;
    for (const char* p = t.text; *p;) Utf8_Encode(&out, CaseMap(Utf8_Decode(&p), upper, loc));
    FinishRecord(result, s, n);
}

void F_StringLower(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    ChangeCase(result, args, false);
}

void F_StringUpper(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    ChangeCase(result, args, true);
}

void F_StringRepeat(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const TextArg t = GetText(args, 0);
    const int32_t count = Arg_GetInt32(args, 1);
    if (count <= 0 || t.bytes == 0) {
        Result_SetBytes(result, "", 0);
        return;
    }
    const uint64_t n = static_cast<uint64_t>(count) * t.bytes;
    StringRef* s = NewRecord(n);
    if (!s) return;
    char* out = s->m_text;
    for (int32_t i = 0; i < count; ++i, out += t.bytes) memcpy(out, t.text, t.bytes);
    FinishRecord(result, s, n);
}

// Keeps only the ASCII characters the filter accepts.
template <typename Keep>
void FilterText(RValue& result, RValue* args, Keep keep)
{
    const TextArg t = GetText(args, 0);
    StringRef* s = NewRecord(t.bytes);
    if (!s) return;
    char* out = s->m_text;
    for (const char* p = t.text; *p;) {
        const uint32_t c = Utf8_Decode(&p);
        if (c < 0x80 && keep(static_cast<char>(c))) *out++ = static_cast<char>(c);
    }
    FinishRecord(result, s, static_cast<size_t>(out - s->m_text));
}

inline bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void F_StringLetters(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    FilterText(result, args, IsLetter);
}

void F_StringDigits(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    FilterText(result, args, IsDigit);
}

void F_StringLettersDigits(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    FilterText(result, args, [](char c) { return IsLetter(c) || IsDigit(c); });
}

void Replace(RValue& result, RValue* args, bool all)
{
    const TextArg t = GetText(args, 0);
    const TextArg search = GetText(args, 1);
    const TextArg replacement = GetText(args, 2);
    char* out = nullptr;
    String_ReplaceImpl(&out, t.text, search.text, replacement.text, all);
    Result_SetText(result, out);
}

void F_StringReplace(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 3));
    Replace(result, args, false);
}

void F_StringReplaceAll(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 3));
    Replace(result, args, true);
}

void F_StringCount(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const TextArg needle = GetText(args, 0);
    const TextArg t = GetText(args, 1);
    const int32_t n = Utf8_Length(needle.text);
    int32_t count = 0;
    for (const char* p = t.text; *p;) {
        const char* match = n ? Utf8_FindText(p, needle.text) : p;
        if (!match) break;
        ++count;
        p = match;
        Utf8_Decode(&p);  // the search goes on one character after the match's start
    }
    RValue_InitReal(&result, count);
}

void F_StringHashToNewline(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    char* owned = nullptr;
    const char* text = RValue_GetStringText(&args[0]);
    if ((args[0].kind & MASK_KIND_RVALUE) != VALUE_STRING) text = owned = Value_ToNewText(&args[0]);
    if (!text) text = "";
    TextBuffer out;
    out.Reserve(strlen(text));
    char previous = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == '#' && previous != '\\')
            out.Append("\r\n", 2);
        else
            out.AppendChar(*p);
        previous = *p;
    }
    LX_FREE(owned);
    Result_SetText(result, out.Detach());
}

}  // namespace

void StringBuiltins_Register()
{
    Function_Add("string", F_String, 1, 0);
    Function_Add("string_format", F_StringFormat, 3, 0);
    Function_Add("chr", F_Chr, 1, 0);
    Function_Add("ansi_char", F_AnsiChar, 1, 0);
    Function_Add("ord", F_Ord, 1, 0);
    Function_Add("string_length", F_StringLength, 1, 0);
    Function_Add("string_pos", F_StringPos, 2, 0);
    Function_Add("string_copy", F_StringCopy, 3, 0);
    Function_Add("string_char_at", F_StringCharAt, 2, 0);
    Function_Add("string_ord_at", F_StringOrdAt, 2, 0);
    Function_Add("string_byte_length", F_StringByteLength, 1, 0);
    Function_Add("string_byte_at", F_StringByteAt, 2, 0);
    Function_Add("string_set_byte_at", F_StringSetByteAt, 3, 0);
    Function_Add("string_delete", F_StringDelete, 3, 0);
    Function_Add("string_insert", F_StringInsert, 3, 0);
    Function_Add("string_lower", F_StringLower, 1, 0);
    Function_Add("string_upper", F_StringUpper, 1, 0);
    Function_Add("string_repeat", F_StringRepeat, 2, 0);
    Function_Add("string_letters", F_StringLetters, 1, 0);
    Function_Add("string_digits", F_StringDigits, 1, 0);
    Function_Add("string_lettersdigits", F_StringLettersDigits, 1, 0);
    Function_Add("string_replace", F_StringReplace, 3, 0);
    Function_Add("string_replace_all", F_StringReplaceAll, 3, 0);
    Function_Add("string_count", F_StringCount, 2, 0);
    Function_Add("string_hash_to_newline", F_StringHashToNewline, 1, 0);
}
