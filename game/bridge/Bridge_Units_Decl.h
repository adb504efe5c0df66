#pragma once
// The routines of the game's compiled units, one C++ function per unit of
// Bridge_Units.h, named as the unit.
#include "bridge/Bridge_Units.h"
#include "runtime/Code_Descriptor.h"

#define LX_DECLARE_script(name) RValue* name(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args);
#define LX_DECLARE_event(name) void name(CInstance* self, CInstance* other);
#define LX_DECLARE_UNIT(kind, name) LX_DECLARE_##kind(name)
LX_GAME_UNITS(LX_DECLARE_UNIT)
#undef LX_DECLARE_UNIT
#undef LX_DECLARE_event
#undef LX_DECLARE_script
