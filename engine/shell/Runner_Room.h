#pragma once
// Room switching of the step.

// The pending room change: -1 none, a room index, or a code (-100 game end,
// -200 restart, -300 load, -400 abort after an error, ...).
extern int g_NewRoom;
