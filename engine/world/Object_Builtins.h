#pragma once
// The object rows of the resource built-in table: the object types' default
// sprite, mask, depth, parent and flags, adding and deleting object types and
// clearing their events. They change the type; instances read most of it when
// they are created.
#include "runtime/Function_Registry.h"

LX_BUILTIN(F_ObjectGetSprite);
LX_BUILTIN(F_ObjectGetSolid);
LX_BUILTIN(F_ObjectGetVisible);
LX_BUILTIN(F_ObjectGetDepth);
LX_BUILTIN(F_ObjectSetDepth);
LX_BUILTIN(F_ObjectGetPersistent);
LX_BUILTIN(F_ObjectGetMask);
LX_BUILTIN(F_ObjectGetParent);
LX_BUILTIN(F_ObjectGetPhysics);
LX_BUILTIN(F_ObjectIsAncestor);
LX_BUILTIN(F_ObjectSetSprite);
LX_BUILTIN(F_ObjectSetSolid);
LX_BUILTIN(F_ObjectSetVisible);
LX_BUILTIN(F_ObjectSetPersistent);
LX_BUILTIN(F_ObjectSetMask);
LX_BUILTIN(F_ObjectSetParent);
LX_BUILTIN(F_ObjectSetCollisions);
LX_BUILTIN(F_ObjectAdd);
LX_BUILTIN(F_ObjectDelete);
LX_BUILTIN(F_ObjectEventClear);
LX_BUILTIN(F_ObjectEventAdd);
