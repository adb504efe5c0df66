#pragma once
// The motion-planning rows of the "Game.." family: mp_linear_*,
// mp_potential_* and mp_grid_*, each reading its arguments and handing off to
// the planners and grids.
#include "runtime/Function_Registry.h"

LX_BUILTIN(F_MpLinearStep);
LX_BUILTIN(F_MpLinearStepObject);
LX_BUILTIN(F_MpLinearPath);
LX_BUILTIN(F_MpLinearPathObject);
LX_BUILTIN(F_MpPotentialSettings);
LX_BUILTIN(F_MpPotentialStep);
LX_BUILTIN(F_MpPotentialStepObject);
LX_BUILTIN(F_MpPotentialPath);
LX_BUILTIN(F_MpPotentialPathObject);
LX_BUILTIN(F_MpGridCreate);
LX_BUILTIN(F_MpGridDestroy);
LX_BUILTIN(F_MpGridClearAll);
LX_BUILTIN(F_MpGridClearCell);
LX_BUILTIN(F_MpGridAddCell);
LX_BUILTIN(F_MpGridClearRectangle);
LX_BUILTIN(F_MpGridAddRectangle);
LX_BUILTIN(F_MpGridAddInstances);
LX_BUILTIN(F_MpGridGetCell);
LX_BUILTIN(F_MpGridPath);
LX_BUILTIN(F_MpGridDraw);
LX_BUILTIN(F_MpGridToDsGrid);
