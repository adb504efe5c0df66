#pragma once
// The room side of render's window-to-room mapping: the live room and its
// views that the mapping reads, and the pointer devices' frame positions
// mapped into the room.
#include "render/Window_Views.h"

// The live room (g_RunRoom), its eight views and the cameras; the world's
// installer hands it to View_SetLiveRoomSource.
const ViewRoomSource& Room_LiveViewSource();

// Pointer device 0 mapped through a view; an inactive view answers the
// window position unchanged.
int View_MouseGetX(int view);
int View_MouseGetY(int view);
// Pointer device 0..9 in room coordinates (the window position without a
// room, 0 for another device).
int Device_GetRoomMouseX(int device);
int Device_GetRoomMouseY(int device);
