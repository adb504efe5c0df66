#pragma once
// The JSON object of the script object runtime: "parse" turns json-c's
// reading of a text into script objects, arrays, numbers and strings;
// "stringify" writes a script value with the engine's JSON writer (the one
// json_encode uses), whose depth limit stops an object that holds itself.
#include "runtime/Function_Registry.h"

struct json_object;

// Makes JSON with "parse" and "stringify" and stores it globally.
void JS_InitJSON();

// A JSON value into `out` (holding nothing yet): objects and arrays as new
// script objects, null as undefined, booleans as 1 or 0, numbers and
// strings as themselves. A missing value counts as null.
void JS_ValueFromJson(json_object* json, RValue* out);
void JS_ObjectFromJson(json_object* json, RValue* out);
void JS_ArrayFromJson(json_object* json, RValue* out);

LX_BUILTIN(JS_JSONParse);
LX_BUILTIN(JS_JSONStringify);
