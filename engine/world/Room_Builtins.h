#pragma once
// The room rows of the resource built-in table. They edit a room's stored
// definition in the room list, never the running room: a change shows the
// next time the room starts from its definition.
#include "runtime/Function_Registry.h"

LX_BUILTIN(F_RoomSetWidth);
LX_BUILTIN(F_RoomSetHeight);
LX_BUILTIN(F_RoomSetCaption);
LX_BUILTIN(F_RoomSetPersistent);
LX_BUILTIN(F_RoomSetCode);
LX_BUILTIN(F_RoomSetBackgroundColour);
LX_BUILTIN(F_RoomSetBackground);
LX_BUILTIN(F_RoomSetView);
LX_BUILTIN(F_RoomSetViewport);
LX_BUILTIN(F_RoomGetViewport);
LX_BUILTIN(F_RoomSetViewEnabled);
LX_BUILTIN(F_RoomAdd);
LX_BUILTIN(F_RoomDuplicate);
LX_BUILTIN(F_RoomAssign);
LX_BUILTIN(F_RoomInstanceAdd);
LX_BUILTIN(F_RoomInstanceClear);
LX_BUILTIN(F_RoomTileAdd);
LX_BUILTIN(F_RoomTileAddExt);
LX_BUILTIN(F_RoomTileClear);
LX_BUILTIN(F_RoomGetCamera);
LX_BUILTIN(F_RoomSetCamera);
