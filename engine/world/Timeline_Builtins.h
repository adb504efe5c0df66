#pragma once
// The timeline rows of the resource built-in table: existence and name,
// adding, deleting and clearing timelines, and their moments.
#include "runtime/Function_Registry.h"

LX_BUILTIN(F_TimelineAdd);
LX_BUILTIN(F_TimelineDelete);
LX_BUILTIN(F_TimelineMomentClear);
LX_BUILTIN(F_TimelineClear);
LX_BUILTIN(F_TimelineMomentAdd);
LX_BUILTIN(F_TimelineMomentAddScript);
LX_BUILTIN(F_TimelineSize);
LX_BUILTIN(F_TimelineMaxMoment);
