#pragma once
// The RegExp constructor and prototype ("exec", "test", "toString") over the
// runtime's compiled PCRE2 patterns, and the String methods that take a
// pattern ("match", "replace", "search", "split"). Positions are byte offsets in UTF-8 texts.
#include "runtime/Function_Registry.h"

class TRObjectBase;

// Makes the prototype and the constructor and stores "RegExp" globally.
void JS_InitRegExp();
// Adds the pattern methods of this file to the String prototype.
void JS_AddStringPatternMethods(TRObjectBase* stringPrototype);

LX_BUILTIN(JS_RegExpConstructor);
LX_BUILTIN(JS_RegExpCall);
LX_BUILTIN(JS_RegExp_exec);
LX_BUILTIN(JS_RegExp_test);
LX_BUILTIN(JS_RegExp_toString);
LX_BUILTIN(JS_String_replace);
LX_BUILTIN(JS_String_search);
LX_BUILTIN(JS_String_match);
LX_BUILTIN(JS_String_split);
