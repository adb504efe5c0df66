#pragma once
// The movement, motion, distance and point / rectangle test built-ins of the
// "Game.." family (their rows are in its table, world/Game_Builtins.cpp).
#include "runtime/Function_Registry.h"

LX_BUILTIN(F_MoveRandom);
LX_BUILTIN(F_MoveSnap);
LX_BUILTIN(F_MoveTowardsPoint);
LX_BUILTIN(F_MoveContact);
LX_BUILTIN(F_MoveContactSolid);
LX_BUILTIN(F_MoveContactAll);
LX_BUILTIN(F_MoveOutsideSolid);
LX_BUILTIN(F_MoveOutsideAll);
LX_BUILTIN(F_MoveBounceSolid);
LX_BUILTIN(F_MoveBounceAll);
LX_BUILTIN(F_MoveWrap);
LX_BUILTIN(F_MotionSet);
LX_BUILTIN(F_MotionAdd);
LX_BUILTIN(F_DistanceToPoint);
LX_BUILTIN(F_DistanceToObject);
LX_BUILTIN(F_PointInRectangle);
LX_BUILTIN(F_PointInTriangle);
LX_BUILTIN(F_PointInCircle);
LX_BUILTIN(F_RectangleInRectangle);
LX_BUILTIN(F_RectangleInTriangle);
LX_BUILTIN(F_RectangleInCircle);
