#pragma once
// The JSON form of a script object: a JSON object with a member for every
// own enumerable property, in order, each value written by the caller's
// value writer (the JSON writer of the library folder).
struct RValue;
struct json_object;
class TRObjectBase;

typedef json_object* (*JSJsonValueWriter)(const RValue* value);

// Objects nested deeper than this (an object that holds itself) stop with an
// error report; the level that is too deep becomes null.
constexpr int kJsonObjectMaxDepth = 512;

json_object* JS_ObjectToJson(TRObjectBase* object, JSJsonValueWriter writeValue);
