#pragma once
// JSON text to and from maps with their nested maps and lists, through json-c.
#include <cstdint>

#include "runtime/RValue.h"

struct json_object;

// JSON value of a stored value (marks followed), or null for none.
json_object* Json_FromValue(const RValue* value);
json_object* Json_FromMap(int32_t map);
// A JSON scalar as a value: null undefined, booleans 1 or 0, numbers reals,
// strings strings; objects, arrays and other types write nothing.
void Json_ScalarToValue(json_object* json, RValue* out);
// The map's JSON text (LX_FREE), or null for a bad index.
char* Json_EncodeMap(int32_t map);
// A new map of the text's object with the wrapping rules; -1 when the text
// does not parse even wrapped.
int32_t Json_Decode(const char* text);
// Parses the text; a negative map index makes a new map (its index is the
// result), otherwise the members go into that map and the result is -1.
int32_t Json_TextToMap(const char* text, int32_t map);
