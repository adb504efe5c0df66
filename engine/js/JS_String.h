#pragma once
// The String constructor and prototype. Texts are UTF-8, but positions and
// lengths count UTF-16 code units as scripts expect: String objects keep a
// UTF-16 copy of their text for the index lookup, and the methods walk the
// UTF-8 text unit by unit. The pattern methods (match, replace, search,
// split) belong with RegExp.
#include <cstdint>
#include <string>

#include "runtime/Function_Registry.h"

class TRObjectBase;
class C_UTF16String;

// Makes the prototype and the constructor and stores "String" globally.
void JS_InitString();
// The ToObject maker: `result` holds nothing yet; `value` is a string.
void JS_StringObjectFor(RValue* result, const RValue* value);
// The own-property hook of String objects: real slots, else the character
// at an index name below the length, undefined for other index names, and
// absent for names that are no index ("01", "-1").
void JS_StringGetOwnProperty(TRObjectBase* object, RValue* out, const char* name);
// The UTF-16 unit at index k of the UTF-8 text; 0 past either end.
uint16_t JS_StringCodeUnitAt(const char* text, int32_t k);
// UTF-16 units to UTF-8: pairs joined, a high surrogate followed by anything
// but a low one dropped (unless it ends the run), lone surrogates in three
// bytes.
std::string JS_UTF16ToUTF8(const uint16_t* units, int32_t count);
// count units from start of the text as a new string value in `result`.
void JS_UTF16SubstringToUTF8(const C_UTF16String& text, RValue& result, int32_t start, int32_t count);

LX_BUILTIN(JS_CreateStringObject);
LX_BUILTIN(JS_String_fromCharCode);
LX_BUILTIN(JS_String_toString);
LX_BUILTIN(JS_String_charAt);
LX_BUILTIN(JS_String_charCodeAt);
LX_BUILTIN(JS_String_concat);
LX_BUILTIN(JS_String_indexOf);
LX_BUILTIN(JS_String_lastIndexOf);
LX_BUILTIN(JS_String_localeCompare);
LX_BUILTIN(JS_String_slice);
LX_BUILTIN(JS_String_substring);
LX_BUILTIN(JS_String_toLowerCase);
LX_BUILTIN(JS_String_toUpperCase);
LX_BUILTIN(JS_String_trim);
