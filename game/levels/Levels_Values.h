#pragma once
// Script values as the cipher's scripts and job read them.
#include <string>

#include "bridge/Bridge_Operators.h"
#include "runtime/RValue.h"

// The text of a value as the digest built-ins would read it: a string as it
// is, any other value as it prints.
inline std::string Levels_TextOf(const RValue* v)
{
    const char* t = RValue_GetStringText(v);
    if (t || v->Kind() == VALUE_STRING) return t ? t : "";
    StringBuilder b;
    StringBuilder_AppendValue(&b, v);
    std::string text = b.text ? b.text : "";
    StringBuilder_Free(&b);
    return text;
}
