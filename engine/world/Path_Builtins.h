#pragma once
// The path built-ins: the path rows of the resource table (queries, point
// edits, transforms, the list operations) and path_start / path_end of the
// "Game.." family, each reading its arguments and handing off to the path.
#include "runtime/Function_Registry.h"

LX_BUILTIN(F_PathGetLength);
LX_BUILTIN(F_PathGetTime);
LX_BUILTIN(F_PathGetKind);
LX_BUILTIN(F_PathGetClosed);
LX_BUILTIN(F_PathGetPrecision);
LX_BUILTIN(F_PathGetNumber);
LX_BUILTIN(F_PathGetPointX);
LX_BUILTIN(F_PathGetPointY);
LX_BUILTIN(F_PathGetPointSpeed);
LX_BUILTIN(F_PathGetX);
LX_BUILTIN(F_PathGetY);
LX_BUILTIN(F_PathGetSpeed);
LX_BUILTIN(F_PathSetKind);
LX_BUILTIN(F_PathSetClosed);
LX_BUILTIN(F_PathSetPrecision);
LX_BUILTIN(F_PathAdd);
LX_BUILTIN(F_PathDuplicate);
LX_BUILTIN(F_PathAssign);
LX_BUILTIN(F_PathAppend);
LX_BUILTIN(F_PathDelete);
LX_BUILTIN(F_PathAddPoint);
LX_BUILTIN(F_PathInsertPoint);
LX_BUILTIN(F_PathChangePoint);
LX_BUILTIN(F_PathDeletePoint);
LX_BUILTIN(F_PathClearPoints);
LX_BUILTIN(F_PathReverse);
LX_BUILTIN(F_PathMirror);
LX_BUILTIN(F_PathFlip);
LX_BUILTIN(F_PathRotate);
LX_BUILTIN(F_PathRescale);
LX_BUILTIN(F_PathShift);
LX_BUILTIN(F_PathStart);
LX_BUILTIN(F_PathEnd);
