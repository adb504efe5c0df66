#pragma once
// The JSON built-ins and the secure-map built-ins. json_encode and
// json_decode (one argument each) are registered after the data-structure
// family, whose maps they convert; the four secure-map routines are rows of
// that family's table.
struct RValue;
class CInstance;

void Json_RegisterBuiltins();

void F_DsMapSecureSave(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsMapSecureLoad(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsMapSecureSaveBuffer(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsMapSecureLoadBuffer(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
