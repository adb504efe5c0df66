// The compiled-code glue of the level scripts (see Level_Glue.h).
#include "levels/Level_Glue.h"

#include "bridge/Bridge_Operators.h"
#include "bridge/Bridge_Units_Decl.h"
#include "levels/Levels_Values.h"
#include "world/Instance.h"

using namespace bridge;

namespace levelglue {

std::string Text(const RValue* v) { return Levels_TextOf(v); }

std::string UsersFolder()
{
    Temp folder;
    Global_GetElement(OWN_directory, 0, &folder.value);
    return Text(&folder.value);
}

std::string LevelFolder()
{
    Temp name;
    Global_Get(OWN_level_name, &name.value);
    return UsersFolder() + Text(&name.value);
}

int SliceLength()
{
    Temp force;
    Global_Get(OWN_force_cpu, &force.value);
    return static_cast<int>(force.Real()) + 1;
}

RValue* OwnSlot(CInstance* inst, OwnName v) { return inst->SlotByIndex(v); }

double OwnReal(CInstance* inst, OwnName v) { return RValue_GetReal(OwnSlot(inst, v)); }

void OwnSetElement(CInstance* inst, OwnName v, int32_t index, const RValue* value)
{
    RValue_SetArrayElement(OwnSlot(inst, v), value, index);
}

void OwnSetPair(CInstance* inst, OwnName v, const RValue* a, const RValue* b)
{
    Temp pair;
    RValue_SetArrayElement(&pair.value, a, 0);
    RValue_SetArrayElement(&pair.value, b, 1);
    Own_Set(inst, v, &pair.value);
}

void OwnSetText(CInstance* inst, OwnName v, const std::string& text)
{
    Temp t(text.c_str());
    Own_Set(inst, v, &t.value);
}

void BuiltinSet(CInstance* inst, BuiltinVariable v, const RValue* value)
{
    Temp copy;
    RValue_Assign(&copy.value, value);
    Builtin_Set(inst, v, ARRAY_INDEX_NONE, &copy.value);
}

void BuiltinGet(CInstance* inst, BuiltinVariable v, RValue* out) { Builtin_Get(inst, v, ARRAY_INDEX_NONE, out); }

CInstance* CreateInstance(CInstance* self, const RValue* x, const RValue* y, const RValue* depth, double object,
                          int32_t* id)
{
    Temp a, b, c, o(object), made;
    RValue_Assign(&a.value, x);
    RValue_Assign(&b.value, y);
    RValue_Assign(&c.value, depth);
    Call(self, self, FN_instance_create_depth, &made.value, &a, &b, &c, &o);
    const int32_t madeId = RValue_GetInt32(&made.value);
    if (id) *id = madeId;
    return Instance_FindById(madeId);
}

std::string NewPassword(CInstance* self)
{
    Temp length(25), drawn;
    RValue* args[] = {&length.value};
    lxs_Script_scr_randpass(self, self, &drawn.value, 1, args);
    return " | " + Text(&drawn.value);
}

std::string Today(CInstance* self)
{
    Temp now, text;
    Call(self, self, FN_date_current_datetime, &now.value);
    Call(self, self, FN_date_date_string, &text.value, &now);
    return Text(&text.value);
}

}  // namespace levelglue
