#pragma once
// What the level scripts share of the compiled-code glue: texts of values,
// own variables of an instance read and written by name, new two-element
// arrays, and instances made through the bound instance_create_depth.
#include <string>

#include "bridge/Bridge_Code.h"

class CInstance;

namespace levelglue {

// The text of a value (a number as the string conversion writes it).
std::string Text(const RValue* v);
// global.directory[0], the user-levels folder.
std::string UsersFolder();
// The user-levels folder followed by global.level_name.
std::string LevelFolder();
// global.force_cpu + 1: the record numbers of one call.
int SliceLength();

double OwnReal(CInstance* inst, bridge::OwnName v);
RValue* OwnSlot(CInstance* inst, bridge::OwnName v);
// inst.v[index] = value (the array grows as needed).
void OwnSetElement(CInstance* inst, bridge::OwnName v, int32_t index, const RValue* value);
// inst.v = [a, b].
void OwnSetPair(CInstance* inst, bridge::OwnName v, const RValue* a, const RValue* b);
void OwnSetText(CInstance* inst, bridge::OwnName v, const std::string& text);
// A built-in variable of the instance.
void BuiltinSet(CInstance* inst, bridge::BuiltinVariable v, const RValue* value);
void BuiltinGet(CInstance* inst, bridge::BuiltinVariable v, RValue* out);

// instance_create_depth(x, y, depth, object): the new instance, or null when
// none is left after its Create event; its id in *id.
CInstance* CreateInstance(CInstance* self, const RValue* x, const RValue* y, const RValue* depth, double object,
                          int32_t* id = nullptr);

// A new level's password: " | " + scr_randpass(25).
std::string NewPassword(CInstance* self);
// date_date_string(date_current_datetime()).
std::string Today(CInstance* self);

}  // namespace levelglue
